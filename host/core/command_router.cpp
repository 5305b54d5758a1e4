// Command dispatch and the greet command.
#include "core/command_router.h"

namespace qeta {
namespace {

CommandReply greet(const nlohmann::json& args) {
  std::string name;
  try {
    name = args.at("name").get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    return CommandError{std::string("invalid args `name` for command `greet`: ") + e.what()};
  }
  return nlohmann::json("Hello, " + name + "! " + std::string(kGreetSentence));
}

}  // namespace

CommandReply CommandRouter::handle(std::string_view name, const nlohmann::json& args) const {
  if (name == "greet") return greet(args);
  return CommandError{"command " + std::string(name) + " not found"};
}

}  // namespace qeta
