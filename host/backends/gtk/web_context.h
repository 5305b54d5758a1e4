// The web context: persistent per-user storage in the data folder, tracking prevention off (it
// would delete script-written storage after days without use), automation when asked for.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace qeta::gtk {

// Creates the data folder if needed. Returns nullptr and sets error on failure.
WebKitWebContext* create_web_context(const std::filesystem::path& data_dir, bool automation,
                                     std::string& error);

}  // namespace qeta::gtk
