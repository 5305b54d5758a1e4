// The PostgreSQL backend on its own: values as they travel, what it refuses, a connection that is
// lost under the store, and addresses that never show a password. Cases that need a database
// run in the scratch cluster of scripts/with-postgres.sh and are skipped without it.
#include <gtest/gtest.h>

#include "postgres_scratch.h"
#include "storage/open_database.h"
#include "storage/postgres_connection.h"
#include "storage/store.h"

namespace qeta::server {
namespace {

class Postgres : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cluster = testing::postgres_cluster_url();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster: run under scripts/with-postgres.sh";
    cluster_ = *cluster;
    database_ = testing::fresh_postgres_database(cluster_);
  }
  std::string cluster_, database_;
};

TEST_F(Postgres, TextNullAndEmptyTravelAsTheyAre) {
  PostgresConnection c(database_);
  c.execute_script("CREATE TABLE t (n BIGINT, v TEXT)");
  const SqlValue values[] = {std::nullopt, std::string(), std::string("é ✓ 'quoted' \\ $1"),
                             std::string(100'000, 'x')};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(c.execute("INSERT INTO t (n, v) VALUES ($1, $2)", {std::to_string(i), values[i]}), 1);
  }
  auto rows = c.query("SELECT n, v FROM t ORDER BY n", {});
  ASSERT_EQ(rows.size(), std::size(values));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], std::to_string(i));
    EXPECT_EQ(rows[i][1], values[i]) << "value " << i;
  }
  EXPECT_EQ(c.execute("UPDATE t SET v = 'y' WHERE n >= $1", {"2"}), 2);
  EXPECT_EQ(c.execute("DELETE FROM t WHERE n > $1", {"99"}), 0);
}

TEST_F(Postgres, RefusalsAreStoreErrorsThatLeaveTheConnectionUsable) {
  PostgresConnection c(database_);
  c.execute_script("CREATE TABLE t (k TEXT PRIMARY KEY)");
  struct Case {
    const char* what;
    std::string sql;
    std::vector<SqlValue> params;
    const char* message;
  };
  const Case cases[] = {
      {"a NUL character", "INSERT INTO t (k) VALUES ($1)", {std::string("a\0b", 3)}, "NUL"},
      {"a broken statement", "INSERT INTO nowhere VALUES ($1)", {"x"}, "nowhere"},
      {"a duplicate key", "INSERT INTO t (k) VALUES ($1)", {"dup"}, "23505"},
  };
  c.execute("INSERT INTO t (k) VALUES ($1)", {"dup"});
  for (const Case& k : cases) {
    try {
      c.execute(k.sql, k.params);
      ADD_FAILURE() << k.what << " was accepted";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << k.what << ": " << e.what();
    }
  }
  // Inside a transaction the refusal aborts it; rollback makes the connection usable again.
  c.begin();
  EXPECT_THROW(c.execute("INSERT INTO t (k) VALUES ($1)", {"dup"}), StoreError);
  c.rollback();
  EXPECT_EQ(c.query("SELECT COUNT(*) FROM t", {})[0][0], "1");
}

TEST_F(Postgres, ALostConnectionIsMadeAgainOutsideATransactionOnly) {
  Store store(open_database(database_, {}));
  store.migrate();
  ASSERT_FALSE(store.find_system("1").has_value());
  // The database server ends every session of this database but the one asking.
  PostgresConnection admin(database_);
  admin.query(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()",
      {});
  // The pooled connection is gone: it is made again for the next read and the next write.
  EXPECT_FALSE(store.find_system("1").has_value());
  SeedData seed;
  seed.systems.push_back({"1", "General", "{}"});
  admin.query(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()",
      {});
  store.apply_seed(seed);
  EXPECT_TRUE(store.find_system("1").has_value());
  // Inside a transaction the loss is the transaction's failure: it is not run twice.
  PostgresConnection c(database_);
  c.begin();
  c.query("SELECT 1", {});
  admin.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
              "WHERE datname = current_database() AND pid <> pg_backend_pid()", {});
  EXPECT_THROW(c.execute("UPDATE education_systems SET name = $1", {"changed"}), StoreError);
  c.rollback();
  EXPECT_EQ(store.find_system("1")->name, "General");
}

TEST(PostgresAddress, UnreachableDatabaseIsNamedWithoutItsPassword) {
  // Port 1 on loopback: nothing listens there, so the refusal is immediate.
  try {
    open_database("postgresql://teacher:s3cret@127.0.0.1:1/qeta", {});
    ADD_FAILURE() << "connected to nothing";
  } catch (const StoreError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("postgresql://teacher:***@127.0.0.1:1/qeta"), std::string::npos) << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
  }
}

TEST(PostgresAddress, Redaction) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://u:pw@h:5432/db", "postgresql://u:***@h:5432/db"},
      {"postgres://u:p@w:d@h/db", "postgres://u:***@h/db"},
      {"postgresql://u@h/db", "postgresql://u@h/db"},
      {"postgresql://h/db?password=pw&sslmode=require", "postgresql://h/db?password=***&sslmode=require"},
      {"postgresql://h/db?sslpassword=x", "postgresql://h/db?sslpassword=x"},
      {"postgresql:///db?host=/tmp/s", "postgresql:///db?host=/tmp/s"},
  };
  for (auto [url, shown] : cases) EXPECT_EQ(redact_postgres_url(url), shown) << url;
}

TEST(PostgresAddress, OnlyPostgresUrlsSelectTheBackend) {
  EXPECT_TRUE(is_postgres_url("postgresql://h/db"));
  EXPECT_TRUE(is_postgres_url("postgres://h/db"));
  EXPECT_FALSE(is_postgres_url("sqlite:/tmp/x"));
  EXPECT_FALSE(is_postgres_url("mysql://h/db"));
  EXPECT_THROW(open_database("mysql://h/db", {}), StoreError);
}

}  // namespace
}  // namespace qeta::server
