// The server table names a subject record carries (no page reads them, the server did).
#pragma once

#include <string>

namespace qeta::content {

// The subject name's words, lower case, accents folded, joined by "_": "Physique-Chimie" ->
// "physique_chimie". Characters other than ASCII letters and digits separate words.
std::string table_stem(const std::string& subject_name);

}  // namespace qeta::content
