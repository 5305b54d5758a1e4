// Command-line switches. With none the program runs as shipped; the switches exist for tests:
//   --data-dir DIR   keep the web view's storage in DIR instead of the user's data folder
//   --automation     let WebKitWebDriver drive the window
//   --bundle FILE    serve a packed bundle file instead of the built-in one (benchmarks, tests)
// Arguments that do not begin with "-" are ignored; an unknown switch is an error, so a misspelt
// test switch cannot silently fall back to the user's real data. Pure; thread-safe.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace qeta {

struct LaunchOptions {
  std::optional<std::string> data_dir;
  bool automation = false;
  std::optional<std::string> bundle_file;
};

// args excludes the program name.
std::variant<LaunchOptions, std::string> parse_launch_options(std::span<const char* const> args);

}  // namespace qeta
