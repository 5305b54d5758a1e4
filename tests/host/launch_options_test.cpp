// Test switches and the per-user data folder.
#include "core/launch_options.h"

#include <gtest/gtest.h>

#include <map>

#include "core/data_location.h"

namespace qeta {
namespace {

std::variant<LaunchOptions, std::string> parse(std::vector<const char*> args) {
  return parse_launch_options(args);
}

TEST(LaunchOptions, NoArgumentsMeansAsShipped) {
  auto options = std::get<LaunchOptions>(parse({}));
  EXPECT_FALSE(options.data_dir);
  EXPECT_FALSE(options.automation);
}

TEST(LaunchOptions, TestSwitches) {
  auto a = std::get<LaunchOptions>(parse({"--automation", "--data-dir", "/tmp/q"}));
  EXPECT_TRUE(a.automation);
  EXPECT_EQ(a.data_dir, "/tmp/q");
  auto b = std::get<LaunchOptions>(parse({"--data-dir=/tmp/r", "stray"}));
  EXPECT_EQ(b.data_dir, "/tmp/r");
  EXPECT_FALSE(b.automation);
  EXPECT_FALSE(b.bundle_file);
  auto c = std::get<LaunchOptions>(parse({"--bundle", "/tmp/b.bin"}));
  EXPECT_EQ(c.bundle_file, "/tmp/b.bin");
}

TEST(LaunchOptions, MisspeltOrIncompleteSwitchesAreErrors) {
  for (auto args : std::vector<std::vector<const char*>>{{"--data-dir"},
                                                         {"--data-dir", ""},
                                                         {"--data-dir="},
                                                         {"--datadir", "/x"},
                                                         {"-a"},
                                                         {"--bundle"}}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse(args))) << args[0];
  }
}

TEST(DataLocation, FollowsXdgThenHome) {
  auto env_of = [](std::map<std::string, std::string> vars) -> EnvLookup {
    return [vars](std::string_view name) -> std::optional<std::string> {
      auto it = vars.find(std::string(name));
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  const std::string id = "en-raveveziz.davizov.qeta-app";
  EXPECT_EQ(data_folder(id, env_of({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}), {}),
            "/x/data/" + id);
  EXPECT_EQ(data_folder(id, env_of({{"HOME", "/h"}}), {}), "/h/.local/share/" + id);
  EXPECT_EQ(data_folder(id, env_of({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}), {}),
            "/h/.local/share/" + id);
  EXPECT_FALSE(data_folder(id, env_of({}), {}));
  EXPECT_EQ(data_folder(id, env_of({{"HOME", "/h"}}), std::string("/t/d")), "/t/d");
}

}  // namespace
}  // namespace qeta
