// Reads a whole file into memory, for packed bundle files named on the command line.
// Pure apart from the read; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qeta {

// The file's bytes, or an error text naming the file.
std::variant<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path);

}  // namespace qeta
