#include "storage/open_database.h"

#include "storage/sqlite_connection.h"

namespace qeta::server {

ConnectionFactory open_database(const std::string& database,
                                const std::filesystem::path& data_dir) {
  if (database.empty()) {
    std::error_code error;
    std::filesystem::create_directories(data_dir, error);
    if (error) throw StoreError("cannot create " + data_dir.string() + ": " + error.message());
    return sqlite_factory(data_dir / "qeta-server.sqlite3");
  }
  if (database.rfind("sqlite:", 0) == 0) return sqlite_factory(database.substr(7));
  throw StoreError("this build keeps its data in SQLite only; " + database + " cannot be used");
}

}  // namespace qeta::server
