#include "full_scale_generator.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content_compiler.h"
#include "db_writer.h"
#include "generated_shared.h"
#include "generated_subject.h"
#include "generator_files.h"
#include "generator_subjects.h"
#include "seeded_text.h"

namespace qeta::content {
namespace {

namespace fs = std::filesystem;

// Volumes at scale 1. f5's first subject holds 8,000 questions so the quiz pages can be measured
// on the largest subject a class may carry; its other subjects are smaller to keep the profile
// line near the real file's size.
struct ProfilePlan {
  const char* key;
  const char* user_class;
  const char* name;
  bool short_records;
  std::size_t subjects;
  std::size_t first_subject_questions;
  std::size_t other_subject_questions;
  std::size_t pictures;
  std::size_t notes;
  std::size_t videos;
  std::size_t longest_note;  // characters, pictures inlined
};

constexpr ProfilePlan kProfiles[] = {
    {"3", "5", "Form 3", true, 11, 600, 600, 240, 0, 0, 0},
    {"5", "5", "Form 5", false, 12, 8000, 100, 300, 40, 30, 150000},
    {"7", "7", "Upper Sixth", false, 13, 600, 600, 220, 39, 26, 60000},
};

std::size_t scaled(std::size_t count, double scale, std::size_t minimum) {
  return std::max(minimum,
                  static_cast<std::size_t>(std::llround(static_cast<double>(count) * scale)));
}

// The share of `total` that falls to item `index` of `parts` when spread evenly.
std::size_t share(std::size_t total, std::size_t parts, std::size_t index) {
  return total / parts + (index < total % parts ? 1 : 0);
}

std::string profile_yaml(const ProfilePlan& plan) {
  std::string subjects = "[";
  for (std::size_t s = 0; s < plan.subjects; ++s) {
    subjects += std::string("\"") + kGeneratedSubjects[s].id + "\", ";
  }
  subjects += std::string("\"") + kSubjectWithoutRecord + "\"]";
  YamlRecords user(2);
  const std::pair<const char*, std::string> fields[] = {
      {"_key", plan.key},
      {"name", plan.name},
      {"email", ""},
      {"number", ""},
      {"class", plan.user_class},
      {"subjects", ""},  // a flow list, written below
      {"class_memo", "1765843200"},
      {"class_public", plan.name},
      {"gender", "0"},
      {"gender_public", "Mixed"},
      {"system", "1"},
      {"system_public", "General Education (English)"},
      {"max", "50"},
      {"country_name", "Valdoria"},
      {"zip", "+388"},
      {"start", "6"},
      {"digits", "9"},
      {"currency", "Valdorian francs"},
      {"pub_name", "Amara, Boris, Chidera, Delphine, Emeka"},
      {"pub_shop", "Kolo Mart, Sunrise Provisions, Bright Star Stores"},
      {"pub_city", "Port Aldren"},
      {"pub_town", "Mirevale, Tessford, Ombrin"},
      {"pub_region", "North Vale, Coastal Reach, Highmoor"},
      {"amount", "2500"},
      {"contact", "655010203"},
  };
  for (const auto& [key, value] : fields) {
    if (std::string_view(key) == "subjects") {
      user.plain(key, subjects);
    } else {
      user.text(key, value);
    }
  }
  std::string yaml = std::string("_key: \"") + plan.key +
                     "\"\nsubject_fields: " + (plan.short_records ? "short" : "full") +
                     "\nuser:\n" + user.str() + "subjects:\n";
  for (std::size_t s = 0; s < plan.subjects; ++s) {
    yaml += std::string("  - ") + kGeneratedSubjects[s].stem + "\n";
  }
  return yaml;
}

class TreeGenerator {
 public:
  TreeGenerator(const GeneratorOptions& options, fs::path root)
      : options_(options), root_(std::move(root)), rng_(options.seed), text_(rng_) {}

  void run() {
    write_text(
        root_ / "db-comment.txt",
        "1. Form 1\n2. Form 2\n3. Form 3\n4. Form 4\n5. Form 5\n6. Lower Sixth\n7. Upper Sixth\n");
    write_generated_shared(root_ / "shared", rng_, text_);
    for (const auto& plan : kProfiles) profile(plan);
  }

 private:
  void profile(const ProfilePlan& plan) {
    const fs::path folder = root_ / (std::string("f") + plan.key);
    write_text(folder / "profile.yaml", profile_yaml(plan));

    // Three pictures in four illustrate questions, the rest go into notes.
    const std::size_t pictures = scaled(plan.pictures, options_.scale, 3);
    const std::size_t note_pictures = plan.notes ? pictures / 4 : 0;
    std::vector<std::vector<GeneratedPicture>> for_questions(plan.subjects),
        for_notes(plan.subjects);
    for (std::size_t i = 0; i < pictures; ++i) {
      const std::size_t s = i % plan.subjects;
      const std::string stem = std::string(kGeneratedSubjects[s].stem) + ".f" + plan.key;
      auto& list = i < note_pictures ? for_notes[s] : for_questions[s];
      const char* kind = i < note_pictures ? ".n" : ".q";
      list.push_back(
          write_picture(rng_, text_, folder / "images", stem + kind + std::to_string(i)));
    }
    const std::size_t notes = scaled(plan.notes, options_.scale, plan.notes ? 1 : 0);
    const std::size_t videos = scaled(plan.videos, options_.scale, plan.videos ? 1 : 0);
    for (std::size_t s = 0; s < plan.subjects; ++s) {
      SubjectVolumes volumes;
      volumes.user_class = plan.user_class;
      volumes.questions = scaled(
          s == 0 ? plan.first_subject_questions : plan.other_subject_questions, options_.scale, 4);
      volumes.notes = share(notes, plan.subjects, s);
      volumes.videos = share(videos, plan.subjects, s);
      volumes.first_note_length = s == 0 ? plan.longest_note : 0;
      volumes.scale = options_.scale;
      write_generated_subject(folder, kGeneratedSubjects[s], volumes, for_questions[s],
                              for_notes[s], rng_, text_);
    }
  }

  const GeneratorOptions& options_;
  fs::path root_;
  Rng rng_;
  TextMaker text_;
};

}  // namespace

std::string generate_tree(const GeneratorOptions& options, const fs::path& folder) {
  try {
    if (fs::exists(folder) && !fs::is_empty(folder)) return folder.string() + " is not empty";
    TreeGenerator(options, folder).run();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

std::string generate_database(const GeneratorOptions& options, const fs::path& out) {
  const fs::path temp =
      fs::temp_directory_path() /
      ("qeta-content-generate-" + std::to_string(::getpid()) + "-" + std::to_string(options.seed));
  std::error_code ignored;
  fs::remove_all(temp, ignored);
  std::string error = generate_tree(options, temp / "content");
  if (error.empty()) {
    Diagnostics diag;
    const Database database = compile_content(temp / "content", diag);
    error = diag.ok() ? write_file_atomically(out, render_database(database))
                      : "the generated tree does not compile: " + diag.messages().front();
  }
  fs::remove_all(temp, ignored);
  return error;
}

}  // namespace qeta::content
