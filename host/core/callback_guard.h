// A shell's toolkit (GLib and WebKit here) calls our callbacks from C frames, which an exception
// must not unwind through: it would end the program through std::terminate without a word on what
// went wrong. Every callback that runs C++ that can throw runs it inside guarded(), which reports
// what escaped (naming the callback) on stderr and then gives the callback's safe answer. Any
// thread.
#pragma once

#include <utility>

namespace qeta {

// Writes "qeta: internal error in <callback>: <what>" for the exception being handled.
void report_escaped_exception(const char* callback) noexcept;

// Runs body(); if it throws, reports it and returns fallback() instead (fallback must not throw).
template <typename Body, typename Fallback>
auto guarded(const char* callback, Body&& body, Fallback&& fallback) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    report_escaped_exception(callback);
  }
  return std::forward<Fallback>(fallback)();
}

// For callbacks with nothing to answer.
template <typename Body>
void guarded(const char* callback, Body&& body) noexcept {
  guarded(callback, std::forward<Body>(body), [] {});
}

}  // namespace qeta
