// qeta-bundle-pack STAGE_DIR OUT.bin: packs a staged front end into a bundle blob. Writes through a
// temporary file so a failed run never leaves a half-written blob for the build to link.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "bundle_packer.h"
#include "core/file_bytes.h"
#include "core/guarded_main.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "qeta-bundle-pack: error: " << message << "\n";
  return 1;
}

int run(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3) {
    std::cerr << "usage: qeta-bundle-pack STAGE_DIR OUT.bin\n";
    return 2;
  }
  auto files = qeta::collect_tree(argv[1]);
  if (auto* error = std::get_if<std::string>(&files)) return fail(*error);
  // The blob of the previous build, if any and readable, lends its unchanged blocks.
  std::vector<std::uint8_t> previous_blob;
  std::optional<qeta::BundleTable> previous;
  if (auto bytes = qeta::read_file_bytes(argv[2]);
      std::holds_alternative<std::vector<std::uint8_t>>(bytes)) {
    previous_blob = std::move(std::get<std::vector<std::uint8_t>>(bytes));
    auto parsed = qeta::BundleTable::parse(previous_blob);
    if (auto* table = std::get_if<qeta::BundleTable>(&parsed)) previous = std::move(*table);
  }
  auto packed = qeta::pack_bundle(std::get<std::vector<qeta::SourceFile>>(files),
                                  previous ? &*previous : nullptr);
  if (auto* error = std::get_if<std::string>(&packed)) return fail(*error);
  const qeta::PackedBundle& bundle = std::get<qeta::PackedBundle>(packed);

  fs::path out = argv[2];
  fs::path temp = out;
  temp += ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bundle.blob.data()),
               static_cast<std::streamsize>(bundle.blob.size()));
    if (!file.flush()) return fail("cannot write " + temp.string());
  }
  std::error_code ec;
  fs::rename(temp, out, ec);
  if (ec) return fail("cannot replace " + out.string() + ": " + ec.message());
  std::cout << "qeta-bundle-pack: " << bundle.stats.entries << " entries, " << bundle.stats.blocks
            << " blocks, " << bundle.stats.raw_bytes << " bytes raw, "
            << bundle.stats.compressed_bytes << " bytes compressed, " << bundle.stats.reused_blocks
            << " blocks reused from the previous bundle\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qeta::guarded_main("qeta-bundle-pack: ", run, argc, argv); }
