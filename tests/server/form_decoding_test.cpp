// Request decoding: the nested-key rule read back, and hostile input refused with a reason.
#include "form_decoding.h"

#include <gtest/gtest.h>

#include <random>

namespace qeta::server {
namespace {

Json decoded(std::string_view text) {
  auto result = decode_form(text);
  if (auto* error = std::get_if<DecodeError>(&result)) {
    ADD_FAILURE() << "refused: " << error->message;
    return {};
  }
  return std::get<Json>(result);
}

std::string refusal(std::string_view text, const DecodeLimits& limits = {}) {
  auto result = decode_form(text, limits);
  if (auto* error = std::get_if<DecodeError>(&result)) return error->message;
  ADD_FAILURE() << "accepted: " << std::get<Json>(result).dump();
  return {};
}

TEST(FormDecoding, ReadsWhatTheProgramWrites) {
  struct Case {
    std::string_view body;
    const char* json;
  };
  const Case cases[] = {
      {"", "{}"},
      {"a=1&b=two+words&c=%C3%A9", R"({"a":"1","b":"two words","c":"é"})"},
      {"career=&quiz_count=", R"({"career":"","quiz_count":""})"},
      {"user[name]=Ama&user[class]=5", R"({"user":{"name":"Ama","class":"5"}})"},
      {"ids[]=1&ids[]=2", R"({"ids":["1","2"]})"},
      {"quiz[0][subject]=Biology&quiz[0][report][percentage]=50.00&quiz[0][report][correct][]=q1"
       "&quiz[1][subject]=Physics",
       R"({"quiz":[{"subject":"Biology","report":{"percentage":"50.00","correct":["q1"]}},)"
       R"({"subject":"Physics"}]})"},
      {"w[0][qn_id]=7&w[0][u_ans]=b&w[1][qn_id]=8", R"({"w":[{"qn_id":"7","u_ans":"b"},{"qn_id":"8"}]})"},
      // Members that are not exactly 0..n-1 stay a record.
      {"r[0]=a&r[2]=b", R"({"r":{"0":"a","2":"b"}})"},
      {"r[1]=a&r[0]=b", R"({"r":["b","a"]})"},
      {"r[00]=a", R"({"r":{"00":"a"}})"},
      {"0=a&1=b", R"({"0":"a","1":"b"})"},  // the parameters stay a record
      // Brackets written as escapes (as some clients do) read the same.
      {"user%5Bname%5D=Ama", R"({"user":{"name":"Ama"}})"},
      {"a=1&&b=2&", R"({"a":"1","b":"2"})"},
      {"flag", R"({"flag":""})"},
      {"a=1&a=2", R"({"a":"2"})"},
      {"q=a%3Db%26c", R"({"q":"a=b&c"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoded(c.body), Json::parse(c.json)) << c.body;
  }
}

TEST(FormDecoding, KeepsMemberOrder) {
  Json form = decoded("_key=1&user[z]=1&user[a]=2&stats[0][subj]=x&career=");
  std::vector<std::string> names;
  for (auto& [name, value] : form.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"_key", "user", "stats", "career"}));
  EXPECT_EQ(form["user"].begin().key(), "z");
}

TEST(FormDecoding, RefusesWhatItCannotRead) {
  struct Case {
    std::string_view body;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"a=%zz", "not percent-encoded"},
      {"a=%4", "not percent-encoded"},
      {"a=%", "not percent-encoded"},
      {"%ff=1", "name is not percent-encoded"},
      {"a=%C3%28", "not percent-encoded UTF-8"},        // a broken sequence
      {"a=%C0%AF", "not percent-encoded UTF-8"},        // an overlong form
      {"a=%ED%A0%80", "not percent-encoded UTF-8"},     // a lone surrogate
      {"a=%F4%90%80%80", "not percent-encoded UTF-8"},  // past U+10FFFF
      {"a=1%002", "NUL character"},
      {"a%00b=1", "NUL character"},
      {"=1", "without a name"},
      {"a[b=1", "malformed brackets"},
      {"a]=1", "malformed brackets"},
      {"a[b]c=1", "malformed brackets"},
      {"[b]=1", "malformed brackets"},
      {"a[[b]]=1", "malformed brackets"},
      {"a[][b]=1", "\"[]\" inside"},
      {"a=1&a[b]=2", "both a value and a record"},
      {"a[b]=1&a=2", "both a value and a record"},
      {"a[]=1&a[b]=2", "mixes a record with a list"},
      {"a[b]=1&a[]=2", "mixes a list"},
      {"a=1&a[]=2", "both a value and a record"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(refusal(c.body).find(c.reason), std::string::npos) << c.body << " -> " << refusal(c.body);
  }
}

TEST(FormDecoding, HostileSizesAreRefusedNotFollowed) {
  DecodeLimits limits;
  limits.max_depth = 12;
  std::string deep = "a";
  for (int i = 0; i < 13; ++i) deep += "[x]";
  EXPECT_NE(refusal(deep + "=1", limits).find("deeper than 12"), std::string::npos);
  std::string deepest = "a";
  for (int i = 0; i < 100'000; ++i) deepest += "[x]";
  EXPECT_NE(refusal(deepest + "=1").find("name longer than"), std::string::npos);

  limits.max_pairs = 1000;
  std::string many;
  for (int i = 0; i < 1001; ++i) many += "a[]=1&";
  EXPECT_NE(refusal(many, limits).find("more than 1000 pairs"), std::string::npos);

  // A huge index is a record member, never a huge list.
  EXPECT_EQ(decoded("r[99999999999999999999]=1"), Json::parse(R"({"r":{"99999999999999999999":"1"}})"));
  EXPECT_EQ(decoded("r[4000000000]=1"), Json::parse(R"({"r":{"4000000000":"1"}})"));
}

TEST(FormDecoding, AnyBytesGiveARecordOrAReason) {
  // Bodies built from the characters that matter to the grammar, in every mix.
  const std::string alphabet = "%[]=&+a0F\xff\xc3\x80";
  std::mt19937 random(12345);
  for (int i = 0; i < 20'000; ++i) {
    std::string body;
    int length = std::uniform_int_distribution(0, 40)(random);
    for (int k = 0; k < length; ++k)
      body.push_back(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]);
    auto result = decode_form(body);
    if (auto* error = std::get_if<DecodeError>(&result)) {
      EXPECT_FALSE(error->message.empty()) << body;
    } else {
      EXPECT_TRUE(std::get<Json>(result).is_object()) << body;
      std::get<Json>(result).dump();  // every text in it is UTF-8
    }
  }
}

TEST(FormDecoding, ReadsALargeListOfRecordsInLinearTime) {
  // Thousands of attempts, each of several pairs: a quadratic decoder would take minutes.
  std::string body;
  constexpr int kAttempts = 20'000;
  for (int i = 0; i < kAttempts; ++i) {
    std::string at = "quiz[" + std::to_string(i) + "]";
    body += at + "[_date]=" + std::to_string(1700000000000LL + i) + "&" + at + "[subject]=S&" + at +
            "[report][qns][]=1&" + at + "[report][qns][]=2&";
  }
  Json form = decoded(body);
  ASSERT_TRUE(form["quiz"].is_array());
  EXPECT_EQ(form["quiz"].size(), static_cast<std::size_t>(kAttempts));
  EXPECT_EQ(form["quiz"][kAttempts - 1]["report"]["qns"], Json::parse(R"(["1","2"])"));
}

}  // namespace
}  // namespace qeta::server
