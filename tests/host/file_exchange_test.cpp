// The file dialog commands once a dialog has answered: a cancel touches nothing, a save lands
// whole (or not at all) where the learner chose, an open hands back only text, and bad arguments
// or bad files are answered with an error, never thrown.
#include "core/file_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace qeta {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FileExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qeta-file-exchange-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  std::string contents(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

FileDialogRequest request_of(std::string_view name, const json& args) {
  auto parsed = parse_file_dialog_request(name, args);
  if (auto* error = std::get_if<CommandError>(&parsed)) ADD_FAILURE() << error->message;
  return std::holds_alternative<FileDialogRequest>(parsed) ? std::get<FileDialogRequest>(parsed)
                                                           : FileDialogRequest{};
}

json value_of(const CommandReply& reply) {
  if (auto* error = std::get_if<CommandError>(&reply)) ADD_FAILURE() << error->message;
  return std::holds_alternative<json>(reply) ? std::get<json>(reply) : json();
}

std::string error_of(const CommandReply& reply) {
  return std::holds_alternative<CommandError>(reply)
             ? std::get<CommandError>(reply).message
             : "(no error: " + std::get<json>(reply).dump() + ")";
}

TEST(FileDialogRequests, ArgumentsAreCheckedAndNamesKeptPlain) {
  EXPECT_TRUE(is_file_dialog_command("save_text_file"));
  EXPECT_TRUE(is_file_dialog_command("open_text_file"));
  EXPECT_FALSE(is_file_dialog_command("Save_text_file"));
  EXPECT_FALSE(is_file_dialog_command("autobackup_write"));

  struct Refused {
    std::string name;
    json args;
    std::string message_start;
  };
  const Refused refused[] = {
      {"save_text_file", json::object(), "invalid args `text`"},
      {"save_text_file", json(nullptr), "invalid args `text`"},
      {"save_text_file", {{"text", 5}}, "invalid args `text`"},
      {"save_text_file",
       {{"text", std::string(kExchangeFileMaxBytes + 1, 'x')}},
       "the text is larger"},
      {"delete_file", json::object(), "command delete_file not found"},
  };
  for (const auto& c : refused) {
    auto parsed = parse_file_dialog_request(c.name, c.args);
    ASSERT_TRUE(std::holds_alternative<CommandError>(parsed)) << c.args.dump().substr(0, 80);
    EXPECT_TRUE(std::get<CommandError>(parsed).message.starts_with(c.message_start))
        << std::get<CommandError>(parsed).message;
  }

  // A suggested name is only a name: anything that could point elsewhere falls back.
  const std::map<json, std::string> names = {
      {"mine.json", "mine.json"},
      {"../../etc/passwd", "scores.json"},
      {"a/b.json", "scores.json"},
      {".hidden", "scores.json"},
      {"", "scores.json"},
      {42, "scores.json"},
      {std::string(300, 'n'), "scores.json"},
  };
  for (const auto& [suggested, expected] : names) {
    auto request = request_of("save_text_file", {{"text", "t"}, {"suggested_name", suggested}});
    EXPECT_EQ(request.suggested_name, expected) << suggested.dump().substr(0, 40);
    EXPECT_EQ(request.kind, FileDialogKind::kSave);
  }
  auto open = request_of("open_text_file", {{"title", "Importer"}, {"filter_name", 7}});
  EXPECT_EQ(open.kind, FileDialogKind::kOpen);
  EXPECT_EQ(open.title, "Importer");
  EXPECT_EQ(open.filter_name, "JSON");
  EXPECT_EQ(request_of("open_text_file", json(nullptr)).title, "Open");
}

TEST_F(FileExchange, ACancelTouchesNothing) {
  put("kept.json", "old");
  auto save = request_of("save_text_file", {{"text", "new"}});
  EXPECT_EQ(value_of(complete_file_dialog(save, std::nullopt)), json({{"saved", false}}));
  EXPECT_EQ(value_of(complete_file_dialog(request_of("open_text_file", {}), std::nullopt)),
            json({{"opened", false}}));
  EXPECT_EQ(files(), std::vector<std::string>{"kept.json"});
  EXPECT_EQ(contents("kept.json"), "old");
}

TEST_F(FileExchange, ASaveLandsWholeAndReadsBack) {
  const std::string text = "{\"format\":\"qeta-score-file\",\"name\":\"Élodie\"}\n";
  put("scores.json", "an older export");
  auto saved = value_of(
      complete_file_dialog(request_of("save_text_file", {{"text", text}}), dir_ / "scores.json"));
  EXPECT_EQ(saved, json({{"saved", true}, {"name", "scores.json"}}))
      << "the reply names the file, not its folder";
  EXPECT_EQ(contents("scores.json"), text);
  EXPECT_EQ(files(), std::vector<std::string>{"scores.json"}) << "no temporary file is left";
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "scores.json").c_str(), &info), 0);
  EXPECT_EQ(
      info.st_mode & 0444, 0444 &
                               ~[] {
                                 mode_t m = umask(0);
                                 umask(m);
                                 return m;
                               }())
      << "readable like the learner's other files";

  auto opened =
      value_of(complete_file_dialog(request_of("open_text_file", {}), dir_ / "scores.json"));
  EXPECT_EQ(opened, json({{"opened", true}, {"name", "scores.json"}, {"text", text}}));
}

TEST_F(FileExchange, AFailedSaveLeavesTheFormerFileAndNoLitter) {
  put("scores.json", "old");
  auto request = request_of("save_text_file", {{"text", "new"}});
  EXPECT_TRUE(error_of(complete_file_dialog(request, dir_ / "missing" / "scores.json"))
                  .starts_with("the file could not be saved: "));
  // A folder stands where the file would go: the rename fails after the temporary is written.
  fs::create_directory(dir_ / "taken.json");
  put("taken.json/inside", "x");
  EXPECT_TRUE(error_of(complete_file_dialog(request, dir_ / "taken.json"))
                  .starts_with("the file could not be saved"));
  EXPECT_EQ(files(), (std::vector<std::string>{"scores.json", "taken.json"}));
  EXPECT_EQ(contents("scores.json"), "old");
}

TEST_F(FileExchange, FilesThatAreNotTextAreRefused) {
  put("binary.json", std::string("\xff\xfe{\x00}", 5));
  put("big.json", std::string(1000, 'x'));
  put("empty.json", "");
  fs::create_directory(dir_ / "folder.json");
  struct Case {
    std::string name;
    std::string message_part;
  };
  const Case cases[] = {
      {"binary.json", "is not a text file"},
      {"folder.json", "is not a file"},
      {"absent.json", "cannot open absent.json"},
  };
  auto open = request_of("open_text_file", {});
  for (const auto& c : cases) {
    std::string message = error_of(complete_file_dialog(open, dir_ / c.name));
    EXPECT_TRUE(message.starts_with("the file could not be read: ")) << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
  }
  auto big = read_text_file(dir_ / "big.json", 999);
  ASSERT_EQ(big.index(), 1u);
  EXPECT_NE(std::get<1>(big).find("larger than 999 bytes"), std::string::npos);
  EXPECT_EQ(std::get<0>(read_text_file(dir_ / "big.json", 1000)).size(), 1000u);
  // An empty file is text; whether it is a scores file is the page's to say.
  EXPECT_EQ(value_of(complete_file_dialog(open, dir_ / "empty.json"))["text"], "");
}

TEST(FileDialogSeam, AnswersOnlyUnderAutomation) {
  auto env_with = [](std::optional<std::string> value) -> EnvLookup {
    return [value](std::string_view name) -> std::optional<std::string> {
      return name == kFileDialogAnswerVariable ? value : std::nullopt;
    };
  };
  EXPECT_EQ(scripted_dialog_answer(false, env_with("/tmp/x.json")), std::nullopt)
      << "ignored in a normal run";
  EXPECT_EQ(scripted_dialog_answer(true, env_with(std::nullopt)), std::nullopt)
      << "dialogs are shown";
  auto cancel = scripted_dialog_answer(true, env_with(""));
  ASSERT_TRUE(cancel.has_value());
  EXPECT_FALSE(cancel->has_value()) << "the empty text is a cancel";
  auto chosen = scripted_dialog_answer(true, env_with("/tmp/x.json"));
  ASSERT_TRUE(chosen && *chosen);
  EXPECT_EQ(**chosen, fs::path("/tmp/x.json"));
}

}  // namespace
}  // namespace qeta
