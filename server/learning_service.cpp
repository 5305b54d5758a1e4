/*
 * Implements the learning operations on top of Store. Each guarded operation checks the decoded
 * form and throws BadRequest for a shape it cannot use; guarded turns that into a 400, and any
 * other exception escapes to the HTTP layer. Refusals the program shows to the user, such as bad
 * fields or a taken email, are 200 replies with status "error" and a message code, while an
 * unknown learner is 404. Posted attempts are checked one by one, given an attempt_id and merged
 * by the store; when the store holds more than was posted, the whole list is sent back as
 * "self_update".
 */
#include "learning_service.h"

#include <chrono>
#include <regex>
#include <set>
#include <stdexcept>

#include "secrets.h"

namespace qeta::server {

namespace {

// A request whose shape the server cannot use: answered 400 with this text.
class BadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// kMaxFieldBytes caps each trimmed registration field, kMaxEmailBytes caps the address before the
// regex runs, and kKeyAttempts is how many learner keys add_user draws before giving up.
constexpr std::size_t kMaxFieldBytes = 200;
constexpr std::size_t kMaxEmailBytes = 254;
constexpr std::size_t kKeyAttempts = 5;

Json envelope(const std::string& status) { return Json{{"status", status}}; }

Json refusal(const std::string& message, const std::string& data) {
  return Json{{"status", "error"}, {"message", message}, {"data", data}};
}

Reply unknown_learner() {
  return {404, Json{{"status", "error"}, {"message", "unknown learner"}}};
}

// A member that must be text when present; a record or a list where text belongs is a 400.
std::optional<std::string> text_member(const Json& record, const std::string& name) {
  auto found = record.find(name);
  if (found == record.end()) return std::nullopt;
  if (!found->is_string()) throw BadRequest("\"" + name + "\" must be a single value");
  return found->get<std::string>();
}

// A value that is present but empty counts as missing.
std::string required_text(const Json& record, const std::string& name) {
  auto value = text_member(record, name);
  if (!value || value->empty()) throw BadRequest("\"" + name + "\" is missing");
  return *value;
}

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

std::string lower(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127; only ASCII letters
  // change.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Expects an address already lowered, so the [a-z] classes also cover upper-case input. The size
// test comes first, and && skips the regex on an overlong text.
bool valid_email(const std::string& lowered) {
  // The form the program accepts: dot-separated words or a quoted text, then a bracketed IPv4
  // literal or dotted labels ending in two or more letters.
  static const std::regex kEmail(
      R"re(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-z\-0-9]+\.)+[a-z]{2,}))$)re");
  return lowered.size() <= kMaxEmailBytes && std::regex_match(lowered, kEmail);
}

// At most 16 digits and no sign, so the later std::stoll can neither overflow nor see a negative
// number. Example: "123" with max 16 passes, and "-1" fails.
bool is_digits(const std::string& text, std::size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// An absent list passes; a present one must be an array whose items are all texts (decode_form
// makes `k[]=v` into such a list).
bool is_text_list(const Json* value) {
  if (!value) return true;
  if (!value->is_array()) return false;
  for (const auto& v : *value)
    if (!v.is_string()) return false;
  return true;
}

// An attempt as the program posts it, checked the way the program reads the server's copy back
// (one record it cannot read would make it refuse the whole copy), and keyed by `identity`.
StoredAttempt read_attempt(const Json& record, const std::string& where, bool mock) {
  if (!record.is_object()) throw BadRequest(where + " is not a record");
  // Returns a pointer into record, or nullptr when the member is absent; the pointer is valid only
  // while record is.
  auto field = [&](const char* name) -> const Json* {
    auto found = record.find(name);
    return found == record.end() ? nullptr : &*found;
  };
  const Json* date = field("_date");
  const Json* subject = field("subject");
  const Json* topic = field("topic");
  const Json* report = field("report");
  if (!date || !date->is_string() || !is_digits(date->get<std::string>(), 16))
    throw BadRequest(where + ": \"_date\" is not a marking time in milliseconds");
  if (!subject || !subject->is_string() || subject->get<std::string>().empty())
    throw BadRequest(where + ": \"subject\" is missing");
  if (!topic || !topic->is_string()) throw BadRequest(where + ": \"topic\" is missing");
  if (!report || !report->is_object()) throw BadRequest(where + ": \"report\" is missing");
  auto in_report = [&](const char* name) -> const Json* {
    auto found = report->find(name);
    return found == report->end() ? nullptr : &*found;
  };
  if (!is_text_list(in_report("correct")) || !is_text_list(in_report("qns")))
    throw BadRequest(where + ": the report's question lists are not lists of ids");
  if (const Json* wrong = in_report("wrong")) {
    bool ok = wrong->is_array();
    // When wrong is not an array the loop walks an empty list and ok stays false. Every item needs
    // a text qn_id, and an empty list passes.
    for (const auto& w : ok ? *wrong : Json::array()) {
      auto id = w.is_object() ? w.find("qn_id") : w.end();
      ok = ok && id != w.end() && id->is_string();
    }
    if (!ok) throw BadRequest(where + ": the report's wrong answers are not records with qn_id");
  }
  const Json* percentage = in_report("percentage");
  if (!percentage || !percentage->is_string() || percentage->get<std::string>().empty())
    throw BadRequest(where + ": the report's percentage is missing");

  StoredAttempt attempt;
  attempt.marked_at = std::stoll(date->get<std::string>());
  attempt.subject = subject->get<std::string>();
  attempt.topic = topic->get<std::string>();
  attempt.percentage = percentage->get<std::string>();
  // The general list holds each marking once; a mock list holds one attempt per exam.
  attempt.attempt_id = mock ? Json::array({attempt.subject, attempt.topic}).dump()
                            : Json::array({attempt.marked_at, attempt.subject, attempt.topic}).dump();
  // The whole posted record is kept, extra members included, not only the checked fields;
  // attempt_list parses it back.
  attempt.record = record.dump();
  return attempt;
}

// An absent list is no attempts, not an error. Error messages name the item by position, such as
// "quiz[3]".
std::vector<StoredAttempt> read_attempts(const Json& form, const std::string& name, bool mock) {
  std::vector<StoredAttempt> attempts;
  auto found = form.find(name);
  if (found == form.end()) return attempts;
  if (!found->is_array()) throw BadRequest("\"" + name + "\" is not a list of attempts");
  std::size_t i = 0;
  for (const auto& record : *found) {
    attempts.push_back(read_attempt(record, name + "[" + std::to_string(i++) + "]", mock));
  }
  return attempts;
}

Json attempt_list(const std::vector<StoredAttempt>& attempts) {
  Json list = Json::array();
  for (const auto& a : attempts) list.push_back(Json::parse(a.record));
  return list;
}

// Only BadRequest becomes a reply here; any other exception propagates to the server's exception
// handler and becomes a 500.
template <class F>
Reply guarded(F&& body) {
  try {
    return body();
  } catch (const BadRequest& error) {
    return bad_request(error.what());
  }
}

}  // namespace

Reply bad_request(const std::string& reason) {
  return {400, Json{{"status", "error"}, {"message", "bad request: " + reason}}};
}

// Empty functions are replaced by the defaults: new_learner_key for keys and the system clock in
// milliseconds since the epoch.
LearningService::LearningService(Store& store, KeySource new_key, Clock now)
    : store_(store), new_key_(std::move(new_key)), now_(std::move(now)) {
  if (!new_key_) new_key_ = new_learner_key;
  if (!now_) {
    now_ = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
  }
}

Reply LearningService::add_user(const Json& form) {
  return guarded([&]() -> Reply {
    std::map<std::string, std::string> raw;
    // A missing field reads as empty and is then refused with the others; a field that is not text
    // throws, giving a 400.
    for (const char* name : {"gender", "name", "email", "system", "number", "school", "class"}) {
      raw[name] = text_member(form, name).value_or("");
    }
    std::map<std::string, std::string> f;
    for (auto& [name, value] : raw) f[name] = trim(value);
    for (auto& [name, value] : f) {
      // Any empty or overlong field refuses the whole form with err_form_fields and no data.
      if (value.empty() || value.size() > kMaxFieldBytes) return {200, refusal("err_form_fields", "")};
    }
    std::string phone;
    for (char c : f["number"])
      if (!std::isspace(static_cast<unsigned char>(c))) phone.push_back(c);
    // Bounds the trimmed number as sent, inner blanks included. Example: "12345 678901" is 12
    // bytes and passes.
    if (f["number"].size() < 11 || f["number"].size() > 15) {
      return {200, refusal("err_number", f["number"])};
    }
    // The lowered address is checked and goes into the Learner, while the profile keeps the
    // spelling as typed.
    std::string email = lower(f["email"]);
    if (!valid_email(email)) return {200, refusal("reg_email_incorrect", f["email"])};
    if (f["gender"] != "1" && f["gender"] != "2") return {200, refusal("err_form_fields", "")};
    auto system = store_.find_system(f["system"]);
    if (!system) return {200, refusal("err_form_fields", f["system"])};
    auto school_class = store_.find_class(system->id, f["class"]);
    if (!school_class) return {200, refusal("reg_class_incorrect", f["class"])};
    // The school list's placeholder in either language is no school.
    if (f["school"] == "Choose Your School" || f["school"] == "Choisissez votre école") {
      return {200, refusal("reg_school_incorrect", f["school"])};
    }
    // An unknown school is not refused: the typed text serves as both its id and its name.
    auto school = store_.find_school(system->id, f["school"]);
    std::string school_id = school ? school->id : f["school"];
    std::string school_name = school ? school->name : f["school"];

    Json subjects = Json::array();
    for (auto& id : store_.class_subjects(system->id, school_class->id)) subjects.push_back(id);
    long long now = now_();
    Json profile = {
        {"_key", ""},
        {"name", f["name"]},
        {"email", f["email"]},
        {"number", f["number"]},
        {"class", school_class->id},
        {"subjects", subjects.dump()},
        {"class_memo", std::to_string(now / 1000)},
        {"class_public", school_class->name},
        {"gender", f["gender"]},
        {"gender_public", f["gender"] == "2" ? "Female" : "Male"},
        {"system", system->id},
        {"system_public", system->name},
    };
    // Parsed with exceptions off, so an invalid defaults text yields a non-object and is ignored.
    // Defaults only fill members the profile lacks.
    Json defaults = Json::parse(system->profile, nullptr, false);
    if (defaults.is_object()) {
      for (auto& [member, value] : defaults.items())
        if (!profile.contains(member)) profile[member] = value;
    }
    // Set after the defaults so they can never replace the school.
    profile["school"] = Json::array({{{"school_id", school_id}, {"school_name", school_name}}});

    // Only kKeyTaken loops, drawing a new key. A taken email or phone ends at once, and five key
    // collisions throw a runtime_error, answered 500.
    for (std::size_t attempt = 0; attempt < kKeyAttempts; ++attempt) {
      Learner learner{new_key_(), email,      phone,           f["name"],      system->id,
                      school_class->id, school_id, subjects.dump(), ""};
      profile["_key"] = learner.key;
      learner.profile = profile.dump();
      switch (store_.create_learner(learner, now)) {
        case CreateOutcome::kCreated:
          return {200, Json{{"status", "success"}, {"data", profile}}};
        case CreateOutcome::kEmailTaken:
          return {200, refusal("err_email_exists", f["email"])};
        case CreateOutcome::kPhoneTaken:
          return {200, refusal("err_number_exists", f["number"])};
        case CreateOutcome::kKeyTaken:
          break;  // a fresh key is drawn
      }
    }
    throw std::runtime_error("no free learner key after several draws");
  });
}

Reply LearningService::backup_general(const Json& form) {
  return guarded([&]() -> Reply {
    // Attempts are checked before the learner is looked up, so a malformed post is a 400 even for
    // an unknown key.
    std::string key = required_text(form, "_key");
    auto attempts = read_attempts(form, "quiz", false);
    auto learner = store_.find_learner(key);
    if (!learner) return unknown_learner();
    BackupExtras extras;
    auto user = form.find("user");
    // The profile copy defaults to "{}" when "user" is absent; career and quiz_count are passed
    // only when non-empty.
    extras.profile = user == form.end() ? "{}" : user->dump();
    if (auto stats = form.find("stats"); stats != form.end()) extras.stats = stats->dump();
    if (auto career = text_member(form, "career"); career && !career->empty()) extras.career = career;
    if (auto count = text_member(form, "quiz_count"); count && !count->empty()) extras.quiz_count = count;
    auto merged = store_.merge_attempts(key, kGeneralList, attempts, extras, now_());
    // When the server holds more than was posted, the whole stored list goes back so the program
    // can replace its own copy.
    if (!merged.server_had_more) return {200, envelope("updated")};
    return {200, Json{{"status", "self_update"}, {"db", attempt_list(merged.whole)}}};
  });
}

Reply LearningService::backup_mock(const std::string& list, const Json& form) {
  return guarded([&]() -> Reply {
    std::string key = required_text(form, "_key");
    auto attempts = read_attempts(form, "new_data", true);
    auto learner = store_.find_learner(key);
    if (!learner) return unknown_learner();
    // Mock lists carry no extras.
    auto merged = store_.merge_attempts(key, list, attempts, std::nullopt, now_());
    if (merged.server_had_more) {
      return {200, Json{{"status", "self_update"}, {"db", attempt_list(merged.whole)}}};
    }
    // Nothing new: every exam in the post was already stored, from here or another computer.
    if (merged.added == 0) return {200, envelope("taken")};
    return {200, Json{{"status", "updated"}, {"message", "success"}}};
  });
}

Reply LearningService::subject_catalogue(const Json& query) {
  return guarded([&]() -> Reply {
    // An unknown system is a 200 refusal, not a 400.
    std::string system = required_text(query, "system");
    if (!store_.find_system(system)) {
      return {200, Json{{"status", "error"}, {"message", "unknown education system"}}};
    }
    Json tools = Json::array();
    for (const auto& entry : store_.catalogue(system)) {
      Json topics = Json::array();
      for (const auto& t : entry.topics) {
        topics.push_back(
            {{"class_name", t.class_name}, {"topic_subj", t.topic_subj}, {"topic_class", t.topic_class}});
      }
      tools.push_back({{"subject", {{"id", entry.id}, {"name", entry.name}}}, {"topic", topics}});
    }
    return {200, Json{{"status", "success"}, {"tools", tools}}};
  });
}

Reply LearningService::update_subjects(const Json& query) {
  return guarded([&]() -> Reply {
    std::string key = required_text(query, "user_id");
    std::string text = required_text(query, "subjects");
    // "subjects" is the JSON text of a list, parsed with exceptions off; anything but a list of
    // texts is a 400.
    Json ids = Json::parse(text, nullptr, false);
    bool ok = ids.is_array();
    for (const auto& id : ok ? ids : Json::array()) ok = ok && id.is_string();
    if (!ok) throw BadRequest("\"subjects\" is not the JSON text of a list of identifiers");
    auto learner = store_.find_learner(key);
    if (!learner) return unknown_learner();

    std::set<std::string> held;
    Json current = Json::parse(learner->subjects, nullptr, false);
    for (const auto& id : current.is_array() ? current : Json::array())
      if (id.is_string()) held.insert(id.get<std::string>());
    // Ids the learner already holds skip the check. A new id splits at its first '-': "12-3"
    // checks subject "12" in class "3", while "12" checks the subject alone. The first unknown id
    // refuses the whole update, and nothing is stored.
    for (const auto& id_json : ids) {
      std::string id = id_json.get<std::string>();
      if (held.count(id)) continue;
      // A new identifier is a subject of the learner's system, alone or as subject-class.
      std::size_t dash = id.find('-');
      std::optional<std::string> class_id;
      std::string subject_id = id;
      if (dash != std::string::npos) {
        subject_id = id.substr(0, dash);
        class_id = id.substr(dash + 1);
      }
      if (!store_.subject_exists(learner->system_id, subject_id, class_id)) {
        return {200, Json{{"status", "error"}, {"message", "unknown subject " + id}}};
      }
    }
    Json profile = Json::parse(learner->profile, nullptr, false);
    if (!profile.is_object()) profile = Json::object();
    // The profile's copy of the subjects is rewritten with the same text so both stored copies
    // agree.
    profile["subjects"] = ids.dump();
    store_.set_subjects(key, ids.dump(), profile.dump());
    return {200, envelope("success")};
  });
}

// Not guarded, since both ids come from the path and nothing can throw BadRequest. Repeating a
// subscription to the same tutor succeeds; kOtherTutor answers student_subscription_exist.
Reply LearningService::subscribe(const std::string& key, const std::string& tutor_id) {
  auto learner = store_.find_learner(key);
  if (!learner) return unknown_learner();
  auto tutor = store_.find_tutor(tutor_id);
  if (!tutor) return {200, Json{{"status", "error"}, {"message", "unknown tutor"}}};
  switch (store_.subscribe(key, tutor->subject_id, tutor->id)) {
    case SubscribeOutcome::kSubscribed:
    case SubscribeOutcome::kAlreadyThisTutor:
      return {200, envelope("success")};
    case SubscribeOutcome::kOtherTutor:
      break;
  }
  return {200, Json{{"status", "error"}, {"message", "student_subscription_exist"}}};
}

}  // namespace qeta::server
