// The HTTP side of the learning server on cpp-httplib: the operations under the base path, the
// CORS answers the program's page needs, the school page, and a clear JSON error for every
// request the server cannot read (400, 404, 405, 413, 415) or cannot serve (500).
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "learning_service.h"

namespace httplib {
class Server;
}

namespace qeta::server {

inline constexpr const char* kBasePath = "/DESKTOP/SERVER/api_v3/";

struct HttpOptions {
  // Page origins whose requests may read the replies ("*": any).
  std::set<std::string> allowed_origins = {"qeta://app"};
  std::size_t max_body_bytes = 32u << 20;  // a learner's whole history is a few megabytes
  DecodeLimits limits;
};

// Installs every route and handler on `server`. `service`, `store` and `options` must outlive it.
void install_routes(httplib::Server& server, LearningService& service, Store& store,
                    const HttpOptions& options);

// Sets the school page's password; only its salted hash is stored.
void set_school_password(Store& store, const std::string& password);

}  // namespace qeta::server
