// The page process's extension (display_guard_extension.cpp), carried in the executable: written
// to a folder of the data folder when its bytes there differ, and that folder given to the
// context before the first page process starts. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace qeta::gtk {

// Without a folder that can be written the page runs without the extension (said on stderr).
void install_web_extension(WebKitWebContext* context, const std::filesystem::path& data_dir);

}  // namespace qeta::gtk
