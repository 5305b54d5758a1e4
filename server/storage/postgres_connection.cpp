/*
 * Implements the PostgreSQL connection on libpq. Each parameterised statement goes through run,
 * which prepares each distinct SQL text once per connection and executes it with text parameters.
 * When the call was made outside a transaction and the server dropped the connection, run
 * reconnects once and retries. query and execute build on run, and execute_script uses the simple
 * protocol for multi-statement text. postgres_factory opens one probe connection so a bad URL
 * fails at startup, and URLs are redacted before they appear in a message.
 */
#include "storage/postgres_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>

namespace qeta::server {

namespace {

// Any fixed number: the advisory lock that migrations of one database take.
constexpr long long kSchemaLockId = 0x71657461'73657276;  // "qetaserv"

// Lets Result own a PGresult, so PQclear runs on every path, exceptions included.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq messages end in a newline; trimming trailing newlines and spaces lets them sit inside a
// longer message. A null message gives an empty text.
std::string trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Installed as the notice processor, so server notices are dropped instead of being printed by
// libpq's default processor.
void ignore_notice(void*, const char*) {}  // "relation already exists, skipping" and the like

}  // namespace

// Carries the owned result from run to query or execute.
struct PostgresConnection::Outcome {
  Result result;
};

PostgresConnection::PostgresConnection(const std::string& url) {
  // Defaults first: the URL's own parameters override them.
  const char* keywords[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                            nullptr};
  // With expand_dbname set, libpq reads the url in the dbname slot as a full connection string;
  // connect_timeout is in seconds.
  const char* values[] = {"10", "qeta-server", "UTF8", url.c_str(), nullptr};
  conn_ = PQconnectdbParams(keywords, values, /*expand_dbname=*/1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    std::string message = conn_ ? trimmed(PQerrorMessage(conn_)) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError("cannot connect to " + redact_postgres_url(url) + ": " + message);
  }
  PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

// Returns the name this SQL text is prepared under on this connection, preparing it on first use.
// Names run q1, q2, and so on in order of first use. A failed prepare leaves the map unchanged, so
// the next call tries again.
const std::string& PostgresConnection::prepared(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  std::string name = "q" + std::to_string(statements_.size() + 1);
  // No parameter types are passed, so the server infers them from the SQL; this is why lock_schema
  // casts $1 to bigint.
  Result result(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    throw StoreError("cannot prepare \"" + sql + "\": " +
                     trimmed(PQresultErrorMessage(result.get())));
  }
  return statements_.emplace(sql, std::move(name)).first->second;
}

PostgresConnection::Outcome PostgresConnection::run(const std::string& sql,
                                                    const std::vector<SqlValue>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const SqlValue& value : params) {
    // A text parameter ends at its first NUL: refuse rather than store a shortened value.
    if (value && value->find('\0') != std::string::npos) {
      throw StoreError("a text value holds a NUL character, which PostgreSQL cannot store");
    }
    // A null SqlValue becomes a null pointer, which libpq sends as SQL NULL.
    values.push_back(value ? value->c_str() : nullptr);
  }
  // A retry is allowed only when no transaction was open; a dropped connection loses an open
  // transaction, and replaying one statement alone would split it.
  bool outside_transaction = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  auto attempt = [&] {
    const std::string& name = prepared(sql);
    return Result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0));
  };
  Result result;
  try {
    // prepared throws when the connection is already gone, which gives the first chance to
    // reconnect.
    result = attempt();
  } catch (const StoreError&) {
    if (!(outside_transaction && reconnected())) throw;
    result = attempt();
  }
  // A fatal error on a live connection, such as a constraint violation, is not retried, because
  // reconnected acts only on a dropped connection; such errors are reported below.
  if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && outside_transaction && reconnected()) {
    result = attempt();
  }
  ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    // The SQLSTATE code leads the message so kinds of failure can be told apart, for instance
    // 23505 for a unique violation.
    throw StoreError("statement failed (" + std::string(state ? state : "no state") + "): " +
                     trimmed(PQresultErrorMessage(result.get())) + " in \"" + sql + "\"");
  }
  return Outcome{std::move(result)};
}

std::vector<SqlRow> PostgresConnection::query(const std::string& sql,
                                              const std::vector<SqlValue>& params) {
  Outcome outcome = run(sql, params);
  PGresult* result = outcome.result.get();
  // Values arrive in text format. Each cell is copied with its length, and a SQL NULL becomes an
  // empty optional rather than an empty text.
  int rows = PQntuples(result);
  int columns = PQnfields(result);
  std::vector<SqlRow> table;
  table.reserve(rows);
  for (int r = 0; r < rows; ++r) {
    SqlRow row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result, r, c)) {
        row.emplace_back(std::nullopt);
      } else {
        row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
      }
    }
    table.push_back(std::move(row));
  }
  return table;
}

long long PostgresConnection::execute(const std::string& sql, const std::vector<SqlValue>& params) {
  Outcome outcome = run(sql, params);
  const char* count = PQcmdTuples(outcome.result.get());
  long long changed = 0;
  // PQcmdTuples gives the affected-row count as text, empty for commands that report none, so
  // "UPDATE 3" yields 3 and a CREATE yields 0.
  if (count && *count) std::from_chars(count, count + std::char_traits<char>::length(count), changed);
  return changed;
}

bool PostgresConnection::reconnected() {
  // Only a connection the database server dropped (restarted, or ended the session) is made
  // again; its prepared statements went with it.
  if (PQstatus(conn_) != CONNECTION_BAD) return false;
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) return false;
  // The new session holds no prepared statements, so the cached names are dropped and statements
  // are prepared again on next use.
  statements_.clear();
  return true;
}

void PostgresConnection::execute_script(const std::string& sql) {
  // The simple query protocol runs every statement of the script, as one implicit transaction
  // unless a transaction is already open.
  bool outside_transaction = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  // PQexec without parameters accepts several statements separated by semicolons, which lets a
  // whole migration run in one call.
  Result result(PQexec(conn_, sql.c_str()));
  if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && outside_transaction && reconnected()) {
    result.reset(PQexec(conn_, sql.c_str()));
  }
  ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw StoreError("script failed: " + trimmed(PQresultErrorMessage(result.get())));
  }
}

void PostgresConnection::begin() { execute_script("BEGIN"); }

void PostgresConnection::commit() { execute_script("COMMIT"); }

void PostgresConnection::rollback() noexcept {
  // Used in catch paths, so it never throws. It sends ROLLBACK only while a transaction, failed or
  // not, is open, and discards the result.
  if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
}

void PostgresConnection::lock_schema() {
  // A transaction-scoped advisory lock is released at COMMIT or ROLLBACK, so it has to be taken
  // inside the transaction that migrate begins.
  query("SELECT pg_advisory_xact_lock($1::bigint)", {std::to_string(kSchemaLockId)});
}

ConnectionFactory postgres_factory(const std::string& url) {
  // The probe connects now and closes on return, so a bad URL or unreachable server throws at
  // startup rather than at the first request. The returned factory keeps its own copy of the URL.
  PostgresConnection probe(url);
  return [url] { return std::make_unique<PostgresConnection>(url); };
}

bool is_postgres_url(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::string redact_postgres_url(const std::string& url) {
  std::string text = url;
  std::size_t start = text.find("://");
  if (start != std::string::npos) {
    start += 3;
    std::size_t end = text.find_first_of("/?", start);
    if (end == std::string::npos) end = text.size();
    // Searching back from the end of the authority part finds the '@' that ends the user info, so
    // an '@' in the path or query is ignored. A colon counts only before that '@', so a host:port
    // colon is left alone.
    std::size_t at = text.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      std::size_t colon = text.find(':', start);
      if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // A password given as a query parameter.
  for (std::size_t at = text.find("password="); at != std::string::npos;
       at = text.find("password=", at + 1)) {
    // Only a name at the start of the text or of a parameter counts, so a longer name ending in
    // password= is skipped.
    if (at > 0 && text[at - 1] != '?' && text[at - 1] != '&') continue;
    std::size_t value = at + 9;
    std::size_t end = text.find('&', value);
    if (end == std::string::npos) end = text.size();
    text.replace(value, end - value, "***");
  }
  return text;
}

}  // namespace qeta::server
