#include "profile_compiler.h"

#include <map>
#include <regex>
#include <set>
#include <vector>

#include "picture_table.h"
#include "record_reader.h"
#include "subject_compiler.h"

namespace qeta::content {
namespace {

enum class Form { kText, kDigits, kDigitsOrEmpty, kEmail, kZip, kDigitList };

struct UserField {
  const char* name;
  Form form;
};

// The learner profile's fields in stored order.
constexpr UserField kUserFields[] = {
    {"_key", Form::kDigits},          {"name", Form::kText},         {"email", Form::kEmail},
    {"number", Form::kDigitsOrEmpty}, {"class", Form::kDigits},      {"subjects", Form::kDigitList},
    {"class_memo", Form::kDigits},    {"class_public", Form::kText}, {"gender", Form::kDigits},
    {"gender_public", Form::kText},   {"system", Form::kDigits},     {"system_public", Form::kText},
    {"max", Form::kDigits},           {"country_name", Form::kText}, {"zip", Form::kZip},
    {"start", Form::kDigits},         {"digits", Form::kDigits},     {"currency", Form::kText},
    {"pub_name", Form::kText},        {"pub_shop", Form::kText},     {"pub_city", Form::kText},
    {"pub_town", Form::kText},        {"pub_region", Form::kText},   {"amount", Form::kDigits},
    {"contact", Form::kDigits},
};

// Reads `user`; `_key` may be left out and is then the profile's.
Json read_user(const YAML::Node& node, const Where& file, const std::string& key,
               Diagnostics& diag) {
  static const std::regex kZip(R"(\+[0-9]{1,4})");
  static const std::regex kEmail(R"([^@\s]+@[^@\s]+)");
  const RecordReader user(
      node, {file.file, "user"}, diag,
      {"_key",     "name",          "email",        "number",       "class",
       "subjects", "class_memo",    "class_public", "gender",       "gender_public",
       "system",   "system_public", "max",          "country_name", "zip",
       "start",    "digits",        "currency",     "pub_name",     "pub_shop",
       "pub_city", "pub_town",      "pub_region",   "amount",       "contact"});
  Json out;
  if (!user.is_mapping()) return out;
  for (const auto& field : kUserFields) {
    std::optional<std::string> value;
    switch (field.form) {
      case Form::kText:
        value = user.text(field.name, Need::kRequired);
        break;
      case Form::kDigitsOrEmpty:
        value = user.digits_or_empty(field.name, Need::kRequired);
        break;
      case Form::kZip:
        value = user.matching(field.name, Need::kRequired, kZip, "a plus sign and 1 to 4 digits");
        break;
      case Form::kEmail:
        value = user.text(field.name, Need::kRequired);
        if (value && !value->empty() && !std::regex_match(*value, kEmail)) {
          user.error(field.name, "must be an e-mail address or empty");
        }
        break;
      case Form::kDigitList:
        if (const auto list = user.text_list(field.name, Need::kRequired, true)) {
          value = Json(*list).dump();
        }
        break;
      case Form::kDigits:
        if (std::string_view(field.name) == "_key" && !user.has("_key")) {
          value = key;
        } else {
          value = user.digits(field.name, Need::kRequired);
        }
        if (std::string_view(field.name) == "_key" && value && *value != key) {
          user.error("_key", "must equal the profile's _key \"" + key + "\"");
        }
        break;
    }
    out[field.name] = value.value_or("");
  }
  return out;
}

// A subject-keyed section: subject name -> records, or [] when no subject has any. Moves the
// records out of `subjects`.
Json keyed_section(std::vector<CompiledSubject>& subjects, Json CompiledSubject::*records) {
  Json section = Json::object();
  for (auto& subject : subjects) {
    if (!(subject.*records).empty()) section[subject.name] = std::move(subject.*records);
  }
  return section.empty() ? Json::array() : section;
}

}  // namespace

std::optional<CompiledProfile> compile_profile(const std::filesystem::path& folder,
                                               const SourceTree& tree, const SharedContent& shared,
                                               Diagnostics& diag) {
  namespace fs = std::filesystem;
  const fs::path profile_file = folder / "profile.yaml";
  const std::string shown = tree.shown(profile_file);
  const auto root = load_yaml(profile_file, shown, diag);
  if (!root) return std::nullopt;
  const RecordReader profile(*root, {shown, ""}, diag,
                             {"_key", "subject_fields", "user", "subjects"});
  if (!profile.is_mapping()) return std::nullopt;

  const auto key = profile.digits("_key", Need::kRequired);
  if (!key) return std::nullopt;
  if (*key == "0") {
    profile.error("_key", "\"0\" is taken by the learner switcher's entry for adding a learner");
  }
  if (folder.filename() != "f" + *key) {
    profile.error("_key",
                  "\"" + *key + "\" does not match the folder name " + folder.filename().string());
  }
  static const std::regex kSubjectFields("full|short");
  const auto subject_fields =
      profile.matching("subject_fields", Need::kOptional, kSubjectFields, "\"full\" or \"short\"");
  Json user;
  if (profile.has("user")) {
    user = read_user(profile.raw("user"), {shown, ""}, *key, diag);
  } else {
    profile.error("user", "required");
  }

  PictureTable pictures;
  pictures.add_folder(folder / "images", tree, diag);
  pictures.add_folder(tree.root() / "shared" / "images", tree, diag);

  const ProfileContext context{
      *key, user.value("class", ""), subject_fields == "short", folder, &pictures, &tree};
  std::vector<CompiledSubject> subjects;
  std::set<std::string> listed;
  if (const auto stems = profile.text_list("subjects", Need::kRequired, false)) {
    std::map<std::string, std::string> ids, names;  // -> the file that claimed it first
    for (std::size_t i = 0; i < stems->size(); ++i) {
      const std::string& stem = (*stems)[i];
      const std::string field = "subjects[" + std::to_string(i) + "]";
      const fs::path file = folder / "subjects" / (stem + ".yaml");
      static const std::regex kStem("[A-Za-z0-9_-][A-Za-z0-9._-]*");
      if (!std::regex_match(stem, kStem)) {
        profile.error(field, "\"" + stem + "\" must be a file name without folders or extension");
        continue;
      }
      if (!listed.insert(stem).second) {
        profile.error(field, "\"" + stem + "\" is listed twice");
        continue;
      }
      if (is_folder(file)) {
        profile.error(field, tree.shown(file) + " is a folder where a subject file is expected");
        continue;
      }
      if (!fs::is_regular_file(file)) {
        profile.error(field, "no subject file " + tree.shown(file));
        continue;
      }
      auto subject = compile_subject(file, context, diag);
      if (!subject) continue;
      const Where where{tree.shown(file), ""};
      if (const auto [at, fresh] = ids.emplace(subject->id, where.file); !fresh) {
        diag.error(where, "id", "\"" + subject->id + "\" is already the id of " + at->second);
      }
      if (const auto [at, fresh] = names.emplace(subject->name, where.file); !fresh) {
        diag.error(where, "name", "\"" + subject->name + "\" is already the name of " + at->second);
      }
      subjects.push_back(std::move(*subject));
    }
  }
  // A subject file the profile does not list would silently drop out of the database.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder / "subjects", ec)) {
    const fs::path& path = entry.path();
    const bool is_listed = path.extension() == ".yaml" && listed.contains(path.stem().string());
    if (entry.is_directory(ec)) {
      // A listed name was reported above, where the profile asks for it.
      if (!is_listed) {
        diag.error({tree.shown(path), ""}, "",
                   "is a folder; subjects/ holds one .yaml file per subject");
      }
      continue;
    }
    if (path.extension() == ".yaml" && !is_listed) {
      diag.error({tree.shown(path), ""}, "", "not listed in " + shown + " subjects");
    }
  }

  CompiledProfile compiled{*key, Json::object()};
  Json& out = compiled.profile;
  out["_key"] = *key;
  out["user"] = std::move(user);
  Json& temp = out["assets_temp"];
  temp["subjects"] = Json::array();
  for (auto& subject : subjects) temp["subjects"].push_back(std::move(subject.record));
  temp["notices"] = shared.notices;
  temp["mcqs"] = keyed_section(subjects, &CompiledSubject::mcqs);
  temp["notes"] = keyed_section(subjects, &CompiledSubject::notes);
  temp["structurals"] = keyed_section(subjects, &CompiledSubject::structurals);
  temp["essays"] = keyed_section(subjects, &CompiledSubject::essays);
  temp["videos"] = keyed_section(subjects, &CompiledSubject::videos);
  out["assets_perm"] = shared.assets_perm;
  out["imgs"] = pictures.to_json();
  return compiled;
}

}  // namespace qeta::content
