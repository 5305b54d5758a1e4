// Writes the content database script: CR LF lines, one single-line ASCII JSON profile per member,
// tab lines between them and a trailing block comment. The layout is what the start-up and the
// tests expect byte for byte, so every byte of it is decided here and nowhere else.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace qeta::content {

using Json = nlohmann::ordered_json;

struct Database {
  // Member key (`f` + _key) and class profile, in file order.
  std::vector<std::pair<std::string, Json>> profiles;
  // Lines of the trailing block comment.
  std::vector<std::string> comment_lines;
};

// JSON text with member order kept, non-ASCII as \uXXXX and "/" as "\/".
// Precondition: every string in `value` is valid UTF-8.
void append_json(std::string& out, const Json& value);

std::string render_database(const Database& database);

// Writes `contents` to a temporary file beside `path`, then renames it over `path`, so a reader
// never sees half a file and a failed run leaves the old file as it was. Returns an error text,
// empty on success.
std::string write_file_atomically(const std::filesystem::path& path, const std::string& contents);

}  // namespace qeta::content
