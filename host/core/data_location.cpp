// Resolution of the per-user data folder.
#include "core/data_location.h"

#include <cstdlib>

namespace qeta {

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::filesystem::path> data_folder(std::string_view identifier, const EnvLookup& env,
                                                 const std::optional<std::string>& override_dir) {
  namespace fs = std::filesystem;
  if (override_dir) return fs::absolute(*override_dir);
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg) / identifier;
  }
  if (auto home = env("HOME"); home && fs::path(*home).is_absolute()) {
    return fs::path(*home) / ".local" / "share" / identifier;
  }
  return std::nullopt;
}

}  // namespace qeta
