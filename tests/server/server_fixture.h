// A real store in a fresh temporary folder (SQLite, or PostgreSQL: see test_database), seeded
// with one small education system, for the server's tests. Removed with the fixture.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "learning_service.h"
#include "postgres_scratch.h"
#include "storage/open_database.h"
#include "storage/store.h"

namespace qeta::server::testing {

inline std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qeta-server-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// System "1" with classes 5 and 7, school "101" (Lakeside College), subjects 11 (both classes),
// 12 (class 5 only, named "Physics-Chemistry" there) and 13 (no class), tutors 501 and 502 of
// subject 11 and 601 of subject 12.
inline SeedData small_seed() {
  SeedData seed;
  seed.systems = {{"1", "General Education (English)", R"({"zip":"+388","contact":"655010203"})"}};
  seed.classes = {{"1", "5", "Form 5", 0}, {"1", "7", "Upper Sixth", 1}};
  seed.schools = {{"101", "1", "Lakeside College"}};
  seed.subjects = {{"11", "1", "Biology", 0}, {"12", "1", "Chemistry", 1}, {"13", "1", "Music", 2}};
  seed.subject_classes = {{"11", "5", "Biology"}, {"11", "7", "Biology"}, {"12", "5", "Physics-Chemistry"}};
  seed.tutors = {{"501", "11", "mbeki"}, {"502", "11", "ndiaye"}, {"601", "12", "okafor"}};
  return seed;
}

// The database the tests keep their data in: "" (SQLite in the test's folder), or with
// QETA_TEST_BACKEND=postgresql a fresh database in the scratch cluster of
// scripts/with-postgres.sh; nullopt when PostgreSQL is asked for and no cluster runs.
inline std::optional<std::string> test_database() {
  const char* backend = std::getenv("QETA_TEST_BACKEND");
  if (!backend || std::string(backend) != "postgresql") return std::string();
  auto cluster = postgres_cluster_url();
  if (!cluster) return std::nullopt;
  return fresh_postgres_database(*cluster);
}

class StoreFixture : public ::testing::Test {
 protected:
  // Derived fixtures return when IsSkipped() after calling this.
  void SetUp() override {
    dir_ = make_temp_dir();
    auto database = test_database();
    if (!database) GTEST_SKIP() << "no PostgreSQL cluster: run under scripts/with-postgres.sh";
    database_ = *database;
    store_ = std::make_unique<Store>(open_database(database_, dir_));
    store_->migrate();
    store_->apply_seed(small_seed());
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string database_;  // as open_database takes it, with dir_
  std::unique_ptr<Store> store_;
};

}  // namespace qeta::server::testing
