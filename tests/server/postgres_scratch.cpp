#include "postgres_scratch.h"

#include <atomic>
#include <cstdlib>
#include <regex>
#include <unistd.h>

#include "storage/postgres_connection.h"

namespace qeta::server::testing {

std::optional<std::string> postgres_cluster_url() {
  const char* url = std::getenv("QETA_TEST_POSTGRES_URL");
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

std::string with_database(const std::string& url, const std::string& name) {
  static const std::regex kPath(R"(^(postgres(?:ql)?://[^/?]*)(/[^?]*)?)");
  return std::regex_replace(url, kPath, "$1/" + name, std::regex_constants::format_first_only);
}

std::string fresh_postgres_database(const std::string& cluster_url) {
  static std::atomic<int> counter{0};
  // Test binaries may run side by side (ctest -j): the process id keeps their names apart.
  std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  PostgresConnection admin(cluster_url);
  admin.execute_script("CREATE DATABASE " + name);
  return with_database(cluster_url, name);
}

}  // namespace qeta::server::testing
