// Decoding of bridge requests and encoding of their replies.
#include "core/bridge_message.h"

namespace qeta {

std::variant<BridgeRequest, CommandError> decode_bridge_request(std::string_view request_json) {
  nlohmann::json request = nlohmann::json::parse(request_json, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) {
    return CommandError{"malformed bridge request: not a JSON object"};
  }
  auto name = request.find("name");
  if (name == request.end() || !name->is_string()) {
    return CommandError{"malformed bridge request: no command name"};
  }
  auto args = request.find("args");
  return BridgeRequest{name->get<std::string>(), args == request.end() ? nlohmann::json() : *args};
}

BridgeReply encode_command_reply(const CommandReply& reply) {
  if (auto* error = std::get_if<CommandError>(&reply)) return *error;
  return BridgeSuccess{std::get<nlohmann::json>(reply).dump()};
}

BridgeReply answer_bridge_message(const CommandRouter& router, std::string_view request_json) {
  auto request = decode_bridge_request(request_json);
  if (auto* error = std::get_if<CommandError>(&request)) return *error;
  const auto& [name, args] = std::get<BridgeRequest>(request);
  return encode_command_reply(router.handle(name, args));
}

}  // namespace qeta
