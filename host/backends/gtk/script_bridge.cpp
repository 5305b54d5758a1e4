// Wiring of the bridge scripts and the reply handler to the command router.
#include "script_bridge.h"

#include <jsc/jsc.h>

#include <memory>
#include <string>

#include "core/bridge_message.h"
#include "core/callback_guard.h"
#include "embedded_scripts.h"

namespace qeta::gtk {
namespace {

void answer(JSCValue* value, WebKitScriptMessageReply* reply, const CommandRouter& router) {
  BridgeReply answer = CommandError{"malformed bridge request: not a string"};
  if (jsc_value_is_string(value)) {
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    answer = answer_bridge_message(router, text.get());
  }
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

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  // Every call is answered once, also when answering it went wrong.
  guarded(
      "the script bridge",
      [&] { answer(value, reply, *static_cast<const CommandRouter*>(user_data)); },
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

void install_script_bridge(WebKitUserContentManager* manager, const CommandRouter& router) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler,
                                                                         kBridgeWorld);
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message),
                   const_cast<CommandRouter*>(&router));
  add_script(manager, bridge_isolated_world_script(), kBridgeWorld);
  add_script(manager, bridge_main_world_script(), nullptr);
}

void install_media_shim(WebKitUserContentManager* manager) {
  add_script(manager, media_from_local_origin_script(), nullptr);
}

}  // namespace qeta::gtk
