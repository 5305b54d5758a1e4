#include "subject_compiler.h"

#include <map>
#include <set>

#include "note_html.h"
#include "record_reader.h"
#include "table_names.h"
#include "utf8.h"

namespace qeta::content {
namespace {

constexpr std::size_t kMaxTopicsPerQuestion = 5;

Json or_null(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Reads a list of records under `field`; calls `read(node, index)` for each entry.
template <typename Read>
void for_each_entry(const RecordReader& file, std::string_view field, Read read) {
  if (!file.has(field)) return;
  const YAML::Node list = file.raw(field);
  if (!list.IsSequence()) {
    file.error(field, "must be a list");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) read(list[i], i);
}

// Names a record by its id when it has a readable one, else by its position.
std::string record_name(std::string_view kind, const YAML::Node& node, std::size_t index) {
  if (node.IsMap() && node["id"].IsScalar())
    return std::string(kind) + " \"" + node["id"].Scalar() + "\"";
  return std::string(kind) + " #" + std::to_string(index + 1);
}

// Checks an id's uniqueness within the file; reports a repeat.
void claim_id(std::set<std::string>& ids, const std::optional<std::string>& id,
              const RecordReader& record) {
  if (id && !ids.insert(*id).second)
    record.error("id", "\"" + *id + "\" is used twice in this file");
}

void check_picture(const RecordReader& record, const std::optional<std::string>& name,
                   const ProfileContext& profile) {
  if (name && !profile.pictures->has(*name)) {
    record.error("img", "no picture named \"" + *name + "\" in images/ or shared/images/");
  }
}

class SubjectCompiler {
 public:
  SubjectCompiler(const std::filesystem::path& file, const ProfileContext& profile,
                  Diagnostics& diag)
      : profile_(profile), diag_(diag), shown_(profile.tree->shown(file)) {}

  std::optional<CompiledSubject> compile(const YAML::Node& root) {
    const RecordReader file(
        root, {shown_, ""}, diag_,
        {"id", "name", "username", "subject_forum", "admin_contact", "lang", "topics", "questions",
         "notes", "videos", "structurals", "essays", "reviewed"});
    if (!file.is_mapping()) return std::nullopt;
    const auto id = file.digits("id", Need::kRequired);
    const auto name = file.nonempty("name", Need::kRequired);
    const auto username = file.text("username", Need::kRequired);
    const auto forum = file.text("subject_forum", Need::kOptional);
    const auto admin_contact = file.digits("admin_contact", Need::kRequired);
    const auto lang = file.lang("lang", Need::kRequired);
    // The name is a route parameter of the study pages (/notes/<name>/): these characters would
    // end the path segment there, and the page would open on another subject or none.
    if (name && name->find_first_of("/?#") != std::string::npos) {
      file.error("name", "\"" + *name + "\" must not contain \"/\", \"?\" or \"#\": the name " +
                             "is part of the study pages' addresses");
    }
    if (!id || !name) return std::nullopt;

    subject_.id = *id;
    subject_.name = *name;
    default_lang_ = lang.value_or("en-US");
    subject_.record = subject_record(*id, *name, username.value_or(""), forum.value_or(""),
                                     admin_contact.value_or(""));

    for_each_entry(file, "topics", [&](const YAML::Node& node, std::size_t i) { topic(node, i); });
    for_each_entry(file, "questions",
                   [&](const YAML::Node& node, std::size_t i) { question(node, i); });
    for_each_entry(file, "notes", [&](const YAML::Node& node, std::size_t i) { note(node, i); });
    for_each_entry(file, "videos", [&](const YAML::Node& node, std::size_t i) { video(node, i); });
    for_each_entry(file, "structurals",
                   [&](const YAML::Node& node, std::size_t i) { structural(node, i); });
    for_each_entry(file, "essays", [&](const YAML::Node& node, std::size_t i) { essay(node, i); });
    return std::move(subject_);
  }

 private:
  Json subject_record(const std::string& id, const std::string& name, const std::string& username,
                      const std::string& forum, const std::string& admin_contact) const {
    Json record;
    record["id"] = id;
    record["name"] = name;
    record["subject_forum"] = forum;
    record["username"] = username;
    if (!profile_.short_subject_records) {
      const std::string stem = "z_" + table_stem(name);
      record["subject_id"] = id;
      record["subject_name"] = name;
      record["class_topic"] = profile_.user_class;
      record["subject_topics"] = stem + "_topics_tbl";
      record["subject_mcqs"] = stem + "_mcqs_tbl";
      record["subject_notes"] = stem + "_notes_tbl";
      record["subject_structural"] = stem + "_structural_tbl";
      record["subject_essay"] = stem + "_essay_tbl";
      record["subject_videos"] = stem + "_videos_tbl";
    }
    record["category"] = "0";
    record["admin_contact"] = admin_contact;
    record["admin_email"] = nullptr;
    record["admin_portfolio"] = "";
    record["admin_pub"] = "0";
    return record;
  }

  Where where(std::string record) const { return {shown_, std::move(record)}; }

  void topic(const YAML::Node& node, std::size_t index) {
    const RecordReader record(node, where(record_name("topic", node, index)), diag_,
                              {"id", "name"});
    const auto id = record.digits("id", Need::kRequired);
    const auto name = record.nonempty("name", Need::kRequired);
    if (id && topics_.contains(*id)) {
      record.error("id", "\"" + *id + "\" is used twice in this file");
    } else if (id && name) {
      topics_.emplace(*id, *name);
    }
  }

  void question(const YAML::Node& node, std::size_t index) {
    const RecordReader record(node, where(record_name("question", node, index)), diag_,
                              {"id", "topics", "category", "class", "lang", "img", "question", "a",
                               "b", "c", "d", "explanation"});
    if (!record.is_mapping()) return;
    const auto id = record.digits("id", Need::kRequired);
    claim_id(question_ids_, id, record);
    const auto topic_ids = record.text_list("topics", Need::kOptional, true);
    const auto category = record.nonempty("category", Need::kOptional);
    const auto classes = record.text_list("class", Need::kOptional, true);
    const auto lang = record.lang("lang", Need::kOptional);
    const auto img = record.nonempty("img", Need::kOptional);
    check_picture(record, img, profile_);
    const auto stem = record.nonempty("question", Need::kRequired);
    const auto a = record.nonempty("a", Need::kRequired);
    const auto b = record.nonempty("b", Need::kRequired);
    const auto c = record.nonempty("c", Need::kOptional);
    const auto d = record.nonempty("d", Need::kOptional);
    const auto explanation = record.text("explanation", Need::kOptional);
    check_distinct_choices(record, {{"a", a}, {"b", b}, {"c", c}, {"d", d}});

    Json topic_arr = Json::array();
    std::string topic_text;
    if (topic_ids) {
      if (topic_ids->size() > kMaxTopicsPerQuestion) record.error("topics", "at most 5 topics");
      std::set<std::string> seen;
      for (const auto& topic_id : *topic_ids) {
        const auto found = topics_.find(topic_id);
        if (found == topics_.end()) {
          record.error("topics", "no topic \"" + topic_id + "\" in this file's topics");
        } else if (!seen.insert(topic_id).second) {
          record.error("topics", "topic \"" + topic_id + "\" is listed twice");
        } else {
          if (!topic_text.empty()) topic_text += ", ";
          topic_text += topic_id;
          topic_arr.push_back(Json{{"id", topic_id}, {"name", found->second}});
        }
      }
    }
    if (classes && classes->empty()) record.error("class", "must list at least one class");

    Json question;
    question["question_id"] = id.value_or("");
    question["category"] = or_null(category);
    question["topic"] = topic_text.empty() ? Json(nullptr) : Json(topic_text);
    question["class"] =
        Json(classes.value_or(std::vector<std::string>{profile_.user_class})).dump();
    question["_class"] = profile_.key;
    question["subject"] = Json::array({subject_.id, subject_.name});
    question["topic_arr"] = std::move(topic_arr);
    question["question"] = stem.value_or("");
    question["answers"] =
        Json{{"a", a.value_or("")}, {"b", b.value_or("")}, {"c", or_null(c)}, {"d", or_null(d)}};
    question["explanation"] = or_null(explanation);
    question["lang"] = lang.value_or(default_lang_);
    question["img"] = or_null(img);
    subject_.mcqs.push_back(std::move(question));
  }

  // Two equal choices make a question with no single right answer.
  static void check_distinct_choices(
      const RecordReader& record,
      std::initializer_list<std::pair<const char*, std::optional<std::string>>> choices) {
    std::map<std::string, std::string> seen;
    for (const auto& [key, value] : choices) {
      if (!value) continue;
      const auto [at, fresh] = seen.emplace(*value, key);
      if (!fresh) record.error(key, std::string("repeats choice \"") + at->second + "\"");
    }
  }

  void note(const YAML::Node& node, std::size_t index) {
    const RecordReader record(node, where(record_name("note", node, index)), diag_,
                              {"id", "topic", "file", "img", "lang"});
    if (!record.is_mapping()) return;
    const auto id = record.digits("id", Need::kRequired);
    claim_id(note_ids_, id, record);
    const auto topic = record.nonempty("topic", Need::kRequired);
    const auto file = record.nonempty("file", Need::kRequired);
    const auto img = record.nonempty("img", Need::kOptional);
    check_picture(record, img, profile_);
    const auto lang = record.lang("lang", Need::kOptional);
    std::string text;
    if (file) text = note_text(record, *file);

    Json note;
    note["id"] = id.value_or("");
    note["lang"] = lang.value_or(default_lang_);
    note["topic"] = topic.value_or("");
    note["subject"] = subject_.name;
    note["text"] = std::move(text);
    note["img"] = or_null(img);
    subject_.notes.push_back(std::move(note));
  }

  std::string note_text(const RecordReader& record, const std::string& relative) {
    const std::filesystem::path path = profile_.folder / relative;
    const std::filesystem::path normal = std::filesystem::path(relative).lexically_normal();
    if (normal.is_absolute() || normal.empty() || *normal.begin() == "..") {
      record.error("file", "\"" + relative + "\" must be a path inside " +
                               profile_.tree->shown(profile_.folder));
      return {};
    }
    auto html = read_bytes(path);
    if (!html) {
      record.error("file", is_folder(path)
                               ? profile_.tree->shown(path) + " is a folder where a note file is expected"
                               : "no note file " + profile_.tree->shown(path));
      return {};
    }
    if (html->starts_with("\xEF\xBB\xBF")) html->erase(0, 3);
    if (!is_valid_utf8(*html)) {
      record.error("file", profile_.tree->shown(path) + " is not valid UTF-8");
      return {};
    }
    if (html->find_first_not_of(" \t\r\n") == std::string::npos) {
      record.error("file", profile_.tree->shown(path) + " is empty");
      return {};
    }
    bool resolved = true;
    for (const auto& name : picture_references(*html)) {
      if (!profile_.pictures->has(name)) {
        record.error("file", profile_.tree->shown(path) + ": no picture named \"" + name +
                                 "\" for src=\"@" + name + "\"");
        resolved = false;
      }
    }
    return resolved ? inline_pictures(*html, *profile_.pictures) : std::string{};
  }

  void video(const YAML::Node& node, std::size_t index) {
    static const std::regex kVideoId("[A-Za-z0-9_-]{11}");
    const RecordReader record(node, where(record_name("video", node, index)), diag_,
                              {"id", "title", "topic", "link"});
    if (!record.is_mapping()) return;
    const auto id = record.digits("id", Need::kRequired);
    claim_id(video_ids_, id, record);
    Json video;
    video["id"] = id.value_or("");
    video["title"] = record.nonempty("title", Need::kRequired).value_or("");
    video["topic"] = record.text("topic", Need::kRequired).value_or("");
    video["link"] =
        record.matching("link", Need::kRequired, kVideoId, "an 11-character video identifier")
            .value_or("");
    subject_.videos.push_back(std::move(video));
  }

  void structural(const YAML::Node& node, std::size_t index) {
    const RecordReader record(node, where(record_name("structural", node, index)), diag_,
                              {"id", "content", "response"});
    if (!record.is_mapping()) return;
    const auto id = record.digits("id", Need::kRequired);
    claim_id(structural_ids_, id, record);
    Json structural;
    structural["id"] = id.value_or("");
    structural["content"] = record.nonempty("content", Need::kRequired).value_or("");
    structural["response"] = record.nonempty("response", Need::kRequired).value_or("");
    subject_.structurals.push_back(std::move(structural));
  }

  void essay(const YAML::Node& node, std::size_t index) {
    const RecordReader record(node, where("essay #" + std::to_string(index + 1)), diag_,
                              {"content", "response"});
    if (!record.is_mapping()) return;
    Json essay;
    essay["content"] = record.nonempty("content", Need::kRequired).value_or("");
    essay["response"] = record.nonempty("response", Need::kRequired).value_or("");
    subject_.essays.push_back(std::move(essay));
  }

  const ProfileContext& profile_;
  Diagnostics& diag_;
  const std::string shown_;
  std::string default_lang_;
  CompiledSubject subject_;
  std::map<std::string, std::string> topics_;
  std::set<std::string> question_ids_, note_ids_, video_ids_, structural_ids_;
};

}  // namespace

std::optional<CompiledSubject> compile_subject(const std::filesystem::path& file,
                                               const ProfileContext& profile, Diagnostics& diag) {
  const auto root = load_yaml(file, profile.tree->shown(file), diag);
  if (!root) return std::nullopt;
  return SubjectCompiler(file, profile, diag).compile(*root);
}

}  // namespace qeta::content
