// The request fallbacks: the path, + ".html", + "/index.html", then "index.html".
#include "core/request_resolver.h"

#include <gtest/gtest.h>

#include "bundle_fixture.h"

namespace qeta {
namespace {

TEST(RequestResolver, NormalisesThePath) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"index.html", "/index.html"},
      {"/index.html?x=1#top", "/index.html"},
      {"pages/a.html#frag?no", "/pages/a.html"},
      {"/img/my%20pic.png", "/img/my pic.png"},
      {"/bad%zzescape%2", "/bad%zzescape%2"},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(normalize_request_path(request), expected) << request;
  }
}

TEST(RequestResolver, AppliesTheFallbacksInOrder) {
  testing::BundleFixture fixture({
      {"/index.html", "START"},
      {"/pages/notes.html", "NOTES"},
      {"/about.html", "ABOUT FILE"},
      {"/about/index.html", "ABOUT FOLDER"},
      {"/guide/index.html", "GUIDE"},
      {"/assets/js/db.js", "const students = {};"},
  });
  struct Case {
    std::string request;
    std::string answered_by;
  };
  const Case cases[] = {
      {"/pages/notes.html", "/pages/notes.html"},
      {"/pages/notes", "/pages/notes.html"},
      {"/about", "/about.html"},  // ".html" is tried before "/index.html"
      {"/guide", "/guide/index.html"},
      {"/guide/", "/guide/index.html"},
      {"pages/logout.html", "/index.html"},  // no such page: the start page answers
      {"/index.html?lang=fr#home", "/index.html"},
      {"/INDEX.HTML", "/index.html"},  // case counts: only the last fallback matches
      {"", "/index.html"},
      {"/assets/js/db.js?v=2", "/assets/js/db.js"},
  };
  for (const Case& c : cases) {
    auto entry = resolve_request(fixture.table(), c.request);
    ASSERT_TRUE(entry) << c.request;
    EXPECT_EQ(entry->path, c.answered_by) << c.request;
    EXPECT_EQ(entry->bytes, fixture.table().get(c.answered_by)) << c.request;
  }
  auto script = resolve_request(fixture.table(), "/assets/js/db.js");
  EXPECT_EQ(script->media_type, "text/javascript; charset=utf-8");
}

TEST(RequestResolver, NotFoundWithoutAStartPage) {
  testing::BundleFixture fixture(testing::Files{{"/pages/notes.html", "NOTES"}});
  EXPECT_FALSE(resolve_request(fixture.table(), "/missing.png"));
  EXPECT_FALSE(resolve_request(fixture.table(), ""));
}

}  // namespace
}  // namespace qeta
