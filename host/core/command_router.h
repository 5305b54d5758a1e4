// The page-to-host commands. The router keeps no state: calls may arrive in any order and from any
// thread, and each is answered on its own.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace qeta {

struct CommandError {
  std::string message;
  bool operator==(const CommandError&) const = default;
};

// Either the command's value or its error text.
using CommandReply = std::variant<nlohmann::json, CommandError>;

class CommandRouter {
 public:
  // name is compared exactly (case counts); args is read only by the command it names.
  CommandReply handle(std::string_view name, const nlohmann::json& args) const;
};

// The fixed sentence that ends greet's reply.
inline constexpr std::string_view kGreetSentence = "This greeting was sent by the desktop host.";

}  // namespace qeta
