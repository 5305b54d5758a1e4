// The full-scale generator, at a small scale: its database has the file's shape, each profile
// line parses as JSON, and a seed always gives the same bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "full_scale_generator.h"
#include "test_support.h"

namespace qeta::content::testing {
namespace {

std::string generate(std::uint64_t seed, const std::filesystem::path& out) {
  GeneratorOptions options;
  options.seed = seed;
  options.scale = 0.02;
  return generate_database(options, out);
}

TEST(Generator, SmallScaleDatabaseHasThreeParsableProfiles) {
  TempFolder scratch;
  const auto out = scratch.path() / "db.js";
  ASSERT_EQ(generate(7, out), "");
  const std::string text = read_file(out);
  ASSERT_TRUE(text.starts_with("const students = {\r\n\t\r\n"));

  std::vector<std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(line.ends_with('\r'));
    if (!line.starts_with("\tf")) continue;
    const auto colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos);
    ASSERT_TRUE(line.ends_with(",\r"));
    const auto json = line.substr(colon + 2, line.size() - colon - 4);
    const auto profile = nlohmann::ordered_json::parse(json);  // throws on invalid JSON
    keys.push_back(line.substr(1, colon - 1));
    EXPECT_EQ("f" + profile["_key"].get<std::string>(), keys.back());
    EXPECT_GE(profile["assets_temp"]["subjects"].size(), 10u);
    EXPECT_TRUE(profile["assets_temp"]["structurals"].is_array());
    EXPECT_EQ(profile["assets_perm"]["dictionary"].size(), 339u);
    EXPECT_FALSE(profile["imgs"].empty());
    EXPECT_TRUE(std::all_of(json.begin(), json.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"f3", "f5", "f7"}));
}

TEST(Generator, SameSeedSameBytesOtherSeedOtherBytes) {
  TempFolder scratch;
  ASSERT_EQ(generate(3, scratch.path() / "a.js"), "");
  ASSERT_EQ(generate(3, scratch.path() / "b.js"), "");
  ASSERT_EQ(generate(4, scratch.path() / "c.js"), "");
  EXPECT_TRUE(read_file(scratch.path() / "a.js") == read_file(scratch.path() / "b.js"));
  EXPECT_FALSE(read_file(scratch.path() / "a.js") == read_file(scratch.path() / "c.js"));
}

}  // namespace
}  // namespace qeta::content::testing
