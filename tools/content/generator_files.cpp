#include "generator_files.h"

#include <fstream>
#include <stdexcept>

#include "picture_maker.h"

namespace qeta::content {

std::string yaml_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\x";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void write_text(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void YamlRecords::key_prefix(std::string_view key) {
  out_ += indent_;
  out_ += starting_ ? "- " : "  ";
  starting_ = false;
  out_ += key;
  out_ += ':';
}

void YamlRecords::plain(std::string_view key, std::string_view value) {
  key_prefix(key);
  out_ += ' ';
  out_ += value;
  out_ += '\n';
}

void YamlRecords::list(std::string_view key, const YamlRecords& nested) {
  key_prefix(key);
  out_ += nested.str().empty() ? " []\n" : "\n" + nested.str();
}

void YamlRecords::entry(std::string_view value) {
  out_ += indent_ + "- " + yaml_quoted(value) + "\n";
  starting_ = false;
}

GeneratedPicture write_picture(Rng& rng, TextMaker& text, const std::filesystem::path& folder,
                               const std::string& stem) {
  std::string bytes, name;
  if (rng.chance(0.25)) {
    const auto width = static_cast<unsigned>(rng.between(50, 130));
    const auto height = static_cast<unsigned>(rng.between(40, 90));
    bytes = make_png(rng, width, height);
    name = stem + ".png";
  } else {
    bytes = make_svg(rng, text, rng.between(2000, 10000));
    name = stem + ".svg";
  }
  write_text(folder / name, bytes);
  const std::size_t prefix = name.ends_with(".png") ? 22 : 26;  // the data URL's prefix
  return {name, prefix + (bytes.size() + 2) / 3 * 4};
}

}  // namespace qeta::content
