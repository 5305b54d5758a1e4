// The external-open scope, the local origin and the navigation verdicts built on them.
#include "core/navigation_rules.h"

#include <gtest/gtest.h>

#include "core/external_scope.h"
#include "core/local_origin.h"

namespace qeta {
namespace {

TEST(ExternalScope, MatchesMailTelephoneSmsAndWebAddressesOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"https://www.example.org/partners/list?x=1", true},
      {"http://example.org/", true},
      {"https://wa.me/237600000000?text=Hi", true},
      {"mailto:contact@example.org", true},
      {"tel:+237600000000", true},  // every shipped number carries its dialling prefix
      {"tel:237600000000", true},
      {"tel:+", false},
      {"tel:++237600000000", false},
      {"tel:+2", false},  // needs one more character after the number's first digit
      {"sms:+388677121212?body=%22subject%3A12%22", true},
      {"sms:677121212?body=x", true},
      {"sms:?body=x", false},  // a subject without an administrator's number
      {"sms:", false},
      {"ftp://files.example.org/a.zip", false},
      {"mailto:", false},
      {"mailto:a", false},  // needs one more character after the word
      {"mailto:+a@b.c", false},  // the "+" is for numbers only
      {"https://", false},
      {"https://x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" https://example.org", false},  // anchored at the start
      {" tel:+237600000000", false},
      {"HTTPS://EXAMPLE.ORG/", false},  // the pattern is case-sensitive
      {"TEL:+237600000000", false},
  };
  const ExternalScope& scope = default_external_scope();
  for (const auto& [url, allowed] : cases) EXPECT_EQ(scope.allows(url), allowed) << url;
}

// A page can build an address of any length (a report link quoting a long question); matching
// it must neither overflow the stack nor hand the system something no handler takes.
TEST(ExternalScope, LongAddressesAreJudgedWithoutOverflowAndCapped) {
  const ExternalScope& scope = default_external_scope();
  const std::string base = "https://wa.me/send?text=";
  const auto address = [&](std::size_t length) {
    return base + std::string(length - base.size(), 'x');
  };
  EXPECT_TRUE(scope.allows(address(ExternalScope::kMaxAddressLength)));
  EXPECT_FALSE(scope.allows(address(ExternalScope::kMaxAddressLength + 1)));
  EXPECT_FALSE(scope.allows(address(4 * 1024 * 1024)));
}

TEST(LocalOrigin, RecognisesOnlyItsOwnHost) {
  EXPECT_EQ(app_url("index.html"), "qeta://app/index.html");
  EXPECT_EQ(app_url("/pages/a.html"), "qeta://app/pages/a.html");
  const std::pair<std::string, bool> cases[] = {
      {"qeta://app/index.html", true},
      {"qeta://app", true},
      {"QETA://app/x", true},
      {"qeta://APP/x", true},
      {"qeta://app#top", true},
      {"qeta://app:80/index.html", false},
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
      {"tel:+388655010203", NavigationVerdict::kOpenExternal},
      {"sms:677121212?body=x", NavigationVerdict::kOpenExternal},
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
