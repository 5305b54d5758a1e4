// The store (over SQLite, and PostgreSQL in the .postgresql runs): migrations run once, and concurrent backups of one learner lose nothing.
#include "storage/store.h"

#include <gtest/gtest.h>

#include <thread>

#include "server_fixture.h"
#include "storage/migrations.h"

namespace qeta::server {
namespace {

using testing::StoreFixture;

TEST_F(StoreFixture, MigratingAgainChangesNothingAndKeepsTheData) {
  Learner learner{"1234", "a@example.org", "+388655000111", "Ama", "1", "5", "101", "[]", "{}"};
  ASSERT_EQ(store_->create_learner(learner, 0), CreateOutcome::kCreated);
  EXPECT_EQ(store_->migrate(), migrations().back().version);
  Store reopened(open_database(database_, dir_));
  EXPECT_EQ(reopened.migrate(), migrations().back().version);
  EXPECT_TRUE(reopened.find_learner("1234"));
}

TEST_F(StoreFixture, CreatingALearnerNamesWhatIsTaken) {
  Learner first{"1", "a@example.org", "+1", "A", "1", "5", "", "[]", "{}"};
  ASSERT_EQ(store_->create_learner(first, 0), CreateOutcome::kCreated);
  struct Case {
    Learner learner;
    CreateOutcome outcome;
  };
  const Case cases[] = {
      {{"2", "a@example.org", "+2", "B", "1", "5", "", "[]", "{}"}, CreateOutcome::kEmailTaken},
      {{"2", "a@example.org", "+1", "B", "1", "5", "", "[]", "{}"}, CreateOutcome::kEmailTaken},
      {{"2", "b@example.org", "+1", "B", "1", "5", "", "[]", "{}"}, CreateOutcome::kPhoneTaken},
      {{"1", "b@example.org", "+2", "B", "1", "5", "", "[]", "{}"}, CreateOutcome::kKeyTaken},
  };
  for (const auto& c : cases) EXPECT_EQ(store_->create_learner(c.learner, 0), c.outcome) << c.learner.email;
}

TEST_F(StoreFixture, ConcurrentBackupsOfOneLearnerKeepEveryAttemptOnce) {
  Learner learner{"77", "a@example.org", "+388655000111", "Ama", "1", "5", "", "[]", "{}"};
  ASSERT_EQ(store_->create_learner(learner, 0), CreateOutcome::kCreated);
  // Four computers post at once, each its own attempts plus a shared one.
  constexpr int kThreads = 4, kPosts = 15;
  auto attempt = [](long long date) {
    std::string id = "[" + std::to_string(date) + ",\"Biology\",\"Cells\"]";
    return StoredAttempt{id, date, "Biology", "Cells", "50.00", "{}"};
  };
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        try {
          store_->merge_attempts("77", "general", {attempt(1000 + t * 100 + i), attempt(1)}, std::nullopt, 0);
        } catch (const StoreError&) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  auto stored = store_->attempts("77", "general");
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(kThreads * kPosts + 1));
  for (std::size_t i = 1; i < stored.size(); ++i) EXPECT_LT(stored[i - 1].marked_at, stored[i].marked_at);
}

}  // namespace
}  // namespace qeta::server
