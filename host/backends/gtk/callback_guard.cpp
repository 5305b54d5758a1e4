// Reporting of exceptions stopped at a callback's edge.
#include "callback_guard.h"

#include <glib.h>

#include <exception>

namespace qeta::gtk {

void report_escaped_exception(const char* callback) noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    g_printerr("qeta: internal error in %s: %s\n", callback, error.what());
  } catch (...) {
    g_printerr("qeta: internal error in %s: an exception of unknown type\n", callback);
  }
}

}  // namespace qeta::gtk
