// The compiler on the small fixture tree gives the checked-in database byte for byte: CR LF
// lines, the tab lines, member order, escapes, the [] forms, short subject records, derived
// fields, pictures as data URLs and profiles ordered by _key (f3, f5, f12).
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace qeta::content::testing {
namespace {

// Where two texts first differ, with some context, so a failure shows the byte at fault.
std::string first_difference(const std::string& expected, const std::string& actual) {
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const std::size_t at = static_cast<std::size_t>(e - expected.begin());
  const std::size_t from = at > 60 ? at - 60 : 0;
  return "first difference at byte " + std::to_string(at) + "\nexpected: ..." +
         expected.substr(from, 120) + "\nactual:   ..." + actual.substr(from, 120);
}

TEST(CompilerOutput, FixtureTreeGivesTheExpectedDatabaseByteForByte) {
  TempFolder scratch;
  const auto out = scratch.path() / "gen" / "assets" / "js" / "db.js";
  const auto result = run_compiler(
      "compile --content '" + (fixtures() / "good").string() + "' --out '" + out.string() + "'",
      scratch.path());
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  EXPECT_EQ(result.stderr_text, "");
  const std::string expected = read_file(fixtures() / "good.expected.db.js");
  const std::string actual = read_file(out);
  EXPECT_TRUE(actual == expected) << first_difference(expected, actual);
}

TEST(CompilerOutput, ReplacesAnOlderDatabaseAndLeavesNoTemporaryFile) {
  TempFolder scratch;
  const auto out = scratch.path() / "out" / "db.js";
  write_file(out, "previous");
  const auto result = run_compiler(
      "compile --content '" + (fixtures() / "good").string() + "' --out '" + out.string() + "'",
      scratch.path());
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  EXPECT_EQ(read_file(out), read_file(fixtures() / "good.expected.db.js"));
  const auto files = std::distance(std::filesystem::directory_iterator(out.parent_path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 1);
}

TEST(CompilerOutput, RefusesAMalformedCommandLine) {
  TempFolder scratch;
  for (const char* args :
       {"", "compile", "compile --content", "compile --out x.js", "frobnicate --out x"}) {
    EXPECT_EQ(run_compiler(args, scratch.path()).exit_code, 2) << args;
  }
}

}  // namespace
}  // namespace qeta::content::testing
