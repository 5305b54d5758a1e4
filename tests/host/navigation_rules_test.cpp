// The external-open scope, the local origin and the navigation verdicts built on them.
#include "core/navigation_rules.h"

#include <gtest/gtest.h>

#include "core/external_scope.h"
#include "core/local_origin.h"

namespace qeta {
namespace {

TEST(ExternalScope, MatchesMailTelephoneAndWebAddressesOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"https://www.example.org/partners/list?x=1", true},
      {"http://example.org/", true},
      {"https://wa.me/237600000000?text=Hi", true},
      {"mailto:contact@example.org", true},
      {"tel:+237600000000", false},  // "+" is not a word character
      {"tel:237600000000", true},
      {"ftp://files.example.org/a.zip", false},
      {"mailto:", false},
      {"mailto:a", false},  // needs one more character after the word
      {"https://", false},
      {"https://x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"sms:123456", false},
      {" https://example.org", false},  // anchored at the start
      {"HTTPS://EXAMPLE.ORG/", false},  // the pattern is case-sensitive
  };
  const ExternalScope& scope = default_external_scope();
  for (const auto& [url, allowed] : cases) EXPECT_EQ(scope.allows(url), allowed) << url;
}

TEST(LocalOrigin, RecognisesOnlyItsOwnHost) {
  EXPECT_EQ(app_url("index.html"), "qeta://app/index.html");
  EXPECT_EQ(app_url("/pages/a.html"), "qeta://app/pages/a.html");
  const std::pair<std::string, bool> cases[] = {
      {"qeta://app/index.html", true},
      {"qeta://app", true},
      {"QETA://app/x", true},
      {"qeta://app?x", true},
      {"qeta://apple/index.html", false},
      {"qeta://other/index.html", false},
      {"https://app/index.html", false},
      {"qeta:/app/index.html", false},
  };
  for (const auto& [url, ours] : cases) EXPECT_EQ(is_app_url(url), ours) << url;
}

TEST(NavigationRules, MainFrameStaysHome) {
  const ExternalScope& scope = default_external_scope();
  const std::pair<std::string, NavigationVerdict> cases[] = {
      {"qeta://app/pages/notes.html", NavigationVerdict::kLoadInApp},
      {"https://example.org/page", NavigationVerdict::kOpenExternal},
      {"mailto:someone@example.org", NavigationVerdict::kOpenExternal},
      {"ftp://example.org/file", NavigationVerdict::kRefuse},
      {"about:blank", NavigationVerdict::kRefuse},
      {"file:///home/user/notes.html", NavigationVerdict::kRefuse},
  };
  for (const auto& [url, verdict] : cases) EXPECT_EQ(judge_navigation(url, scope), verdict) << url;
}

TEST(NavigationRules, OnlyWebAddressesMayLoadInFrames) {
  for (const char* url :
       {"https://www.youtube.com/embed/x", "HTTP://a.b/", "http://127.0.0.1:9/"}) {
    EXPECT_TRUE(is_web_url(url)) << url;
  }
  for (const char* url : {"mailto:a@b.c", "tel:123", "about:blank", "data:text/html,x",
                          "file:///etc/passwd", "https:relative", "qeta://app/", "no-scheme"}) {
    EXPECT_FALSE(is_web_url(url)) << url;
  }
}

}  // namespace
}  // namespace qeta
