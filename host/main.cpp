// Entry point of the desktop program: builds the settings, reads the bundle linked into the
// executable, hands both to the shell backend chosen at build time, and runs it.
#include <cstdio>
#include <span>
#include <variant>

#include "core/app_settings.h"
#include "core/bundle_table.h"
#include "core/command_router.h"
#include "core/data_location.h"
#include "core/external_scope.h"
#include "core/file_bytes.h"
#include "core/guarded_main.h"
#include "core/launch_options.h"
#include "core/shell.h"
#include "embedded_bundle.h"

namespace {

int fatal(const std::string& shell_error) {
  std::fprintf(stderr, "error: running the application failed: %s\n", shell_error.c_str());
  return 1;
}

int run(int argc, char** argv) {
  auto options = qeta::parse_launch_options(std::span<const char* const>(argv + 1, argc - 1));
  if (auto* error = std::get_if<std::string>(&options)) {
    std::fprintf(stderr, "error: %s\n", error->c_str());
    return 2;
  }
  const qeta::AppSettings settings = qeta::make_app_settings();
  std::vector<std::uint8_t> bundle_file;  // must outlive the table
  std::span<const std::uint8_t> blob = qeta::embedded_bundle_blob();
  if (const auto& path = std::get<qeta::LaunchOptions>(options).bundle_file) {
    auto bytes = qeta::read_file_bytes(*path);
    if (auto* error = std::get_if<std::string>(&bytes)) return fatal("bundle: " + *error);
    bundle_file = std::move(std::get<std::vector<std::uint8_t>>(bytes));
    blob = bundle_file;
  }
  auto bundle = qeta::BundleTable::parse(blob);
  if (auto* error = std::get_if<std::string>(&bundle)) return fatal("bundle: " + *error);
  // The same folder the shell gives the web view (the shell refuses to start without one).
  const qeta::CommandRouter router(qeta::data_folder(settings.identity.identifier,
                                                     qeta::process_environment(),
                                                     std::get<qeta::LaunchOptions>(options).data_dir));

  qeta::ShellConfig config{settings, std::get<qeta::BundleTable>(bundle), router,
                           qeta::default_external_scope(), std::get<qeta::LaunchOptions>(options)};
  auto shell = qeta::make_shell();
  if (auto failure = shell->run(config)) return fatal(failure->message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return qeta::guarded_main("error: running the application failed: ", run, argc, argv); }
