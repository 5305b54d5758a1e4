// The learner's automatic score backups in the data folder, written by the host for the page (a
// page never names a path): each backup is a new file written atomically (temporary file, sync,
// rename, sync of the folder), and only the newest few are kept. Also the moving aside of a
// store the web view cannot open, so that a new one can be made without losing the old.
// Thread-safe as far as the file system is: two writers never share a file name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qeta {

inline constexpr std::size_t kAutobackupsKept = 5;
inline constexpr std::size_t kAutobackupMaxBytes = 32u << 20;

struct AutobackupFile {
  std::string name;  // file name only, e.g. "scores-1765900000000-0a1b2c.json"
  std::string text;
};

// Writes text as the newest backup in folder (created if needed) and removes all but the newest
// kAutobackupsKept. Returns the new file's name, or an error text (nothing is half-written).
std::variant<std::string, std::string> write_autobackup(const std::filesystem::path& folder,
                                                        std::string_view text);

// The newest backup, nullopt when there is none; an error text when it cannot be read.
std::variant<std::optional<AutobackupFile>, std::string> read_latest_autobackup(
    const std::filesystem::path& folder);

// Renames store_dir to a sibling named after it with "-damaged-" and the UTC time appended.
// Returns the new name (file name only), or an error text; a missing store_dir is an error.
std::variant<std::string, std::string> set_store_aside(const std::filesystem::path& store_dir);

}  // namespace qeta
