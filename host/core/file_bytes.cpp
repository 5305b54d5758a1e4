// Whole-file reads with error texts.
#include "core/file_bytes.h"

#include <fstream>
#include <iterator>

namespace qeta {

std::variant<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return "cannot read " + path;
  return bytes;
}

}  // namespace qeta
