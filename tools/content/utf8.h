// UTF-8 checks and the escape of non-ASCII text that the database file requires.
#pragma once

#include <string>
#include <string_view>

namespace qeta::content {

bool is_valid_utf8(std::string_view text);

// Appends `text` as the inside of a JSON string in the database's form: ASCII only, every
// non-ASCII character as \uXXXX (surrogate pairs above U+FFFF), every "/" as "\/".
// Precondition: `text` is valid UTF-8.
void append_json_string_body(std::string& out, std::string_view text);

}  // namespace qeta::content
