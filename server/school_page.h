// The school page: the learners of the server (or of one school) and each one's latest attempt
// per subject, as an HTML page whose every server-held text is escaped.
#pragma once

#include <string>
#include <vector>

#include "storage/store.h"

namespace qeta::server {

// Escapes & < > " ' for text and attribute values.
std::string escape_html(const std::string& text);

// The page for these learners; `school` names the filter in the heading (empty: all schools).
std::string render_school_page(const std::vector<LearnerSummary>& learners,
                               const std::string& school);

}  // namespace qeta::server
