#include "source_files.h"

#include <fstream>
#include <sstream>

namespace qeta::content {

SourceTree::SourceTree(std::filesystem::path root) : root_(std::move(root)) {}

std::string SourceTree::shown(const std::filesystem::path& path) const {
  std::filesystem::path base = root_.lexically_normal();
  if (!base.has_filename()) base = base.parent_path();  // a trailing slash
  const std::filesystem::path relative = path.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return path.generic_string();
  return (base.filename() / relative).generic_string();
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string unreadable_reason(const std::filesystem::path& path) {
  return is_folder(path) ? "is a folder where a file is expected" : "cannot read the file";
}

std::optional<std::string> read_bytes(const std::filesystem::path& path) {
  // A folder opens as a stream on Linux and reads as empty: it would pass for an empty file.
  if (is_folder(path)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(contents).str();
}

std::optional<YAML::Node> load_yaml(const std::filesystem::path& path, const std::string& shown,
                                    Diagnostics& diag) {
  const auto bytes = read_bytes(path);
  if (!bytes) {
    diag.error({shown, ""}, "", unreadable_reason(path));
    return std::nullopt;
  }
  try {
    return YAML::Load(*bytes);
  } catch (const YAML::Exception& e) {
    diag.error({shown + ":" + std::to_string(e.mark.line + 1), ""}, "", "YAML syntax: " + e.msg);
    return std::nullopt;
  }
}

}  // namespace qeta::content
