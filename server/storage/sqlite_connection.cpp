#include "storage/sqlite_connection.h"

#include <sqlite3.h>

#include <charconv>

namespace qeta::server {

namespace {
constexpr int kBusyTimeoutMs = 30'000;  // writers queue behind each other, never fail at once
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  // NOMUTEX drops SQLite's own per-connection locking; a connection is used by one thread at a
  // time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // A failed open can still return a handle that carries the error message, so it is read and
    // then closed before throwing.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // WAL with FULL sync: every commit is on disk before it returns.
  execute_script(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
  // Statements are finalized first because `sqlite3_close` refuses to close a handle that still
  // has unfinalized statements.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what) const {
  throw StoreError(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteConnection::prepare(const std::string& sql,
                                        const std::vector<SqlValue>& params) {
  // A reference into the map: new SQL text inserts a null entry that the prepare below fills, and
  // a failed prepare erases it again.
  sqlite3_stmt*& statement = statements_[sql];
  if (!statement) {
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      statements_.erase(sql);
      fail("cannot prepare \"" + sql + "\"");
    }
  }
  sqlite3_reset(statement);
  // A SQLite parameter name gets one index however often it appears. In `id = $2 OR LOWER(name) =
  // LOWER($2)` the name `$2` is bound once to `params[1]`. Unreferenced extra values are ignored.
  sqlite3_clear_bindings(statement);
  // "$N" is a named parameter to SQLite; map each name to the Nth value whatever its position.
  int count = sqlite3_bind_parameter_count(statement);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(statement, i);
    std::size_t index = 0;
    // An unnamed `?` parameter has a null name and is rejected like `$0` or a number past the last
    // value.
    if (!name || name[0] != '$' ||
        std::from_chars(name + 1, name + std::char_traits<char>::length(name), index).ec !=
            std::errc{} ||
        index == 0 || index > params.size()) {
      throw StoreError("statement parameter " + std::string(name ? name : "?") +
                       " has no value: " + sql);
    }
    const SqlValue& value = params[index - 1];
    // SQLITE_TRANSIENT makes SQLite copy the text, so the bound value need not outlive the call.
    int rc = value ? sqlite3_bind_text(statement, i, value->data(),
                                       static_cast<int>(value->size()), SQLITE_TRANSIENT)
                   : sqlite3_bind_null(statement, i);
    if (rc != SQLITE_OK) fail("cannot bind a parameter");
  }
  return statement;
}

std::vector<SqlRow> SqliteConnection::query(const std::string& sql,
                                            const std::vector<SqlValue>& params) {
  sqlite3_stmt* statement = prepare(sql, params);
  std::vector<SqlRow> rows;
  int columns = sqlite3_column_count(statement);
  for (;;) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      sqlite3_reset(statement);
      fail("statement failed");
    }
    SqlRow row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      // NULL is tested first because `sqlite3_column_text` gives a null pointer for it. The byte
      // count keeps embedded zero bytes.
      if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
        row.emplace_back(std::nullopt);
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  // The reset here and on failure leaves no cached statement active between calls.
  sqlite3_reset(statement);
  return rows;
}

long long SqliteConnection::execute(const std::string& sql, const std::vector<SqlValue>& params) {
  query(sql, params);
  // An `INSERT ... ON CONFLICT DO NOTHING` that skips its row counts 0, which the store uses to
  // tell a new row from an existing one.
  return sqlite3_changes64(db_);
}

void SqliteConnection::execute_script(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("script failed: " + message);
  }
}

// IMMEDIATE takes the write lock now, waiting up to the busy timeout for another writer.
void SqliteConnection::begin() { execute_script("BEGIN IMMEDIATE"); }
void SqliteConnection::commit() { execute_script("COMMIT"); }
void SqliteConnection::rollback() noexcept {
  // Autocommit on means no transaction is open, so there is nothing to roll back. Errors are
  // ignored to keep the noexcept promise.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

ConnectionFactory sqlite_factory(const std::filesystem::path& file) {
  // The probe is opened and closed at once, only to make an unusable file throw here.
  SqliteConnection probe(file);
  return [file] { return std::make_unique<SqliteConnection>(file); };
}

}  // namespace qeta::server
