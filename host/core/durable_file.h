// Writing a file so that it survives a crash or a power cut: all of it, synced before it is closed,
// and the folder that names it synced after a rename. Shared by the automatic backups and the
// learner's own score files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qeta {

// Writes all of text to the open descriptor fd, syncs and closes it (always). Returns 0, or the
// errno of the first step that failed.
int write_all_synced_and_close(int fd, std::string_view text);

// Syncs the folder, so that a file just created or renamed in it is there after a crash. Best effort.
void sync_folder(const std::filesystem::path& folder);

// "what: <the system's text for error>".
std::string errno_text(const std::string& what, int error);

}  // namespace qeta
