// The application's own origin. The web view names its storage folder after this origin, so the
// scheme and host must never change: changing them would orphan every learner's stored data.
// Constants and pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace qeta {

inline constexpr std::string_view kAppScheme = "qeta";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAppOrigin = "qeta://app";

// The full address of a path under the local origin ("index.html" -> "qeta://app/index.html").
std::string app_url(std::string_view path);

// True for addresses under the local origin: the scheme and the host compared case-insensitively
// (as URI parsers treat both), then the end of the address, a path, a query or a fragment; a
// longer host ("qeta://application") or a port is not the local origin.
bool is_app_url(std::string_view url);

}  // namespace qeta
