// The qeta-server program itself: its command line, and that an acknowledged backup survives the
// process being killed with SIGKILL at any moment.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "form_decoding.h"
#include "server_fixture.h"

namespace qeta::server {
namespace {

using namespace std::chrono_literals;

struct Finished {
  int exit_code;
  std::string out, err;
};

// Runs qeta-server to its end with these arguments.
Finished run_to_end(const std::vector<std::string>& args) {
  std::string command = QETA_SERVER_BINARY;
  for (const auto& a : args) command += " '" + a + "'";
  std::string out_file = testing::make_temp_dir() / "out";
  int status = std::system((command + " >" + out_file + " 2>" + out_file + ".err").c_str());
  auto slurp = [](const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WEXITSTATUS(status), slurp(out_file), slurp(out_file + ".err")};
}

// A running qeta-server on a free loopback port.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(QETA_SERVER_BINARY)};
      args.push_back("--listen");
      args.push_back("127.0.0.1:0");
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(QETA_SERVER_BINARY, argv.data());
      _exit(127);
    }
    close(out[1]);
    // The first line names the port; it comes once the database is open and migrated.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) {
      kill(SIGKILL);
      throw std::runtime_error("qeta-server did not say where it listens: \"" + line + "\"");
    }
    port_ = std::stoi(match[1]);
  }
  ~ServerProcess() {
    if (pid_ > 0) kill(SIGKILL);
  }
  int port() const { return port_; }
  void kill(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(ServerProgram, HelpAndBadCommandLines) {
  Finished help = run_to_end({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--data DIR", "--listen HOST:PORT", "--database URL", "--seed FILE",
                             "--school-password", "/DESKTOP/SERVER/api_v3/"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  auto dir = testing::make_temp_dir();
  std::ofstream(dir / "bad.yaml") << "systems:\n  - id: \"1\"\n";
  const Case cases[] = {
      {{"--port", "1"}, "unknown option \"--port\""},
      {{"--listen", "8400"}, "--listen needs HOST:PORT"},
      {{"--listen", "127.0.0.1:99999"}, "--listen needs HOST:PORT"},
      {{"--database", "mysql://x"}, "--database takes"},
      {{"--seed"}, "--seed needs a value"},
  };
  for (const auto& c : cases) {
    Finished run = run_to_end(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  Finished seed = run_to_end({"--data", (dir / "data").string(), "--seed", (dir / "bad.yaml").string(),
                              "--listen", "127.0.0.1:0"});
  EXPECT_EQ(seed.exit_code, 1);
  EXPECT_NE(seed.err.find("bad.yaml: system 1: \"name\" is missing"), std::string::npos) << seed.err;
  std::filesystem::remove_all(dir);
}

TEST(ServerProgram, AcknowledgedBackupsSurviveSigkill) {
  auto dir = testing::make_temp_dir();
  std::ofstream(dir / "seed.yaml") << "systems:\n  - id: \"1\"\n    name: \"General\"\n"
                                      "    classes: [{id: \"5\", name: \"Form 5\"}]\n";
  std::vector<std::string> args = {"--data", (dir / "data").string(), "--seed", (dir / "seed.yaml").string()};
  auto database = testing::test_database();
  if (!database) GTEST_SKIP() << "no PostgreSQL cluster: run under scripts/with-postgres.sh";
  if (!database->empty()) args.insert(args.end(), {"--database", *database});
  std::string key;
  {
    ServerProcess server(args);
    httplib::Client client("127.0.0.1", server.port());
    auto signup = client.Post("/DESKTOP/SERVER/api_v3/Misc/add_user",
                              "gender=1&name=Ama&email=a%40example.org&system=1&number=%2B388655000111"
                              "&school=Hill&class=5",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(signup);
    key = Json::parse(signup->body)["data"]["_key"];
  }

  std::set<long long> acknowledged;
  std::mt19937 random(std::random_device{}());
  long long next_date = 1'700'000'000'000;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    ServerProcess server(args);
    std::atomic<bool> stop{false};
    std::mutex mutex;
    // Two learners' computers posting at once, each backup one new attempt.
    auto poster = [&] {
      httplib::Client client("127.0.0.1", server.port());
      client.set_read_timeout(10, 0);
      while (!stop) {
        long long date;
        {
          std::lock_guard lock(mutex);
          date = next_date++;
        }
        std::string body = "_key=" + key + "&quiz[0][_date]=" + std::to_string(date) +
                           "&quiz[0][subject]=Biology&quiz[0][topic]=Cells"
                           "&quiz[0][report][percentage]=50.00";
        auto result = client.Post("/DESKTOP/SERVER/api_v3/Misc/backup_udata", body,
                                  "application/x-www-form-urlencoded");
        if (!result) break;  // killed
        if (result->status == 200) {
          std::lock_guard lock(mutex);
          acknowledged.insert(date);
        }
      }
    };
    std::thread a(poster), b(poster);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(50, 400)(random)));
    server.kill(SIGKILL);
    stop = true;
    a.join();
    b.join();
  }
  ASSERT_GT(acknowledged.size(), 0u) << "no backup was acknowledged before the kills";
  RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));

  ServerProcess server(args);
  httplib::Client client("127.0.0.1", server.port());
  auto all = client.Post("/DESKTOP/SERVER/api_v3/Misc/backup_udata", "_key=" + key,
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(all);
  Json reply = Json::parse(all->body);
  ASSERT_EQ(reply["status"], "self_update") << all->body;
  std::set<long long> stored;
  for (const auto& attempt : reply["db"]) stored.insert(std::stoll(attempt["_date"].get<std::string>()));
  std::vector<long long> lost;
  for (long long date : acknowledged)
    if (!stored.count(date)) lost.push_back(date);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << acknowledged.size()
                            << " acknowledged backups lost after " << kRounds << " kills";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qeta::server
