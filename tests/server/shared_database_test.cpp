// Several server processes on one database, on each backend: migrations, backups of one learner
// and sign-ups racing each other. A "process" is a Store with its own connections, as each
// qeta-server process has. The PostgreSQL cases need the scratch cluster of
// scripts/with-postgres.sh and are skipped without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

#include "postgres_scratch.h"
#include "storage/migrations.h"
#include "storage/open_database.h"
#include "storage/store.h"

namespace qeta::server {
namespace {

namespace fs = std::filesystem;

class SharedDatabase : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // "Case/sqlite"
    dir_ = fs::temp_directory_path() / ("qeta-shared-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (GetParam() == "postgresql") {
      auto cluster = testing::postgres_cluster_url();
      if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster: run under scripts/with-postgres.sh";
      database_ = testing::fresh_postgres_database(*cluster);
    } else {
      database_ = "sqlite:" + (dir_ / "shared.sqlite3").string();
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One server process's store: its own connections to the shared database.
  std::unique_ptr<Store> process() { return std::make_unique<Store>(open_database(database_, dir_)); }

  // A migrated database holding one system and class and the learner "k1".
  std::unique_ptr<Store> ready_with_learner() {
    auto store = process();
    store->migrate();
    SeedData seed;
    seed.systems.push_back({"1", "General", "{}"});
    seed.classes.push_back({"1", "5", "Form 5", 5});
    store->apply_seed(seed);
    EXPECT_EQ(store->create_learner({"k1", "ama@example.org", "+388655010299", "Ama", "1", "5",
                                     "Lycée", "[]", "{}"},
                                    1),
              CreateOutcome::kCreated);
    return store;
  }

  fs::path dir_;
  std::string database_;
};

StoredAttempt attempt_number(int n) {
  std::string id = std::to_string(1'000'000 + n) + "|Biology|Cells " + std::to_string(n % 7);
  return {id, 1'000'000 + n, "Biology", "Cells " + std::to_string(n % 7), "50.00",
          R"({"_date":")" + std::to_string(1'000'000 + n) + R"("})"};
}

// Runs `body(i)` on `count` threads at once and rethrows the first failure.
template <class F>
void run_together(int count, F body) {
  std::vector<std::thread> threads;
  std::vector<std::exception_ptr> errors(count);
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      try {
        body(i);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

TEST_P(SharedDatabase, ProcessesStartingTogetherMigrateOnce) {
  constexpr int kProcesses = 4;
  std::vector<int> versions(kProcesses);
  run_together(kProcesses, [&](int i) { versions[i] = process()->migrate(); });
  int newest = migrations().back().version;
  for (int v : versions) EXPECT_EQ(v, newest);

  auto connection = open_database(database_, dir_)();
  auto rows = connection->query(
      "SELECT version, COUNT(*) FROM schema_migrations GROUP BY version ORDER BY version", {});
  ASSERT_EQ(rows.size(), migrations().size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], std::to_string(migrations()[i].version));
    EXPECT_EQ(rows[i][1], "1") << "migration " << migrations()[i].version << " ran twice";
  }
}

TEST_P(SharedDatabase, ConcurrentBackupsOfOneLearnerKeepEveryAttemptOnce) {
  ready_with_learner();
  // Each process posts an overlapping window of the learner's attempts, some in reverse order
  // (two computers of one learner), several times over.
  constexpr int kProcesses = 6;
  constexpr int kRounds = 4;
  std::set<std::string> posted;
  std::vector<std::vector<StoredAttempt>> lists(kProcesses);
  for (int p = 0; p < kProcesses; ++p) {
    for (int n = p * 10; n < p * 10 + 30; ++n) lists[p].push_back(attempt_number(n));
    if (p % 2) std::reverse(lists[p].begin(), lists[p].end());
    for (auto& a : lists[p]) posted.insert(a.attempt_id);
  }
  std::vector<int> added(kProcesses, 0);
  run_together(kProcesses, [&](int p) {
    auto store = process();
    for (int round = 0; round < kRounds; ++round) {
      added[p] += store->merge_attempts("k1", "general", lists[p],
                                        BackupExtras{"{}", "[]", std::nullopt, std::nullopt},
                                        100 + round)
                      .added;
    }
  });

  auto stored = process()->attempts("k1", "general");
  std::vector<std::string> ids;
  for (auto& a : stored) ids.push_back(a.attempt_id);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), posted);
  EXPECT_EQ(ids.size(), posted.size()) << "an attempt was stored twice";
  int total_added = 0;
  for (int a : added) total_added += a;
  EXPECT_EQ(total_added, static_cast<int>(posted.size())) << "each attempt is added by one backup";
  EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end(), [](auto& a, auto& b) {
    return a.marked_at < b.marked_at;
  }));
}

TEST_P(SharedDatabase, SignUpsRacingForOneEmailCreateOneLearner) {
  process()->migrate();
  SeedData seed;
  seed.systems.push_back({"1", "General", "{}"});
  seed.classes.push_back({"1", "5", "Form 5", 5});
  process()->apply_seed(seed);
  constexpr int kProcesses = 6;
  std::vector<CreateOutcome> outcomes(kProcesses);
  run_together(kProcesses, [&](int p) {
    // Distinct keys and phones, one e-mail address.
    outcomes[p] = process()->create_learner({"key" + std::to_string(p), "same@example.org",
                                             "+38865501020" + std::to_string(p), "Ama", "1",
                                             "5", "Lycée", "[]", "{}"},
                                            1);
  });
  std::map<CreateOutcome, int> counts;
  for (auto o : outcomes) ++counts[o];
  EXPECT_EQ(counts[CreateOutcome::kCreated], 1);
  EXPECT_EQ(counts[CreateOutcome::kEmailTaken], kProcesses - 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedDatabase, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qeta::server
