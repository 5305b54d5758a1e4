// An exception stops at a callback's edge: the callback gives its safe answer and says what
// happened, instead of unwinding into the toolkit's C frames (which ends the program).
#include "core/callback_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qeta {
namespace {

TEST(CallbackGuard, AnEscapingExceptionGivesTheFallbackAndNamesTheCallback) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* message;
  };
  const Case cases[] = {
      {"standard exception", [] { throw std::runtime_error("entry too large"); },
       "qeta: internal error in the bundle lookup: entry too large\n"},
      {"allocation failure", [] { throw std::bad_alloc(); },
       "qeta: internal error in the bundle lookup: std::bad_alloc\n"},
      {"anything else", [] { throw 7; },
       "qeta: internal error in the bundle lookup: an exception of unknown type\n"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    const int answer = guarded(
        "the bundle lookup",
        [&] {
          c.fail();
          return 1;
        },
        [] { return -1; });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message) << c.name;
    EXPECT_EQ(answer, -1) << c.name;
  }
}

TEST(CallbackGuard, ABodyThatSucceedsIsAnsweredAsItIsAndSilently) {
  ::testing::internal::CaptureStderr();
  bool fell_back = false;
  EXPECT_EQ(guarded("the script bridge", [] { return std::string("ok"); },
                    [&] {
                      fell_back = true;
                      return std::string("fallback");
                    }),
            "ok");
  guarded("the script bridge", [] {});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fell_back);
}

}  // namespace
}  // namespace qeta
