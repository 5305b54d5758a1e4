// Text files the learner chooses in the system's file dialogs (scores carried between computers):
// what the two dialog commands ask for, and the reading and writing of the chosen file. The page
// never names a path: it hands the host the text to save, or receives the text of the file the
// learner opened, with the file's name only. Pure apart from the file access; thread-safe.
//   save_text_file {text, suggested_name?, title?, filter_name?}  -> {saved: false} when the
//                   learner cancels, else {saved: true, name}
//   open_text_file {title?, filter_name?}  -> {opened: false}, or {opened: true, name, text}
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/command_router.h"
#include "core/data_location.h"

namespace qeta {

// Larger files are refused on reading and writing: a learner's scores are a few megabytes.
inline constexpr std::size_t kExchangeFileMaxBytes = 32u << 20;

// Test seam: under --automation, a set QETA_FILE_DIALOG_ANSWER answers every file dialog without
// showing it: a path is the learner's choice, the empty text is a cancel.
inline constexpr char kFileDialogAnswerVariable[] = "QETA_FILE_DIALOG_ANSWER";

enum class FileDialogKind { kSave, kOpen };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string text;            // kSave: what is written
  std::string suggested_name;  // kSave: a plain file name offered in the dialog
  std::string title;           // the dialog's title (the page's language)
  std::string filter_name;     // the name of the "*.json" filter
};

// Whether the command is answered through a file dialog (the window does that, not the router).
bool is_file_dialog_command(std::string_view name);

// The request of a dialog command, or the error its arguments earn. Bad optional arguments fall
// back to defaults; only a missing or non-text `text` of save_text_file is an error.
std::variant<FileDialogRequest, CommandError> parse_file_dialog_request(std::string_view name,
                                                                        const nlohmann::json& args);

// Carries out a request once its dialog has answered: nullopt is a cancel, else the chosen path.
CommandReply complete_file_dialog(const FileDialogRequest& request,
                                  const std::optional<std::filesystem::path>& chosen);

// The scripted answer of the test seam: nullopt when dialogs are to be shown; else nullopt inside
// for a cancel, or the path. Read only when automation is on.
std::optional<std::optional<std::filesystem::path>> scripted_dialog_answer(bool automation,
                                                                           const EnvLookup& env);

// Writes text to path whole or not at all: a temporary file beside it, synced, then renamed over
// it. An error text on failure (the former file, if any, is untouched).
std::optional<std::string> write_text_file(const std::filesystem::path& path,
                                           std::string_view text);

// The file's text; an error text when it cannot be read, is larger than max_bytes or is not UTF-8.
std::variant<std::string, std::string> read_text_file(
    const std::filesystem::path& path, std::size_t max_bytes = kExchangeFileMaxBytes);

}  // namespace qeta
