// Decoding of bridge requests and encoding of their replies.
#include "core/bridge_message.h"

namespace qeta {

BridgeReply answer_bridge_message(const CommandRouter& router, std::string_view request_json) {
  nlohmann::json request = nlohmann::json::parse(request_json, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) {
    return CommandError{"malformed bridge request: not a JSON object"};
  }
  auto name = request.find("name");
  if (name == request.end() || !name->is_string()) {
    return CommandError{"malformed bridge request: no command name"};
  }
  auto args = request.find("args");
  CommandReply reply = router.handle(name->get_ref<const std::string&>(),
                                     args == request.end() ? nlohmann::json() : *args);
  if (auto* error = std::get_if<CommandError>(&reply)) return *error;
  return BridgeSuccess{std::get<nlohmann::json>(reply).dump()};
}

}  // namespace qeta
