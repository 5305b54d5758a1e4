// The command line of qeta-server.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace qeta::server {

struct Options {
  std::filesystem::path data_dir = "qeta-server-data";
  std::string host = "127.0.0.1";
  int port = 8400;  // 0: any free port (the one taken is printed)
  std::string database;  // empty: SQLite in data_dir
  std::optional<std::filesystem::path> seed;
  std::optional<std::string> school_password;
  std::set<std::string> allowed_origins = {"qeta://app"};
  // Requests served at once. An idle keep-alive connection holds its thread for a few seconds,
  // so a classroom of learners needs more than the HTTP library's default of about eight.
  int threads = 64;
  bool help = false;
};

struct OptionsError {
  std::string message;
};

std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& args);
const char* usage();

}  // namespace qeta::server
