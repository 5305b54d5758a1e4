// A bundle table packed in memory from a few (path, text) pairs, for tests of the table and the
// request resolver. Owns the blob the table points into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bundle_packer.h"
#include "core/bundle_table.h"

namespace qeta::testing {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

using Files = std::vector<std::pair<std::string, std::string>>;

class BundleFixture {
 public:
  explicit BundleFixture(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<SourceFile> sources;
    for (const auto& [path, text] : files) sources.push_back({path, bytes_of(text)});
    auto packed = pack_bundle(sources);
    if (auto* error = std::get_if<std::string>(&packed)) ADD_FAILURE() << *error;
    packed_ = std::get<PackedBundle>(std::move(packed));
    auto parsed = BundleTable::parse(packed_.blob);
    if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
    table_ = std::make_unique<BundleTable>(std::get<BundleTable>(std::move(parsed)));
  }

  const BundleTable& table() const { return *table_; }
  const PackedBundle& packed() const { return packed_; }

 private:
  PackedBundle packed_;
  std::unique_ptr<BundleTable> table_;
};

}  // namespace qeta::testing
