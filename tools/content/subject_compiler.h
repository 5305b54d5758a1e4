// One subject source file (subjects/<stem>.yaml) into its subject record and its records of the
// subject-keyed sections.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "db_writer.h"
#include "diagnostics.h"
#include "picture_table.h"
#include "source_files.h"

namespace qeta::content {

// What a subject file takes from its class profile.
struct ProfileContext {
  std::string key;                     // the profile's _key: each question's `_class`
  std::string user_class;              // user.class: default question `class` and `class_topic`
  bool short_subject_records = false;  // only the nine fields f3 ships
  std::filesystem::path folder;        // note files are relative to it
  const PictureTable* pictures = nullptr;
  const SourceTree* tree = nullptr;
};

struct CompiledSubject {
  std::string id;
  std::string name;
  Json record;
  // Arrays of this subject's records, empty when it has none.
  Json mcqs = Json::array();
  Json notes = Json::array();
  Json structurals = Json::array();
  Json essays = Json::array();
  Json videos = Json::array();
};

// Reports every fault of the file; yields nothing if the subject's identity could not be read.
std::optional<CompiledSubject> compile_subject(const std::filesystem::path& file,
                                               const ProfileContext& profile, Diagnostics& diag);

}  // namespace qeta::content
