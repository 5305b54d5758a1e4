// Byte layout of a packed bundle blob, shared by the packer (tools/bundle) and the reader.
// All integers little-endian; offsets are from the start of the blob.
//
//   header   magic[8] = "QETABDL1", u32 entry_count, u32 block_count
//   entries  entry_count x { u32 path_offset, u32 path_length, u32 block_index }
//   blocks   block_count x { u64 data_offset, u64 compressed_size, u64 raw_size }
//   strings  the paths, UTF-8, no terminators
//   data     the blocks: each one complete Brotli stream
//
// Several entries may name one block: identical files are stored once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qeta::bundle_format {

inline constexpr std::string_view kMagic = "QETABDL1";
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kBlockSize = 24;

}  // namespace qeta::bundle_format
