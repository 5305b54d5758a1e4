// The scratch PostgreSQL cluster that scripts/with-postgres.sh starts for the tests: its URL,
// and a new empty database in it for each test that needs one.
#pragma once

#include <optional>
#include <string>

namespace qeta::server::testing {

// QETA_TEST_POSTGRES_URL, or nullopt when the tests run without a cluster.
std::optional<std::string> postgres_cluster_url();

// Creates a database with a fresh name in the cluster and returns its URL.
std::string fresh_postgres_database(const std::string& cluster_url);

// The URL of the same cluster with another database.
std::string with_database(const std::string& url, const std::string& name);

}  // namespace qeta::server::testing
