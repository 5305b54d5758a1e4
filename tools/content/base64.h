// Standard base64 (RFC 4648, with padding), as data URLs carry pictures.
#pragma once

#include <string>
#include <string_view>

namespace qeta::content {

std::string base64_encode(std::string_view bytes);

}  // namespace qeta::content
