// One subject of the full-scale tree: its subject file (topics, questions, notes, videos) and its
// note files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "generator_files.h"
#include "generator_subjects.h"
#include "seeded_text.h"

namespace qeta::content {

struct SubjectVolumes {
  std::string user_class;  // for questions that suit two classes
  std::size_t questions = 0;
  std::size_t notes = 0;
  std::size_t videos = 0;
  std::size_t first_note_length = 0;  // characters with pictures inlined; 0: as the others
  double scale = 1.0;                 // note lengths shrink with it
};

// Writes subjects/<stem>.yaml and notes/<stem>/*.html under `profile_folder`. Question pictures
// illustrate one to three questions each; note pictures go inline into the notes.
void write_generated_subject(const std::filesystem::path& profile_folder,
                             const SubjectPlan& subject, const SubjectVolumes& volumes,
                             const std::vector<GeneratedPicture>& question_pictures,
                             const std::vector<GeneratedPicture>& note_pictures, Rng& rng,
                             TextMaker& text);

}  // namespace qeta::content
