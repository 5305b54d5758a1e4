// Parsing of the packed blob and one-shot Brotli decoding per lookup.
#include "core/bundle_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>

#include "core/bundle_format.h"

namespace qeta {
namespace {

template <typename T>
T read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[offset + i]) << (8 * i);
  return value;
}

bool fits(std::span<const std::uint8_t> blob, std::uint64_t offset, std::uint64_t length) {
  return offset <= blob.size() && length <= blob.size() - offset;
}

// No front-end file comes near this; a larger declared size means a corrupt table.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t{1} << 32;

}  // namespace

std::variant<BundleTable, std::string> BundleTable::parse(std::span<const std::uint8_t> blob) {
  namespace bf = bundle_format;
  if (blob.size() < bf::kHeaderSize ||
      std::memcmp(blob.data(), bf::kMagic.data(), bf::kMagic.size()) != 0) {
    return std::string("not a bundle (bad magic)");
  }
  const auto entry_count = read_le<std::uint32_t>(blob, 8);
  const auto block_count = read_le<std::uint32_t>(blob, 12);
  const std::uint64_t entries_at = bf::kHeaderSize;
  const std::uint64_t blocks_at = entries_at + std::uint64_t{entry_count} * bf::kEntrySize;
  const std::uint64_t tables_end = blocks_at + std::uint64_t{block_count} * bf::kBlockSize;
  if (!fits(blob, 0, tables_end)) return std::string("bundle truncated in its tables");

  BundleTable table;
  table.blocks_.reserve(block_count);
  for (std::uint32_t i = 0; i < block_count; ++i) {
    const std::size_t at = blocks_at + std::size_t{i} * bf::kBlockSize;
    const auto offset = read_le<std::uint64_t>(blob, at);
    const auto size = read_le<std::uint64_t>(blob, at + 8);
    const auto raw_size = read_le<std::uint64_t>(blob, at + 16);
    if (!fits(blob, offset, size)) {
      return "block " + std::to_string(i) + " lies outside the bundle";
    }
    if (raw_size > kMaxEntrySize) return "block " + std::to_string(i) + " claims an absurd size";
    table.blocks_.push_back({blob.subspan(offset, size), raw_size});
  }
  table.entries_.reserve(entry_count);
  for (std::uint32_t i = 0; i < entry_count; ++i) {
    const std::size_t at = entries_at + std::size_t{i} * bf::kEntrySize;
    const auto path_offset = read_le<std::uint32_t>(blob, at);
    const auto path_length = read_le<std::uint32_t>(blob, at + 4);
    const auto block = read_le<std::uint32_t>(blob, at + 8);
    if (!fits(blob, path_offset, path_length)) {
      return "path of entry " + std::to_string(i) + " lies outside the bundle";
    }
    if (block >= block_count) return "entry " + std::to_string(i) + " names a missing block";
    std::string_view path(reinterpret_cast<const char*>(blob.data() + path_offset), path_length);
    if (!table.entries_.emplace(path, block).second) {
      return "duplicate path in bundle: " + std::string(path);
    }
  }
  return table;
}

std::optional<std::vector<std::uint8_t>> BundleTable::get(std::string_view path) const {
  auto found = entries_.find(path);
  if (found == entries_.end()) return std::nullopt;
  auto decoded = decode(blocks_[found->second]);
  if (auto* error = std::get_if<std::string>(&decoded)) {
    std::cerr << "bundle: entry " << path << " " << *error << " (broken build?)\n";
    return std::nullopt;
  }
  return std::get<std::vector<std::uint8_t>>(std::move(decoded));
}

std::variant<std::vector<std::uint8_t>, std::string> BundleTable::decode(const Block& block) {
  // The declared size is only a claim of the blob's: memory follows the bytes the stream really
  // yields, so a corrupt size field cannot make us reserve gigabytes for a few compressed bytes.
  // A first guess from the compressed size (text compresses 3 to 5 times) usually suffices.
  constexpr std::uint64_t kFirstGuessRatio = 6;
  constexpr std::uint64_t kMinimumStep = 64 * 1024;
  const std::uint64_t first_guess =
      std::max<std::uint64_t>(block.compressed.size() * kFirstGuessRatio, kMinimumStep);
  std::vector<std::uint8_t> out(std::min(block.raw_size, first_guess));

  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::string("cannot start the decoder");
  std::size_t available_in = block.compressed.size();
  const std::uint8_t* next_in = block.compressed.data();
  std::size_t produced = 0;
  for (;;) {
    std::size_t available_out = out.size() - produced;
    std::uint8_t* next_out = out.data() + produced;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      return std::string(result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT
                             ? "ends before its compressed stream does"
                             : "does not decode");
    }
    if (out.size() >= block.raw_size) {
      return "decodes to more than its declared " + std::to_string(block.raw_size) + " bytes";
    }
    out.resize(std::min<std::uint64_t>(block.raw_size,
                                       std::max<std::uint64_t>(out.size() * 2, kMinimumStep)));
  }
  if (produced != block.raw_size) {
    return "decodes to " + std::to_string(produced) + " bytes, not its declared " +
           std::to_string(block.raw_size);
  }
  if (available_in != 0) return std::string("has bytes after its compressed stream");
  out.resize(produced);
  return out;
}

std::vector<std::string_view> BundleTable::paths() const {
  std::vector<std::string_view> out;
  out.reserve(entries_.size());
  for (const auto& [path, block] : entries_) out.push_back(path);
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<BundleTable::Block> BundleTable::block_of(std::string_view path) const {
  auto found = entries_.find(path);
  if (found == entries_.end()) return std::nullopt;
  return blocks_[found->second];
}

}  // namespace qeta
