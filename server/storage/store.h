// The learning server's store: the seeded catalogue, the learners and their attempts, over any
// backend of the storage interface (sql_connection.h). Thread-safe: each call borrows a pooled
// connection, and each write is one transaction that is on disk before the call returns.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/sql_connection.h"

namespace qeta::server {

struct EducationSystem {
  std::string id;
  std::string name;
  std::string profile = "{}";  // JSON object: members every new learner of the system gets
};
struct SchoolClass {
  std::string system_id, id, name;
  long long ordinal = 0;
};
struct School {
  std::string id, system_id, name;
};
struct Subject {
  std::string id, system_id, name;
  long long ordinal = 0;
};
// A class in which a subject is taught, and the subject's name in that class's topic list.
struct SubjectClass {
  std::string subject_id, class_id, topic_subj;
};
struct Tutor {
  std::string id, subject_id, username;
};

// Everything a seed file holds; applied in one transaction, each row inserted or replaced.
struct SeedData {
  std::vector<EducationSystem> systems;
  std::vector<SchoolClass> classes;
  std::vector<School> schools;
  std::vector<Subject> subjects;
  std::vector<SubjectClass> subject_classes;
  std::vector<Tutor> tutors;
};

// One subject of the online catalogue with the classes that teach it, in seed order.
struct CatalogueEntry {
  struct Topic {
    std::string class_name, topic_subj, topic_class;
  };
  std::string id, name;
  std::vector<Topic> topics;
};

struct Learner {
  std::string key, email, phone, name, system_id, class_id, school;
  std::string subjects;  // JSON text of the learner's subject identifiers
  std::string profile;   // JSON text of the profile record
};

enum class CreateOutcome { kCreated, kKeyTaken, kEmailTaken, kPhoneTaken };

// One attempt as the server keeps it; `attempt_id` is what makes two posts of it the same.
struct StoredAttempt {
  std::string attempt_id;
  long long marked_at = 0;
  std::string subject, topic;
  std::optional<std::string> percentage;
  std::string record;  // JSON text of the record as posted
};

// The general backup's extras, kept beside the attempts.
struct BackupExtras {
  std::string profile;  // JSON text
  std::optional<std::string> stats, career, quiz_count;
};

struct MergeResult {
  int added = 0;
  // Whether the list held attempts the post lacked; only then is `whole` filled: the whole list
  // after the merge, oldest first.
  bool server_had_more = false;
  std::vector<StoredAttempt> whole;
};

enum class SubscribeOutcome { kSubscribed, kAlreadyThisTutor, kOtherTutor };

// A learner's line on the school page.
struct LearnerSummary {
  std::string key, name, school, class_name, system_name;
  struct Latest {
    std::string subject, topic, percentage;
    long long marked_at = 0;
  };
  std::vector<Latest> latest;  // the newest attempt of each subject, by subject name
};

class Store {
 public:
  explicit Store(ConnectionFactory factory);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  std::string backend();
  // Runs the numbered migrations the database lacks; returns its schema version.
  int migrate();

  void apply_seed(const SeedData& seed);

  std::optional<EducationSystem> find_system(const std::string& id);
  std::optional<SchoolClass> find_class(const std::string& system_id, const std::string& id);
  // A school of the system by its id or, ignoring case, its name.
  std::optional<School> find_school(const std::string& system_id, const std::string& id_or_name);
  // The subject ids of a system taught in a class, in seed order.
  std::vector<std::string> class_subjects(const std::string& system_id,
                                          const std::string& class_id);
  std::vector<CatalogueEntry> catalogue(const std::string& system_id);
  // Whether a subject of the system exists and, when a class is given, is taught in it.
  bool subject_exists(const std::string& system_id, const std::string& subject_id,
                      const std::optional<std::string>& class_id);
  std::optional<Tutor> find_tutor(const std::string& id);

  // Creates the learner unless the key, e-mail or phone is already taken (checked in that order
  // of reporting: e-mail before phone). `learner.email` and `.phone` are stored as given.
  CreateOutcome create_learner(const Learner& learner, long long now_ms);
  std::optional<Learner> find_learner(const std::string& key);
  void set_subjects(const std::string& key, const std::string& subjects,
                    const std::string& profile);
  SubscribeOutcome subscribe(const std::string& key, const std::string& subject_id,
                             const std::string& tutor_id);

  // Adds the posted attempts the list lacks (same `attempt_id`: the first stored is kept).
  // `extras`, when given, replaces the learner's general-backup extras in the same transaction.
  MergeResult merge_attempts(const std::string& key, const std::string& list,
                                            const std::vector<StoredAttempt>& posted,
                                            const std::optional<BackupExtras>& extras,
                                            long long now_ms);
  std::vector<StoredAttempt> attempts(const std::string& key, const std::string& list);

  // Learners, by school then name; an empty `school` gives every learner.
  std::vector<LearnerSummary> school_report(const std::string& school);

  std::optional<std::string> setting(const std::string& name);
  void put_setting(const std::string& name, const std::string& value);

 private:
  class Lease;
  std::unique_ptr<SqlConnection> acquire();
  void release(std::unique_ptr<SqlConnection> connection);
  template <class F>
  auto read(F&& body);
  template <class F>
  auto write(F&& body);

  ConnectionFactory factory_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace qeta::server
