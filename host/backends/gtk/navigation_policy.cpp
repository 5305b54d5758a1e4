// Policy decisions, load failures and the asynchronous hand-off to the system.
#include "navigation_policy.h"

#include <gio/gio.h>

#include <string>

#include "core/callback_guard.h"
#include "core/local_origin.h"
#include "core/navigation_rules.h"

namespace qeta::gtk {
namespace {

void on_launched(GObject*, GAsyncResult* result, gpointer user_data) {
  char* url = static_cast<char*>(user_data);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    g_printerr("qeta: no system handler opened %s: %s\n", url, error->message);
    g_error_free(error);
  }
  g_free(url);
}

// Hands the address to the system if the scope allows it; never loads it here.
void leave_app(const char* url, const ExternalScope& scope) {
  if (judge_navigation(url, scope) == NavigationVerdict::kOpenExternal) {
    g_printerr("qeta: opening externally: %s\n", url);
    g_app_info_launch_default_for_uri_async(url, nullptr, nullptr, on_launched, g_strdup(url));
  } else {
    g_printerr("qeta: refused navigation to %s\n", url);
  }
}

WebKitNavigationAction* action_of(WebKitPolicyDecision* decision) {
  return webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

const char* action_url(WebKitNavigationAction* action) {
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       const ExternalScope& scope) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // Links with target "_blank": never a second window; the view stays where it is.
      const char* url = action_url(action_of(decision));
      webkit_policy_decision_ignore(decision);
      leave_app(url, scope);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = action_of(decision);
      const char* url = action_url(action);
      if (is_app_url(url)) return FALSE;
      // A followed link is the learner asking for that page: it goes to the system's browser
      // now, before any request is made (waiting for the response would fetch the page here
      // first, and leave a dead click on a slow network). Anything else that is not a web
      // address (mail, telephone, about:, data:, file:) must not replace the application either.
      if (!is_web_url(url) ||
          webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
        webkit_policy_decision_ignore(decision);
        leave_app(url, scope);
        return TRUE;
      }
      return FALSE;  // an embedded frame's page, or a script's navigation: judged at the response
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
        return FALSE;
      }
      WebKitURIRequest* request = webkit_response_policy_decision_get_request(response_decision);
      const char* url = webkit_uri_request_get_uri(request);
      if (is_app_url(url)) return FALSE;
      webkit_policy_decision_ignore(decision);
      leave_app(url, scope);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  return guarded(
      "the navigation policy",
      [&]() -> gboolean {
        return decide_policy(decision, type, *static_cast<const ExternalScope*>(user_data));
      },
      [&]() -> gboolean {
        webkit_policy_decision_ignore(decision);  // in doubt, the view stays where it is
        return TRUE;
      });
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        gpointer user_data) {
  return guarded(
      "the load-failure handler",
      [&]() -> gboolean {
        // Only main-frame loads report here. A non-app address that never got as far as a
        // response (no network, unknown scheme) would otherwise be replaced by WebKit's error
        // page.
        if (is_app_url(failing_uri)) return FALSE;
        if (!g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
            !g_error_matches(error, WEBKIT_POLICY_ERROR,
                             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
          leave_app(failing_uri, *static_cast<const ExternalScope*>(user_data));
        }
        return TRUE;
      },
      []() -> gboolean { return TRUE; });  // no error page in place of the application
}

}  // namespace

void attach_navigation_policy(WebKitWebView* view, const ExternalScope& scope) {
  auto* data = const_cast<ExternalScope*>(&scope);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), data);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), data);
  // A second window is never created; new-window requests were handled in decide-policy.
  g_signal_connect(view, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
}

}  // namespace qeta::gtk
