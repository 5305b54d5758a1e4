// The packer's tree walk and its refusals.
#include "bundle_packer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qeta {
namespace {

namespace fs = std::filesystem;

class PackerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qeta-pack-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  fs::path root_;
};

TEST_F(PackerTree, TakesEveryFileRecursivelyIncludingDotFiles) {
  write("index.html", "<!doctype html>");
  write("assets/.DS_Store", "meta");
  write("old/pages/a b.html", "legacy");
  auto files = std::get<std::vector<SourceFile>>(collect_tree(root_));
  std::vector<std::string> paths;
  for (const auto& f : files) paths.push_back(f.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/assets/.DS_Store", "/index.html", "/old/pages/a b.html"}));
  EXPECT_EQ(files[1].bytes, (std::vector<std::uint8_t>{'<', '!', 'd', 'o', 'c', 't', 'y', 'p', 'e',
                                                       ' ', 'h', 't', 'm', 'l', '>'}));
}

TEST_F(PackerTree, RefusesWhatItCannotPackFaithfully) {
  EXPECT_TRUE(std::holds_alternative<std::string>(collect_tree(root_ / "missing")));
  write("file.txt", "x");
  EXPECT_TRUE(std::holds_alternative<std::string>(collect_tree(root_ / "file.txt")));
  fs::create_symlink(root_ / "file.txt", root_ / "link.txt");
  auto result = collect_tree(root_);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("link.txt"), std::string::npos);
}

TEST(Packer, RefusesEmptyAndInconsistentInput) {
  const std::vector<std::vector<SourceFile>> cases = {
      {},
      {{"relative.html", {}}},
      {{"/", {}}},
      {{"/a", {}}, {"/a", {1}}},
  };
  for (const auto& files : cases) {
    EXPECT_TRUE(std::holds_alternative<std::string>(pack_bundle(files)));
  }
}

TEST(Packer, ReusesUnchangedBlocksOfThePreviousBundle) {
  auto bytes = [](std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  const std::string kept(5000, 'k');
  auto first =
      std::get<PackedBundle>(pack_bundle({{"/kept.js", bytes(kept)}, {"/old.js", bytes("v1")}}));
  // Named variants: GCC 12 misreads the destruction of a temporary one as freeing a non-heap
  // object (-Wfree-nonheap-object).
  auto parsed_first = BundleTable::parse(first.blob);
  auto previous = std::get<BundleTable>(std::move(parsed_first));

  auto second = std::get<PackedBundle>(pack_bundle(
      {{"/kept.js", bytes(kept)}, {"/moved/kept.js", bytes(kept)}, {"/old.js", bytes("v2")}},
      &previous));
  EXPECT_EQ(second.stats.reused_blocks, 1u);
  auto parsed_second = BundleTable::parse(second.blob);
  auto table = std::get<BundleTable>(std::move(parsed_second));
  auto reused = table.block_of("/moved/kept.js")->compressed;
  auto original = previous.block_of("/kept.js")->compressed;
  EXPECT_TRUE(std::equal(reused.begin(), reused.end(), original.begin(), original.end()));
  EXPECT_EQ(table.get("/old.js"), bytes("v2"));
  EXPECT_EQ(table.get("/moved/kept.js"), bytes(kept));
}

}  // namespace
}  // namespace qeta
