// The storage interface: one connection to the SQL database behind the learning server's store.
// Every backend runs the same statements and the same numbered migrations: parameters are written
// $1, $2, ... and passed as text (or NULL); results come back as text. A connection is used by one
// thread at a time; the store keeps a pool of them and hands one to each request.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qeta::server {

using SqlValue = std::optional<std::string>;  // nullopt is SQL NULL
using SqlRow = std::vector<SqlValue>;

// A database that cannot be opened, a statement that fails, a constraint that is violated.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  // Runs one statement and returns its rows (none for a statement that returns none).
  virtual std::vector<SqlRow> query(const std::string& sql,
                                    const std::vector<SqlValue>& params = {}) = 0;
  // Runs one statement and returns how many rows it inserted, changed or deleted.
  virtual long long execute(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
  // Runs a script of statements without parameters (a migration).
  virtual void execute_script(const std::string& sql) = 0;

  // Starts a write transaction; a backend that can takes its write lock here, so two
  // transactions that read and then write never deadlock.
  virtual void begin() = 0;
  // Commits. On return the transaction is on disk: it survives the process being killed.
  virtual void commit() = 0;
  // Abandons the open transaction, if any. Never throws.
  virtual void rollback() noexcept = 0;
  // Inside a transaction: waits until no other process is migrating the same database.
  virtual void lock_schema() = 0;

  // "sqlite" or "postgresql".
  virtual std::string backend() const = 0;
};

// Opens a new connection to the same database; called from any thread.
using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

}  // namespace qeta::server
