// Which addresses may be handed to the system's default handler (mail, telephone, SMS, web).
// Compiled once; matching is const and safe from any thread.
#pragma once

#include <cstddef>
#include <regex>
#include <string_view>

namespace qeta {

class ExternalScope {
 public:
  // Longer addresses are refused without matching: no system handler takes them whole (a
  // Windows shell address stops near 2 KiB, one Linux command-line argument at 128 KiB), and a
  // page can build an address of any length.
  static constexpr std::size_t kMaxAddressLength = 64 * 1024;

  // pattern: an ECMAScript regular expression; the built-in scope never fails to compile.
  explicit ExternalScope(std::string_view pattern);

  // Search semantics: the pattern's own anchors decide, as with the shell this mirrors.
  bool allows(std::string_view url) const;

 private:
  std::regex pattern_;
};

// The scope built from kExternalOpenPattern.
const ExternalScope& default_external_scope();

}  // namespace qeta
