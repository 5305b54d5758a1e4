#include "picture_table.h"

#include <algorithm>
#include <cctype>

#include "base64.h"

namespace qeta::content {
namespace {

std::string lower_extension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// A renamed or truncated file would show as the placeholder picture at run time; catch it here.
bool content_matches(const std::string& prefix, const std::string& bytes) {
  if (prefix.starts_with("data:image/png")) return bytes.starts_with("\x89PNG\r\n\x1a\n");
  if (prefix.starts_with("data:image/jpg")) return bytes.starts_with("\xFF\xD8\xFF");
  return bytes.find("<svg") != std::string::npos;
}

}  // namespace

std::string data_url_prefix(const std::string& file_name) {
  const std::string ext = lower_extension(file_name);
  if (ext == ".svg") return "data:image/svg+xml;base64,";
  if (ext == ".png") return "data:image/png;base64,";
  if (ext == ".jpg" || ext == ".jpeg") return "data:image/jpg;base64,";
  return {};
}

void PictureTable::add_folder(const std::filesystem::path& folder, const SourceTree& tree,
                              Diagnostics& diag) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) continue;  // .gitkeep and editor files
    if (entry.is_directory()) {
      diag.error({tree.shown(entry.path()), ""}, "", "pictures go directly in the images folder");
      continue;
    }
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const Where where{tree.shown(path), ""};
    const std::string prefix = data_url_prefix(name);
    if (prefix.empty()) {
      diag.error(where, "", "a picture must be .svg, .png, .jpg or .jpeg");
      continue;
    }
    const auto bytes = read_bytes(path);
    if (!bytes) {
      diag.error(where, "", "cannot read the file");
      continue;
    }
    if (!content_matches(prefix, *bytes)) {
      diag.error(where, "", "the file's content does not match its extension");
      continue;
    }
    if (index_.contains(name)) {
      diag.error(where, "", "picture name \"" + name + "\" is already used by another picture");
      continue;
    }
    index_.emplace(name, pictures_.size());
    pictures_.push_back({name, prefix + base64_encode(*bytes)});
  }
}

const std::string& PictureTable::data_url(const std::string& name) const {
  return pictures_.at(index_.at(name)).data_url;
}

Json PictureTable::to_json() const {
  Json imgs = Json::array();
  for (const auto& picture : pictures_) {
    imgs.push_back(Json{{"name", picture.name}, {"file", picture.data_url}});
  }
  return imgs;
}

}  // namespace qeta::content
