// Tree walking, Brotli compression with sharing of identical files, and blob layout.
#include "bundle_packer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/bundle_format.h"

namespace qeta {
namespace {

namespace fs = std::filesystem;

constexpr int kQuality = 11;
constexpr int kWindowBits = BROTLI_MAX_WINDOW_BITS;  // 24: the largest standard (RFC 7932) window

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& raw) {
  std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;  // 0 means "too large to bound"; never for our files
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, raw.size(), raw.data(),
                             &size, out.data())) {
    return {};
  }
  out.resize(size);
  return out;
}

template <typename T>
void put_le(std::vector<std::uint8_t>& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct BytesHash {
  std::size_t operator()(const std::vector<std::uint8_t>* bytes) const {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
};
struct BytesEqual {
  bool operator()(const std::vector<std::uint8_t>* a, const std::vector<std::uint8_t>* b) const {
    return *a == *b;
  }
};

}  // namespace

std::variant<std::vector<SourceFile>, std::string> collect_tree(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return "not a folder: " + root.string();
  std::vector<SourceFile> files;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) return "cannot read " + root.string() + ": " + ec.message();
  for (; it != end; it.increment(ec)) {
    if (ec) return "cannot read below " + root.string() + ": " + ec.message();
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink()) return "symbolic link in the tree: " + entry.path().string();
    if (entry.is_directory()) continue;
    if (!entry.is_regular_file()) return "not a regular file: " + entry.path().string();
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) return "cannot open " + entry.path().string();
    SourceFile file;
    file.path = "/" + entry.path().lexically_relative(root).generic_string();
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot read " + entry.path().string();
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

namespace {

// Compressed blocks of the previous bundle by their decompressed bytes.
class BlockReuse {
 public:
  explicit BlockReuse(const BundleTable* previous) {
    if (previous == nullptr) return;
    for (std::string_view path : previous->paths()) {
      auto block = previous->block_of(path);
      if (!block || by_start_.contains(block->compressed.data())) continue;
      by_start_.emplace(block->compressed.data(), 0);
      auto raw = previous->get(path);
      if (!raw) continue;
      std::string key(raw->begin(), raw->end());
      blocks_.emplace(std::move(key), block->compressed);
    }
  }

  // The previous compressed bytes of exactly this content, or empty.
  std::vector<std::uint8_t> find(const std::vector<std::uint8_t>& raw) const {
    auto it = blocks_.find(std::string(raw.begin(), raw.end()));
    if (it == blocks_.end()) return {};
    return {it->second.begin(), it->second.end()};
  }

 private:
  std::unordered_map<const std::uint8_t*, int> by_start_;
  std::unordered_map<std::string, std::span<const std::uint8_t>> blocks_;
};

}  // namespace

std::variant<PackedBundle, std::string> pack_bundle(const std::vector<SourceFile>& files,
                                                    const BundleTable* previous) {
  namespace bf = bundle_format;
  if (files.empty()) return std::string("nothing to pack: the tree has no files");
  std::set<std::string_view> seen;
  for (const SourceFile& file : files) {
    if (file.path.size() < 2 || file.path.front() != '/')
      return "not an absolute path: " + file.path;
    if (!seen.insert(file.path).second) return "path listed twice: " + file.path;
  }

  // One block per distinct content, in first-seen order.
  std::unordered_map<const std::vector<std::uint8_t>*, std::uint32_t, BytesHash, BytesEqual>
      block_of;
  std::vector<const std::vector<std::uint8_t>*> distinct;
  std::vector<std::uint32_t> entry_block;
  PackStats stats;
  for (const SourceFile& file : files) {
    auto [it, inserted] =
        block_of.emplace(&file.bytes, static_cast<std::uint32_t>(distinct.size()));
    if (inserted) distinct.push_back(&file.bytes);
    entry_block.push_back(it->second);
    stats.raw_bytes += file.bytes.size();
  }
  const BlockReuse reuse(previous);
  std::vector<std::vector<std::uint8_t>> compressed;
  compressed.reserve(distinct.size());
  for (const auto* raw : distinct) {
    compressed.push_back(reuse.find(*raw));
    if (!compressed.back().empty()) {
      ++stats.reused_blocks;
    } else {
      compressed.back() = compress(*raw);
    }
    if (compressed.back().empty()) return std::string("Brotli compression failed");
    stats.compressed_bytes += compressed.back().size();
  }
  stats.entries = files.size();
  stats.blocks = distinct.size();

  std::uint64_t strings_at =
      bf::kHeaderSize + files.size() * bf::kEntrySize + distinct.size() * bf::kBlockSize;
  std::uint64_t strings_size = 0;
  for (const SourceFile& file : files) strings_size += file.path.size();
  std::uint64_t data_at = (strings_at + strings_size + 15) / 16 * 16;
  if (data_at > UINT32_MAX) return std::string("too many paths for one bundle");

  std::vector<std::uint8_t> blob;
  blob.reserve(data_at + stats.compressed_bytes);
  for (char c : bf::kMagic) blob.push_back(static_cast<std::uint8_t>(c));
  put_le<std::uint32_t>(blob, static_cast<std::uint32_t>(files.size()));
  put_le<std::uint32_t>(blob, static_cast<std::uint32_t>(distinct.size()));
  std::uint64_t path_at = strings_at;
  for (std::size_t i = 0; i < files.size(); ++i) {
    put_le<std::uint32_t>(blob, static_cast<std::uint32_t>(path_at));
    put_le<std::uint32_t>(blob, static_cast<std::uint32_t>(files[i].path.size()));
    put_le<std::uint32_t>(blob, entry_block[i]);
    path_at += files[i].path.size();
  }
  std::uint64_t block_at = data_at;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    put_le<std::uint64_t>(blob, block_at);
    put_le<std::uint64_t>(blob, compressed[i].size());
    put_le<std::uint64_t>(blob, distinct[i]->size());
    block_at += compressed[i].size();
  }
  for (const SourceFile& file : files) blob.insert(blob.end(), file.path.begin(), file.path.end());
  blob.resize(data_at, 0);
  for (const auto& block : compressed) blob.insert(blob.end(), block.begin(), block.end());
  return PackedBundle{std::move(blob), stats};
}

}  // namespace qeta
