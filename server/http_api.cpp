/*
 * Wires the learning operations onto a cpp-httplib server. Each POST route streams a form body and
 * each GET route takes the raw query; both decode it with decode_form, pass the record to a
 * LearningService method and send its Reply as no-store JSON. The error and exception handlers
 * turn httplib's own refusals and escaped exceptions into the same error envelope. The school page
 * is separate: it is guarded by HTTP Basic authentication against a hashed password kept as a
 * Store setting, and it answers in HTML. Routes capture options, service and store by reference or
 * pointer, so all three must outlive the server.
 */
#include "http_api.h"

#include <httplib.h>

#include <iostream>
#include <regex>

#include "school_page.h"
#include "secrets.h"

namespace qeta::server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kPasswordSetting = "school_password";

void add_cors(const httplib::Request& request, httplib::Response& response,
              const HttpOptions& options) {
  response.set_header("Vary", "Origin");
  std::string origin = request.get_header_value("Origin");
  if (origin.empty()) return;
  if (options.allowed_origins.count("*") || options.allowed_origins.count(origin)) {
    response.set_header("Access-Control-Allow-Origin", origin);
  }
}

// Every JSON reply goes through here: the status comes from the Reply, caching is forbidden, and
// the body is the envelope serialised with dump().
void send(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(reply.body.dump(), kJson);
}

// Used for refusals made at the HTTP level (404, 405, 413, 415, 500); operation-level 400s come
// from bad_request, which adds its "bad request: " prefix.
Reply error_reply(int status, const std::string& message) {
  return {status, Json{{"status", "error"}, {"message", message}}};
}

// The query part of the raw target (httplib's own parse loses order and nesting).
std::string_view raw_query(const httplib::Request& request) {
  // The result still holds percent escapes, and it points into request.target, so it is valid only
  // while the request lives. A target without '?' gives an empty view.
  std::string_view target = request.target;
  auto mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

// Takes the password out of "Basic <base64 of user:password>" and ignores the user part. Another
// scheme, a character outside the base64 alphabet, or decoded text without ':' each yields an
// empty string, which the school route treats as no password. Decoding stops at the first '='.
std::string decode_basic_password(const std::string& header) {
  constexpr std::string_view kBasic = "Basic ";
  if (header.compare(0, kBasic.size(), kBasic) != 0) return {};
  std::string encoded = header.substr(kBasic.size());
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string decoded;
  int bits = 0, buffer = 0;
  for (char c : encoded) {
    if (c == '=') break;
    auto at = kAlphabet.find(c);
    if (at == std::string::npos) return {};
    // Each character adds 6 bits, and a byte is emitted once 8 are pending. Example "YQ": 'Y' is
    // 24 and 'Q' is 16, so buffer = 24<<6|16 = 1552 and bits = 12. That emits 1552>>4 = 97 ('a')
    // and leaves 4 bits pending.
    buffer = (buffer << 6) | static_cast<int>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      decoded.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Splitting at the first ':' lets the password itself contain colons.
  auto colon = decoded.find(':');
  return colon == std::string::npos ? std::string{} : decoded.substr(colon + 1);
}

}  // namespace

void install_routes(httplib::Server& server, LearningService& service, Store& store,
                    const HttpOptions& options) {
  // httplib refuses larger bodies with 413; the POST handler also counts bytes while it streams.
  server.set_payload_max_length(options.max_body_bytes);

  // Runs before routing on every request, and returning Unhandled lets normal routing continue.
  // The header is erased in place through const_cast, so httplib later sees a client that accepts
  // no compression.
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    // Debian's cpp-httplib would compress a textual answer at Brotli's slowest setting, seconds
    // per megabyte of attempts: answer uncompressed.
    const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // A body that is already set came from a handler here and is left as it is. Otherwise the status
  // is httplib's own (an unmatched route gives 404, an oversized body 413, an overlong target 414)
  // and gets the JSON envelope.
  server.set_error_handler([&options](const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty()) return;  // an answer of ours, already complete
    add_cors(request, response, options);
    std::string message = response.status == 413 ? "request body larger than " +
                                                        std::to_string(options.max_body_bytes) +
                                                        " bytes"
                          : response.status == 414 ? "request address too long"
                          : response.status == 404 ? "no such operation"
                                                   : "request refused";
    send(response, error_reply(response.status, message));
  });

  // Reaches here for any exception an operation lets escape; guarded has already turned BadRequest
  // into a 400. The cause goes only to stderr with method and path, and the client gets a fixed
  // 500 text.
  server.set_exception_handler(
      [&options](const httplib::Request& request, httplib::Response& response, std::exception_ptr e) {
        std::string what = "unknown error";
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& error) {
          what = error.what();
        } catch (...) {
        }
        std::cerr << "qeta-server: " << request.method << " " << request.path << ": " << what
                  << std::endl;
        add_cors(request, response, options);
        send(response, error_reply(500, "the server could not store or read the data"));
      });

  // Preflight: the program's form posts carry a content type that needs none, but a page of
  // another origin may still ask.
  server.Options(".*", [&options](const httplib::Request& request, httplib::Response& response) {
    add_cors(request, response, options);
    response.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    std::string asked = request.get_header_value("Access-Control-Request-Headers");
    // Allows whatever headers the page asks for, and Content-Type when it asks for none.
    response.set_header("Access-Control-Allow-Headers", asked.empty() ? "Content-Type" : asked);
    response.set_header("Access-Control-Allow-Private-Network", "true");
    // The browser may reuse this preflight answer for 600 seconds.
    response.set_header("Access-Control-Max-Age", "600");
    response.status = 204;
  });

  const std::string base = kBasePath;
  // Registers a content-reader handler so the body arrives in chunks under our own limit. CORS is
  // added first so even a refusal is readable by the page. A missing Content-Type is accepted, and
  // the prefix test lets a suffix such as "; charset=UTF-8" through.
  auto post = [&](const std::string& path, std::function<Reply(const Json&)> operation) {
    auto handler = [&options, operation](const httplib::Request& request,
                                         httplib::Response& response,
                                         const httplib::ContentReader& reader) {
      add_cors(request, response, options);
      std::string type = request.get_header_value("Content-Type");
      if (!type.empty() && type.rfind("application/x-www-form-urlencoded", 0) != 0) {
        send(response, error_reply(415, "send the parameters as a form (application/x-www-form-urlencoded)"));
        return;
      }
      std::string body;
      bool too_large = false;
      // Returning false stops the read. too_large separates that stop from a broken connection, so
      // the client gets 413 rather than 400.
      bool read = reader([&](const char* data, std::size_t length) {
        if (body.size() + length > options.max_body_bytes) {
          too_large = true;
          return false;
        }
        body.append(data, length);
        return true;
      });
      // Also covers a 413 status already placed on the response before this handler read anything.
      if (too_large || response.status == 413) {
        send(response, error_reply(413, "request body larger than " +
                                            std::to_string(options.max_body_bytes) + " bytes"));
        return;
      }
      if (!read) {
        send(response, bad_request("the body could not be read to its end"));
        return;
      }
      auto decoded = decode_form(body, options.limits);
      if (auto* error = std::get_if<DecodeError>(&decoded)) {
        send(response, bad_request(error->message));
        return;
      }
      send(response, operation(std::get<Json>(decoded)));
    };
    server.Post(path, handler);
  };
  // Decodes the raw target rather than httplib's parsed params, so bracketed names keep their
  // order and nesting.
  auto get = [&](const std::string& path, std::function<Reply(const Json&)> operation) {
    server.Get(path, [&options, operation](const httplib::Request& request,
                                           httplib::Response& response) {
      add_cors(request, response, options);
      auto decoded = decode_form(raw_query(request), options.limits);
      if (auto* error = std::get_if<DecodeError>(&decoded)) {
        send(response, bad_request(error->message));
        return;
      }
      send(response, operation(std::get<Json>(decoded)));
    });
  };

  // Handlers outlive this call: they hold pointers to what the caller keeps alive.
  LearningService* s = &service;
  Store* st = &store;
  const std::string misc = base + "Misc/";
  post(misc + "backup_udata/?", [s](const Json& f) { return s->backup_general(f); });
  post(misc + "backup_school_mock/?", [s](const Json& f) { return s->backup_mock("school-mock", f); });
  post(misc + "backup_country_mock/?", [s](const Json& f) { return s->backup_mock("country-mock", f); });
  post(misc + "backup_teacher_mock/?", [s](const Json& f) { return s->backup_mock("teacher-mock", f); });
  post(misc + "add_user/?", [s](const Json& f) { return s->add_user(f); });
  get(misc + "load_all_online_subjects_by_eduSystem/?", [s](const Json& q) { return s->subject_catalogue(q); });
  get(misc + "update_user_subjects/?", [s](const Json& q) { return s->update_subjects(q); });
  // Both ids come from the path, with no form decoding; [^/]+ keeps each one to a single path
  // segment.
  server.Get(misc + "teacher_subscription/([^/]+)/([^/]+)/?",
             [s, &options](const httplib::Request& request, httplib::Response& response) {
               add_cors(request, response, options);
               send(response, s->subscribe(request.matches[1], request.matches[2]));
             });
  // What the server is, for a person or a script checking that it answers.
  server.Get(base + "?", [st, &options](const httplib::Request& request, httplib::Response& response) {
    add_cors(request, response, options);
    send(response, {200, Json{{"status", "success"}, {"server", "qeta-server"},
                               {"storage", st->backend()}}});
  });

  server.Get("/school/?", [&store = *st, &options](const httplib::Request& request,
                                             httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    // With no stored hash the page is closed with 403, and no password is asked for.
    auto hash = store.setting(kPasswordSetting);
    if (!hash) {
      response.status = 403;
      response.set_content("The school page is closed: start the server with --school-password.\n",
                           "text/plain; charset=utf-8");
      return;
    }
    std::string password = decode_basic_password(request.get_header_value("Authorization"));
    // An empty result (absent header, wrong scheme, bad encoding) is refused before any hash
    // comparison.
    if (password.empty() || !verify_password(password, *hash)) {
      response.status = 401;
      // A 401 with this header makes a browser prompt for credentials and retry.
      response.set_header("WWW-Authenticate", "Basic realm=\"qeta-server school page\", charset=\"UTF-8\"");
      response.set_content("The school page needs its password.\n", "text/plain; charset=utf-8");
      return;
    }
    // Read from httplib's own query parse; an absent parameter gives an empty text, which is
    // passed on to the report and the page as is.
    std::string school = request.get_param_value("school");
    response.set_content(render_school_page(store.school_report(school), school),
                         "text/html; charset=utf-8");
  });

  // Every other method on a known operation is refused with a clear 405.
  auto wrong_method = [&options](const httplib::Request& request, httplib::Response& response) {
    add_cors(request, response, options);
    send(response, error_reply(405, request.method + " is not how this operation is called"));
  };
  // GET on the POST-only names and POST on the GET-only names; without these two routes the error
  // handler would answer 404 "no such operation".
  server.Get(misc + "(backup_udata|backup_school_mock|backup_country_mock|backup_teacher_mock|add_user)/?", wrong_method);
  server.Post(misc + "(load_all_online_subjects_by_eduSystem|update_user_subjects|teacher_subscription/.*)/?", wrong_method);
}

// Called from startup when a school password is given; only the output of hash_password reaches
// the store.
void set_school_password(Store& store, const std::string& password) {
  store.put_setting(kPasswordSetting, hash_password(password));
}

}  // namespace qeta::server
