/*
 * Holds the ordered list of schema migrations and the routine that applies the ones a database
 * lacks. migrate records each applied version, with the time, in schema_migrations and reads the
 * highest recorded version to know where to start. It then runs each later migration in list
 * order, inside one transaction taken under the backend's schema lock. The list must stay sorted
 * by version, since any migration at or below the version reached so far is skipped.
 */
#include "storage/migrations.h"

#include <chrono>
#include <string>

namespace qeta::server {

// Built once, on first call, as a function-local static and returned by reference. The SQL is run
// unchanged on both backends, so it keeps to types and clauses both accept, such as TEXT and
// BIGINT.
const std::vector<Migration>& migrations() {
  // Identifiers avoid words either backend reserves; times are milliseconds since 1970.
  static const std::vector<Migration> kMigrations = {
      {1, R"sql(
CREATE TABLE education_systems (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  profile TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE classes (
  system_id TEXT NOT NULL REFERENCES education_systems (id),
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  ordinal BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (system_id, id)
);
CREATE TABLE schools (
  id TEXT PRIMARY KEY,
  system_id TEXT NOT NULL REFERENCES education_systems (id),
  name TEXT NOT NULL
);
CREATE TABLE subjects (
  id TEXT PRIMARY KEY,
  system_id TEXT NOT NULL REFERENCES education_systems (id),
  name TEXT NOT NULL,
  ordinal BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE subject_classes (
  subject_id TEXT NOT NULL REFERENCES subjects (id),
  class_id TEXT NOT NULL,
  topic_subj TEXT NOT NULL,
  PRIMARY KEY (subject_id, class_id)
);
CREATE TABLE tutors (
  id TEXT PRIMARY KEY,
  subject_id TEXT NOT NULL REFERENCES subjects (id),
  username TEXT NOT NULL
);
CREATE TABLE learners (
  learner_key TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  phone TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  system_id TEXT NOT NULL,
  class_id TEXT NOT NULL,
  school TEXT NOT NULL,
  subjects TEXT NOT NULL,
  profile TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX learners_by_school ON learners (school);
CREATE TABLE learner_backups (
  learner_key TEXT PRIMARY KEY REFERENCES learners (learner_key),
  profile TEXT NOT NULL,
  stats TEXT,
  career TEXT,
  quiz_count TEXT,
  updated_at BIGINT NOT NULL
);
CREATE TABLE attempts (
  learner_key TEXT NOT NULL REFERENCES learners (learner_key),
  list_name TEXT NOT NULL,
  attempt_id TEXT NOT NULL,
  marked_at BIGINT NOT NULL,
  subject TEXT NOT NULL,
  topic TEXT NOT NULL,
  percentage TEXT,
  record TEXT NOT NULL,
  PRIMARY KEY (learner_key, list_name, attempt_id)
);
CREATE TABLE subscriptions (
  learner_key TEXT NOT NULL REFERENCES learners (learner_key),
  subject_id TEXT NOT NULL,
  tutor_id TEXT NOT NULL REFERENCES tutors (id),
  PRIMARY KEY (learner_key, subject_id)
);
CREATE TABLE server_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql"},
  };
  return kMigrations;
}

namespace {
// Milliseconds since 1970 by the system clock, the unit of every time column in the schema.
long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int migrate(SqlConnection& connection) {
  // Everything, the schema_migrations table included, happens inside one transaction, so a failure
  // leaves no half-applied migration or version row behind.
  connection.begin();
  try {
    // The lock is taken before the current version is read. A second process therefore waits here
    // and then sees the versions the first one recorded, instead of running the same migration
    // again.
    connection.lock_schema();
    connection.execute_script(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
    auto rows = connection.query("SELECT MAX(version) FROM schema_migrations");
    // MAX over an empty table gives one row holding NULL, read as version 0, so a new database
    // starts from the first migration.
    int current = rows.empty() || !rows[0][0] ? 0 : std::stoi(*rows[0][0]);
    for (const Migration& migration : migrations()) {
      // Applied versions are skipped, so running migrate on an up-to-date database changes nothing
      // and returns the same version.
      if (migration.version <= current) continue;
      connection.execute_script(migration.sql);
      connection.execute(
          "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
          {std::to_string(migration.version), std::to_string(now_ms())});
      current = migration.version;
    }
    connection.commit();
    return current;
  } catch (...) {
    connection.rollback();
    throw;
  }
}

}  // namespace qeta::server
