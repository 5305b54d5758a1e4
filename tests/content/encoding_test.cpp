// The string escapes of the database and the derived server table names.
#include <gtest/gtest.h>

#include "db_writer.h"
#include "table_names.h"
#include "utf8.h"

namespace qeta::content {
namespace {

TEST(Encoding, StringsAreAsciiWithSlashesAndNonAsciiEscaped) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"</p>", "<\\/p>"},
      {"Fran\xC3\xA7"
       "ais",
       "Fran\\u00e7ais"},                      // two-byte
      {"\xE2\x80\x94", "\\u2014"},             // three-byte
      {"\xF0\x9F\xA7\xAA", "\\ud83e\\uddea"},  // astral: a surrogate pair
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"line\r\nnext\ttab", "line\\r\\nnext\\ttab"},
      {std::string("\x01\x1f\x7f", 3), "\\u0001\\u001f\\u007f"},
      {"&eacute; &#233;", "&eacute; &#233;"},  // entities stay as authored
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string_body(out, c.text);
    EXPECT_EQ(out, c.escaped) << c.text;
  }
}

TEST(Encoding, RejectsMalformedUtf8) {
  for (const std::string bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_FALSE(is_valid_utf8(bad));
  }
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xF0\x9F\xA7\xAA"));
}

TEST(Encoding, JsonKeepsMemberOrderAndNulls) {
  Json value;
  value["z"] = "1";
  value["a"] = nullptr;
  value["m"] = Json::array({"x/y", Json::object()});
  std::string out;
  append_json(out, value);
  EXPECT_EQ(out, R"({"z":"1","a":null,"m":["x\/y",{}]})");
}

TEST(TableNames, JoinLowerCaseWordsAndFoldAccents) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {
      {"Biology", "biology"},
      {"Literature in English", "literature_in_english"},
      {"Français", "francais"},
      {"Physique-Chimie", "physique_chimie"},
      {"  ICT / Computer Science 2 ", "ict_computer_science_2"},
      {"Économie", "economie"},
  };
  for (const auto& c : cases) EXPECT_EQ(table_stem(c.name), c.stem) << c.name;
}

}  // namespace
}  // namespace qeta::content
