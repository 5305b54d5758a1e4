// Command dispatch, the greet command and the data-folder commands.
#include "core/command_router.h"

#include "core/autobackup.h"

namespace qeta {
namespace {

CommandReply greet(const nlohmann::json& args) {
  std::string name;
  try {
    name = args.at("name").get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    return CommandError{std::string("invalid args `name` for command `greet`: ") + e.what()};
  }
  return nlohmann::json("Hello, " + name + "! " + std::string(kGreetSentence));
}

CommandReply autobackup_write(const std::filesystem::path& data_dir, const nlohmann::json& args) {
  const auto* text = args.is_object() && args.contains("text") ? args["text"].get_ptr<const std::string*>()
                                                               : nullptr;
  if (!text) return CommandError{"invalid args `text` for command `autobackup_write`: a string is required"};
  auto written = write_autobackup(data_dir / kAutobackupFolder, *text);
  if (written.index() == 1) return CommandError{"the automatic backup failed: " + std::get<1>(written)};
  return nlohmann::json{{"name", std::get<0>(written)}};
}

CommandReply autobackup_read(const std::filesystem::path& data_dir) {
  auto latest = read_latest_autobackup(data_dir / kAutobackupFolder);
  if (auto* error = std::get_if<std::string>(&latest)) {
    return CommandError{"the automatic backup cannot be read: " + *error};
  }
  const auto& file = std::get<std::optional<AutobackupFile>>(latest);
  if (!file) return nlohmann::json(nullptr);
  return nlohmann::json{{"name", file->name}, {"text", file->text}};
}

CommandReply store_set_aside_command(const std::filesystem::path& data_dir) {
  auto moved = set_store_aside(data_dir / kIndexedDbFolder);
  if (moved.index() == 1) return CommandError{"the store could not be moved aside: " + std::get<1>(moved)};
  return nlohmann::json{{"kept", std::get<0>(moved)}};
}

}  // namespace

CommandReply CommandRouter::handle(std::string_view name, const nlohmann::json& args) const {
  if (name == "greet") return greet(args);
  const bool needs_folder =
      name == "autobackup_write" || name == "autobackup_read" || name == "store_set_aside";
  if (needs_folder && !data_dir_) return CommandError{"command " + std::string(name) + ": no data folder"};
  if (name == "autobackup_write") return autobackup_write(*data_dir_, args);
  if (name == "autobackup_read") return autobackup_read(*data_dir_);
  if (name == "store_set_aside") return store_set_aside_command(*data_dir_);
  return CommandError{"command " + std::string(name) + " not found"};
}

}  // namespace qeta
