#include "table_names.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace qeta::content {
namespace {

// Latin letters of French and other European subject names, folded to ASCII.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kFolds{{
    {"à", "a"},  {"á", "a"}, {"â", "a"}, {"ä", "a"}, {"ç", "c"}, {"è", "e"},
    {"é", "e"},  {"ê", "e"}, {"ë", "e"}, {"î", "i"}, {"ï", "i"}, {"ô", "o"},
    {"ö", "o"},  {"ù", "u"}, {"û", "u"}, {"ü", "u"}, {"ÿ", "y"}, {"œ", "oe"},
    {"æ", "ae"}, {"ñ", "n"}, {"À", "a"}, {"Â", "a"}, {"Ç", "c"}, {"É", "e"},
    {"È", "e"},  {"Ê", "e"}, {"Î", "i"}, {"Ô", "o"}, {"Û", "u"}, {"Œ", "oe"},
}};

}  // namespace

std::string table_stem(const std::string& subject_name) {
  std::string stem;
  bool in_word = false;
  for (std::size_t i = 0; i < subject_name.size();) {
    std::string_view piece;
    const unsigned char c = static_cast<unsigned char>(subject_name[i]);
    std::size_t length = 1;
    if (c >= 0x80) {
      for (const auto& [from, to] : kFolds) {
        if (std::string_view(subject_name).substr(i).starts_with(from)) {
          piece = to;
          length = from.size();
          break;
        }
      }
      if (piece.empty()) {  // skip the rest of an unknown character
        while (i + length < subject_name.size() &&
               (static_cast<unsigned char>(subject_name[i + length]) & 0xC0) == 0x80) {
          ++length;
        }
      }
    }
    if (piece.empty() && std::isalnum(c) && c < 0x80) {
      const char lower = static_cast<char>(std::tolower(c));
      piece = std::string_view(&lower, 1);
      if (!in_word && !stem.empty()) stem += '_';
      stem += lower;
      in_word = true;
    } else if (!piece.empty()) {
      if (!in_word && !stem.empty()) stem += '_';
      stem += piece;
      in_word = true;
    } else {
      in_word = false;
    }
    i += length;
  }
  return stem;
}

}  // namespace qeta::content
