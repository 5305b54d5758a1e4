// The content common to every class (content/shared/): the notices and the sections of
// assets_perm, written once and copied into each profile.
#pragma once

#include "db_writer.h"
#include "diagnostics.h"
#include "source_files.h"

namespace qeta::content {

struct SharedContent {
  Json notices = Json::array();
  // dictionary, partners, careers, tips, faqs, professions, in that order.
  Json assets_perm = Json::object();
};

SharedContent compile_shared(const SourceTree& tree, Diagnostics& diag);

}  // namespace qeta::content
