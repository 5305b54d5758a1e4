// Seed files: the shipped seed against the shipped content, and the errors a bad seed gets.
#include "seed.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <map>
#include <set>

namespace qeta::server {
namespace {

const std::filesystem::path kSource = QETA_SOURCE_DIR;

TEST(Seed, ShippedSeedHoldsTheSystemClassesAndSubjectsOfTheShippedProfiles) {
  auto read = read_seed(kSource / "server/seed/shipped.yaml");
  ASSERT_TRUE(std::holds_alternative<SeedData>(read)) << std::get<SeedError>(read).message;
  const SeedData& seed = std::get<SeedData>(read);

  std::map<std::string, std::string> subjects;
  for (const auto& s : seed.subjects) subjects[s.id] = s.name;
  std::set<std::pair<std::string, std::string>> taught;
  for (const auto& t : seed.subject_classes) taught.emplace(t.subject_id, t.class_id);

  for (const auto& profile_dir : std::filesystem::directory_iterator(kSource / "content")) {
    auto profile_file = profile_dir.path() / "profile.yaml";
    if (!std::filesystem::exists(profile_file)) continue;
    YAML::Node user = YAML::LoadFile(profile_file.string())["user"];
    std::string system = user["system"].as<std::string>();
    std::string school_class = user["class"].as<std::string>();
    ASSERT_EQ(seed.systems.size(), 1u);
    EXPECT_EQ(seed.systems[0].id, system) << profile_file;
    EXPECT_EQ(seed.systems[0].name, user["system_public"].as<std::string>());
    for (const auto& file : std::filesystem::directory_iterator(profile_dir.path() / "subjects")) {
      YAML::Node subject = YAML::LoadFile(file.path().string());
      std::string id = subject["id"].as<std::string>();
      EXPECT_EQ(subjects[id], subject["name"].as<std::string>()) << file.path();
      EXPECT_TRUE(taught.count({id, school_class})) << file.path() << " in class " << school_class;
    }
  }
}

TEST(Seed, MistakesAreNamedWithTheirPlace) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  const Case cases[] = {
      {"- 1\n", "a mapping with \"systems\""},
      {"systems: 3\n", "\"systems\" must be a list"},
      {"systems:\n  - name: x\n", "system: \"id\" is missing"},
      {"systems:\n  - id: \"1\"\n", "system 1: \"name\" is missing"},
      {"systems:\n  - {id: \"1\", name: S, profile: [a]}\n", "\"profile\" must be a mapping"},
      {"systems:\n  - {id: \"1\", name: S, profile: {zip: [1]}}\n", "profile member \"zip\" must be a text"},
      {"systems:\n  - {id: \"1\", name: S, classes: [{id: \"5\", name: A}, {id: \"5\", name: B}]}\n",
       "class 5 twice"},
      {"systems:\n  - {id: \"1\", name: S, subjects: [{id: \"11\", name: B, classes: [\"9\"]}]}\n",
       "class 9 is not a class of system 1"},
      {"systems:\n  - {id: \"1\", name: S, subjects: [{id: \"11\", name: B}, {id: \"11\", name: C}]}\n",
       "subject 11 twice"},
      {"systems:\n  - {id: \"1\", name: S, subjects: [{id: \"11\", name: B, tutors: [{id: \"3\"}]}]}\n",
       "tutor 3: \"username\" is missing"},
      {"systems: [\n", "seed.yaml: "},  // not YAML at all
  };
  for (const auto& c : cases) {
    auto read = parse_seed(c.yaml, "seed.yaml");
    ASSERT_TRUE(std::holds_alternative<SeedError>(read)) << c.yaml;
    const std::string& message = std::get<SeedError>(read).message;
    EXPECT_EQ(message.rfind("seed.yaml: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.yaml << " -> " << message;
  }
}

}  // namespace
}  // namespace qeta::server
