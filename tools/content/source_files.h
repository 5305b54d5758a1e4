// Reading source files: whole files as bytes and YAML documents with their syntax errors reported
// as source errors, and the path an author sees in a message.
#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <optional>
#include <string>

#include "diagnostics.h"

namespace qeta::content {

// Paths in messages start at the content folder's own name, e.g. `content/f5/profile.yaml`.
class SourceTree {
 public:
  explicit SourceTree(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  std::string shown(const std::filesystem::path& path) const;

 private:
  std::filesystem::path root_;
};

// The file's bytes; nothing if it is missing, unreadable or a folder.
std::optional<std::string> read_bytes(const std::filesystem::path& path);

// True for a folder where a file of the content is expected (a mistake read_bytes cannot tell
// apart from a missing file).
bool is_folder(const std::filesystem::path& path);

// Why read_bytes gave nothing, for a message: "is a folder where a file is expected" or
// "cannot read the file".
std::string unreadable_reason(const std::filesystem::path& path);

// Parses a YAML file. A missing file or a syntax error is reported (with its line) and yields
// nothing.
std::optional<YAML::Node> load_yaml(const std::filesystem::path& path, const std::string& shown,
                                    Diagnostics& diag);

}  // namespace qeta::content
