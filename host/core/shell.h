// The desktop web-view shell as the host sees it: one call that opens the window, serves the
// bundle, answers the bridge and runs the event loop. One backend is linked in, chosen in CMake
// (WebKitGTK on Linux); the host core never sees a GUI header.
// Threading: run() must be called once, from the main thread, and returns when the window is gone.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/app_settings.h"
#include "core/bundle_table.h"
#include "core/command_router.h"
#include "core/external_scope.h"
#include "core/launch_options.h"

namespace qeta {

struct ShellConfig {
  const AppSettings& settings;
  const BundleTable& bundle;
  const CommandRouter& router;
  const ExternalScope& external_scope;
  LaunchOptions options;
};

struct ShellError {
  std::string message;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Returns when the last window has closed; an error if the shell could not start or failed.
  virtual std::optional<ShellError> run(const ShellConfig& config) = 0;
};

// Defined by the backend the build links in.
std::unique_ptr<Shell> make_shell();

}  // namespace qeta
