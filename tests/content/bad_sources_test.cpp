// Each bad source fails the build with a message naming the file, the record and the field, and
// writes nothing: the previous database stays as it was and no temporary file is left behind.
// Every case is the good fixture tree with one edit.
#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"

namespace qeta::content::testing {
namespace {

constexpr const char* kDelete =
    "\x01"
    "delete";
constexpr const char* kFolder =
    "\x01"
    "folder";
constexpr const char* kRename =
    "\x01"
    "rename";

struct Edit {
  const char* file;     // relative to the content folder
  const char* find;     // replaced once; empty: `replace` is the whole new file
  const char* replace;  // kDelete: remove the file; kFolder: an empty folder in its place;
                        // kRename: move it to the path in `find`
};

struct BadSource {
  const char* name;
  Edit edit;
  const char* message;  // one whole line of the error output; a trailing "*" matches a prefix
};

const BadSource kBadSources[] = {
    {"missing_answer_a",
     {"f5/subjects/sciences.yaml", "    a: \"km/h\"\n", ""},
     "content/f5/subjects/sciences.yaml: question \"1\": field \"a\": required"},
    {"null_choice_b",
     {"f5/subjects/sciences.yaml", "    b: \"kg\"", "    b: ~"},
     "content/f5/subjects/sciences.yaml: question \"1\": field \"b\": required"},
    {"empty_choice_c",
     {"f5/subjects/sciences.yaml", "    c: \"N\"", "    c: \"\""},
     "content/f5/subjects/sciences.yaml: question \"1\": field \"c\": must not be empty"},
    {"repeated_choice",
     {"f3/subjects/maths.yaml", "    d: \"153\"", "    d: \"300\""},
     "content/f3/subjects/maths.yaml: question \"2\": field \"d\": repeats choice \"b\""},
    {"unquoted_number_id",
     {"f3/subjects/maths.yaml", "  - id: \"2\"", "  - id: 2"},
     "content/f3/subjects/maths.yaml: question \"2\": field \"id\": a number where a string is "
     "required: quote it (\"2\")"},
    {"unquoted_number_answer",
     {"f3/subjects/maths.yaml", "    a: \"450\"", "    a: 450"},
     "content/f3/subjects/maths.yaml: question \"2\": field \"a\": a number where a string is "
     "required: quote it (\"450\")"},
    {"unknown_field",
     {"f3/subjects/maths.yaml", "    explanation:", "    explanaton:"},
     "content/f3/subjects/maths.yaml: question \"2\": field \"explanaton\": unknown field"},
    {"subject_lang",
     {"f5/subjects/francais.yaml", "lang: fr-FR\ntopics", "lang: fr-CA\ntopics"},
     "content/f5/subjects/francais.yaml: field \"lang\": must be \"en-US\" or \"fr-FR\", not "
     "\"fr-CA\""},
    {"question_lang",
     {"f5/subjects/francais.yaml", "    lang: en-US", "    lang: English"},
     "content/f5/subjects/francais.yaml: question \"2\": field \"lang\": must be \"en-US\" or "
     "\"fr-FR\", not \"English\""},
    {"duplicate_question_id",
     {"f5/subjects/sciences.yaml", "  - id: \"12\"", "  - id: \"1\""},
     "content/f5/subjects/sciences.yaml: question \"1\": field \"id\": \"1\" is used twice in this "
     "file"},
    {"duplicate_topic_id",
     {"f5/subjects/sciences.yaml", "  - id: \"1102\"", "  - id: \"1101\""},
     "content/f5/subjects/sciences.yaml: topic \"1101\": field \"id\": \"1101\" is used twice in "
     "this file"},
    {"duplicate_note_id",
     {"f5/subjects/sciences.yaml", "  - id: \"2\"\n    topic", "  - id: \"1\"\n    topic"},
     "content/f5/subjects/sciences.yaml: note \"1\": field \"id\": \"1\" is used twice in this "
     "file"},
    {"unknown_topic",
     {"f3/subjects/maths.yaml", "topics: [\"1201\"]", "topics: [\"1299\"]"},
     "content/f3/subjects/maths.yaml: question \"1\": field \"topics\": no topic \"1299\" in this "
     "file's topics"},
    {"question_picture_missing",
     {"f5/subjects/sciences.yaml", "img: sci.cell.svg", "img: sci.gone.svg"},
     "content/f5/subjects/sciences.yaml: question \"12\": field \"img\": no picture named "
     "\"sci.gone.svg\" in images/ or shared/images/"},
    {"note_inline_picture_missing",
     {"f5/notes/sciences/02-speed.html", "@shared.logo.svg", "@gone.svg"},
     "content/f5/subjects/sciences.yaml: note \"2\": field \"file\": "
     "content/f5/notes/sciences/02-speed.html: no picture named \"gone.svg\" for "
     "src=\"@gone.svg\""},
    {"note_file_missing",
     {"f5/notes/sciences/01-cell.html", "", kDelete},
     "content/f5/subjects/sciences.yaml: note \"1\": field \"file\": no note file "
     "content/f5/notes/sciences/01-cell.html"},
    {"note_not_utf8",
     {"f5/notes/francais/01-present.html", "", "<p>caf\xE9</p>"},
     "content/f5/subjects/francais.yaml: note \"1\": field \"file\": "
     "content/f5/notes/francais/01-present.html is not valid UTF-8"},
    {"video_link_length",
     {"f5/subjects/sciences.yaml", "aBcDeFgHiJk", "aBcDeFgHiJ"},
     "content/f5/subjects/sciences.yaml: video \"1\": field \"link\": must be an 11-character "
     "video "
     "identifier, not \"aBcDeFgHiJ\""},
    {"admin_contact_not_digits",
     {"f3/subjects/maths.yaml", "\"677121212\"", "\"677-121212\""},
     "content/f3/subjects/maths.yaml: field \"admin_contact\": must be digits, not \"677-121212\""},
    {"duplicate_subject_id",
     {"f5/subjects/empty.yaml", "id: \"13\"", "id: \"11\""},
     "content/f5/subjects/empty.yaml: field \"id\": \"11\" is already the id of "
     "content/f5/subjects/sciences.yaml"},
    {"duplicate_subject_name",
     {"f5/subjects/empty.yaml", "\"Physical Education\"", "\"Sciences\""},
     "content/f5/subjects/empty.yaml: field \"name\": \"Sciences\" is already the name of "
     "content/f5/subjects/sciences.yaml"},
    {"subject_without_file",
     {"f5/profile.yaml", "  - empty\n", "  - empty\n  - biology\n"},
     "content/f5/profile.yaml: field \"subjects[3]\": no subject file "
     "content/f5/subjects/biology.yaml"},
    {"subject_stem_with_folder",
     {"f5/profile.yaml", "  - empty\n", "  - empty\n  - ../f3/subjects/maths\n"},
     "content/f5/profile.yaml: field \"subjects[3]\": \"../f3/subjects/maths\" must be a file name "
     "without folders or extension"},
    {"note_file_outside_profile",
     {"f5/subjects/sciences.yaml", "file: notes/sciences/02-speed.html",
      "file: ../f3/profile.yaml"},
     "content/f5/subjects/sciences.yaml: note \"2\": field \"file\": \"../f3/profile.yaml\" must "
     "be a "
     "path inside content/f5"},
    {"subject_file_not_listed",
     {"f5/profile.yaml", "  - empty\n", ""},
     "content/f5/subjects/empty.yaml: not listed in content/f5/profile.yaml subjects"},
    {"zip_form",
     {"f5/profile.yaml", "zip: \"+388\"", "zip: \"388\""},
     "content/f5/profile.yaml: user: field \"zip\": must be a plus sign and 1 to 4 digits, not "
     "\"388\""},
    {"user_field_missing",
     {"f3/profile.yaml", "  contact: \"655010203\"\n", ""},
     "content/f3/profile.yaml: user: field \"contact\": required"},
    {"user_subjects_not_digits",
     {"f3/profile.yaml", "[\"11\", \"12\", \"99\"]", "[\"11\", \"x\"]"},
     "content/f3/profile.yaml: user: field \"subjects[1]\": must be digits, not \"x\""},
    {"user_key_differs",
     {"f3/profile.yaml", "  _key: \"3\"", "  _key: \"4\""},
     "content/f3/profile.yaml: user: field \"_key\": must equal the profile's _key \"3\""},
    {"profile_key_differs_from_folder",
     {"f12/profile.yaml", "_key: \"12\"", "_key: \"13\""},
     "content/f12/profile.yaml: field \"_key\": \"13\" does not match the folder name f12"},
    {"yaml_syntax",
     {"f3/subjects/maths.yaml", "topics: [\"1201\"]", "topics: [\"1201\""},
     "content/f3/subjects/maths.yaml:*"},
    {"shared_file_missing",
     {"shared/tips.yaml", "", kDelete},
     "content/shared/tips.yaml: cannot read the file"},
    {"dictionary_meaning_missing",
     {"shared/dictionary.yaml", "  meaning: \"Taux de variation d'une fonction.\"\n", ""},
     "content/shared/dictionary.yaml: entry \"D\xC3\xA9riv\xC3\xA9"
     "e\": field \"meaning\": required"},
    {"picture_content_mismatch",
     {"f5/images/sci.dot.png", "", "<svg/>"},
     "content/f5/images/sci.dot.png: the file's content does not match its extension"},
    {"picture_unknown_type",
     {"f5/images/readme.txt", "", "pictures"},
     "content/f5/images/readme.txt: a picture must be .svg, .png, .jpg or .jpeg"},
    {"picture_name_twice",
     {"f5/images/shared.logo.svg", "", "<svg/>"},
     "content/shared/images/shared.logo.svg: picture name \"shared.logo.svg\" is already used by "
     "another picture"},
    {"no_start_profile",
     {"f5/profile.yaml", "", kDelete},
     "content/f5/profile.yaml: missing: the program starts on the profile f5"},
    {"start_profile_only_as_yml",
     {"f5/profile.yaml", "f5/profile.yml", kRename},
     "content/f5/profile.yml: the compiler reads .yaml files only: rename it to profile.yaml"},
    {"profile_key_zero",
     {"f12/profile.yaml", "_key: \"12\"", "_key: \"0\""},
     "content/f12/profile.yaml: field \"_key\": \"0\" is taken by the learner switcher's entry "
     "for adding a learner"},
    {"subject_name_with_slash",
     {"f5/subjects/empty.yaml", "\"Physical Education\"", "\"Physical/Education\""},
     "content/f5/subjects/empty.yaml: field \"name\": \"Physical/Education\" must not contain "
     "\"/\", \"?\" or \"#\": the name is part of the study pages' addresses"},
    {"subject_name_with_question_mark",
     {"f5/subjects/empty.yaml", "\"Physical Education\"", "\"Physical Education?\""},
     "content/f5/subjects/empty.yaml: field \"name\": \"Physical Education?\" must not contain "
     "\"/\", \"?\" or \"#\": the name is part of the study pages' addresses"},
    {"subject_name_with_hash",
     {"f5/subjects/empty.yaml", "\"Physical Education\"", "\"P.E. #1\""},
     "content/f5/subjects/empty.yaml: field \"name\": \"P.E. #1\" must not contain \"/\", "
     "\"?\" or \"#\": the name is part of the study pages' addresses"},
    {"subject_file_as_yml",
     {"f5/subjects/empty.yaml", "f5/subjects/empty.yml", kRename},
     "content/f5/subjects/empty.yml: the compiler reads .yaml files only: rename it to empty.yaml"},
    {"shared_file_as_yml",
     {"shared/tips.yaml", "shared/tips.YML", kRename},
     "content/shared/tips.YML: the compiler reads .yaml files only: rename it to tips.yaml"},
    {"subject_file_is_a_folder",
     {"f5/subjects/empty.yaml", "", kFolder},
     "content/f5/profile.yaml: field \"subjects[2]\": content/f5/subjects/empty.yaml is a folder "
     "where a subject file is expected"},
    {"folder_among_subject_files",
     {"f5/subjects/drafts", "", kFolder},
     "content/f5/subjects/drafts: is a folder; subjects/ holds one .yaml file per subject"},
    {"profile_file_is_a_folder",
     {"f3/profile.yaml", "", kFolder},
     "content/f3/profile.yaml: is a folder where a file is expected"},
    {"shared_file_is_a_folder",
     {"shared/faqs.yaml", "", kFolder},
     "content/shared/faqs.yaml: is a folder where a file is expected"},
    {"note_file_is_a_folder",
     {"f5/notes/sciences/01-cell.html", "", kFolder},
     "content/f5/subjects/sciences.yaml: note \"1\": field \"file\": "
     "content/f5/notes/sciences/01-cell.html is a folder where a note file is expected"},
    {"comment_closes_early",
     {"db-comment.txt", "", "1. Form */ 3\n"},
     "content/db-comment.txt: line 1: must be ASCII and must not contain \"*/\""},
};

void PrintTo(const BadSource& bad, std::ostream* os) {
  *os << bad.name;
}

void apply(const Edit& edit, const std::filesystem::path& root) {
  const auto path = root / edit.file;
  if (std::string_view(edit.replace) == kDelete) {
    ASSERT_TRUE(std::filesystem::remove(path)) << path;
  } else if (std::string_view(edit.replace) == kFolder) {
    std::filesystem::remove(path);
    ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
  } else if (std::string_view(edit.replace) == kRename) {
    std::filesystem::rename(path, root / edit.find);
  } else if (std::string_view(edit.find).empty()) {
    write_file(path, edit.replace);
  } else {
    std::string text = read_file(path);
    const auto at = text.find(edit.find);
    ASSERT_NE(at, std::string::npos) << "fixture lacks: " << edit.find;
    text.replace(at, std::string_view(edit.find).size(), edit.replace);
    write_file(path, text);
  }
}

bool has_line(const std::string& output, std::string_view expected) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (expected.ends_with('*') ? line.starts_with(expected.substr(0, expected.size() - 1))
                                : line == expected) {
      return true;
    }
  }
  return false;
}

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSourceTest, FailsWithItsMessageAndWritesNothing) {
  const BadSource& bad = GetParam();
  TempFolder scratch;
  const auto content = scratch.path() / "content";
  std::filesystem::copy(fixtures() / "good", content, std::filesystem::copy_options::recursive);
  apply(bad.edit, content);
  const auto out_folder = scratch.path() / "out";
  const auto out = out_folder / "db.js";
  write_file(out, "previous");

  const auto result = run_compiler(
      "compile --content '" + content.string() + "' --out '" + out.string() + "'", scratch.path());

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(has_line(result.stderr_text, bad.message))
      << "expected the line\n  " << bad.message << "\nin\n"
      << result.stderr_text;
  EXPECT_EQ(read_file(out), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_folder),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(BadSource, AbsentOutputStaysAbsent) {
  TempFolder scratch;
  const auto content = scratch.path() / "content";
  std::filesystem::copy(fixtures() / "good", content, std::filesystem::copy_options::recursive);
  apply({"f5/subjects/sciences.yaml", "    a: \"km/h\"\n", ""}, content);
  const auto out = scratch.path() / "gen" / "db.js";
  const auto result = run_compiler(
      "compile --content '" + content.string() + "' --out '" + out.string() + "'", scratch.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSourceTest, ::testing::ValuesIn(kBadSources),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qeta::content::testing
