/*
 * Reads a seed YAML document into SeedData: systems, each with its classes, schools and subjects,
 * and each subject with the classes it is taught in and its tutors. The helpers scalar, list and
 * profile_json each read one field. On bad input they throw Invalid with a message naming the
 * entry and, where the parser knows it, the line. parse_seed turns that, or a yaml-cpp error, into
 * a SeedError prefixed with the file name. Repeated ids are refused, and a subject's classes must
 * be classes listed under its own system.
 */
#include "seed.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <set>
#include <sstream>

#include "form_decoding.h"

namespace qeta::server {

namespace {

// Thrown by the readers below to abort the whole parse at the first problem; only parse_seed
// catches it.
struct Invalid {
  std::string message;
};

// yaml-cpp counts lines from 0 and gives a negative line when a node has no position; in that case
// nothing is appended.
std::string where(const YAML::Node& node) {
  auto mark = node.Mark();
  return mark.line < 0 ? "" : " (line " + std::to_string(mark.line + 1) + ")";
}

// A missing key and an explicit null are treated alike: an error when required, otherwise the
// empty text. A number or boolean is a scalar and comes back as its text, so id: 7 reads as "7"; a
// list or mapping is refused.
std::string scalar(const YAML::Node& parent, const char* key, const std::string& context,
                   bool required = true) {
  YAML::Node node = parent[key];
  if (!node || node.IsNull()) {
    if (required) throw Invalid{context + ": \"" + key + "\" is missing" + where(parent)};
    return "";
  }
  if (!node.IsScalar()) throw Invalid{context + ": \"" + key + "\" must be a text" + where(node)};
  return node.as<std::string>();
}

// A missing or null list reads as an empty sequence, so a system without schools or a subject
// without tutors is allowed.
YAML::Node list(const YAML::Node& parent, const char* key, const std::string& context) {
  YAML::Node node = parent[key];
  if (!node || node.IsNull()) return YAML::Node(YAML::NodeType::Sequence);
  if (!node.IsSequence()) throw Invalid{context + ": \"" + key + "\" must be a list" + where(node)};
  return node;
}

// A profile's members are texts, as the program's profiles hold them.
std::string profile_json(const YAML::Node& node, const std::string& context) {
  // Builds a JSON object whose values are all texts, so grade: 5 is stored as "5". An absent
  // profile gives "{}".
  Json profile = Json::object();
  if (!node || node.IsNull()) return profile.dump();
  if (!node.IsMap()) throw Invalid{context + ": \"profile\" must be a mapping" + where(node)};
  for (const auto& member : node) {
    if (!member.second.IsScalar()) {
      throw Invalid{context + ": profile member \"" + member.first.as<std::string>() +
                    "\" must be a text" + where(member.second)};
    }
    profile[member.first.as<std::string>()] = member.second.as<std::string>();
  }
  return profile.dump();
}

SeedData read(const YAML::Node& root) {
  SeedData seed;
  // Only a top-level mapping is accepted; a mapping without "systems" is still a valid, empty
  // seed.
  if (!root.IsMap()) throw Invalid{"the file must be a mapping with \"systems\""};
  std::set<std::string> subject_ids, tutor_ids, school_ids;
  // subject_order runs across all systems, so subjects get one ordinal sequence in file order,
  // while class_order restarts for each system.
  long long subject_order = 0;
  for (const auto& s : list(root, "systems", "seed")) {
    if (!s.IsMap()) throw Invalid{"each system must be a mapping" + where(s)};
    // name and profile are filled in just after, once context can name the system.
    EducationSystem system{scalar(s, "id", "system"), "", "{}"};
    std::string context = "system " + system.id;
    system.name = scalar(s, "name", context);
    system.profile = profile_json(s["profile"], context);
    seed.systems.push_back(system);

    // class_ids is kept per system, so two systems may each have a class with the same id.
    std::set<std::string> class_ids;
    long long class_order = 0;
    for (const auto& k : list(s, "classes", context)) {
      SchoolClass c{system.id, scalar(k, "id", context + " class"), "", class_order++};
      c.name = scalar(k, "name", context + " class " + c.id);
      if (!class_ids.insert(c.id).second) throw Invalid{context + ": class " + c.id + " twice"};
      seed.classes.push_back(c);
    }
    for (const auto& k : list(s, "schools", context)) {
      School school{scalar(k, "id", context + " school"), system.id, ""};
      school.name = scalar(k, "name", context + " school " + school.id);
      if (!school_ids.insert(school.id).second)
        throw Invalid{context + ": school " + school.id + " twice"};
      seed.schools.push_back(school);
    }
    for (const auto& k : list(s, "subjects", context)) {
      Subject subject{scalar(k, "id", context + " subject"), system.id, "", subject_order++};
      std::string subject_context = context + " subject " + subject.id;
      subject.name = scalar(k, "name", subject_context);
      // Subject ids must be unique across the whole file, not only within one system.
      if (!subject_ids.insert(subject.id).second)
        throw Invalid{"subject " + subject.id + " twice" + where(k)};
      seed.subjects.push_back(subject);
      // A class is its id, or {class, name} when the class's topic list names it otherwise.
      for (const auto& c : list(k, "classes", subject_context)) {
        // By default the class's topic list names the subject by the subject's own name;
        // topic_subj changes only when a mapping gives a non-empty name.
        SubjectClass taught{subject.id, "", subject.name};
        if (c.IsScalar()) {
          taught.class_id = c.as<std::string>();
        } else if (c.IsMap()) {
          taught.class_id = scalar(c, "class", subject_context);
          std::string name = scalar(c, "name", subject_context, false);
          if (!name.empty()) taught.topic_subj = name;
        } else {
          throw Invalid{subject_context + ": a class must be an id or a mapping" + where(c)};
        }
        // All classes of a system are read before its subjects, so this check sees every class of
        // the system whatever the key order in the file.
        if (!class_ids.count(taught.class_id)) {
          throw Invalid{subject_context + ": class " + taught.class_id + " is not a class of " +
                        context + where(c)};
        }
        seed.subject_classes.push_back(taught);
      }
      for (const auto& t : list(k, "tutors", subject_context)) {
        Tutor tutor{scalar(t, "id", subject_context + " tutor"), subject.id, ""};
        tutor.username = scalar(t, "username", subject_context + " tutor " + tutor.id);
        // Tutor ids, like subject and school ids, must be unique across the whole file.
        if (!tutor_ids.insert(tutor.id).second) throw Invalid{"tutor " + tutor.id + " twice" + where(t)};
        seed.tutors.push_back(tutor);
      }
    }
  }
  return seed;
}

}  // namespace

std::variant<SeedData, SeedError> parse_seed(const std::string& yaml, const std::string& name) {
  try {
    // YAML::Load parses the whole text first. Syntax errors surface as YAML::Exception and content
    // errors as Invalid. The first error ends the read, and no partial SeedData is returned.
    return read(YAML::Load(yaml));
  } catch (const Invalid& error) {
    return SeedError{name + ": " + error.message};
  } catch (const YAML::Exception& error) {
    return SeedError{name + ": " + error.what()};
  }
}

std::variant<SeedData, SeedError> read_seed(const std::filesystem::path& file) {
  // Binary mode passes the bytes on as stored, leaving line endings to the YAML parser.
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file becomes a SeedError like any other problem rather than an
  // exception.
  if (!in) return SeedError{file.string() + ": cannot be read"};
  std::stringstream text;
  text << in.rdbuf();
  return parse_seed(text.str(), file.string());
}

}  // namespace qeta::server
