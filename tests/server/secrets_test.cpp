// The school page's password hash.
#include "secrets.h"

#include <gtest/gtest.h>

namespace qeta::server {
namespace {

TEST(PasswordHash, VerifiesOnlyItsPasswordAndIsSalted) {
  std::string hash = hash_password("correct horse");
  EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("correct horse"), std::string::npos);
  EXPECT_TRUE(verify_password("correct horse", hash));
  EXPECT_FALSE(verify_password("correct horsE", hash));
  EXPECT_FALSE(verify_password("", hash));
  EXPECT_NE(hash_password("correct horse"), hash);  // a fresh salt each time
}

TEST(PasswordHash, AMalformedStoredHashVerifiesNothing) {
  std::string good = hash_password("pw");
  for (std::string bad : {std::string(), std::string("pw"), std::string("pbkdf2-sha256$"),
                          std::string("pbkdf2-sha256$x$00$00"), std::string("pbkdf2-sha256$0$00$00"),
                          good.substr(0, good.size() - 2), std::string("md5$1$00$") + good.substr(good.rfind('$') + 1),
                          good.substr(0, good.rfind('$')) + "$zz"}) {
    EXPECT_FALSE(verify_password("pw", bad)) << bad;
  }
}

}  // namespace
}  // namespace qeta::server
