// The media type a bundle entry is served with: by the file's extension first, then by sniffing
// its leading bytes for files whose extension says nothing. Pure; thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qeta {

// Text types carry "; charset=utf-8". Unknown content is "application/octet-stream".
std::string media_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace qeta
