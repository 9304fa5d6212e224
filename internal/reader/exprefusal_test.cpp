// The EXP refusal watch: one report after 10 s of refused lines, one when
// the line reads right again, silence otherwise.
#include "reader/exprefusal.h"
#include "reader/mono_test_support.h"

#include <gtest/gtest.h>

namespace bd::reader {
namespace {

using namespace std::chrono_literals;


TEST(ExpRefusal, ReportsOnceAfterTenSecondsAndAgainWhenRight) {
  ExpRefusal w;
  EXPECT_EQ(w.Step(true, "12\"34 [5.00%]", 40, t0).text, "");
  // One millisecond short of kRefuseAfter: Step still answers not refusing, while exactly 10 s is
  // enough.
  Refusal r = w.Step(true, "12\"34 [5.00%]", 40, t0 + 9999ms);
  EXPECT_FALSE(r.refusing);
  EXPECT_EQ(r.text, "");
  r = w.Step(true, "12\"34 [5.00%]", 40, t0 + 10s);
  EXPECT_TRUE(r.refusing);
  EXPECT_EQ(r.text,
            "the EXP line reads \"12\\\"34 [5.00%]\", which fits no level near 40, not even one misread digit away: "
            "no EXP is counted until it reads right (B-300)");
  // Neither another text nor another level starts a new stretch; only a line that is not refused
  // ends one.
  r = w.Step(true, "other", 41, t0 + 11s);
  EXPECT_TRUE(r.refusing);
  EXPECT_EQ(r.text, "") << "one report per stretch";
  // The duration runs from the first refusal at t0, not from the report at 10 s, hence 45s and not
  // 35s.
  r = w.Step(false, "", 41, t0 + 45s);
  EXPECT_FALSE(r.refusing);
  EXPECT_EQ(r.text, "the EXP line reads right again after 45s");
  EXPECT_EQ(w.Step(false, "", 41, t0 + 46s).text, "") << "said once";
}

TEST(ExpRefusal, ARecoveryBeforeTheReportSaysNothing) {
  ExpRefusal w;
  w.Step(true, "x", 10, t0);
  EXPECT_EQ(w.Step(false, "", 10, t0 + 9s).text, "");
  // The stretch starts afresh: the next report needs its own 10 s.
  EXPECT_EQ(w.Step(true, "x", 10, t0 + 12s).text, "");
  // 21 s is only 9 s into the stretch that began at 12 s; with the start at 0 s kept, the step at
  // 12 s would have reported already.
  EXPECT_EQ(w.Step(true, "x", 10, t0 + 21s).text, "");
  EXPECT_NE(w.Step(true, "x", 10, t0 + 22s).text, "");
}

TEST(ExpRefusal, TheRecoveryTellsHowLongInWholeSeconds) {
  struct Case {
    std::chrono::milliseconds lasted;
    const char* want;
  };
  // 12400 ms and 12600 ms pin rounding to the nearest second: truncation would give 12s for both.
  const Case cases[] = {
      {45s, "45s"}, {65s, "1m5s"}, {2h + 3s, "2h0m3s"}, {12400ms, "12s"}, {12600ms, "13s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ExpRefusal w;
    w.Step(true, "x", 10, t0);
    // This step makes the report; without it the recovery would have no text.
    w.Step(true, "x", 10, t0 + 10s);
    EXPECT_EQ(w.Step(false, "", 10, t0 + c.lasted).text,
              std::string("the EXP line reads right again after ") + c.want);
  }
}

}  // namespace
}  // namespace bd::reader
