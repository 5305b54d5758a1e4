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

// Malformed requests (not JSON, no string "name") are answered with an error, never thrown.
BridgeReply answer_bridge_message(const CommandRouter& router, std::string_view request_json);

}  // namespace qeta
