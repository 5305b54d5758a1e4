// The wire format between the bridge's page script and the host. A request is a JSON text
// {"name": string, "args": any}; the host answers with the JSON text of the command's value, or
// with an error text. Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/command_router.h"

namespace qeta {

struct BridgeSuccess {
  std::string json_text;  // the reply value, serialised
};

using BridgeReply = std::variant<BridgeSuccess, CommandError>;

struct BridgeRequest {
  std::string name;
  nlohmann::json args;  // null when the request has none
};

// The command a request names, or the error a malformed request earns.
std::variant<BridgeRequest, CommandError> decode_bridge_request(std::string_view request_json);

// A command's reply in the wire format.
BridgeReply encode_command_reply(const CommandReply& reply);

// Malformed requests (not JSON, no string "name") are answered with an error, never thrown.
BridgeReply answer_bridge_message(const CommandRouter& router, std::string_view request_json);

}  // namespace qeta
