// The operations over a real SQLite store: what each answers and what it keeps.
#include "learning_service.h"

#include <gtest/gtest.h>

#include <set>

#include "secrets.h"
#include "server_fixture.h"

namespace qeta::server {
namespace {

using testing::StoreFixture;

Json signup_form(std::map<std::string, std::string> changes = {}) {
  Json form = {{"gender", "2"},       {"name", "Ama Mensah"}, {"email", "Ama@Example.org"},
               {"system", "1"},       {"number", "+388655000111"}, {"school", "Lakeside College"},
               {"class", "5"}};
  for (auto& [name, value] : changes) form[name] = value;
  return form;
}

// An attempt as the decoded form of a backup holds it: every leaf a text.
Json attempt(long long date, const std::string& subject, const std::string& topic,
             const std::string& percentage = "50.00") {
  return Json{{"_numerical_order", "1"},
              {"_date", std::to_string(date)},
              {"subject", subject},
              {"topic", topic},
              {"report",
               {{"class", "5"},
                {"correct", Json::array({"q1"})},
                {"wrong", Json::array({{{"qn_id", "q2"}, {"u_ans", "b"}}})},
                {"percentage", percentage},
                {"time", "0 : 1 : 2"},
                {"qns", Json::array({"q1", "q2"})}}}};
}

class ServiceTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    if (IsSkipped()) return;
    service_ = std::make_unique<LearningService>(
        *store_, [this] { return keys_.empty() ? new_learner_key() : pop_key(); },
        [] { return 1'765'000'000'000LL; });
  }
  std::string pop_key() {
    std::string key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  std::string sign_up(std::map<std::string, std::string> changes = {}) {
    Reply reply = service_->add_user(signup_form(std::move(changes)));
    EXPECT_EQ(reply.body["status"], "success") << reply.body.dump();
    return reply.body["data"]["_key"].get<std::string>();
  }
  Reply backup(const std::string& key, Json quiz) {
    return service_->backup_general(Json{{"_key", key},
                                         {"user", {{"name", "Ama Mensah"}}},
                                         {"stats", Json::array()},
                                         {"career", ""},
                                         {"quiz", std::move(quiz)},
                                         {"quiz_count", "2"}});
  }
  Reply mock_backup(const std::string& key, Json list) {
    return service_->backup_mock("school-mock", Json{{"_key", key},
                                                     {"school", "101"},
                                                     {"teacher", ""},
                                                     {"system", "1"},
                                                     {"new_data", std::move(list)}});
  }

  std::vector<std::string> keys_;
  std::unique_ptr<LearningService> service_;
};

TEST_F(ServiceTest, SignUpMakesAProfileTheProgramCanUse) {
  Reply reply = service_->add_user(signup_form());
  ASSERT_EQ(reply.status, 200);
  ASSERT_EQ(reply.body["status"], "success") << reply.body.dump();
  const Json& profile = reply.body["data"];
  std::string key = profile["_key"];
  EXPECT_EQ(profile["name"], "Ama Mensah");
  EXPECT_EQ(profile["email"], "Ama@Example.org");
  EXPECT_EQ(profile["class"], "5");
  EXPECT_EQ(profile["class_public"], "Form 5");
  EXPECT_EQ(profile["system_public"], "General Education (English)");
  EXPECT_EQ(profile["gender_public"], "Female");
  EXPECT_EQ(profile["zip"], "+388");  // from the system's profile defaults
  EXPECT_EQ(profile["contact"], "655010203");
  EXPECT_EQ(profile["subjects"], R"(["11","12"])");  // the class's subjects, as a JSON text
  EXPECT_EQ(profile["school"], Json::parse(R"([{"school_id":"101","school_name":"Lakeside College"}])"));

  auto stored = store_->find_learner(key);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->email, "ama@example.org");
  EXPECT_EQ(stored->school, "101");
  EXPECT_EQ(Json::parse(stored->profile), profile);
}

TEST_F(ServiceTest, SignUpKeepsATypedSchoolAsItsOwnName) {
  Reply reply = service_->add_user(signup_form({{"school", "  Hillside Academy "}}));
  ASSERT_EQ(reply.body["status"], "success");
  EXPECT_EQ(reply.body["data"]["school"],
            Json::parse(R"([{"school_id":"Hillside Academy","school_name":"Hillside Academy"}])"));
  // The seeded school is found by name whatever its case.
  reply = service_->add_user(signup_form({{"school", "lakeside college"}, {"email", "b@example.org"},
                                          {"number", "+388655000222"}}));
  EXPECT_EQ(reply.body["data"]["school"][0]["school_id"], "101");
}

TEST_F(ServiceTest, SignUpRefusalsNameAnInterfaceStringAndItsValue) {
  sign_up();  // ama@example.org, +388655000111
  struct Case {
    std::map<std::string, std::string> changes;
    const char* message;
    const char* data;
  };
  const Case cases[] = {
      {{{"name", "   "}}, "err_form_fields", ""},
      {{{"gender", ""}}, "err_form_fields", ""},
      {{{"gender", "3"}}, "err_form_fields", ""},
      {{{"number", "6550102030"}}, "err_number", "6550102030"},        // 10 characters
      {{{"number", "+3886550102030"}, {"email", "a..b@example.org"}}, "reg_email_incorrect", "a..b@example.org"},
      {{{"number", "+3886550102030"}, {"email", "a@example.c"}}, "reg_email_incorrect", "a@example.c"},
      {{{"class", "9"}}, "reg_class_incorrect", "9"},
      {{{"system", "2"}}, "err_form_fields", "2"},
      {{{"school", "Choose Your School"}}, "reg_school_incorrect", "Choose Your School"},
      {{{"number", "+388655000999"}, {"email", " AMA@example.ORG "}}, "err_email_exists", "AMA@example.ORG"},
      {{{"email", "other@example.org"}, {"number", " +388655000111 "}}, "err_number_exists", "+388655000111"},
  };
  for (const auto& c : cases) {
    Reply reply = service_->add_user(signup_form(c.changes));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["status"], "error") << c.message;
    EXPECT_EQ(reply.body["message"], c.message) << reply.body.dump();
    EXPECT_EQ(reply.body["data"], c.data) << c.message;
  }
  EXPECT_EQ(store_->school_report("").size(), 1u);  // nothing else was stored
}

TEST_F(ServiceTest, SignUpDrawsAgainWhenAKeyIsTaken) {
  keys_ = {"11111111111111111111", "11111111111111111111", "22222222222222222222"};
  EXPECT_EQ(sign_up(), "11111111111111111111");
  EXPECT_EQ(sign_up({{"email", "b@example.org"}, {"number", "+388655000222"}}), "22222222222222222222");
}

TEST_F(ServiceTest, SignUpRefusesARecordWhereAValueBelongs) {
  Json form = signup_form();
  form["name"] = Json{{"first", "Ama"}};
  Reply reply = service_->add_user(form);
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body["message"].get<std::string>().find("\"name\""), std::string::npos);
}

TEST(LearnerKey, IsTwentyDecimalDigitsFromTheOperatingSystem) {
  std::set<std::string> seen;
  std::array<int, 10> first_digits{};
  for (int i = 0; i < 2000; ++i) {
    std::string key = new_learner_key();
    ASSERT_EQ(key.size(), 20u) << key;
    ASSERT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
    ASSERT_NE(key[0], '0') << key;
    first_digits[key[0] - '0']++;
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 2000u);
  for (int d = 1; d <= 9; ++d) EXPECT_GT(first_digits[d], 100) << "first digit " << d;  // ~222 each
}

TEST_F(ServiceTest, GeneralBackupKeepsTheUnionAndReturnsWhatThePostLacked) {
  std::string key = sign_up();
  Json a = attempt(1'700'000'000'001, "Biology", "Cells");
  Json b = attempt(1'700'000'000'002, "Biology", "Cells");  // same quiz, another marking
  Json c = attempt(1'700'000'000'003, "Chemistry", "Acids", "NaN");

  EXPECT_EQ(backup(key, Json::array({a, b})).body, Json::parse(R"({"status":"updated"})"));
  EXPECT_EQ(backup(key, Json::array({a, b})).body["status"], "updated");  // a repeat adds nothing
  // Another computer's list holding only c: the server holds a and b besides.
  Reply reply = backup(key, Json::array({c}));
  ASSERT_EQ(reply.body["status"], "self_update");
  EXPECT_EQ(reply.body["db"], Json::array({a, b, c}));  // the whole list, oldest first, as posted
  EXPECT_EQ(backup(key, Json::array({a, b, c})).body["status"], "updated");
  // The first stored copy of an attempt stands.
  Json changed = a;
  changed["report"]["percentage"] = "99.00";
  EXPECT_EQ(backup(key, Json::array({c})).body["db"][0], a);
  EXPECT_EQ(backup(key, Json::array({changed, b, c})).body["status"], "updated");
  EXPECT_EQ(store_->attempts(key, kGeneralList).size(), 3u);
}

TEST_F(ServiceTest, GeneralBackupOfAnUnknownLearnerIsRefusedAndKeepsNothing) {
  Reply reply = backup("5", Json::array({attempt(1, "Biology", "Cells")}));  // a shipped profile's key
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body["status"], "error");
  EXPECT_TRUE(store_->attempts("5", kGeneralList).empty());
}

TEST_F(ServiceTest, MalformedAttemptsAreRefusedWithTheirPlaceAndNothingIsKept) {
  std::string key = sign_up();
  Json good = attempt(1'700'000'000'001, "Biology", "Cells");
  struct Case {
    std::function<void(Json&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {[](Json& a) { a.erase("_date"); }, "\"_date\""},
      {[](Json& a) { a["_date"] = "12abc"; }, "\"_date\""},
      {[](Json& a) { a["_date"] = "12345678901234567"; }, "\"_date\""},
      {[](Json& a) { a["subject"] = ""; }, "\"subject\""},
      {[](Json& a) { a["subject"] = Json{{"x", "y"}}; }, "\"subject\""},
      {[](Json& a) { a.erase("topic"); }, "\"topic\""},
      {[](Json& a) { a["report"] = "text"; }, "\"report\""},
      {[](Json& a) { a["report"]["qns"] = Json{{"a", "1"}}; }, "question lists"},
      {[](Json& a) { a["report"]["wrong"] = Json::array({{{"u_ans", "b"}}}); }, "qn_id"},
      {[](Json& a) { a["report"].erase("percentage"); }, "percentage"},
      {[](Json& a) { a = "text"; }, "not a record"},
  };
  for (const auto& c : cases) {
    Json bad = good;
    c.spoil(bad);
    Reply reply = backup(key, Json::array({good, bad}));
    EXPECT_EQ(reply.status, 400) << c.reason;
    std::string message = reply.body["message"];
    EXPECT_NE(message.find("quiz[1]"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  Reply not_a_list = backup(key, Json{{"x", good}});
  EXPECT_EQ(not_a_list.status, 400);
  EXPECT_TRUE(store_->attempts(key, kGeneralList).empty());
}

TEST_F(ServiceTest, MockBackupAnswersSuccessTakenOrItsCopy) {
  std::string key = sign_up();
  Json exam = attempt(1'700'000'000'001, "Biology", "Mock June 2024");
  exam["class"] = "5";
  exam["category"] = "Mock June 2024";
  exam["percentage"] = "50.00";
  exam["subject_id"] = "11";
  EXPECT_EQ(mock_backup(key, Json::array({exam})).body,
            Json::parse(R"({"status":"updated","message":"success"})"));
  // The same exam again, marked elsewhere: taken, and the first result stands.
  Json again = exam;
  again["_date"] = "1700000000999";
  EXPECT_EQ(mock_backup(key, Json::array({again})).body, Json::parse(R"({"status":"taken"})"));
  // A computer that lacks the exam gets the server's copy.
  Json other = attempt(1'700'000'000'500, "Chemistry", "Mock June 2024");
  Reply reply = mock_backup(key, Json::array({other}));
  ASSERT_EQ(reply.body["status"], "self_update");
  EXPECT_EQ(reply.body["db"], Json::array({exam, other}));
  // Lists are kept apart: the country mock has none of these.
  EXPECT_EQ(service_->backup_mock("country-mock", Json{{"_key", key}, {"new_data", Json::array({exam})}})
                .body["message"],
            "success");
  EXPECT_EQ(store_->attempts(key, "school-mock").size(), 2u);
  EXPECT_TRUE(store_->attempts(key, kGeneralList).empty());
}

TEST_F(ServiceTest, CatalogueListsTheSystemsSubjectsWithTheirClasses) {
  Reply reply = service_->subject_catalogue(Json{{"id", "123"}, {"system", "1"}});
  EXPECT_EQ(reply.body, Json::parse(R"({"status":"success","tools":[
    {"subject":{"id":"11","name":"Biology"},"topic":[
      {"class_name":"Form 5","topic_subj":"Biology","topic_class":"5"},
      {"class_name":"Upper Sixth","topic_subj":"Biology","topic_class":"7"}]},
    {"subject":{"id":"12","name":"Chemistry"},"topic":[
      {"class_name":"Form 5","topic_subj":"Physics-Chemistry","topic_class":"5"}]},
    {"subject":{"id":"13","name":"Music"},"topic":[]}]})"));
  EXPECT_EQ(service_->subject_catalogue(Json{{"system", "9"}}).body["status"], "error");
  EXPECT_EQ(service_->subject_catalogue(Json::object()).status, 400);
}

TEST_F(ServiceTest, SubjectUpdateKeepsKnownIdentifiersOnly) {
  std::string key = sign_up();
  auto update = [&](const std::string& subjects) {
    return service_->update_subjects(Json{{"subjects", subjects}, {"system", "1"}, {"user_id", key}});
  };
  EXPECT_EQ(update(R"(["11","12","13-7"])").body["status"], "error");  // 13 is taught in no class
  EXPECT_EQ(update(R"(["11","12","11-7"])").body, Json::parse(R"({"status":"success"})"));
  EXPECT_EQ(store_->find_learner(key)->subjects, R"(["11","12","11-7"])");
  EXPECT_EQ(Json::parse(store_->find_learner(key)->profile)["subjects"], R"(["11","12","11-7"])");
  EXPECT_EQ(update(R"(["11","99"])").body["message"], "unknown subject 99");
  EXPECT_EQ(update(R"(["11","12-7"])").body["status"], "error");  // 12 is not taught in class 7
  EXPECT_EQ(update("11,12").status, 400);
  EXPECT_EQ(update(R"([11])").status, 400);
  EXPECT_EQ(service_->update_subjects(Json{{"subjects", "[]"}, {"user_id", "404"}}).status, 404);
}

TEST_F(ServiceTest, OneTutorPerSubject) {
  std::string key = sign_up();
  EXPECT_EQ(service_->subscribe(key, "501").body["status"], "success");
  EXPECT_EQ(service_->subscribe(key, "501").body["status"], "success");  // asked again
  EXPECT_EQ(service_->subscribe(key, "502").body["message"], "student_subscription_exist");
  EXPECT_EQ(service_->subscribe(key, "601").body["status"], "success");  // another subject
  EXPECT_EQ(service_->subscribe(key, "999").body["message"], "unknown tutor");
  EXPECT_EQ(service_->subscribe("404", "501").status, 404);
}

TEST_F(ServiceTest, SchoolReportShowsEachLearnersLatestAttemptPerSubject) {
  std::string ama = sign_up();
  std::string kofi = sign_up({{"name", "Kofi"}, {"email", "k@example.org"}, {"number", "+388655000222"}});
  backup(ama, Json::array({attempt(1'000, "Biology", "Cells", "40.00"),
                           attempt(3'000, "Biology", "Genetics", "80.00"),
                           attempt(2'000, "Chemistry", "Acids", "60.00")}));
  auto report = store_->school_report("101");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].name, "Ama Mensah");
  EXPECT_EQ(report[0].class_name, "Form 5");
  ASSERT_EQ(report[0].latest.size(), 2u);
  EXPECT_EQ(report[0].latest[0].subject, "Biology");
  EXPECT_EQ(report[0].latest[0].topic, "Genetics");
  EXPECT_EQ(report[0].latest[0].percentage, "80.00");
  EXPECT_EQ(report[0].latest[1].topic, "Acids");
  EXPECT_EQ(report[1].key, kofi);
  EXPECT_TRUE(report[1].latest.empty());
  EXPECT_TRUE(store_->school_report("another school").empty());
}

}  // namespace
}  // namespace qeta::server
