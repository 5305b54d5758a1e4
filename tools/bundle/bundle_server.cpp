// HTTP glue between cpp-httplib and the request resolver.
#include "bundle_server.h"

#include <httplib.h>

#include <iostream>

#include "core/request_resolver.h"

namespace qeta {

std::string serve_bundle(const BundleTable& table, int port) {
  httplib::Server server;
  server.Get(".*", [&table](const httplib::Request& request, httplib::Response& response) {
    std::optional<ResolvedEntry> entry = resolve_request(table, request.path);
    if (!entry) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    // Debian's cpp-httplib compresses any textual answer when the client accepts an encoding,
    // at quality 11 and seconds per megabyte; answer with the stored bytes, as the program does.
    const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
    response.set_header("Cache-Control", "no-store");
    response.set_content(reinterpret_cast<const char*>(entry->bytes.data()), entry->bytes.size(),
                         entry->media_type.c_str());
  });
  const char* host = "127.0.0.1";
  int bound =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) return "cannot listen on " + std::string(host) + ":" + std::to_string(port);
  std::cout << "serving http://" << host << ":" << bound << "/" << std::endl;
  if (!server.listen_after_bind()) return "the server stopped with an error";
  return {};
}

}  // namespace qeta
