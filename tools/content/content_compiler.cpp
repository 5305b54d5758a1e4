#include "content_compiler.h"

#include <algorithm>
#include <cctype>

#include "profile_compiler.h"
#include "shared_compiler.h"
#include "source_files.h"

namespace qeta::content {
namespace {

std::vector<std::string> comment_lines(const SourceTree& tree, Diagnostics& diag) {
  const auto path = tree.root() / "db-comment.txt";
  const Where where{tree.shown(path), ""};
  const auto text = read_bytes(path);
  if (!text) {
    diag.error(where, "", unreadable_reason(path));
    return {};
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool ascii = std::all_of(lines[i].begin(), lines[i].end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii || lines[i].find("*/") != std::string::npos) {
      diag.error({where.file, "line " + std::to_string(i + 1)}, "",
                 "must be ASCII and must not contain \"*/\"");
    }
  }
  return lines;
}

// ".yml" is a common spelling of YAML's extension, and the compiler reads ".yaml" files only:
// such a file would drop out of the database without a word.
void report_yml_files(const SourceTree& tree, Diagnostics& diag) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tree.root(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.filename().string().starts_with('.')) {  // .git and editor files
      it.disable_recursion_pending();
      continue;
    }
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".yml") found.push_back(path);
  }
  std::sort(found.begin(), found.end());
  for (const auto& path : found) {
    diag.error({tree.shown(path), ""}, "",
               "the compiler reads .yaml files only: rename it to " + path.stem().string() +
                   ".yaml");
  }
}

}  // namespace

Database compile_content(const std::filesystem::path& root, Diagnostics& diag) {
  namespace fs = std::filesystem;
  const SourceTree tree(root);
  Database database;
  if (!fs::is_directory(root)) {
    diag.error({root.string(), ""}, "", "not a content folder");
    return database;
  }
  report_yml_files(tree, diag);
  const SharedContent shared = compile_shared(tree, diag);

  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory() && fs::exists(entry.path() / "profile.yaml")) {
      folders.push_back(entry.path());
    }
  }
  std::vector<CompiledProfile> profiles;
  for (const auto& folder : folders) {
    if (auto profile = compile_profile(folder, tree, shared, diag))
      profiles.push_back(std::move(*profile));
  }
  if (folders.empty()) {
    diag.error({tree.shown(root), ""}, "", "no profile folder (a folder with profile.yaml)");
  } else if (std::none_of(folders.begin(), folders.end(),
                          [](const fs::path& folder) { return folder.filename() == "f5"; })) {
    diag.error({tree.shown(root / "f5" / "profile.yaml"), ""}, "",
               "missing: the program starts on the profile f5");
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const CompiledProfile& a, const CompiledProfile& b) {
              return a.key.size() != b.key.size() ? a.key.size() < b.key.size() : a.key < b.key;
            });
  for (auto& profile : profiles) {
    database.profiles.emplace_back("f" + profile.key, std::move(profile.profile));
  }
  database.comment_lines = comment_lines(tree, diag);
  return database;
}

}  // namespace qeta::content
