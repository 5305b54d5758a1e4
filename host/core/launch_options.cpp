// Parsing of the test switches.
#include "core/launch_options.h"

#include <string_view>

namespace qeta {

std::variant<LaunchOptions, std::string> parse_launch_options(std::span<const char* const> args) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--automation") {
      options.automation = true;
    } else if (arg == "--data-dir") {
      if (i + 1 >= args.size() || std::string_view(args[i + 1]).empty()) {
        return std::string("--data-dir needs a folder");
      }
      options.data_dir = args[++i];
    } else if (arg == "--bundle") {
      if (i + 1 >= args.size() || std::string_view(args[i + 1]).empty()) {
        return std::string("--bundle needs a file");
      }
      options.bundle_file = args[++i];
    } else if (arg.starts_with("--data-dir=")) {
      options.data_dir = std::string(arg.substr(11));
      if (options.data_dir->empty()) return std::string("--data-dir needs a folder");
    } else if (arg.starts_with("-")) {
      return "unknown switch " + std::string(arg) +
             " (known: --data-dir DIR, --automation, --bundle FILE)";
    }
  }
  return options;
}

}  // namespace qeta
