// Reading a form body or a query string written by the nested-key rule back into a record:
// `k=v`, `k[m]=v` (a record), `k[]=v` (a list of values), `k[0][m]=v` (a list of records).
// Pure functions, no state: safe from any thread.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace qeta::server {

using Json = nlohmann::ordered_json;

struct DecodeLimits {
  std::size_t max_pairs = 500'000;  // a learner with thousands of attempts sends ~100 pairs each
  std::size_t max_depth = 12;       // brackets after a name; the program sends at most 4
  std::size_t max_name_bytes = 1024;
};

struct DecodeError {
  std::string message;  // says which pair and why, for a 400 reply
};

// Percent-decodes one name or value ('+' is a blank). Returns nullopt for a bad escape or for
// bytes that are not UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

// Decodes `a=1&b[c]=2...` into an object, members in the order they first appear. Values are
// texts; a record whose members are exactly 0..n-1 becomes a list. Never throws.
std::variant<Json, DecodeError> decode_form(std::string_view text, const DecodeLimits& limits = {});

}  // namespace qeta::server
