// Wiring of the bridge scripts and the reply handler to the command router.
#include "script_bridge.h"

#include <jsc/jsc.h>

#include <memory>
#include <string>

#include "core/bridge_message.h"
#include "core/callback_guard.h"
#include "core/file_exchange.h"
#include "embedded_scripts.h"

namespace qeta::gtk {
namespace {

struct BridgeTarget {
  const CommandRouter* router;
  FileDialogHost* dialogs;
};

void reply_now(JSCValue* value, WebKitScriptMessageReply* reply, const BridgeReply& answer) {
  if (auto* success = std::get_if<BridgeSuccess>(&answer)) {
    JSCValue* result =
        jsc_value_new_string(jsc_value_get_context(value), success->json_text.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
  } else {
    webkit_script_message_reply_return_error_message(
        reply, std::get<CommandError>(answer).message.c_str());
  }
}

void answer(JSCValue* value, WebKitScriptMessageReply* reply, const BridgeTarget& target) {
  if (!jsc_value_is_string(value)) {
    reply_now(value, reply, CommandError{"malformed bridge request: not a string"});
    return;
  }
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
  auto request = decode_bridge_request(text.get());
  if (auto* error = std::get_if<CommandError>(&request)) {
    reply_now(value, reply, *error);
    return;
  }
  const auto& [name, args] = std::get<BridgeRequest>(request);
  if (!is_file_dialog_command(name)) {
    reply_now(value, reply, encode_command_reply(target.router->handle(name, args)));
    return;
  }
  auto dialog = parse_file_dialog_request(name, args);
  if (auto* error = std::get_if<CommandError>(&dialog)) {
    reply_now(value, reply, *error);
    return;
  }
  run_file_dialog(*target.dialogs, std::move(std::get<FileDialogRequest>(dialog)),
                  jsc_value_get_context(value), reply);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  // Every call is answered once, also when answering it went wrong.
  guarded(
      "the script bridge",
      [&] { answer(value, reply, *static_cast<const BridgeTarget*>(user_data)); },
      [&] { webkit_script_message_reply_return_error_message(reply, "internal error"); });
  return TRUE;
}

void add_script(WebKitUserContentManager* manager, const char* source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

void install_script_bridge(WebKitUserContentManager* manager, const CommandRouter& router,
                           FileDialogHost& dialogs) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler,
                                                                         kBridgeWorld);
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(on_message), new BridgeTarget{&router, &dialogs},
      [](gpointer data, GClosure*) { delete static_cast<BridgeTarget*>(data); }, GConnectFlags{});
  add_script(manager, bridge_isolated_world_script(), kBridgeWorld);
  add_script(manager, bridge_main_world_script(), nullptr);
}

void install_media_shim(WebKitUserContentManager* manager) {
  add_script(manager, media_from_local_origin_script(), nullptr);
}

}  // namespace qeta::gtk
