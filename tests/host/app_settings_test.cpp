// The identity and window list the shell is given, and the version text parser.
#include "core/app_settings.h"

#include <gtest/gtest.h>

#include "core/version.h"

namespace qeta {
namespace {

TEST(Version, ParsesStrictSemanticVersions) {
  EXPECT_EQ(parse_version("0.0.2"), (Version{0, 0, 2}));
  EXPECT_EQ(parse_version("10.20.30"), (Version{10, 20, 30}));
  for (const char* bad :
       {"", "0.0", "0.0.2.0", "0.0.x", "01.0.0", "-1.0.0", "0..2", "0.0.2 ", "1.2.99999"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

TEST(AppSettings, IdentityAndTheMainWindow) {
  const AppSettings settings = make_app_settings();
  EXPECT_EQ(settings.identity.version, (Version{0, 0, 2}));
  EXPECT_EQ(settings.identity.version_text, "0.0.2");
  EXPECT_EQ(settings.identity.identifier, "en-raveveziz.davizov.qeta-app");
  EXPECT_EQ(settings.identity.product_name, "Qeta-Zudadir-Raveveziz-Valdoria-en");

  const WindowSettings& main = settings.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.start_path, "index.html");
  EXPECT_EQ(main.title, "Qeta Zudadir Raveveziz Valdoria en");
  EXPECT_EQ(main.width, 400.0);
  EXPECT_EQ(main.height, 700.0);
  EXPECT_FALSE(main.resizable);
  EXPECT_FALSE(main.position);
  EXPECT_TRUE(main.decorations && main.visible && main.focused && main.closable);
  EXPECT_FALSE(main.fullscreen || main.maximized || main.always_on_top || main.transparent);
}

}  // namespace
}  // namespace qeta
