// Output of the full-scale generator: YAML records, files and pictures of a content source tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "seeded_text.h"

namespace qeta::content {

// A YAML double-quoted scalar: any text, HTML included, on one line.
std::string yaml_quoted(std::string_view text);

// Writes a file, creating its folder. Throws std::runtime_error on failure.
void write_text(const std::filesystem::path& path, const std::string& contents);

// A YAML list of records, written field by field:
//   - id: "1"
//     text: "..."
class YamlRecords {
 public:
  explicit YamlRecords(std::size_t indent = 0) : indent_(indent, ' ') {}

  // The next field opens a new record.
  void start() { starting_ = true; }
  // A field with a quoted text value.
  void text(std::string_view key, std::string_view value) { plain(key, yaml_quoted(value)); }
  // A field whose value is written as given (a flow list, `null`, `en-US`).
  void plain(std::string_view key, std::string_view value);
  // A field holding a nested list.
  void list(std::string_view key, const YamlRecords& nested);
  // A list entry that is a quoted text rather than a record.
  void entry(std::string_view value);

  const std::string& str() const { return out_; }

 private:
  void key_prefix(std::string_view key);

  std::string indent_;
  std::string out_;
  bool starting_ = false;
};

struct GeneratedPicture {
  std::string name;
  std::size_t data_url_length;  // what inlining it into a note adds
};

// Writes `folder/stem.svg` (three in four) or `folder/stem.png`, sized as real diagrams and
// photos are.
GeneratedPicture write_picture(Rng& rng, TextMaker& text, const std::filesystem::path& folder,
                               const std::string& stem);

}  // namespace qeta::content
