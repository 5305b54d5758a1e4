#include "note_html.h"

namespace qeta::content {
namespace {

struct Reference {
  std::size_t begin;  // first character of the name (after the @)
  std::size_t end;    // the closing quote
};

// Finds the next src="@..." reference at or after `from`.
std::optional<Reference> next_reference(const std::string& html, std::size_t from) {
  for (std::size_t at = html.find("src=", from); at != std::string::npos;
       at = html.find("src=", at + 4)) {
    const std::size_t quote_at = at + 4;
    if (quote_at + 1 >= html.size()) return std::nullopt;
    const char quote = html[quote_at];
    if ((quote != '"' && quote != '\'') || html[quote_at + 1] != '@') continue;
    const std::size_t end = html.find(quote, quote_at + 2);
    if (end == std::string::npos) return std::nullopt;
    return Reference{quote_at + 2, end};
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> picture_references(const std::string& html) {
  std::vector<std::string> names;
  for (auto ref = next_reference(html, 0); ref; ref = next_reference(html, ref->end)) {
    names.push_back(html.substr(ref->begin, ref->end - ref->begin));
  }
  return names;
}

std::string inline_pictures(const std::string& html, const PictureTable& pictures) {
  std::string out;
  std::size_t copied = 0;
  for (auto ref = next_reference(html, 0); ref; ref = next_reference(html, ref->end)) {
    out.append(html, copied, ref->begin - 1 - copied);  // up to, not including, the @
    out += pictures.data_url(html.substr(ref->begin, ref->end - ref->begin));
    copied = ref->end;
  }
  out.append(html, copied, std::string::npos);
  return out;
}

}  // namespace qeta::content
