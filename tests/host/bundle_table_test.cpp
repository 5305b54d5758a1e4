// The bundle table: sharing of identical files, large entries, exact lookup, malformed blobs.
#include <gtest/gtest.h>

#include <random>

#include "allocation_probe.h"
#include "bundle_fixture.h"
#include "core/bundle_format.h"

namespace qeta {
namespace {

using testing::BundleFixture;
using testing::bytes_of;

TEST(BundleTable, IdenticalFilesShareOneBlock) {
  BundleFixture fixture({{"/img/logo.png", "\x89PNG same picture"},
                         {"/img/qeta-logo.png", "\x89PNG same picture"},
                         {"/old/img/logo.png", "\x89PNG same picture"},
                         {"/index.html", "<!doctype html>"},
                         {"/old/index.html", "<!doctype html> older"}});
  const BundleTable& table = fixture.table();
  EXPECT_EQ(table.entry_count(), 5u);
  EXPECT_EQ(table.block_count(), 3u);
  auto a = table.block_of("/img/logo.png");
  auto b = table.block_of("/img/qeta-logo.png");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->compressed.data(), b->compressed.data());
  EXPECT_EQ(table.get("/img/logo.png"), table.get("/old/img/logo.png"));
  EXPECT_NE(table.get("/index.html"), table.get("/old/index.html"));
  EXPECT_EQ(fixture.packed().stats.blocks, 3u);
}

// A script shaped like the content database: long, non-repeating, with non-ASCII text.
std::string database_like_script(std::size_t size) {
  std::mt19937 random(7);
  const char* words[] = {"quiz", "notes", "\"a\":", "Ondée", "\\u00e9",
                         "mcqs", "{",     "}",      ",",     "42"};
  std::string text = "const students = {";
  while (text.size() < size) {
    text += words[random() % std::size(words)];
    text += static_cast<char>('a' + random() % 26);
    text += std::to_string(random() % 100000);
  }
  text += "};\n";
  return text;
}

TEST(BundleTable, LargeEntryComesBackByteForByte) {
  // Several windows of Brotli's 16 MiB would be too slow at quality 11 for a unit test; 1 MiB
  // still spans many of WebKit's 8 KiB reads and the encoder's blocks.
  const std::string script = database_like_script(1 << 20);
  BundleFixture fixture({{"/assets/js/db.js", script}, {"/index.html", "x"}});
  auto bytes = fixture.table().get("/assets/js/db.js");
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), script.size());
  EXPECT_TRUE(*bytes == testing::bytes_of(script));
  EXPECT_LT(fixture.table().block_of("/assets/js/db.js")->compressed.size(), script.size() / 2);
}

TEST(BundleTable, LookupIsExact) {
  BundleFixture fixture({{"/index.html", "home"}, {"/empty.txt", ""}});
  const BundleTable& table = fixture.table();
  EXPECT_EQ(table.get("/index.html"), bytes_of("home"));
  EXPECT_EQ(table.get("/empty.txt"), bytes_of(""));
  for (const char* miss : {"/INDEX.HTML", "index.html", "/index.html/", "/index", ""}) {
    EXPECT_FALSE(table.get(miss)) << miss;
  }
  EXPECT_EQ(table.paths(), (std::vector<std::string_view>{"/empty.txt", "/index.html"}));
}

TEST(BundleTable, MalformedBlobsAreRejected) {
  BundleFixture fixture({{"/a", "alpha"}, {"/b", "beta"}});
  const std::vector<std::uint8_t> good = fixture.packed().blob;
  auto with = [&](std::size_t offset, std::uint8_t value) {
    auto blob = good;
    blob[offset] = value;
    return blob;
  };
  namespace bf = bundle_format;
  const std::size_t first_block = bf::kHeaderSize + 2 * bf::kEntrySize;
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"bad magic", with(0, 'X')},
      {"truncated tables", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"entry names a missing block", with(bf::kHeaderSize + 8, 9)},
      {"path outside the blob", with(bf::kHeaderSize + 3, 0x7f)},
      {"block outside the blob", with(first_block + 7, 0x7f)},
      {"duplicate path", with(bf::kHeaderSize + bf::kEntrySize, good[bf::kHeaderSize])},
  };
  for (const auto& [name, blob] : cases) {
    auto parsed = BundleTable::parse(blob);
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << name;
  }
  EXPECT_TRUE(std::holds_alternative<BundleTable>(BundleTable::parse(good)));
}

TEST(BundleTable, CorruptBlockYieldsNothing) {
  BundleFixture fixture(testing::Files{{"/a", std::string(1000, 'a')}});
  std::vector<std::uint8_t> blob = fixture.packed().blob;
  blob.resize(blob.size() - 2);  // cut the Brotli stream short
  namespace bf = bundle_format;
  const std::size_t size_field = bf::kHeaderSize + bf::kEntrySize + 8;
  blob[size_field] = static_cast<std::uint8_t>(blob[size_field] - 2);
  auto parsed = BundleTable::parse(blob);
  ASSERT_TRUE(std::holds_alternative<BundleTable>(parsed));
  EXPECT_FALSE(std::get<BundleTable>(parsed).get("/a"));
}

// The size a block declares is the blob's claim: a wrong one is an error, never a wrong-sized
// entry, and a huge one never becomes an allocation before the stream has produced the bytes.
TEST(BundleTable, DeclaredSizeIsCheckedAgainstTheDecodedBlock) {
  const std::string text(5000, 'q');
  BundleFixture fixture(testing::Files{{"/a.html", text}});
  namespace bf = bundle_format;
  const std::size_t raw_size_field = bf::kHeaderSize + bf::kEntrySize + 16;
  const auto declaring = [&](std::uint64_t size) {
    std::vector<std::uint8_t> blob = fixture.packed().blob;
    for (std::size_t i = 0; i < 8; ++i) blob[raw_size_field + i] = (size >> (8 * i)) & 0xff;
    return blob;
  };
  ASSERT_EQ(declaring(text.size()), fixture.packed().blob);  // the field is where we think

  const std::pair<const char*, std::uint64_t> cases[] = {
      {"one byte short", text.size() - 1},
      {"one byte long", text.size() + 1},
      {"nothing", 0},
      {"three gigabytes", std::uint64_t{3} << 30},
  };
  for (const auto& [name, declared] : cases) {
    const std::vector<std::uint8_t> blob = declaring(declared);
    auto parsed = BundleTable::parse(blob);
    ASSERT_TRUE(std::holds_alternative<BundleTable>(parsed)) << name;
    testing::AllocationProbe probe;
    EXPECT_FALSE(std::get<BundleTable>(parsed).get("/a.html")) << name;
    EXPECT_LT(probe.largest(), std::size_t{1} << 20) << name;
  }
}

}  // namespace
}  // namespace qeta
