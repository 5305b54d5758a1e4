// The SQLite backend of the storage interface: one file in the data folder, write-ahead log,
// full sync, so a committed transaction survives the process being killed at any moment.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "storage/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qeta::server {

class SqliteConnection final : public SqlConnection {
 public:
  // Opens (creating if needed) the database file; throws StoreError when it cannot.
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override;
  long long execute(const std::string& sql, const std::vector<SqlValue>& params) override;
  void execute_script(const std::string& sql) override;
  void begin() override;
  void commit() override;
  void rollback() noexcept override;
  void lock_schema() override {}  // BEGIN IMMEDIATE already excludes every other writer
  std::string backend() const override { return "sqlite"; }

 private:
  sqlite3_stmt* prepare(const std::string& sql, const std::vector<SqlValue>& params);
  [[noreturn]] void fail(const std::string& what) const;

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;  // prepared once per connection
};

// A factory of connections to one database file; the first connection is opened at once, so a
// file that cannot be opened is reported at start.
ConnectionFactory sqlite_factory(const std::filesystem::path& file);

}  // namespace qeta::server
