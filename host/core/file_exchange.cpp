// Dialog requests, and files written whole or not at all.
#include "core/file_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/durable_file.h"

namespace qeta {
namespace {

namespace fs = std::filesystem;

constexpr char kDefaultName[] = "scores.json";
constexpr std::size_t kMaxLabel = 200;

// An optional text argument, or the fallback when absent, not text, empty or too long.
std::string text_arg(const nlohmann::json& args, const char* key, std::string fallback) {
  if (!args.is_object()) return fallback;
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return fallback;
  const auto& value = it->get_ref<const std::string&>();
  if (value.empty() || value.size() > kMaxLabel) return fallback;
  return value;
}

// A plain file name: no folder part, nothing hidden or special; else the default.
std::string plain_name(std::string name) {
  const bool plain = !name.empty() && name.size() <= 255 && name.find('/') == std::string::npos &&
                     name.find('\0') == std::string::npos && name.front() != '.';
  return plain ? name : kDefaultName;
}

bool valid_utf8(std::string_view text) {
  try {
    (void)nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

bool is_file_dialog_command(std::string_view name) {
  return name == "save_text_file" || name == "open_text_file";
}

std::variant<FileDialogRequest, CommandError> parse_file_dialog_request(
    std::string_view name, const nlohmann::json& args) {
  FileDialogRequest request;
  request.filter_name = text_arg(args, "filter_name", "JSON");
  if (name == "open_text_file") {
    request.kind = FileDialogKind::kOpen;
    request.title = text_arg(args, "title", "Open");
    return request;
  }
  if (name != "save_text_file") return CommandError{"command " + std::string(name) + " not found"};
  const auto* text = args.is_object() && args.contains("text")
                         ? args["text"].get_ptr<const std::string*>()
                         : nullptr;
  if (!text)
    return CommandError{"invalid args `text` for command `save_text_file`: a string is required"};
  if (text->size() > kExchangeFileMaxBytes) {
    return CommandError{"the text is larger than " + std::to_string(kExchangeFileMaxBytes) +
                        " bytes"};
  }
  request.kind = FileDialogKind::kSave;
  request.text = *text;
  request.title = text_arg(args, "title", "Save");
  request.suggested_name = plain_name(text_arg(args, "suggested_name", kDefaultName));
  return request;
}

CommandReply complete_file_dialog(const FileDialogRequest& request,
                                  const std::optional<fs::path>& chosen) {
  const bool save = request.kind == FileDialogKind::kSave;
  if (!chosen) return nlohmann::json{{save ? "saved" : "opened", false}};
  const std::string name = chosen->filename().string();
  if (save) {
    if (auto error = write_text_file(*chosen, request.text)) {
      return CommandError{"the file could not be saved: " + *error};
    }
    return nlohmann::json{{"saved", true}, {"name", name}};
  }
  auto read = read_text_file(*chosen);
  if (read.index() == 1) return CommandError{"the file could not be read: " + std::get<1>(read)};
  return nlohmann::json{{"opened", true}, {"name", name}, {"text", std::move(std::get<0>(read))}};
}

std::optional<std::optional<fs::path>> scripted_dialog_answer(bool automation,
                                                              const EnvLookup& env) {
  if (!automation) return std::nullopt;
  auto answer = env(kFileDialogAnswerVariable);
  if (!answer) return std::nullopt;
  if (answer->empty()) return std::optional<fs::path>{};
  return std::optional<fs::path>{fs::path(*answer)};
}

std::optional<std::string> write_text_file(const fs::path& path, std::string_view text) {
  if (text.size() > kExchangeFileMaxBytes) return "the text is too large";
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  int fd = mkstemp(temporary.data());
  if (fd < 0) return errno_text("cannot create a file in " + folder.string(), errno);
  // The learner's own file: readable like any other file they save.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  int error = write_all_synced_and_close(fd, text);
  if (error == 0 && rename(temporary.data(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.data());
    return errno_text("cannot write " + path.filename().string(), error);
  }
  sync_folder(folder);
  return std::nullopt;
}

std::variant<std::string, std::string> read_text_file(const fs::path& path, std::size_t max_bytes) {
  using Result = std::variant<std::string, std::string>;
  const std::string name = path.filename().string();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result(std::in_place_index<1>, errno_text("cannot open " + name, errno));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Result(std::in_place_index<1>, name + " is not a file");
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      return Result(std::in_place_index<1>, errno_text("cannot read " + name, error));
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > max_bytes) {
      close(fd);
      return Result(std::in_place_index<1>,
                    name + " is larger than " + std::to_string(max_bytes) + " bytes");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (!valid_utf8(text)) return Result(std::in_place_index<1>, name + " is not a text file");
  return Result(std::in_place_index<0>, std::move(text));
}

}  // namespace qeta
