// The page-to-host commands. The router keeps no state: calls may arrive in any order and from any
// thread, and each is answered on its own.
//   greet {name}          a greeting
//   autobackup_write {text}  stores text as the newest automatic score backup in the data folder
//   autobackup_read {}    the newest automatic backup: {name, text}, or null when there is none
//   store_set_aside {}    moves the web view's indexed databases aside (kept, dated) so that a store
//                         that cannot be opened is made anew on the next load
// The data-folder commands answer with an error when the router has no data folder.
// save_text_file and open_text_file (core/file_exchange.h) need the window's file dialogs: the
// shell's bridge answers them and never passes them here.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qeta {

struct CommandError {
  std::string message;
  bool operator==(const CommandError&) const = default;
};

// Either the command's value or its error text.
using CommandReply = std::variant<nlohmann::json, CommandError>;

class CommandRouter {
 public:
  CommandRouter() = default;
  explicit CommandRouter(std::optional<std::filesystem::path> data_dir)
      : data_dir_(std::move(data_dir)) {}

  // name is compared exactly (case counts); args is read only by the command it names.
  CommandReply handle(std::string_view name, const nlohmann::json& args) const;

 private:
  std::optional<std::filesystem::path> data_dir_;  // fixed at construction: configuration, not state
};

// Where the data-folder commands act, relative to the data folder.
inline constexpr char kAutobackupFolder[] = "autobackups";
inline constexpr char kIndexedDbFolder[] = "databases/indexeddb";

// The fixed sentence that ends greet's reply.
inline constexpr std::string_view kGreetSentence = "This greeting was sent by the desktop host.";

}  // namespace qeta
