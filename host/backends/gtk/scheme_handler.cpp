// The custom URI scheme behind the local origin. Registered as an ordinary scheme (not "local"),
// which keeps same-origin XHR, localStorage and IndexedDB working for it.
#include "scheme_handler.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "core/callback_guard.h"
#include "core/local_origin.h"
#include "core/request_resolver.h"

namespace qeta::gtk {
namespace {

struct Lookup {
  const BundleTable* bundle;
  std::string path;
  std::optional<ResolvedEntry> entry;
  bool failed = false;  // the lookup itself broke down: not the same as "not found"
};

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s", message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void resolve_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  auto* lookup = static_cast<Lookup*>(task_data);
  guarded(
      "the bundle lookup", [&] { lookup->entry = resolve_request(*lookup->bundle, lookup->path); },
      [&] { lookup->failed = true; });
  g_task_return_boolean(task, TRUE);
}

void respond(WebKitURISchemeRequest* request, Lookup* lookup) {
  if (lookup->failed) {
    finish_with_error(request, "the bundle entry could not be read");
  } else if (!lookup->entry) {
    static constexpr char kBody[] = "not found\n";
    GInputStream* stream = g_memory_input_stream_new_from_data(kBody, sizeof kBody - 1, nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kBody - 1);
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  } else {
    auto* bytes = new std::vector<std::uint8_t>(std::move(lookup->entry->bytes));
    GBytes* body = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(),
        [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, lookup->entry->media_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
  }
}

void finish_request(GObject*, GAsyncResult* result, gpointer user_data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(user_data);
  auto* lookup = static_cast<Lookup*>(g_task_get_task_data(G_TASK(result)));
  guarded(
      "the local origin's response", [&] { respond(request, lookup); },
      [&] { finish_with_error(request, "internal error"); });
  g_object_unref(request);
}

void start_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_url(uri)) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host in %s", uri);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The path WebKit reports excludes query and fragment; the resolver drops them anyway.
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto* lookup =
      new Lookup{static_cast<const BundleTable*>(user_data), path ? path : "", {}, false};
  GTask* task = g_task_new(nullptr, nullptr, finish_request, g_object_ref(request));
  g_task_set_task_data(task, lookup, [](gpointer data) { delete static_cast<Lookup*>(data); });
  g_task_run_in_thread(task, resolve_in_thread);
  g_object_unref(task);
}

void handle_request(WebKitURISchemeRequest* request, gpointer user_data) {
  // Only the Lookup's allocation can throw, before the task owns the request.
  guarded(
      "the local origin's request handler", [&] { start_request(request, user_data); },
      [&] { finish_with_error(request, "internal error"); });
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const BundleTable& bundle) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handle_request,
                                         const_cast<BundleTable*>(&bundle), nullptr);
}

}  // namespace qeta::gtk
