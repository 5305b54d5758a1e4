// The PostgreSQL backend of the storage interface, over libpq: several server processes share
// one database. Commits are durable when they return (the server's synchronous_commit, on by
// default). Statements are prepared once per connection; parameters and results travel as text.
// A connection the database server dropped is made again before a statement outside a
// transaction; inside one, the loss fails the transaction (the caller rolls back).
#pragma once

#include <string>
#include <unordered_map>

#include "storage/sql_connection.h"

struct pg_conn;

namespace qeta::server {

class PostgresConnection final : public SqlConnection {
 public:
  // Connects with a libpq connection URI (postgresql://...); throws StoreError when it cannot.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params) override;
  long long execute(const std::string& sql, const std::vector<SqlValue>& params) override;
  void execute_script(const std::string& sql) override;
  void begin() override;
  void commit() override;
  void rollback() noexcept override;
  // A transaction-scoped advisory lock: migrations of one database run one process at a time.
  void lock_schema() override;
  std::string backend() const override { return "postgresql"; }

 private:
  struct Outcome;
  Outcome run(const std::string& sql, const std::vector<SqlValue>& params);
  const std::string& prepared(const std::string& sql);
  // After a failure outside a transaction: whether the connection was lost and is back. Work
  // outside a transaction is a single read or a BEGIN, so running it again is safe.
  bool reconnected();

  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // SQL text -> prepared name
};

// A factory of connections to one database; the first connection is made at once, so a database
// that cannot be reached is reported at start.
ConnectionFactory postgres_factory(const std::string& url);

// Whether `database` names a PostgreSQL database (postgresql:// or postgres://).
bool is_postgres_url(const std::string& database);

// The URL with any password replaced by "***", for messages and logs.
std::string redact_postgres_url(const std::string& url);

}  // namespace qeta::server
