/*
 * Runs every store call as SQL on a connection borrowed from a pool of idle connections guarded by
 * `mutex_`. `read` borrows one, runs the body and returns the connection to the pool only if the
 * body succeeded. `write` does the same inside begin/commit and rolls back on any exception.
 * Uniqueness races are settled by `ON CONFLICT` clauses and the row counts of `execute`, with
 * follow-up queries only to explain a skipped insert. Result cells are text, turned into fields by
 * `text` and `number`.
 */
#include "storage/store.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "storage/migrations.h"

namespace qeta::server {

namespace {

// A SQL NULL reads as "" or 0. `std::stoll` throws on non-numeric text, and that exception leaves
// `read` and discards the connection.
std::string text(const SqlValue& value) { return value.value_or(""); }
long long number(const SqlValue& value) { return value ? std::stoll(*value) : 0; }

}  // namespace

Store::Store(ConnectionFactory factory) : factory_(std::move(factory)) {}

// The lock covers only the pool, so a slow new connection does not hold up other callers. Pooled
// connections are never closed while the Store lives, so the pool grows to the most ever in use at
// once.
std::unique_ptr<SqlConnection> Store::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  return factory_();
}

void Store::release(std::unique_ptr<SqlConnection> connection) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

// A statement that failed may have left its connection unusable (a lost PostgreSQL link), so a
// connection goes back to the pool only after a call that succeeded.
template <class F>
auto Store::read(F&& body) {
  // If `body` throws, this unique_ptr destroys the connection instead of pooling it.
  auto connection = acquire();
  if constexpr (std::is_void_v<decltype(body(*connection))>) {
    body(*connection);
    release(std::move(connection));
  } else {
    auto result = body(*connection);
    release(std::move(connection));
    return result;
  }
}

template <class F>
auto Store::write(F&& body) {
  // A failing `begin` throws before the try, with nothing to roll back. A failing commit is caught
  // and rolled back like a failing body. In either case `read` then drops the connection.
  return read([&](SqlConnection& connection) {
    connection.begin();
    try {
      if constexpr (std::is_void_v<decltype(body(connection))>) {
        body(connection);
        connection.commit();
      } else {
        auto result = body(connection);
        connection.commit();
        return result;
      }
    } catch (...) {
      connection.rollback();
      throw;
    }
  });
}

std::string Store::backend() {
  return read([](SqlConnection& c) { return c.backend(); });
}

int Store::migrate() {
  // Qualified so it calls the migration function from migrations.h with the connection, not this
  // member again.
  return read([](SqlConnection& c) { return qeta::server::migrate(c); });
}

void Store::apply_seed(const SeedData& seed) {
  // Each row is an upsert: applying the same seed twice changes nothing, a changed name, profile
  // or ordinal replaces the stored one, and rows missing from the seed stay.
  write([&](SqlConnection& c) {
    for (const auto& s : seed.systems) {
      c.execute(
          "INSERT INTO education_systems (id, name, profile) VALUES ($1, $2, $3) "
          "ON CONFLICT (id) DO UPDATE SET name = excluded.name, profile = excluded.profile",
          {s.id, s.name, s.profile});
    }
    for (const auto& k : seed.classes) {
      c.execute(
          "INSERT INTO classes (system_id, id, name, ordinal) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT (system_id, id) DO UPDATE SET name = excluded.name, "
          "ordinal = excluded.ordinal",
          {k.system_id, k.id, k.name, std::to_string(k.ordinal)});
    }
    for (const auto& s : seed.schools) {
      c.execute(
          "INSERT INTO schools (id, system_id, name) VALUES ($1, $2, $3) "
          "ON CONFLICT (id) DO UPDATE SET system_id = excluded.system_id, name = excluded.name",
          {s.id, s.system_id, s.name});
    }
    for (const auto& s : seed.subjects) {
      c.execute(
          "INSERT INTO subjects (id, system_id, name, ordinal) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT (id) DO UPDATE SET system_id = excluded.system_id, name = excluded.name, "
          "ordinal = excluded.ordinal",
          {s.id, s.system_id, s.name, std::to_string(s.ordinal)});
    }
    for (const auto& s : seed.subject_classes) {
      c.execute(
          "INSERT INTO subject_classes (subject_id, class_id, topic_subj) VALUES ($1, $2, $3) "
          "ON CONFLICT (subject_id, class_id) DO UPDATE SET topic_subj = excluded.topic_subj",
          {s.subject_id, s.class_id, s.topic_subj});
    }
    for (const auto& t : seed.tutors) {
      c.execute(
          "INSERT INTO tutors (id, subject_id, username) VALUES ($1, $2, $3) "
          "ON CONFLICT (id) DO UPDATE SET subject_id = excluded.subject_id, "
          "username = excluded.username",
          {t.id, t.subject_id, t.username});
    }
  });
}

std::optional<EducationSystem> Store::find_system(const std::string& id) {
  return read([&](SqlConnection& c) -> std::optional<EducationSystem> {
    auto rows = c.query("SELECT id, name, profile FROM education_systems WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return EducationSystem{text(rows[0][0]), text(rows[0][1]), text(rows[0][2])};
  });
}

std::optional<SchoolClass> Store::find_class(const std::string& system_id, const std::string& id) {
  return read([&](SqlConnection& c) -> std::optional<SchoolClass> {
    auto rows = c.query(
        "SELECT system_id, id, name, ordinal FROM classes WHERE system_id = $1 AND id = $2",
        {system_id, id});
    if (rows.empty()) return std::nullopt;
    return SchoolClass{text(rows[0][0]), text(rows[0][1]), text(rows[0][2]), number(rows[0][3])};
  });
}

std::optional<School> Store::find_school(const std::string& system_id,
                                         const std::string& id_or_name) {
  return read([&](SqlConnection& c) -> std::optional<School> {
    // An exact id match sorts first, then case-insensitive name matches by id. A school whose id
    // is "north" wins over another school named "North".
    auto rows = c.query(
        "SELECT id, system_id, name FROM schools WHERE system_id = $1 AND "
        "(id = $2 OR LOWER(name) = LOWER($2)) ORDER BY CASE WHEN id = $2 THEN 0 ELSE 1 END, id",
        {system_id, id_or_name});
    if (rows.empty()) return std::nullopt;
    return School{text(rows[0][0]), text(rows[0][1]), text(rows[0][2])};
  });
}

std::vector<std::string> Store::class_subjects(const std::string& system_id,
                                               const std::string& class_id) {
  return read([&](SqlConnection& c) {
    std::vector<std::string> ids;
    for (auto& row : c.query(
             "SELECT s.id FROM subjects s JOIN subject_classes sc ON sc.subject_id = s.id "
             "WHERE s.system_id = $1 AND sc.class_id = $2 ORDER BY s.ordinal, s.id",
             {system_id, class_id})) {
      ids.push_back(text(row[0]));
    }
    return ids;
  });
}

std::vector<CatalogueEntry> Store::catalogue(const std::string& system_id) {
  return read([&](SqlConnection& c) {
    std::vector<CatalogueEntry> entries;
    for (auto& row : c.query("SELECT id, name FROM subjects WHERE system_id = $1 "
                             "ORDER BY ordinal, id",
                             {system_id})) {
      entries.push_back({text(row[0]), text(row[1]), {}});
    }
    // All class links of the system are fetched in one query. A class id without a `classes` row
    // shows its id as the name and sorts as ordinal 0.
    auto topics = c.query(
        "SELECT sc.subject_id, COALESCE(k.name, sc.class_id), sc.topic_subj, sc.class_id "
        "FROM subject_classes sc JOIN subjects s ON s.id = sc.subject_id "
        "LEFT JOIN classes k ON k.system_id = s.system_id AND k.id = sc.class_id "
        "WHERE s.system_id = $1 ORDER BY COALESCE(k.ordinal, 0), sc.class_id",
        {system_id});
    // Each subject scans every link row, so topics keep the query's class order. A subject taught
    // in no class keeps an empty list.
    for (auto& entry : entries) {
      for (auto& row : topics) {
        if (text(row[0]) == entry.id)
          entry.topics.push_back({text(row[1]), text(row[2]), text(row[3])});
      }
    }
    return entries;
  });
}

bool Store::subject_exists(const std::string& system_id, const std::string& subject_id,
                           const std::optional<std::string>& class_id) {
  return read([&](SqlConnection& c) {
    if (!class_id) {
      return !c.query("SELECT 1 FROM subjects WHERE system_id = $1 AND id = $2",
                      {system_id, subject_id})
                  .empty();
    }
    return !c.query(
                 "SELECT 1 FROM subjects s JOIN subject_classes sc ON sc.subject_id = s.id "
                 "WHERE s.system_id = $1 AND s.id = $2 AND sc.class_id = $3",
                 {system_id, subject_id, *class_id})
                .empty();
  });
}

std::optional<Tutor> Store::find_tutor(const std::string& id) {
  return read([&](SqlConnection& c) -> std::optional<Tutor> {
    auto rows = c.query("SELECT id, subject_id, username FROM tutors WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return Tutor{text(rows[0][0]), text(rows[0][1]), text(rows[0][2])};
  });
}

CreateOutcome Store::create_learner(const Learner& l, long long now_ms) {
  return write([&](SqlConnection& c) {
    // Another process may insert the same e-mail between a check and the insert: the insert
    // itself decides, and the checks after it only say which value was taken.
    long long inserted = c.execute(
        "INSERT INTO learners (learner_key, email, phone, name, system_id, class_id, school, "
        "subjects, profile, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
        "ON CONFLICT DO NOTHING",
        {l.key, l.email, l.phone, l.name, l.system_id, l.class_id, l.school, l.subjects, l.profile,
         std::to_string(now_ms)});
    if (inserted == 1) return CreateOutcome::kCreated;
    // E-mail is reported before phone, and a clash with neither is reported as the key. For
    // example, a new key with a taken phone gives kPhoneTaken.
    if (!c.query("SELECT 1 FROM learners WHERE email = $1", {l.email}).empty())
      return CreateOutcome::kEmailTaken;
    if (!c.query("SELECT 1 FROM learners WHERE phone = $1", {l.phone}).empty())
      return CreateOutcome::kPhoneTaken;
    return CreateOutcome::kKeyTaken;
  });
}

std::optional<Learner> Store::find_learner(const std::string& key) {
  return read([&](SqlConnection& c) -> std::optional<Learner> {
    auto rows = c.query(
        "SELECT learner_key, email, phone, name, system_id, class_id, school, subjects, profile "
        "FROM learners WHERE learner_key = $1",
        {key});
    if (rows.empty()) return std::nullopt;
    auto& r = rows[0];
    return Learner{text(r[0]), text(r[1]), text(r[2]), text(r[3]), text(r[4]),
                   text(r[5]), text(r[6]), text(r[7]), text(r[8])};
  });
}

void Store::set_subjects(const std::string& key, const std::string& subjects,
                         const std::string& profile) {
  write([&](SqlConnection& c) {
    // An unknown key updates no row and raises no error.
    c.execute("UPDATE learners SET subjects = $2, profile = $3 WHERE learner_key = $1",
              {key, subjects, profile});
  });
}

SubscribeOutcome Store::subscribe(const std::string& key, const std::string& subject_id,
                                  const std::string& tutor_id) {
  return write([&](SqlConnection& c) {
    if (c.execute("INSERT INTO subscriptions (learner_key, subject_id, tutor_id) "
                  "VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                  {key, subject_id, tutor_id}) == 1) {
      return SubscribeOutcome::kSubscribed;
    }
    // A skipped insert is explained by the existing subscription of this learner and subject. When
    // that row is missing because another constraint skipped the insert, the result is kOtherTutor
    // too.
    auto rows = c.query(
        "SELECT tutor_id FROM subscriptions WHERE learner_key = $1 AND subject_id = $2",
        {key, subject_id});
    return !rows.empty() && text(rows[0][0]) == tutor_id ? SubscribeOutcome::kAlreadyThisTutor
                                                         : SubscribeOutcome::kOtherTutor;
  });
}

namespace {

std::vector<StoredAttempt> list_attempts(SqlConnection& c, const std::string& key,
                                         const std::string& list) {
  std::vector<StoredAttempt> result;
  // Oldest first, ties broken by id. `percentage` keeps SQL NULL as nullopt instead of "".
  for (auto& r : c.query("SELECT attempt_id, marked_at, subject, topic, percentage, record "
                         "FROM attempts WHERE learner_key = $1 AND list_name = $2 "
                         "ORDER BY marked_at, attempt_id",
                         {key, list})) {
    result.push_back({text(r[0]), number(r[1]), text(r[2]), text(r[3]), r[4], text(r[5])});
  }
  return result;
}

}  // namespace

MergeResult Store::merge_attempts(const std::string& key, const std::string& list,
                                  const std::vector<StoredAttempt>& posted,
                                  const std::optional<BackupExtras>& extras, long long now_ms) {
  return write([&](SqlConnection& c) {
    MergeResult result;
    std::set<std::string> stored;
    for (auto& row : c.query(
             "SELECT attempt_id FROM attempts WHERE learner_key = $1 AND list_name = $2",
             {key, list})) {
      stored.insert(text(row[0]));
    }
    std::set<std::string> in_post;
    // Inserted in one order whatever the post's: two backups of one learner holding the same
    // new attempts in different orders would otherwise wait for each other's rows (PostgreSQL
    // ends one of them as a deadlock).
    std::vector<const StoredAttempt*> in_order;
    // Pointers avoid copying the posted attempts just to sort them.
    for (const StoredAttempt& a : posted) in_order.push_back(&a);
    std::sort(in_order.begin(), in_order.end(),
              [](const StoredAttempt* x, const StoredAttempt* y) { return x->attempt_id < y->attempt_id; });
    for (const StoredAttempt* attempt : in_order) {
      const StoredAttempt& a = *attempt;
      in_post.insert(a.attempt_id);
      if (stored.count(a.attempt_id)) continue;
      // Another server process may have stored it since the read above: it then stays as first
      // stored.
      result.added += static_cast<int>(
          c.execute("INSERT INTO attempts (learner_key, list_name, attempt_id, marked_at, subject, "
                    "topic, percentage, record) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                    "ON CONFLICT DO NOTHING",
                    {key, list, a.attempt_id, std::to_string(a.marked_at), a.subject, a.topic,
                     a.percentage, a.record}));
      // Recording the id makes a second copy of it later in the same post skip; after sorting,
      // duplicates are adjacent.
      stored.insert(a.attempt_id);
    }
    if (extras) {
      c.execute(
          "INSERT INTO learner_backups (learner_key, profile, stats, career, quiz_count, "
          "updated_at) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (learner_key) DO UPDATE SET "
          "profile = excluded.profile, stats = excluded.stats, career = excluded.career, "
          "quiz_count = excluded.quiz_count, updated_at = excluded.updated_at",
          {key, extras->profile, extras->stats, extras->career, extras->quiz_count,
           std::to_string(now_ms)});
    }
    // The list is reread after the inserts. For example, stored {a, b} and posted {b, c} insert c
    // (added 1), read back {a, b, c}, and a is not in the post, so `server_had_more` is set.
    auto whole = list_attempts(c, key, list);
    for (const auto& a : whole) {
      if (!in_post.count(a.attempt_id)) {
        result.server_had_more = true;
        break;
      }
    }
    // Otherwise `whole` stays empty, since the poster already holds everything.
    if (result.server_had_more) result.whole = std::move(whole);
    return result;
  });
}

std::vector<StoredAttempt> Store::attempts(const std::string& key, const std::string& list) {
  return read([&](SqlConnection& c) { return list_attempts(c, key, list); });
}

std::vector<LearnerSummary> Store::school_report(const std::string& school) {
  return read([&](SqlConnection& c) {
    std::vector<LearnerSummary> learners;
    for (auto& r : c.query(
             "SELECT l.learner_key, l.name, l.school, COALESCE(k.name, l.class_id), "
             "COALESCE(s.name, l.system_id) FROM learners l "
             "LEFT JOIN classes k ON k.system_id = l.system_id AND k.id = l.class_id "
             "LEFT JOIN education_systems s ON s.id = l.system_id "
             "WHERE $1 = '' OR l.school = $1 ORDER BY l.school, l.name, l.learner_key",
             {school})) {
      learners.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]), text(r[4]), {}});
    }
    // The subquery keeps, per learner and subject of the general list, each attempt at the newest
    // `marked_at`. Ties all come back, ordered by attempt id.
    auto latest = c.query(
        "SELECT a.learner_key, a.subject, a.topic, a.percentage, a.marked_at FROM attempts a "
        "WHERE a.list_name = 'general' AND a.marked_at = (SELECT MAX(b.marked_at) FROM attempts b "
        "WHERE b.learner_key = a.learner_key AND b.list_name = 'general' "
        "AND b.subject = a.subject) ORDER BY a.learner_key, a.subject, a.attempt_id");
    std::unordered_map<std::string, LearnerSummary*> by_key;
    // The pointers stay valid because `learners` is not resized after this point.
    for (auto& learner : learners) by_key.emplace(learner.key, &learner);
    for (auto& r : latest) {
      auto found = by_key.find(text(r[0]));
      // Attempts of learners outside the chosen school are skipped.
      if (found == by_key.end()) continue;
      auto& list = found->second->latest;
      // Two attempts of one subject marked in the same millisecond: the first one stands.
      if (!list.empty() && list.back().subject == text(r[1])) continue;
      list.push_back({text(r[1]), text(r[2]), text(r[3]), number(r[4])});
    }
    return learners;
  });
}

std::optional<std::string> Store::setting(const std::string& name) {
  return read([&](SqlConnection& c) -> std::optional<std::string> {
    auto rows = c.query("SELECT value FROM server_settings WHERE name = $1", {name});
    if (rows.empty()) return std::nullopt;
    // A stored NULL value comes back as "", not nullopt.
    return text(rows[0][0]);
  });
}

void Store::put_setting(const std::string& name, const std::string& value) {
  write([&](SqlConnection& c) {
    c.execute("INSERT INTO server_settings (name, value) VALUES ($1, $2) "
              "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
              {name, value});
  });
}

}  // namespace qeta::server
