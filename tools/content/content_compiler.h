// The whole content folder into the database: shared content, every profile folder (a folder
// holding profile.yaml) in order of its _key, and the trailing comment from db-comment.txt.
#pragma once

#include <filesystem>

#include "db_writer.h"
#include "diagnostics.h"

namespace qeta::content {

// The database, meaningful only if `diag.ok()` afterwards.
Database compile_content(const std::filesystem::path& root, Diagnostics& diag);

}  // namespace qeta::content
