// Reporting of exceptions stopped at a callback's edge.
#include "core/callback_guard.h"

#include <cstdio>
#include <exception>

namespace qeta {

void report_escaped_exception(const char* callback) noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qeta: internal error in %s: %s\n", callback, error.what());
  } catch (...) {
    std::fprintf(stderr, "qeta: internal error in %s: an exception of unknown type\n", callback);
  }
}

}  // namespace qeta
