#include "shared_compiler.h"

#include <functional>
#include <set>

#include "record_reader.h"

namespace qeta::content {
namespace {

using ReadRecord = std::function<Json(RecordReader&)>;

struct ListFile {
  const char* file;
  const char* kind;  // names a record in messages
  std::initializer_list<std::string_view> fields;
  ReadRecord read;
};

// Reads `shared/<file>` as a list of records, each named by its id (or position) in messages;
// ids must be unique within the file.
Json read_list(const SourceTree& tree, const ListFile& list_file, const char* id_field,
               Diagnostics& diag) {
  Json records = Json::array();
  const auto path = tree.root() / "shared" / list_file.file;
  const std::string shown = tree.shown(path);
  const auto root = load_yaml(path, shown, diag);
  if (!root) return records;
  if (!root->IsSequence()) {
    diag.error({shown, ""}, "", "must be a list of records");
    return records;
  }
  std::set<std::string> ids;
  for (std::size_t i = 0; i < root->size(); ++i) {
    const YAML::Node node = (*root)[i];
    std::string name = std::string(list_file.kind) + " #" + std::to_string(i + 1);
    if (id_field && node.IsMap() && node[id_field].IsScalar()) {
      name = std::string(list_file.kind) + " \"" + node[id_field].Scalar() + "\"";
    }
    RecordReader record(node, {shown, name}, diag, list_file.fields);
    if (!record.is_mapping()) continue;
    if (id_field) {
      const auto id = record.digits(id_field, Need::kRequired);
      if (id && !ids.insert(*id).second)
        record.error(id_field, "\"" + *id + "\" is used twice in this file");
    }
    records.push_back(list_file.read(record));
  }
  return records;
}

Json or_null(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// An institution is a plain name or a record {name, town, contacts, programmes}.
Json institution_entry(const RecordReader& profession, const YAML::Node& node, std::size_t index) {
  const std::string field = "institutions[" + std::to_string(index) + "]";
  if (!node.IsMap()) {
    const auto text = scalar_text(node, profession.where(), field, profession.diagnostics());
    if (!text || text->empty())
      profession.error(field, "must be a name or a mapping {name, town, contacts, programmes}");
    return text.value_or("");
  }
  const RecordReader entry(node,
                           {profession.where().file, profession.where().record + ": " + field},
                           profession.diagnostics(), {"name", "town", "contacts", "programmes"});
  Json institution;
  institution["name"] = entry.nonempty("name", Need::kRequired).value_or("");
  institution["town"] = entry.text("town", Need::kOptional).value_or("");
  institution["contacts"] = entry.text("contacts", Need::kOptional).value_or("");
  institution["programmes"] = entry.text("programmes", Need::kOptional).value_or("");
  return institution;
}

}  // namespace

SharedContent compile_shared(const SourceTree& tree, Diagnostics& diag) {
  SharedContent shared;
  shared.notices = read_list(tree,
                             {"notices.yaml",
                              "notice",
                              {"id", "text", "link"},
                              [](RecordReader& r) {
                                Json notice;
                                notice["id"] = r.digits("id", Need::kRequired).value_or("");
                                notice["text"] = r.nonempty("text", Need::kRequired).value_or("");
                                notice["link"] = r.text("link", Need::kRequired).value_or("");
                                return notice;
                              }},
                             "id", diag);

  auto& perm = shared.assets_perm;
  perm["dictionary"] =
      read_list(tree,
                {"dictionary.yaml",
                 "entry",
                 {"word", "meaning", "subject"},
                 [](RecordReader& r) {
                   if (const auto word = r.raw("word"); word.IsScalar())
                     r.name_record("entry \"" + word.Scalar() + "\"");
                   Json entry;
                   entry["word"] = r.nonempty("word", Need::kRequired).value_or("");
                   entry["meaning"] = r.nonempty("meaning", Need::kRequired).value_or("");
                   entry["subject"] = r.nonempty("subject", Need::kRequired).value_or("");
                   return entry;
                 }},
                nullptr, diag);
  perm["partners"] =
      read_list(tree,
                {"partners.yaml",
                 "partner",
                 {"id", "name", "category", "text", "lang", "number", "img", "website", "location"},
                 [](RecordReader& r) {
                   Json partner;
                   partner["id"] = r.digits("id", Need::kRequired).value_or("");
                   partner["name"] = r.nonempty("name", Need::kRequired).value_or("");
                   partner["category"] = r.text("category", Need::kOptional).value_or("");
                   partner["text"] = r.nonempty("text", Need::kRequired).value_or("");
                   partner["lang"] = r.lang("lang", Need::kRequired).value_or("");
                   partner["number"] = r.text("number", Need::kRequired).value_or("");
                   partner["img"] = or_null(r.nonempty("img", Need::kOptional));
                   partner["website"] = r.text("website", Need::kRequired).value_or("");
                   partner["location"] = r.text("location", Need::kRequired).value_or("");
                   return partner;
                 }},
                "id", diag);
  perm["careers"] =
      read_list(tree,
                {"careers.yaml",
                 "career",
                 {"id", "subject", "career", "institution", "edu_system", "country"},
                 [](RecordReader& r) {
                   Json career;
                   career["id"] = r.digits("id", Need::kRequired).value_or("");
                   career["subject"] = r.nonempty("subject", Need::kRequired).value_or("");
                   career["career"] = r.nonempty("career", Need::kRequired).value_or("");
                   career["institution"] = r.text("institution", Need::kRequired).value_or("");
                   career["edu_system"] = r.digits("edu_system", Need::kRequired).value_or("");
                   career["country"] = or_null(r.text("country", Need::kOptional));
                   return career;
                 }},
                "id", diag);
  perm["tips"] = read_list(tree,
                           {"tips.yaml",
                            "tip",
                            {"id", "content"},
                            [](RecordReader& r) {
                              Json tip;
                              tip["id"] = r.digits("id", Need::kRequired).value_or("");
                              tip["content"] = r.nonempty("content", Need::kRequired).value_or("");
                              tip["status"] = "1";
                              return tip;
                            }},
                           "id", diag);
  perm["faqs"] =
      read_list(tree,
                {"faqs.yaml",
                 "faq",
                 {"id", "question", "answer", "country"},
                 [](RecordReader& r) {
                   Json faq;
                   faq["faq_id"] = r.digits("id", Need::kRequired).value_or("");
                   faq["faq_question"] = r.nonempty("question", Need::kRequired).value_or("");
                   faq["faq_answer"] = r.nonempty("answer", Need::kRequired).value_or("");
                   faq["faq_status"] = "1";
                   faq["country"] = r.text("country", Need::kOptional).value_or("");
                   return faq;
                 }},
                "id", diag);
  perm["professions"] =
      read_list(tree,
                {"professions.yaml",
                 "profession",
                 {"id", "name", "description", "institution", "institutions"},
                 [](RecordReader& r) {
                   Json profession;
                   profession["id"] = r.digits("id", Need::kRequired).value_or("");
                   profession["name"] = r.nonempty("name", Need::kRequired).value_or("");
                   profession["description"] = r.text("description", Need::kRequired).value_or("");
                   Json institutions = Json::array();
                   if (r.has("institutions")) {
                     const YAML::Node list = r.raw("institutions");
                     if (!list.IsSequence()) {
                       r.error("institutions", "must be a list");
                     } else {
                       for (std::size_t i = 0; i < list.size(); ++i) {
                         institutions.push_back(institution_entry(r, list[i], i));
                       }
                     }
                   }
                   profession["institutions"] = std::move(institutions);
                   profession["institution"] = r.text("institution", Need::kRequired).value_or("");
                   return profession;
                 }},
                "id", diag);
  return shared;
}

}  // namespace qeta::content
