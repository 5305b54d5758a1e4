// The full-scale content database for benchmarks and load tests: the volumes of the real
// database (about 26 MB, three profiles, thousands of questions, hundreds of pictures, notes of
// up to 150,000 characters), made from a seed so every run gives the same bytes. Not shipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qeta::content {

struct GeneratorOptions {
  std::uint64_t seed = 1;
  // Multiplies every count and length, so tests can make a small tree of the same shape.
  double scale = 1.0;
};

// Writes a content source tree (the layout of content/) into `folder`, which must not exist or
// be empty. Returns an error text, empty on success.
std::string generate_tree(const GeneratorOptions& options, const std::filesystem::path& folder);

// Generates the tree in a temporary folder and compiles it into `out`, so the generated database
// goes through exactly the compiler the shipped one does. Returns an error text, empty on success.
std::string generate_database(const GeneratorOptions& options, const std::filesystem::path& out);

}  // namespace qeta::content
