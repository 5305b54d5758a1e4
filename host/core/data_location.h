// Where the web view keeps its persistent storage: $XDG_DATA_HOME, else ~/.local/share, followed by
// the application identifier. A test switch may name another folder. Pure; thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qeta {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment as an EnvLookup.
EnvLookup process_environment();

// nullopt when neither XDG_DATA_HOME nor HOME gives an absolute folder (storage must never land
// in the working directory by accident).
std::optional<std::filesystem::path> data_folder(std::string_view identifier, const EnvLookup& env,
                                                 const std::optional<std::string>& override_dir);

}  // namespace qeta
