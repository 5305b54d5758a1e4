// The replaced global operator new behind AllocationProbe; it forwards to malloc.
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest_seen{0};

void note(std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest_seen.load(std::memory_order_relaxed);
  while (size > seen && !largest_seen.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  note(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace qeta::testing {

AllocationProbe::AllocationProbe() {
  largest_seen = 0;
  watching = true;
}

AllocationProbe::~AllocationProbe() {
  watching = false;
}

std::size_t AllocationProbe::largest() const {
  return largest_seen;
}

}  // namespace qeta::testing
