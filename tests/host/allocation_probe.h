// Watches the allocations of one stretch of a test: the largest single request made while a probe
// is alive. For tests that a size read from untrusted bytes never becomes an allocation by itself.
// The test binary replaces the global operator new for this; single-threaded use only.
#pragma once

#include <cstddef>

namespace qeta::testing {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  // Bytes of the largest single allocation since construction.
  std::size_t largest() const;
};

}  // namespace qeta::testing
