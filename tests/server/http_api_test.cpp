// The HTTP layer on a loopback port: CORS for the program's origin, the school page, and hostile
// requests answered with a clear error while the server goes on serving.
#include "http_api.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "school_page.h"
#include "server_fixture.h"

namespace qeta::server {
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded; charset=UTF-8";

class HttpTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    if (IsSkipped()) return;
    service_ = std::make_unique<LearningService>(*store_);
    options_.max_body_bytes = 1 << 20;
    install_routes(server_, *service_, *store_, options_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
  }
  void TearDown() override {
    server_.stop();
    if (thread_.joinable()) thread_.join();
    StoreFixture::TearDown();
  }
  static std::string api(const std::string& path) { return std::string(kBasePath) + path; }
  httplib::Result post(const std::string& path, const std::string& body,
                       const char* type = kForm) {
    return client_->Post(api(path).c_str(), {{"Origin", "qeta://app"}}, body, type);
  }
  // Whether the server still answers (after something that might have hurt it).
  void expect_alive() {
    auto result = client_->Get(api("").c_str());
    ASSERT_TRUE(result) << "the server stopped answering";
    EXPECT_EQ(result->status, 200);
  }
  std::string sign_up() {
    auto result = post("Misc/add_user",
                       "gender=1&name=Kofi&email=kofi%40example.org&system=1&number=%2B388655000333"
                       "&school=101&class=5");
    return Json::parse(result->body)["data"]["_key"];
  }

  HttpOptions options_;
  std::unique_ptr<LearningService> service_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpTest, TheProgramsOriginMayReadEveryAnswerOthersMayNot) {
  auto result = post("Misc/add_user", "gender=1");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "qeta://app");
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");

  auto foreign = client_->Get(api("Misc/load_all_online_subjects_by_eduSystem/?id=1&system=1").c_str(),
                              {{"Origin", "http://elsewhere.example"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 200);
  EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));

  httplib::Request preflight;
  preflight.method = "OPTIONS";
  preflight.path = api("Misc/backup_udata");
  preflight.headers = {{"Origin", "qeta://app"},
                       {"Access-Control-Request-Method", "POST"},
                       {"Access-Control-Request-Headers", "content-type"}};
  auto answer = client_->send(preflight);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 204);
  EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "qeta://app");
  EXPECT_NE(answer->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"), "content-type");

  // An error answer can be read too, or the program could not tell a refusal from a failure.
  auto refused = post("Misc/backup_udata", "a=%zz");
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), "qeta://app");
}

TEST_F(HttpTest, OperationsAnswerThroughHttpAsTheProgramReadsThem) {
  std::string key = sign_up();
  auto backup = post("Misc/backup_udata",
                     "_key=" + key +
                         "&user[name]=Kofi&career=&quiz[0][_date]=1700000000000&quiz[0][subject]=Biology"
                         "&quiz[0][topic]=Cells&quiz[0][report][percentage]=50.00"
                         "&quiz[0][report][correct][]=1&quiz_count=");
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->body, R"({"status":"updated"})");
  // A trailing slash, as the catalogue's path is written, reaches the same operations.
  auto again = post("Misc/backup_udata/", "_key=" + key);
  EXPECT_EQ(Json::parse(again->body)["status"], "self_update");
  EXPECT_EQ(Json::parse(again->body)["db"][0]["report"]["correct"], Json::array({"1"}));

  auto update = client_->Get(
      api("Misc/update_user_subjects?subjects=%5B%2211%22%2C%2211-7%22%5D&system=1&user_id=" + key).c_str());
  EXPECT_EQ(update->body, R"({"status":"success"})");
  auto subscribe = client_->Get(api("Misc/teacher_subscription/" + key + "/501").c_str());
  EXPECT_EQ(subscribe->body, R"({"status":"success"})");
}

TEST_F(HttpTest, HostileRequestsGetAClearErrorAndTheServerGoesOn) {
  std::string key = sign_up();
  std::string deep = "_key=" + key + "&user";
  for (int i = 0; i < 40; ++i) deep += "[a]";
  deep += "=1";
  std::string wide = "_key=" + key;
  while (wide.size() < (1u << 20) - 100) wide += "&quiz[0][report][qns][]=1";
  struct Case {
    const char* what;
    std::string method, path, body, type;
    int status;
    const char* message;  // a part of the answer's message
  };
  const std::vector<Case> cases = {
      {"a body past the limit", "POST", "Misc/backup_udata", std::string((1 << 20) + 1, 'a'), kForm, 413,
       "larger than"},
      {"deep nesting", "POST", "Misc/backup_udata", deep, kForm, 400, "deeper than"},
      {"a bad escape", "POST", "Misc/add_user", "name=%G1", kForm, 400, "percent-encoded"},
      {"bytes that are not UTF-8", "POST", "Misc/add_user", "name=%FF%FE", kForm, 400, "UTF-8"},
      {"raw bytes that are not UTF-8", "POST", "Misc/add_user", "name=\xff\xfe", kForm, 400, "UTF-8"},
      {"NUL in a value", "POST", "Misc/backup_udata", "_key=1%002", kForm, 400, "NUL character"},
      {"JSON instead of a form", "POST", "Misc/backup_udata", R"({"_key":"1"})", "application/json", 415,
       "form"},
      {"a value and a record under one name", "POST", "Misc/backup_udata", "quiz=1&quiz[0][a]=2", kForm,
       400, "both a value and a record"},
      {"a list of values where attempts belong", "POST", "Misc/backup_udata",
       "_key=" + key + "&quiz[]=1", kForm, 400, "quiz[0]"},
      {"a bad query", "GET", "Misc/load_all_online_subjects_by_eduSystem/?system=%", "", "", 400,
       "percent-encoded"},
      {"an unknown operation", "GET", "Misc/drop_tables", "", "", 404, "no such operation"},
      {"the wrong method", "GET", "Misc/backup_udata", "", "", 405, "GET is not how"},
      {"the wrong method", "POST", "Misc/update_user_subjects", "", kForm, 405, "POST is not how"},
  };
  for (const auto& c : cases) {
    httplib::Request request;
    request.method = c.method;
    request.path = api(c.path);
    request.headers = {{"Origin", "qeta://app"}};
    if (!c.type.empty()) request.headers.emplace("Content-Type", c.type);
    request.body = c.body;
    auto result = client_->send(request);
    ASSERT_TRUE(result) << c.what << ": no answer";
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    Json body = Json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.what << ": " << result->body;
    EXPECT_NE(body["message"].get<std::string>().find(c.message), std::string::npos)
        << c.what << ": " << result->body;
    expect_alive();
  }
  // The largest acceptable body is read whole (and its nonsense refused by the operation).
  auto result = post("Misc/backup_udata", wide);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_TRUE(store_->attempts(key, kGeneralList).empty());
}

TEST_F(HttpTest, SchoolPageNeedsItsPasswordAndShowsServerTextAsText) {
  auto closed = client_->Get("/school/");
  EXPECT_EQ(closed->status, 403);

  set_school_password(*store_, "correct horse");
  auto asked = client_->Get("/school/");
  EXPECT_EQ(asked->status, 401);
  EXPECT_NE(asked->get_header_value("WWW-Authenticate").find("Basic"), std::string::npos);
  client_->set_basic_auth("anyone", "wrong horse");
  EXPECT_EQ(client_->Get("/school/")->status, 401);

  post("Misc/add_user",
       "gender=2&name=%3Cscript%3Ealert(1)%3C%2Fscript%3E&email=x%40example.org&system=1"
       "&number=%2B388655000444&school=%3Cb%3EHill%3C%2Fb%3E&class=7");
  client_->set_basic_auth("anyone", "correct horse");
  auto page = client_->Get("/school/");
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("<h2>&lt;b&gt;Hill&lt;/b&gt;</h2>"), std::string::npos) << page->body;
  EXPECT_EQ(page->body.find("<script>"), std::string::npos);
  EXPECT_NE(page->body.find("Upper Sixth"), std::string::npos);
  EXPECT_NE(page->body.find("no attempt yet"), std::string::npos);
}

TEST(SchoolPage, EscapesEveryServerText) {
  EXPECT_EQ(escape_html(R"(<a href="x">'&'</a>)"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace qeta::server
