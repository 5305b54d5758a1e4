// Picks the storage backend from the command line: SQLite in the data folder by default.
#pragma once

#include <filesystem>
#include <string>

#include "storage/sql_connection.h"

namespace qeta::server {

// `database`: empty (SQLite in `data_dir`), "sqlite:FILE", or a postgresql:// URL. Throws
// StoreError for a backend this build lacks or a database it cannot open.
ConnectionFactory open_database(const std::string& database, const std::filesystem::path& data_dir);

}  // namespace qeta::server
