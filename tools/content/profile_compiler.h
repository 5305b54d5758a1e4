// One class profile folder (f3/, f5/, ...) into its class profile: _key, user, assets_temp,
// assets_perm and imgs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "db_writer.h"
#include "diagnostics.h"
#include "shared_compiler.h"
#include "source_files.h"

namespace qeta::content {

struct CompiledProfile {
  std::string key;  // _key
  Json profile;
};

std::optional<CompiledProfile> compile_profile(const std::filesystem::path& folder,
                                               const SourceTree& tree, const SharedContent& shared,
                                               Diagnostics& diag);

}  // namespace qeta::content
