// Media types by extension, then by the file's leading bytes.
#include "core/media_type.h"

#include <gtest/gtest.h>

#include "bundle_fixture.h"

namespace qeta {
namespace {

TEST(MediaType, ByExtensionThenBytes) {
  const std::string png_head("\x89PNG\r\n\x1a\n....", 12);
  const std::string ttf_head("\x00\x01\x00\x00rest", 8);
  const std::string ds_store(
      "\x00\x00\x00\x01"
      "Bud1",
      8);
  struct Case {
    std::string path;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"/index.html", "", "text/html; charset=utf-8"},
      {"/assets/js/db.js", "", "text/javascript; charset=utf-8"},
      {"/assets/css/my-app.css", "", "text/css; charset=utf-8"},
      {"/img/logo.svg", "", "image/svg+xml"},
      {"/img/LOGO.PNG", "", "image/png"},
      {"/img/a.jpg", "", "image/jpeg"},
      {"/img/a.gif", "", "image/gif"},
      {"/assets/fonts/F.woff2", "", "font/woff2"},
      {"/assets/fonts/F.woff", "", "font/woff"},
      {"/assets/fonts/F.ttf", "", "font/ttf"},
      {"/assets/fonts/F.eot", "", "application/vnd.ms-fontobject"},
      {"/assets/good.mp3", "", "audio/mpeg"},
      {"/license.txt", "", "text/plain; charset=utf-8"},
      {"/assets/css/my-app.css.map", "", "application/json"},
      // Nothing in the name: the bytes decide.
      {"/img/picture", png_head, "image/png"},
      {"/img/photo", "\xff\xd8\xff\xe0", "image/jpeg"},
      {"/img/drawing", "  <svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"},
      {"/img/drawing2", "<?xml version='1.0'?>\n<svg/>", "image/svg+xml"},
      {"/pages/x", "<!DOCTYPE html><p>", "text/html; charset=utf-8"},
      {"/sound", "ID3\x03", "audio/mpeg"},
      {"/font", ttf_head, "font/ttf"},
      {"/assets/.DS_Store", ds_store, "application/octet-stream"},
      {"/empty", "", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(media_type_for(c.path, testing::bytes_of(c.bytes)), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace qeta
