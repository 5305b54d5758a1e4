// The data-folder lock and the show request between two copies (both ends in one process: flock
// locks belong to the open file, so a second take in the same process is refused as another
// copy's would be).
#include "core/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>

namespace qeta {
namespace {

namespace fs = std::filesystem;

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qeta-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SingleInstance, SecondTakeIsRefusedUntilTheFirstEnds) {
  {
    auto first = take_data_folder(dir_ / "data");
    ASSERT_TRUE(std::holds_alternative<InstanceLock>(first));
    EXPECT_GE(std::get<InstanceLock>(first).listen_fd(), 0);
    // The same folder spelt another way is the same folder.
    EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(take_data_folder(dir_ / "data")));
    EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(take_data_folder(dir_ / "x/../data/")));
    // Another folder is free.
    EXPECT_TRUE(std::holds_alternative<InstanceLock>(take_data_folder(dir_ / "other")));
  }
  EXPECT_TRUE(std::holds_alternative<InstanceLock>(take_data_folder(dir_ / "data")));
}

TEST_F(SingleInstance, ShowRequestReachesTheRunningCopy) {
  auto taken = take_data_folder(dir_);
  ASSERT_TRUE(std::holds_alternative<InstanceLock>(taken));
  const InstanceLock& lock = std::get<InstanceLock>(taken);
  auto asked = std::async(std::launch::async, [&] {
    return ask_running_copy_to_show(dir_, std::chrono::seconds(5));
  });
  pollfd readable{lock.listen_fd(), POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 5000), 1) << "no request arrived";
  EXPECT_TRUE(answer_show_request(lock));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(asked.get()));
}

TEST_F(SingleInstance, NoRunningCopyIsAnErrorWithinTheLimit) {
  const auto start = std::chrono::steady_clock::now();
  auto asked = ask_running_copy_to_show(dir_, std::chrono::milliseconds(300));
  EXPECT_TRUE(std::holds_alternative<std::string>(asked));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SingleInstance, ReadOnlyFolderIsAnErrorNotAnotherCopy) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  auto taken = take_data_folder(dir_);
  ASSERT_TRUE(std::holds_alternative<std::string>(taken));
  EXPECT_NE(std::get<std::string>(taken).find("instance.lock"), std::string::npos);
}

}  // namespace
}  // namespace qeta
