// Automation session wiring.
#include "automation.h"

#include <string>

namespace qeta::gtk {
namespace {

struct AutomationTarget {
  WebKitWebView* view;
  std::string name;
  Version version;
};

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* target = static_cast<AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->name.c_str());
  webkit_application_info_set_version(info, target->version.major, target->version.minor,
                                      target->version.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) -> WebKitWebView* {
                     return WEBKIT_WEB_VIEW(view);
                   }),
                   target->view);
}

}  // namespace

void enable_automation(WebKitWebContext* context, WebKitWebView* view,
                       const AppIdentity& identity) {
  auto* target = new AutomationTarget{view, std::string(identity.product_name), identity.version};
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started), target,
      [](gpointer data, GClosure*) { delete static_cast<AutomationTarget*>(data); },
      GConnectFlags{});
}

}  // namespace qeta::gtk
