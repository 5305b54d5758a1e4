// Read-only view of a packed bundle: exact-match lookup of a path to its decompressed bytes.
// The table never copies the blob; the caller keeps the bytes alive as long as the table.
// Thread-safe after construction: every lookup decompresses anew into its own buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qeta {

class BundleTable {
 public:
  struct Block {
    std::span<const std::uint8_t> compressed;
    std::uint64_t raw_size = 0;
  };

  // Validates the blob's layout (bounds, indices, duplicate paths). Decoding errors of a block
  // only surface at get(). Returns the error text on a malformed blob.
  static std::variant<BundleTable, std::string> parse(std::span<const std::uint8_t> blob);

  // The entry's bytes, decompressed; nullopt if no entry has exactly this path or its block is
  // corrupt (the latter also logs to stderr: it means a broken build).
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;

  bool contains(std::string_view path) const { return entries_.contains(path); }

  // Paths in lexicographic order.
  std::vector<std::string_view> paths() const;

  // The compressed block behind a path, for size accounting and tests of sharing.
  std::optional<Block> block_of(std::string_view path) const;

  std::size_t entry_count() const { return entries_.size(); }
  std::size_t block_count() const { return blocks_.size(); }

 private:
  BundleTable() = default;

  // The block's bytes, or why they are not what the blob declares.
  static std::variant<std::vector<std::uint8_t>, std::string> decode(const Block& block);

  std::unordered_map<std::string_view, std::uint32_t> entries_;
  std::vector<Block> blocks_;
};

}  // namespace qeta
