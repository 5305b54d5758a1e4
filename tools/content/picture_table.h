// A profile's pictures: every file of its images/ folder and of shared/images/, by file name,
// as the `{name, file}` entries of `imgs` with base64 data URLs.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db_writer.h"
#include "diagnostics.h"
#include "source_files.h"

namespace qeta::content {

class PictureTable {
 public:
  // Adds every picture file of `folder` (absent folder: none). Names must be unique across all
  // folders added; a file that is not SVG, PNG or JPEG by extension and content is an error.
  void add_folder(const std::filesystem::path& folder, const SourceTree& tree, Diagnostics& diag);

  bool has(const std::string& name) const { return index_.contains(name); }
  // The data URL of a picture. Precondition: has(name).
  const std::string& data_url(const std::string& name) const;

  // The `imgs` array: folders in the order added, each folder's files sorted by name.
  Json to_json() const;

 private:
  struct Picture {
    std::string name;
    std::string data_url;
  };
  std::vector<Picture> pictures_;
  std::map<std::string, std::size_t> index_;
};

// "data:image/svg+xml;base64," and so on for a file name, or empty if the extension is not one
// of .svg, .png, .jpg, .jpeg.
std::string data_url_prefix(const std::string& file_name);

}  // namespace qeta::content
