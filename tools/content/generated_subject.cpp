#include "generated_subject.h"

#include <algorithm>
#include <set>

namespace qeta::content {
namespace {

// Each random draw is its own statement: the order in which C++ evaluates the operands of `+` is
// unspecified, and the seed must give the same bytes with every compiler.

class SubjectWriter {
 public:
  SubjectWriter(const SubjectPlan& subject, const SubjectVolumes& volumes, Rng& rng,
                TextMaker& text)
      : subject_(subject), volumes_(volumes), rng_(rng), text_(text), fr_(subject.french) {}

  std::string header() const {
    const std::string id = subject_.id;
    return "id: " + yaml_quoted(id) + "\nname: " + yaml_quoted(subject_.name) +
           "\nusername: " + yaml_quoted(std::string(subject_.stem) + "_admin") +
           "\nsubject_forum: \"\"\nadmin_contact: " + yaml_quoted("6770" + id + "0" + id) +
           "\nlang: " + (fr_ ? "fr-FR" : "en-US") + "\n";
  }

  // Six to twelve topics, some named "Title: Subtitle".
  std::string topics() {
    YamlRecords yaml(2);
    const std::size_t count = rng_.between(6, 12);
    for (std::size_t t = 1; t <= count; ++t) {
      topic_ids_.push_back(std::string(subject_.id) + (t < 10 ? "0" : "") + std::to_string(t));
      std::string name = text_.title(rng_.between(1, 3));
      if (rng_.chance(0.4)) {
        const std::size_t words = rng_.between(2, 4);
        name += ": " + text_.title(words);
      }
      yaml.start();
      yaml.text("id", topic_ids_.back());
      yaml.text("name", name);
    }
    return "topics:\n" + yaml.str();
  }

  std::string questions(const std::vector<GeneratedPicture>& pictures) {
    const std::size_t count = volumes_.questions;
    std::vector<std::string> picture_of(count);
    for (const auto& picture : pictures) {
      for (std::size_t k = 0, uses = rng_.between(1, 3); k < uses; ++k) {
        picture_of[rng_.below(count)] = picture.name;
      }
    }
    std::vector<std::string> categories;
    for (int year = 2015; year <= 2022; ++year) {
      categories.push_back("GCE June " + std::to_string(year) + " Paper " +
                           std::to_string(1 + year % 2));
    }
    YamlRecords yaml(2);
    for (std::size_t q = 0; q < count; ++q) {
      yaml.start();
      yaml.text("id", std::to_string(q + 1));
      if (!rng_.chance(0.05)) yaml.plain("topics", topic_list());
      if (rng_.chance(0.4)) yaml.text("category", rng_.pick(categories));
      if (rng_.chance(0.1)) yaml.plain("class", "[\"4\", \"" + volumes_.user_class + "\"]");
      if (!picture_of[q].empty()) yaml.plain("img", picture_of[q]);
      yaml.text("question", stem());
      const std::size_t choices = rng_.chance(0.1) ? 3 : rng_.chance(0.02) ? 2 : 4;
      std::set<std::string> used;
      for (std::size_t c = 0; c < choices; ++c) {
        std::string choice = text_.sentence(1, 6, fr_);
        choice.pop_back();  // no full stop on a choice
        while (!used.insert(choice).second) choice += " " + text_.term();
        yaml.text(std::string(1, static_cast<char>('a' + c)), choice);
      }
      if (rng_.chance(0.65)) {
        const std::size_t length = rng_.between(40, 220);
        yaml.text("explanation", "<p>" + text_.prose(length, fr_) + "</p>");
      }
    }
    return "questions:\n" + yaml.str();
  }

  std::string notes(const std::filesystem::path& profile_folder,
                    const std::vector<GeneratedPicture>& pictures) {
    if (volumes_.notes == 0) return {};
    YamlRecords yaml(2);
    for (std::size_t n = 0; n < volumes_.notes; ++n) {
      std::size_t length = n == 0 ? volumes_.first_note_length : 0;
      if (length == 0) length = rng_.between(1000, 30000);
      length = std::max<std::size_t>(
          1000, static_cast<std::size_t>(static_cast<double>(length) * volumes_.scale));
      const std::string file =
          std::string("notes/") + subject_.stem + "/" + std::to_string(n + 1) + ".html";
      write_text(profile_folder / file, note_html(length, pictures));
      yaml.start();
      yaml.text("id", std::to_string(n + 1));
      yaml.text("topic", text_.title(3));
      yaml.plain("file", file);
      if (!pictures.empty() && rng_.chance(0.5)) yaml.plain("img", rng_.pick(pictures).name);
    }
    return "notes:\n" + yaml.str();
  }

  std::string videos() {
    if (volumes_.videos == 0) return {};
    static constexpr char kIdChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    YamlRecords yaml(2);
    for (std::size_t v = 0; v < volumes_.videos; ++v) {
      std::string link;
      for (int i = 0; i < 11; ++i) link += kIdChars[rng_.below(64)];
      yaml.start();
      yaml.text("id", std::to_string(v + 1));
      yaml.text("title", text_.title(3));
      yaml.text("topic", text_.title(2));
      yaml.text("link", link);
    }
    return "videos:\n" + yaml.str();
  }

 private:
  std::string topic_list() {
    const std::string first = topic_ids_[rng_.below(topic_ids_.size())];
    std::string list = "[\"" + first + "\"";
    if (rng_.chance(0.5)) {
      const std::string second = topic_ids_[rng_.below(topic_ids_.size())];
      if (second != first) list += ", \"" + second + "\"";
    }
    return list + "]";
  }

  std::string stem() {
    static const char* const kPlaceholders[] = {"_name_", "_town_", "_shop_", "_currency_"};
    std::string stem = "<p>" + text_.sentence(10, 30, fr_);
    if (rng_.chance(0.05)) {
      stem += std::string(" ") + kPlaceholders[rng_.below(4)] + " ";
      stem += text_.word() + ".";
    }
    if (rng_.chance(0.1)) stem += " H<sub>2</sub>O x<sup>2</sup>";
    return stem + "</p>";
  }

  // A lesson of about `length` characters once its pictures are inlined: headings, paragraphs,
  // lists, worked examples and pictures.
  std::string note_html(std::size_t length, const std::vector<GeneratedPicture>& pictures) {
    std::string html = "<h2>" + text_.title(3) + "</h2>\r\n";
    std::size_t inlined = 0;
    // Every lesson opens with a heading and a list of its key points, as real notes do.
    for (std::size_t block = 0; html.size() + inlined < length; ++block) {
      switch (block == 0 ? 0 : rng_.below(5)) {
        case 0:
          html += "<ul>";
          for (std::size_t i = 0, n = rng_.between(3, 6); i < n; ++i) {
            html += "<li>" + text_.sentence(4, 12, fr_) + "</li>";
          }
          html += "</ul>\r\n";
          break;
        case 1:
          html += "<h3>Worked example</h3>\r\n<p><b>" + text_.sentence(8, 16, fr_) + "</b></p>\r\n";
          html += "<p>" + text_.prose(300, fr_) + "</p>\r\n";
          break;
        case 2:
          if (!pictures.empty() && html.size() + inlined + 30000 < length) {
            const GeneratedPicture& picture = rng_.pick(pictures);
            html += "<p><img src=\"@" + picture.name + "\" alt=\"" + text_.word() + "\"></p>\r\n";
            inlined += picture.data_url_length;
            break;
          }
          [[fallthrough]];
        default: {
          const std::size_t paragraph = rng_.between(200, 900);
          html += "<p>" + text_.prose(paragraph, fr_) + "</p>\r\n";
        }
      }
    }
    return html;
  }

  const SubjectPlan& subject_;
  const SubjectVolumes& volumes_;
  Rng& rng_;
  TextMaker& text_;
  const bool fr_;
  std::vector<std::string> topic_ids_;
};

}  // namespace

void write_generated_subject(const std::filesystem::path& profile_folder,
                             const SubjectPlan& subject, const SubjectVolumes& volumes,
                             const std::vector<GeneratedPicture>& question_pictures,
                             const std::vector<GeneratedPicture>& note_pictures, Rng& rng,
                             TextMaker& text) {
  SubjectWriter writer(subject, volumes, rng, text);
  std::string yaml = writer.header();
  yaml += writer.topics();
  yaml += writer.questions(question_pictures);
  yaml += writer.notes(profile_folder, note_pictures);
  yaml += writer.videos();
  write_text(profile_folder / "subjects" / (std::string(subject.stem) + ".yaml"), yaml);
}

}  // namespace qeta::content
