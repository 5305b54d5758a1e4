/*
 * Chooses the storage backend from the --database text and returns a factory that makes
 * connections to it, throwing StoreError when the text names no known backend.
 */
#include "storage/open_database.h"

#include "storage/postgres_connection.h"
#include "storage/sqlite_connection.h"

namespace qeta::server {

ConnectionFactory open_database(const std::string& database,
                                const std::filesystem::path& data_dir) {
  if (database.empty()) {
    std::error_code error;
    // Creates the default data folder and its parents when missing; an existing folder is fine.
    std::filesystem::create_directories(data_dir, error);
    if (error) throw StoreError("cannot create " + data_dir.string() + ": " + error.message());
    return sqlite_factory(data_dir / "qeta-server.sqlite3");
  }
  // Everything after the seven characters of "sqlite:" is the file path, used as given.
  if (database.rfind("sqlite:", 0) == 0) return sqlite_factory(database.substr(7));
  if (is_postgres_url(database)) return postgres_factory(database);
  throw StoreError("unknown database " + redact_postgres_url(database) +
                   ": give sqlite:FILE or a postgresql:// URL");
}

}  // namespace qeta::server
