// Names sort by write order: "scores-" + 13-digit epoch milliseconds + "-" + 6 random hex digits,
// where the milliseconds are moved past the newest existing backup's, so a second write within one
// millisecond (or after the clock stepped back) is still the greatest name; the random part keeps
// two writers that pick the same stamp from meeting.
#include "core/autobackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

#include "core/durable_file.h"

namespace qeta {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "scores-";
constexpr std::string_view kSuffix = ".json";

bool is_backup_name(const std::string& name) {
  if (name.size() != kPrefix.size() + 13 + 1 + 6 + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  return std::all_of(name.begin() + kPrefix.size(), name.begin() + kPrefix.size() + 13,
                     [](char c) { return c >= '0' && c <= '9'; });
}

long long stamp_of(const std::string& name) {
  return std::stoll(name.substr(kPrefix.size(), 13));
}

std::string new_name(const std::vector<std::string>& existing) {
  long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  if (!existing.empty()) ms = std::max(ms, stamp_of(existing.back()) + 1);
  thread_local std::mt19937 random{std::random_device{}()};
  char name[64];
  std::snprintf(name, sizeof name, "scores-%013lld-%06x.json", static_cast<long long>(ms),
                static_cast<unsigned>(random() & 0xffffff));
  return name;
}

// Writes all of text to a new file at path and syncs it; an error text on failure (the file is then
// removed).
std::optional<std::string> write_synced(const fs::path& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno_text("cannot create " + path.filename().string(), errno);
  if (int error = write_all_synced_and_close(fd, text)) {
    unlink(path.c_str());
    return errno_text("cannot write " + path.filename().string(), error);
  }
  return std::nullopt;
}

std::vector<std::string> backup_names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (is_backup_name(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::variant<std::string, std::string> write_autobackup(const fs::path& folder,
                                                        std::string_view text) {
  using Result = std::variant<std::string, std::string>;
  if (text.size() > kAutobackupMaxBytes) {
    return Result(std::in_place_index<1>, "the backup is larger than " +
                                              std::to_string(kAutobackupMaxBytes) + " bytes");
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Result(std::in_place_index<1>, "cannot create the backup folder: " + ec.message());
  // One writer at a time in this process, so each name is chosen after the previous one exists.
  static std::mutex writing;
  std::lock_guard<std::mutex> lock(writing);
  const std::string name = new_name(backup_names(folder));
  const fs::path temporary = folder / ("." + name + ".tmp");
  if (auto error = write_synced(temporary, text)) return Result(std::in_place_index<1>, *error);
  if (rename(temporary.c_str(), (folder / name).c_str()) != 0) {
    int error = errno;
    unlink(temporary.c_str());
    return Result(std::in_place_index<1>, errno_text("cannot rename the backup", error));
  }
  sync_folder(folder);
  auto names = backup_names(folder);
  if (names.size() > kAutobackupsKept) {
    for (std::size_t i = 0; i + kAutobackupsKept < names.size(); ++i) {
      fs::remove(folder / names[i], ec);
    }
  }
  return Result(std::in_place_index<0>, name);
}

std::variant<std::optional<AutobackupFile>, std::string> read_latest_autobackup(
    const fs::path& folder) {
  auto names = backup_names(folder);
  if (names.empty()) return std::optional<AutobackupFile>{};
  std::ifstream in(folder / names.back(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return "cannot read " + names.back();
  return std::optional<AutobackupFile>{AutobackupFile{names.back(), text.str()}};
}

std::variant<std::string, std::string> set_store_aside(const fs::path& store_dir) {
  using Result = std::variant<std::string, std::string>;
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path target = store_dir.parent_path() / (store_dir.filename().string() + "-damaged-" + stamp);
  // A second setting-aside within the same second gets its own name.
  for (int n = 2; fs::exists(target); ++n) {
    target = store_dir.parent_path() /
             (store_dir.filename().string() + "-damaged-" + stamp + "-" + std::to_string(n));
  }
  if (rename(store_dir.c_str(), target.c_str()) != 0) {
    return Result(std::in_place_index<1>,
                  errno_text("cannot move " + store_dir.filename().string() + " aside", errno));
  }
  sync_folder(store_dir.parent_path());
  return Result(std::in_place_index<0>, target.filename().string());
}

}  // namespace qeta
