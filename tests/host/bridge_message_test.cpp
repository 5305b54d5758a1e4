// Decoding of bridge requests as the page script sends them.
#include "core/bridge_message.h"

#include <gtest/gtest.h>

namespace qeta {
namespace {

TEST(BridgeMessage, AnswersWithTheValueAsJsonText) {
  CommandRouter router;
  BridgeReply reply = answer_bridge_message(router, R"({"name":"greet","args":{"name":"Ada"}})");
  ASSERT_TRUE(std::holds_alternative<BridgeSuccess>(reply));
  EXPECT_EQ(nlohmann::json::parse(std::get<BridgeSuccess>(reply).json_text),
            "Hello, Ada! " + std::string(kGreetSentence));
}

TEST(BridgeMessage, ErrorsAreRepliesNotExceptions) {
  struct Case {
    std::string request;
    std::string message_start;
  };
  const Case cases[] = {
      {"not json", "malformed bridge request"},
      {"[1,2]", "malformed bridge request"},
      {R"({"args":{}})", "malformed bridge request"},
      {R"({"name":7})", "malformed bridge request"},
      {R"({"name":"greet"})", "invalid args `name` for command `greet`: "},
      {R"({"name":"Greet","args":{"name":"x"}})", "command Greet not found"},
  };
  CommandRouter router;
  for (const Case& c : cases) {
    BridgeReply reply = answer_bridge_message(router, c.request);
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << c.request;
    EXPECT_TRUE(std::get<CommandError>(reply).message.starts_with(c.message_start))
        << c.request << " -> " << std::get<CommandError>(reply).message;
  }
}

}  // namespace
}  // namespace qeta
