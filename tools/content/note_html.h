// Note bodies: HTML files whose `<img src="@name">` references become the pictures' data URLs,
// so a note carries its pictures inline as the reader expects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture_table.h"

namespace qeta::content {

// Names referenced as src="@name" or src='@name' in `html`, in order of appearance.
std::vector<std::string> picture_references(const std::string& html);

// `html` with each src="@name" replaced by src="DATA-URL". Precondition: every referenced name
// is in `pictures`.
std::string inline_pictures(const std::string& html, const PictureTable& pictures);

}  // namespace qeta::content
