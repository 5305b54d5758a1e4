// The automatic backups through the router as the page calls them: newest wins, only the last few
// stay, no temporary file is left, bad arguments lose nothing, and a store is moved aside intact.
#include "core/autobackup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "core/command_router.h"

namespace qeta {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Autobackup : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qeta-autobackup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / kAutobackupFolder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

json value_of(const CommandReply& reply) {
  if (auto* error = std::get_if<CommandError>(&reply)) ADD_FAILURE() << error->message;
  return std::holds_alternative<json>(reply) ? std::get<json>(reply) : json();
}

TEST_F(Autobackup, NewestIsReadBackAndOnlyTheLastFewAreKept) {
  CommandRouter router(dir_);
  EXPECT_EQ(value_of(router.handle("autobackup_read", json::object())), json(nullptr));
  for (int i = 0; i < 8; ++i) {
    json written = value_of(router.handle("autobackup_write", {{"text", "backup " + std::to_string(i)}}));
    ASSERT_TRUE(written["name"].is_string());
  }
  json latest = value_of(router.handle("autobackup_read", json::object()));
  EXPECT_EQ(latest["text"], "backup 7");
  auto names = files();
  EXPECT_EQ(names.size(), kAutobackupsKept) << "and no temporary file is left";
  EXPECT_EQ(names.back(), latest["name"]);
  for (const auto& name : names) EXPECT_TRUE(name.starts_with("scores-")) << name;
}

TEST_F(Autobackup, AWriteAfterTheClockSteppedBackIsStillTheNewest) {
  // A backup stamped an hour ahead, as left by a clock that was later set back.
  fs::create_directories(dir_ / kAutobackupFolder);
  const long long ahead = std::chrono::duration_cast<std::chrono::milliseconds>(
                              (std::chrono::system_clock::now() + std::chrono::hours(1))
                                  .time_since_epoch())
                              .count();
  const std::string future = "scores-" + std::to_string(ahead) + "-abcdef.json";
  std::ofstream(dir_ / kAutobackupFolder / future) << "from before the clock change";
  CommandRouter router(dir_);
  json written = value_of(router.handle("autobackup_write", {{"text", "written now"}}));
  json latest = value_of(router.handle("autobackup_read", json::object()));
  EXPECT_EQ(latest["text"], "written now");
  EXPECT_EQ(latest["name"], written["name"]);
  EXPECT_GT(latest["name"].get<std::string>(), future);
}

TEST_F(Autobackup, BadArgumentsAreRefusedAndLoseNothing) {
  CommandRouter router(dir_);
  value_of(router.handle("autobackup_write", {{"text", "kept"}}));
  const json cases[] = {json::object(), {{"text", 3}}, {{"text", nullptr}}, json::array(), json("text")};
  for (const json& args : cases) {
    CommandReply reply = router.handle("autobackup_write", args);
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << args;
    EXPECT_NE(std::get<CommandError>(reply).message.find("`text`"), std::string::npos);
  }
  CommandReply big = router.handle("autobackup_write", {{"text", std::string(kAutobackupMaxBytes + 1, 'x')}});
  EXPECT_TRUE(std::holds_alternative<CommandError>(big));
  EXPECT_EQ(value_of(router.handle("autobackup_read", json::object()))["text"], "kept");
  EXPECT_EQ(files().size(), 1u);
}

TEST_F(Autobackup, FolderCommandsNeedAFolder) {
  CommandRouter router;
  for (std::string name : {"autobackup_write", "autobackup_read", "store_set_aside"}) {
    CommandReply reply = router.handle(name, {{"text", "x"}});
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << name;
    EXPECT_NE(std::get<CommandError>(reply).message.find("no data folder"), std::string::npos);
  }
}

TEST_F(Autobackup, AWriteThatCannotBeMadeIsAnError) {
  // A file where the backup folder should be: nothing can be created under it, even as root.
  std::ofstream(dir_ / kAutobackupFolder) << "in the way";
  CommandRouter router(dir_);
  CommandReply reply = router.handle("autobackup_write", {{"text", "x"}});
  ASSERT_TRUE(std::holds_alternative<CommandError>(reply));
  EXPECT_TRUE(std::get<CommandError>(reply).message.starts_with("the automatic backup failed: "));
}

TEST_F(Autobackup, StoreIsMovedAsideWhole) {
  CommandRouter router(dir_);
  CommandReply missing = router.handle("store_set_aside", json::object());
  EXPECT_TRUE(std::holds_alternative<CommandError>(missing));

  const fs::path store = dir_ / kIndexedDbFolder;
  fs::create_directories(store / "v1");
  std::ofstream(store / "v1" / "IndexedDB.sqlite3") << "damaged";
  std::vector<std::string> names;
  for (int round = 0; round < 2; ++round) {
    fs::create_directories(store / "v1");
    json kept = value_of(router.handle("store_set_aside", json::object()));
    const std::string name = kept["kept"];
    EXPECT_TRUE(name.starts_with("indexeddb-damaged-")) << name;
    EXPECT_FALSE(fs::exists(store));
    EXPECT_TRUE(fs::is_directory(store.parent_path() / name / "v1"));
    names.push_back(name);
  }
  EXPECT_NE(names[0], names[1]) << "a second store set aside at once keeps the first";
  std::ifstream kept_file(store.parent_path() / names[0] / "v1" / "IndexedDB.sqlite3");
  std::string kept_text;
  kept_file >> kept_text;
  EXPECT_EQ(kept_text, "damaged");
}

}  // namespace
}  // namespace qeta
