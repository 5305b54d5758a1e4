// greet's replies and the exact-name rule of the command router.
#include "core/command_router.h"

#include <gtest/gtest.h>

namespace qeta {
namespace {

using nlohmann::json;

std::string greeting_for(const std::string& name) {
  return "Hello, " + name + "! " + std::string(kGreetSentence);
}

TEST(CommandRouter, GreetsByName) {
  struct Case {
    json args;
    std::string expected;
  };
  const Case cases[] = {
      {{{"name", "Awa"}}, greeting_for("Awa")},
      {{{"name", ""}}, "Hello, ! " + std::string(kGreetSentence)},
      {{{"name", "Zoé <b>"}, {"extra", 1}}, greeting_for("Zoé <b>")},
  };
  CommandRouter router;
  for (const Case& c : cases) {
    CommandReply reply = router.handle("greet", c.args);
    ASSERT_TRUE(std::holds_alternative<json>(reply)) << c.args;
    EXPECT_EQ(std::get<json>(reply), json(c.expected));
  }
}

TEST(CommandRouter, GreetRejectsBadArguments) {
  const json cases[] = {json::object(), {{"name", 42}}, {{"name", nullptr}}, json(), json::array()};
  CommandRouter router;
  for (const json& args : cases) {
    CommandReply reply = router.handle("greet", args);
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << args;
    const std::string& message = std::get<CommandError>(reply).message;
    EXPECT_TRUE(message.starts_with("invalid args `name` for command `greet`: ")) << message;
    // The decoder's own message follows the fixed prefix.
    EXPECT_GT(message.size(), std::string("invalid args `name` for command `greet`: ").size());
    EXPECT_EQ(message.find("Hello"), std::string::npos);
  }
}

TEST(CommandRouter, UnknownNamesAreNotFoundAndComparedExactly) {
  CommandRouter router;
  for (std::string name : {"Greet", "greet ", "", "open"}) {
    CommandReply reply = router.handle(name, {{"name", "x"}});
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << name;
    EXPECT_EQ(std::get<CommandError>(reply).message, "command " + name + " not found");
  }
}

}  // namespace
}  // namespace qeta
