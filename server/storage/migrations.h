// The schema, as numbered migrations that every backend runs in order. A migration, once landed,
// is never edited: a change to the schema is a new migration with the next number.
#pragma once

#include <string>
#include <vector>

#include "storage/sql_connection.h"

namespace qeta::server {

struct Migration {
  int version;
  std::string sql;  // statements both SQLite and PostgreSQL accept
};

const std::vector<Migration>& migrations();

// Brings the database up to the newest migration in one transaction, under the schema lock, so
// several server processes starting together on one database migrate it once. Returns the
// version the database is at.
int migrate(SqlConnection& connection);

}  // namespace qeta::server
