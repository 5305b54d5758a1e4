#include "full_scale_generator.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include "base64.h"
#include "content_compiler.h"
#include "db_writer.h"
#include "picture_maker.h"
#include "seeded_text.h"

namespace qeta::content {
namespace {

namespace fs = std::filesystem;

struct SubjectPlan {
  const char* id;
  const char* name;
  const char* stem;
  bool french;
};

// The subjects every class may follow; user.subjects also lists "26", which has no record.
constexpr SubjectPlan kSubjects[] = {
    {"11", "Biology", "biology", false},
    {"12", "Chemistry", "chemistry", false},
    {"13", "Physics", "physics", false},
    {"14", "Mathematics", "mathematics", false},
    {"15", "Computer Science", "computer-science", false},
    {"16", "Economics", "economics", false},
    {"17", "English Language", "english-language", false},
    {"18",
     "Fran\xC3\xA7"
     "ais",
     "french", true},
    {"19", "History", "history", false},
    {"20", "Geography", "geography", false},
    {"21", "Literature in English", "literature", false},
    {"22", "Religious Studies", "religious-studies", false},
    {"23", "Citizenship Education", "citizenship", false},
};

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

constexpr std::size_t kDictionaryEntries = 339;

std::string yaml_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\x";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void write_text(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::size_t scaled(std::size_t count, double scale, std::size_t minimum = 1) {
  return std::max(minimum,
                  static_cast<std::size_t>(std::llround(static_cast<double>(count) * scale)));
}

struct Picture {
  std::string name;
  std::size_t data_url_length;
};

class TreeGenerator {
 public:
  TreeGenerator(const GeneratorOptions& options, fs::path root)
      : options_(options), root_(std::move(root)), rng_(options.seed), text_(rng_) {}

  void run() {
    write_text(
        root_ / "db-comment.txt",
        "1. Form 1\n2. Form 2\n3. Form 3\n4. Form 4\n5. Form 5\n6. Lower Sixth\n7. Upper Sixth\n");
    shared();
    for (const auto& plan : kProfiles) profile(plan);
  }

 private:
  // A picture file in `folder`, SVG mostly, PNG for a quarter; sizes as real diagrams and photos.
  Picture picture(const fs::path& folder, const std::string& stem) {
    std::string bytes, name;
    if (rng_.chance(0.25)) {
      bytes = make_png(rng_, static_cast<unsigned>(rng_.between(50, 130)),
                       static_cast<unsigned>(rng_.between(40, 90)));
      name = stem + ".png";
    } else {
      bytes = make_svg(rng_, text_, rng_.between(2000, 10000));
      name = stem + ".svg";
    }
    write_text(folder / name, bytes);
    const std::size_t prefix = name.ends_with(".png") ? 22 : 26;
    return {name, prefix + (bytes.size() + 2) / 3 * 4};
  }

  void shared() {
    const fs::path dir = root_ / "shared";
    std::string notices =
        "- id: \"1\"\n  text: " +
        yaml_quoted("Mock examinations begin on 2 March 2027. " + text_.sentence(8, 14)) +
        "\n  link: \"https://exams.example/mocks/2027\"\n"
        "- id: \"2\"\n  text: " +
        yaml_quoted(text_.sentence(10, 18)) + "\n  link: \"https://exams.example/news\"\n";
    write_text(dir / "notices.yaml", notices);

    std::string dictionary;
    std::set<std::string> words;
    while (words.size() < kDictionaryEntries) {
      std::string word = text_.term();
      if (rng_.chance(0.4)) word += " " + text_.word();
      if (!words.insert(word).second) continue;
      const auto& subject = kSubjects[rng_.below(std::size(kSubjects))];
      dictionary +=
          "- word: " + yaml_quoted(word) + "\n  meaning: " + yaml_quoted(text_.sentence(8, 30)) +
          "\n  subject: " + yaml_quoted(rng_.chance(0.05) ? "Philosophy" : subject.name) + "\n";
    }
    write_text(dir / "dictionary.yaml", dictionary);

    std::string tips;
    for (int i = 1; i <= 8; ++i) {
      tips += "- id: \"" + std::to_string(i) +
              "\"\n  content: " + yaml_quoted(text_.sentence(15, 35)) + "\n";
    }
    write_text(dir / "tips.yaml", tips);

    std::string faqs;
    for (int i = 1; i <= 5; ++i) {
      faqs += "- id: \"" + std::to_string(i) +
              "\"\n  question: " + yaml_quoted(text_.sentence(6, 12)) + "\n  answer: " +
              yaml_quoted("<p>" + text_.prose(200) + "</p>\n<ul><li>" + text_.sentence(4, 8) +
                          "</li><li>" + text_.sentence(4, 8) + "</li></ul>") +
              "\n  country: " + yaml_quoted(i % 2 ? "Valdoria" : "") + "\n";
    }
    write_text(dir / "faqs.yaml", faqs);

    std::string careers, professions;
    for (int i = 1; i <= 12; ++i) {
      const auto& subject = kSubjects[static_cast<std::size_t>(i) % std::size(kSubjects)];
      careers += "- id: \"" + std::to_string(i) + "\"\n  subject: " + yaml_quoted(subject.name) +
                 "\n  career: " + yaml_quoted(text_.title(2) + ", " + text_.title(2)) +
                 "\n  institution: " + yaml_quoted("University of " + text_.term()) +
                 "\n  edu_system: \"1\"\n  country: " + (i % 3 ? yaml_quoted("Valdoria") : "null") +
                 "\n";
      professions +=
          "- id: \"" + std::to_string(i) + "\"\n  name: " + yaml_quoted(text_.title(2)) +
          "\n  description: " + yaml_quoted(text_.sentence(10, 25)) +
          "\n  institution: " + yaml_quoted(std::to_string(i) + ", " + std::to_string(i + 12)) +
          "\n  institutions:\n    - name: " + yaml_quoted("Institute of " + text_.term()) +
          "\n      town: " + yaml_quoted(text_.term()) + "\n      contacts: \"+388 655 0" +
          std::to_string(10 + i) + " 000\"\n      programmes: " + yaml_quoted(text_.title(3)) +
          "\n    - " + yaml_quoted(text_.term() + " Training College") + "\n";
    }
    write_text(dir / "careers.yaml", careers);
    write_text(dir / "professions.yaml", professions);

    write_text(dir / "partners.yaml",
               "- id: \"1\"\n  name: \"Kolo Books\"\n  category: \"\"\n  text: " +
                   yaml_quoted("<p>" + text_.prose(300) + "</p>") +
                   "\n  lang: en-US\n  number: \"+388 655 123 456\"\n  img: partner.1.jpg\n"
                   "  website: \"https://kolo.example/\"\n  location: \"Port Aldren\"\n"
                   "- id: \"2\"\n  name: \"Librairie \xC3\x89toile\"\n  category: \"\"\n  text: " +
                   yaml_quoted("<p>" + text_.prose(300, true) + "</p>") +
                   "\n  lang: fr-FR\n  number: \"655 987 654\"\n"
                   "  website: \"https://etoile.example/\"\n  location: \"Mirevale\"\n");
    picture(dir / "images", "shared.logo");
  }

  void profile(const ProfilePlan& plan) {
    const fs::path dir = root_ / (std::string("f") + plan.key);
    std::string yaml = std::string("_key: \"") + plan.key +
                       "\"\nsubject_fields: " + (plan.short_records ? "short" : "full") +
                       "\nuser:\n  _key: \"" + plan.key + "\"\n  name: " + yaml_quoted(plan.name) +
                       "\n  email: \"\"\n  number: \"\"\n  class: \"" + plan.user_class +
                       "\"\n  subjects: [";
    // The class's subjects and one identifier without a subject record, as in the shipped data.
    for (std::size_t s = 0; s < plan.subjects; ++s)
      yaml += std::string("\"") + kSubjects[s].id + "\", ";
    yaml += "\"26\"]\n  class_memo: \"1765843200\"\n  class_public: " + yaml_quoted(plan.name) +
            "\n  gender: \"0\"\n  gender_public: \"Mixed\"\n  system: \"1\"\n"
            "  system_public: \"General Education (English)\"\n  max: \"50\"\n"
            "  country_name: \"Valdoria\"\n  zip: \"+388\"\n  start: \"6\"\n  digits: \"9\"\n"
            "  currency: \"Valdorian francs\"\n"
            "  pub_name: \"Amara, Boris, Chidera, Delphine, Emeka\"\n"
            "  pub_shop: \"Kolo Mart, Sunrise Provisions, Bright Star Stores\"\n"
            "  pub_city: \"Port Aldren\"\n  pub_town: \"Mirevale, Tessford, Ombrin\"\n"
            "  pub_region: \"North Vale, Coastal Reach, Highmoor\"\n  amount: \"2500\"\n"
            "  contact: \"655010203\"\nsubjects:\n";
    for (std::size_t s = 0; s < plan.subjects; ++s)
      yaml += std::string("  - ") + kSubjects[s].stem + "\n";
    write_text(dir / "profile.yaml", yaml);

    // Pictures: three in four illustrate questions, the rest notes.
    const std::size_t total_pictures = scaled(plan.pictures, options_.scale, 3);
    const std::size_t note_pictures = plan.notes ? total_pictures / 4 : 0;
    std::vector<std::vector<Picture>> question_pictures(plan.subjects), note_pics(plan.subjects);
    for (std::size_t i = 0; i < total_pictures; ++i) {
      const std::size_t s = i % plan.subjects;
      const std::string stem = std::string(kSubjects[s].stem) + ".f" + plan.key;
      if (i < note_pictures) {
        note_pics[s].push_back(picture(dir / "images", stem + ".n" + std::to_string(i)));
      } else {
        question_pictures[s].push_back(picture(dir / "images", stem + ".q" + std::to_string(i)));
      }
    }
    const std::size_t notes = scaled(plan.notes, options_.scale, plan.notes ? 1 : 0);
    const std::size_t videos = scaled(plan.videos, options_.scale, plan.videos ? 1 : 0);
    for (std::size_t s = 0; s < plan.subjects; ++s) {
      const std::size_t questions = scaled(
          s == 0 ? plan.first_subject_questions : plan.other_subject_questions, options_.scale, 4);
      const std::size_t subject_notes = notes / plan.subjects + (s < notes % plan.subjects ? 1 : 0);
      const std::size_t subject_videos =
          videos / plan.subjects + (s < videos % plan.subjects ? 1 : 0);
      subject(dir, plan, kSubjects[s], questions, question_pictures[s], note_pics[s], subject_notes,
              subject_videos, s == 0);
    }
  }

  void subject(const fs::path& dir, const ProfilePlan& plan, const SubjectPlan& subject,
               std::size_t question_count, const std::vector<Picture>& question_pictures,
               const std::vector<Picture>& note_pictures, std::size_t note_count,
               std::size_t video_count, bool first) {
    const bool fr = subject.french;
    std::string yaml = std::string("id: \"") + subject.id +
                       "\"\nname: " + yaml_quoted(subject.name) + "\nusername: \"" + subject.stem +
                       "_admin\"\nsubject_forum: \"\"\n"
                       "admin_contact: \"6770" +
                       subject.id + "0" + subject.id + "\"\nlang: " + (fr ? "fr-FR" : "en-US") +
                       "\n";

    const std::size_t topic_count = rng_.between(6, 12);
    std::vector<std::string> topic_ids;
    yaml += "topics:\n";
    for (std::size_t t = 1; t <= topic_count; ++t) {
      topic_ids.push_back(std::string(subject.id) + (t < 10 ? "0" : "") + std::to_string(t));
      std::string name = text_.title(rng_.between(1, 3));
      if (rng_.chance(0.4)) name += ": " + text_.title(rng_.between(2, 4));
      yaml += "  - id: \"" + topic_ids.back() + "\"\n    name: " + yaml_quoted(name) + "\n";
    }
    std::vector<std::string> categories;
    for (int year = 2015; year <= 2022; ++year) {
      categories.push_back("GCE June " + std::to_string(year) + " Paper " +
                           std::to_string(1 + year % 2));
    }

    // Each question picture illustrates one to three questions.
    std::vector<std::string> question_img(question_count);
    for (const auto& pic : question_pictures) {
      for (std::size_t k = 0, n = rng_.between(1, 3); k < n; ++k)
        question_img[rng_.below(question_count)] = pic.name;
    }
    static const char* const kPlaceholders[] = {"_name_", "_town_", "_shop_", "_currency_"};
    yaml += "questions:\n";
    for (std::size_t q = 0; q < question_count; ++q) {
      yaml += "  - id: \"" + std::to_string(q + 1) + "\"\n";
      const std::size_t topics = rng_.chance(0.05) ? 0 : rng_.between(1, 2);
      if (topics > 0) {
        yaml += "    topics: [\"" + topic_ids[rng_.below(topic_ids.size())] + "\"";
        if (topics == 2) {
          const auto& other = topic_ids[rng_.below(topic_ids.size())];
          if (yaml.find(other, yaml.size() - 20) == std::string::npos)
            yaml += ", \"" + other + "\"";
        }
        yaml += "]\n";
      }
      if (rng_.chance(0.4)) yaml += "    category: " + yaml_quoted(rng_.pick(categories)) + "\n";
      if (rng_.chance(0.1))
        yaml += "    class: [\"4\", \"" + std::string(plan.user_class) + "\"]\n";
      if (!question_img[q].empty()) yaml += "    img: " + question_img[q] + "\n";
      std::string stem = "<p>" + text_.sentence(10, 30, fr);
      if (rng_.chance(0.05))
        stem += std::string(" ") + kPlaceholders[rng_.below(4)] + " " + text_.word() + ".";
      if (rng_.chance(0.1)) stem += " H<sub>2</sub>O x<sup>2</sup>";
      stem += "</p>";
      yaml += "    question: " + yaml_quoted(stem) + "\n";
      const std::size_t choices = rng_.chance(0.1) ? 3 : rng_.chance(0.02) ? 2 : 4;
      std::set<std::string> used;
      for (std::size_t c = 0; c < choices; ++c) {
        std::string choice = text_.sentence(1, 6, fr);
        choice.pop_back();  // no full stop on a choice
        while (!used.insert(choice).second) choice += " " + text_.term();
        yaml +=
            std::string("    ") + static_cast<char>('a' + c) + ": " + yaml_quoted(choice) + "\n";
      }
      if (rng_.chance(0.65))
        yaml += "    explanation: " +
                yaml_quoted("<p>" + text_.prose(rng_.between(40, 220), fr) + "</p>") + "\n";
    }

    if (note_count > 0) {
      yaml += "notes:\n";
      for (std::size_t n = 0; n < note_count; ++n) {
        const std::size_t length = first && n == 0 ? plan.longest_note : rng_.between(1000, 30000);
        const std::string file =
            std::string("notes/") + subject.stem + "/" + std::to_string(n + 1) + ".html";
        write_text(dir / file, note_html(scaled(length, options_.scale, 1000), note_pictures, fr));
        yaml += "  - id: \"" + std::to_string(n + 1) +
                "\"\n    topic: " + yaml_quoted(text_.title(3)) + "\n    file: " + file + "\n";
        if (!note_pictures.empty() && rng_.chance(0.5))
          yaml += "    img: " + rng_.pick(note_pictures).name + "\n";
      }
    }
    if (video_count > 0) {
      static constexpr char kIdChars[] =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
      yaml += "videos:\n";
      for (std::size_t v = 0; v < video_count; ++v) {
        std::string link;
        for (int i = 0; i < 11; ++i) link += kIdChars[rng_.below(64)];
        yaml += "  - id: \"" + std::to_string(v + 1) +
                "\"\n    title: " + yaml_quoted(text_.title(3)) +
                "\n    topic: " + yaml_quoted(text_.title(2)) + "\n    link: \"" + link + "\"\n";
      }
    }
    write_text(dir / "subjects" / (std::string(subject.stem) + ".yaml"), yaml);
  }

  // A lesson of about `length` characters once its pictures are inlined: headings, paragraphs,
  // lists, a worked example and pictures.
  std::string note_html(std::size_t length, const std::vector<Picture>& pictures, bool fr) {
    std::string html = "<h2>" + text_.title(3) + "</h2>\r\n";
    std::size_t inlined = 0;
    while (html.size() + inlined < length) {
      switch (rng_.below(5)) {
        case 0:
          html += "<ul>";
          for (std::size_t i = 0, n = rng_.between(3, 6); i < n; ++i)
            html += "<li>" + text_.sentence(4, 12, fr) + "</li>";
          html += "</ul>\r\n";
          break;
        case 1:
          html += "<h3>Worked example</h3>\r\n<p><b>" + text_.sentence(8, 16, fr) +
                  "</b></p>\r\n<p>" + text_.prose(300, fr) + "</p>\r\n";
          break;
        case 2:
          if (!pictures.empty() && html.size() + inlined + 30000 < length) {
            const Picture& pic = rng_.pick(pictures);
            html += "<p><img src=\"@" + pic.name + "\" alt=\"" + text_.word() + "\"></p>\r\n";
            inlined += pic.data_url_length;
            break;
          }
          [[fallthrough]];
        default:
          html += "<p>" + text_.prose(rng_.between(200, 900), fr) + "</p>\r\n";
      }
    }
    return html;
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
