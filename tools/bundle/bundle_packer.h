// Builds a bundle blob (layout in host/core/bundle_format.h) from a folder tree: every regular
// file, recursively, each compressed as one Brotli stream (quality 11, 16 MiB window: the largest
// window a standard decoder accepts), identical files stored once.
// Pure functions apart from reading the tree; not shared between threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/bundle_table.h"

namespace qeta {

struct SourceFile {
  std::string path;  // bundle path: "/" + path relative to the root, "/"-separated
  std::vector<std::uint8_t> bytes;
};

// Reads every regular file below root, sorted by bundle path. Errors: root missing or not a
// folder, an unreadable file, a symbolic link (the bundle would silently depend on its target).
std::variant<std::vector<SourceFile>, std::string> collect_tree(const std::filesystem::path& root);

struct PackStats {
  std::size_t entries = 0;
  std::size_t blocks = 0;
  std::uint64_t raw_bytes = 0;         // every entry decompressed
  std::uint64_t compressed_bytes = 0;  // each distinct block once
  std::size_t reused_blocks = 0;       // taken from the previous bundle
};

struct PackedBundle {
  std::vector<std::uint8_t> blob;
  PackStats stats;
};

// Errors: no files, a path that is not absolute or repeats.
// previous: an earlier bundle whose compressed blocks are reused for files whose bytes are
// unchanged. Quality-11 compression of the content database takes minutes on a busy machine and
// gives the same bytes again, so rebuilds after small front-end edits skip it.
std::variant<PackedBundle, std::string> pack_bundle(const std::vector<SourceFile>& files,
                                                    const BundleTable* previous = nullptr);

}  // namespace qeta
