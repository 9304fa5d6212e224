#include "base/systime.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/proc.h"

namespace bd {
namespace {

using namespace std::chrono;

// TzRule sets TZ to a POSIX rule or a zone of the database for one scope.
class TzRule {
 public:
  explicit TzRule(const char* rule) {
    if (const char* v = std::getenv("TZ")) old_ = v;
    SetEnv("TZ", rule);
    tzset();
  }
  ~TzRule() {
    if (old_) {
      SetEnv("TZ", *old_);
    } else {
      UnsetEnv("TZ");
    }
    tzset();
  }
  TzRule(const TzRule&) = delete;
  TzRule& operator=(const TzRule&) = delete;

 private:
  std::optional<std::string> old_;
};

std::time_t At(int y, unsigned mo, unsigned d, int h, int mi) {
  return system_clock::to_time_t(sys_days{year{y} / mo / d} + hours(h) + minutes(mi));
}

// TZ holds a POSIX rule or a zone of the time-zone database; both read the
// same on every system.
class LocalTmOfTZ : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalTmOfTZ, FollowsTheZone) {
  TzRule berlin(GetParam());
  struct Case {
    std::time_t t;
    int mon, mday, hour, isdst, wday;
    long offset;
  };
  const Case cases[] = {
      {At(2024, 1, 15, 12, 0), 0, 15, 13, 0, 1, 3600},
      // Summer time starts on the last Sunday of March at 01:00 UTC: the
      // United States' rule would have started it two weeks before.
      {At(2024, 3, 31, 0, 59), 2, 31, 1, 0, 0, 3600},
      {At(2024, 3, 31, 1, 0), 2, 31, 3, 1, 0, 7200},
      {At(2024, 3, 20, 12, 0), 2, 20, 13, 0, 3, 3600},
      {At(2024, 10, 27, 0, 59), 9, 27, 2, 1, 0, 7200},
      {At(2024, 10, 27, 1, 0), 9, 27, 2, 0, 0, 3600},
      {At(2024, 12, 31, 23, 30), 0, 1, 0, 0, 3, 3600},
  };
  for (const Case& c : cases) {
    std::tm tm{};
    ASSERT_TRUE(LocalTm(c.t, tm)) << c.t;
    EXPECT_EQ(tm.tm_mon, c.mon) << c.t;
    EXPECT_EQ(tm.tm_mday, c.mday) << c.t;
    EXPECT_EQ(tm.tm_hour, c.hour) << c.t;
    EXPECT_EQ(tm.tm_isdst, c.isdst) << c.t;
    EXPECT_EQ(tm.tm_wday, c.wday) << c.t;
    EXPECT_EQ(UtcOffsetSeconds(c.t, tm), c.offset) << c.t;
    EXPECT_EQ(ZoneAbbreviation(c.t, tm), c.isdst ? "CEST" : "CET") << c.t;
  }
}

INSTANTIATE_TEST_SUITE_P(Berlin, LocalTmOfTZ, ::testing::Values("CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Berlin"));

TEST(UtcTm, ReadsTheFieldsOfUtc) {
  TzRule tokyo("JST-9");
  std::tm tm{};
  ASSERT_TRUE(UtcTm(At(2024, 2, 29, 23, 45), tm));
  EXPECT_EQ(tm.tm_year, 124);
  EXPECT_EQ(tm.tm_mon, 1);
  EXPECT_EQ(tm.tm_mday, 29);
  EXPECT_EQ(tm.tm_hour, 23);
  EXPECT_EQ(tm.tm_min, 45);
  EXPECT_EQ(tm.tm_yday, 59);
  EXPECT_EQ(UtcOffsetSeconds(At(2024, 2, 29, 23, 45), tm), 0);
  ASSERT_TRUE(LocalTm(At(2024, 2, 29, 23, 45), tm));
  EXPECT_EQ(tm.tm_mday, 1);
  EXPECT_EQ(tm.tm_hour, 8);
  EXPECT_EQ(tm.tm_yday, 60);
  EXPECT_EQ(UtcOffsetSeconds(At(2024, 2, 29, 23, 45), tm), 9 * 3600);
}

TEST(SetEnv, SetsAndRemovesAVariable) {
  const std::string name = "BD_SETENV_TEST_" + std::to_string(ProcessId());
  SetEnv(name, "ä value");
  ASSERT_NE(std::getenv(name.c_str()), nullptr);
  EXPECT_STREQ(std::getenv(name.c_str()), "ä value");
  UnsetEnv(name);
  EXPECT_EQ(std::getenv(name.c_str()), nullptr);
}

}  // namespace
}  // namespace bd
