/*
 * Turns the server's command-line arguments into an Options value, or an OptionsError naming the
 * first bad argument, and supplies the text shown for --help. parse_options walks the arguments
 * once, starting from the defaults Options declares. Each value option may be written as
 * --name=value or as --name followed by the next argument. A later occurrence overwrites an
 * earlier one, except --allow-origin, whose values accumulate in a set. parse_int is the strict
 * number check shared by the port and the thread count.
 */
#include "options.h"

#include <charconv>

namespace qeta::server {

const char* usage() {
  return R"(Usage: qeta-server [--data DIR] [--listen HOST:PORT] [--database URL] [--seed FILE]
                   [--school-password PASSWORD] [--allow-origin ORIGIN]... [--threads N]

The learning server of the Qeta Zudadir study program: learner sign-up, score backups and
restore, the subject catalogue and tutor subscriptions, under /DESKTOP/SERVER/api_v3/, and a
school page at /school/.

  --data DIR            folder of the SQLite database qeta-server.sqlite3 (default:
                        ./qeta-server-data, created when missing)
  --listen HOST:PORT    address to listen on (default 127.0.0.1:8400; use 0.0.0.0:8400 to
                        serve a school's network, port 0 for any free port)
  --database URL        postgresql://USER@HOST/NAME to keep the data in PostgreSQL (several
                        servers may share one database), or sqlite:FILE for another SQLite file
  --seed FILE           load education systems, classes, schools, subjects and tutors from a
                        YAML file (entries with the same id are replaced); server/seed/shipped.yaml
                        holds the systems and subjects of the shipped content
  --school-password PASSWORD
                        set the password of the school page /school/ (kept only as a salted
                        hash; it stays set for later runs)
  --allow-origin ORIGIN another page origin whose requests may read the replies, besides the
                        program's own qeta://app ("*" for any)
  --threads N           connections served at once (default 64)
  --help                show this text

The program reaches the server at http://HOST:PORT/DESKTOP/SERVER/api_v3/ (its build setting
QETA_BASE_URL, or the "Learning server" field of its settings page).
)";
}

namespace {

std::optional<int> parse_int(const std::string& text, int min, int max) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

}  // namespace

std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --help is only recorded, not acted on, so parsing goes on and a later bad argument still
    // yields an error.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    std::string name = arg, value;
    bool inline_value = false;
    if (auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inline_value = true;
    }
    static const std::set<std::string> kWithValue = {"--data",   "--listen",          "--database",
                                                     "--seed",   "--school-password", "--allow-origin",
                                                     "--threads"};
    // The message quotes the whole argument as typed, inline value included.
    if (!kWithValue.count(name)) return OptionsError{"unknown option \"" + arg + "\""};
    if (!inline_value) {
      // A value option given as the last argument has nothing left to take.
      if (i + 1 >= args.size()) return OptionsError{name + " needs a value"};
      // The next argument is consumed even when it starts with "--", so "--seed --help" reads a
      // seed file named --help.
      value = args[++i];
    }
    if (name == "--data") {
      if (value.empty()) return OptionsError{"--data needs a folder"};
      options.data_dir = value;
    } else if (name == "--listen") {
      // Splitting at the last colon lets an IPv6 host keep its own colons: "[::1]:8400" gives host
      // "[::1]", then "::1" once the brackets are stripped, and port 8400.
      auto colon = value.rfind(':');
      if (colon == std::string::npos) return OptionsError{"--listen needs HOST:PORT"};
      std::string host = value.substr(0, colon);
      if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
      auto port = parse_int(value.substr(colon + 1), 0, 65535);
      // An empty host (":8400" or "[]:8400") and a missing or out-of-range port share this one
      // error.
      if (host.empty() || !port) return OptionsError{"--listen needs HOST:PORT, got \"" + value + "\""};
      options.host = host;
      options.port = *port;
    } else if (name == "--database") {
      // Only the scheme prefix is checked here; the rest of the URL is tested when open_database
      // connects.
      if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0 &&
          value.rfind("sqlite:", 0) != 0) {
        return OptionsError{"--database takes postgresql://... or sqlite:FILE, got \"" + value + "\""};
      }
      options.database = value;
    } else if (name == "--seed") {
      options.seed = value;
    } else if (name == "--school-password") {
      if (value.empty()) return OptionsError{"--school-password must not be empty"};
      options.school_password = value;
    } else if (name == "--allow-origin") {
      options.allowed_origins.insert(value);
    } else if (name == "--threads") {
      auto threads = parse_int(value, 1, 1024);
      if (!threads) return OptionsError{"--threads takes a number from 1 to 1024"};
      options.threads = *threads;
    }
  }
  // Returned even when help is set; what --help does is left to the caller.
  return options;
}

}  // namespace qeta::server
