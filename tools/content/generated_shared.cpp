#include "generated_shared.h"

#include <set>
#include <string>

#include "generator_files.h"
#include "generator_subjects.h"

namespace qeta::content {
namespace {

// Each random draw is its own statement: the order in which C++ evaluates the operands of `+` is
// unspecified, and the seed must give the same bytes with every compiler.

void notices(const std::filesystem::path& folder, TextMaker& text) {
  YamlRecords yaml;
  yaml.start();
  yaml.text("id", "1");
  yaml.text("text", "Mock examinations begin on 2 March 2027. " + text.sentence(8, 14));
  yaml.text("link", "https://exams.example/mocks/2027");
  yaml.start();
  yaml.text("id", "2");
  yaml.text("text", text.sentence(10, 18));
  yaml.text("link", "https://exams.example/news");
  write_text(folder / "notices.yaml", yaml.str());
}

void dictionary(const std::filesystem::path& folder, Rng& rng, TextMaker& text) {
  YamlRecords yaml;
  std::set<std::string> words;
  while (words.size() < kGeneratedDictionaryEntries) {
    std::string word = text.term();
    if (rng.chance(0.4)) word += " " + text.word();
    if (!words.insert(word).second) continue;
    const auto& subject = kGeneratedSubjects[rng.below(std::size(kGeneratedSubjects))];
    yaml.start();
    yaml.text("word", word);
    yaml.text("meaning", text.sentence(8, 30));
    // A few entries belong to a subject no class follows, as the reader must allow.
    yaml.text("subject", rng.chance(0.05) ? "Philosophy" : subject.name);
  }
  write_text(folder / "dictionary.yaml", yaml.str());
}

void tips_and_faqs(const std::filesystem::path& folder, TextMaker& text) {
  YamlRecords tips;
  for (int i = 1; i <= 8; ++i) {
    tips.start();
    tips.text("id", std::to_string(i));
    tips.text("content", text.sentence(15, 35));
  }
  write_text(folder / "tips.yaml", tips.str());

  YamlRecords faqs;
  for (int i = 1; i <= 5; ++i) {
    faqs.start();
    faqs.text("id", std::to_string(i));
    faqs.text("question", text.sentence(6, 12));
    std::string answer = "<p>" + text.prose(200) + "</p>\n<ul><li>";
    answer += text.sentence(4, 8) + "</li><li>";
    answer += text.sentence(4, 8) + "</li></ul>";
    faqs.text("answer", answer);
    faqs.text("country", i % 2 ? "Valdoria" : "");
  }
  write_text(folder / "faqs.yaml", faqs.str());
}

void careers_and_professions(const std::filesystem::path& folder, TextMaker& text) {
  YamlRecords careers, professions;
  for (int i = 1; i <= 12; ++i) {
    const auto& subject =
        kGeneratedSubjects[static_cast<std::size_t>(i) % std::size(kGeneratedSubjects)];
    careers.start();
    careers.text("id", std::to_string(i));
    careers.text("subject", subject.name);
    std::string career = text.title(2);
    career += ", " + text.title(2);
    careers.text("career", career);
    careers.text("institution", "University of " + text.term());
    careers.text("edu_system", "1");
    careers.plain("country", i % 3 ? "\"Valdoria\"" : "null");

    professions.start();
    professions.text("id", std::to_string(i));
    professions.text("name", text.title(2));
    professions.text("description", text.sentence(10, 25));
    professions.text("institution", std::to_string(i) + ", " + std::to_string(i + 12));
    YamlRecords institutions(4);
    institutions.start();
    institutions.text("name", "Institute of " + text.term());
    institutions.text("town", text.term());
    institutions.text("contacts", "+388 655 0" + std::to_string(10 + i) + " 000");
    institutions.text("programmes", text.title(3));
    institutions.entry(text.term() + " Training College");  // institutions may be plain names
    professions.list("institutions", institutions);
  }
  write_text(folder / "careers.yaml", careers.str());
  write_text(folder / "professions.yaml", professions.str());
}

void partners(const std::filesystem::path& folder, TextMaker& text) {
  YamlRecords yaml;
  yaml.start();
  yaml.text("id", "1");
  yaml.text("name", "Kolo Books");
  yaml.text("category", "");
  yaml.text("text", "<p>" + text.prose(300) + "</p>");
  yaml.plain("lang", "en-US");
  yaml.text("number", "+388 655 123 456");
  yaml.text("img", "partner.1.jpg");  // no picture of that name, as in the shipped data
  yaml.text("website", "https://kolo.example/");
  yaml.text("location", "Port Aldren");
  yaml.start();
  yaml.text("id", "2");
  yaml.text("name", "Librairie \xC3\x89toile");
  yaml.text("category", "");
  yaml.text("text", "<p>" + text.prose(300, true) + "</p>");
  yaml.plain("lang", "fr-FR");
  yaml.text("number", "655 987 654");
  yaml.text("website", "https://etoile.example/");
  yaml.text("location", "Mirevale");
  write_text(folder / "partners.yaml", yaml.str());
}

}  // namespace

void write_generated_shared(const std::filesystem::path& folder, Rng& rng, TextMaker& text) {
  notices(folder, text);
  dictionary(folder, rng, text);
  tips_and_faqs(folder, text);
  careers_and_professions(folder, text);
  partners(folder, text);
  write_picture(rng, text, folder / "images", "shared.logo");
}

}  // namespace qeta::content
