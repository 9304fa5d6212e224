/*
 * Checks Eastern offsets on both sides of the daylight-time change, the fixed zone LoadZone falls
 * back to, and a local zone that follows the process.
 */
#include "base/zone.h"

#include <gtest/gtest.h>

#include "testkit/zone.h"

namespace bd {
namespace {

using namespace std::chrono;

TEST(Zone, NewYorkKeepsDaylightTime) {
  const Zone& ny = NewYork();
  // Stops here because the fallback zone would still pass both winter checks: it too answers -5
  // hours and "EST".
  ASSERT_EQ(ny.Name(), "America/New_York") << "the system's time-zone database is missing (tzdata)";
  const WallTime winter = sys_days{year{2026} / January / 15} + hours{12};
  const WallTime summer = sys_days{year{2026} / July / 15} + hours{12};
  EXPECT_EQ(ny.Offset(winter), hours{-5});
  EXPECT_EQ(ny.Offset(summer), hours{-4});
  EXPECT_EQ(ny.Abbreviation(winter), "EST");
  EXPECT_EQ(ny.Abbreviation(summer), "EDT");
}

TEST(Zone, MissingZoneIsFiveHoursWest) {
  auto z = LoadZone("Nowhere/Atlantis");
  EXPECT_EQ(z->Name(), "EST");
  EXPECT_EQ(z->Offset(sys_days{year{2026} / July / 15}), hours{-5});
  EXPECT_EQ(z->Abbreviation(sys_days{year{2026} / July / 15}), "EST");
}

TEST(Zone, LocalFollowsTheProcessZone) {
  const WallTime summer = sys_days{year{2026} / July / 15} + hours{12};
  {
    testkit::ScopedZone berlin("Europe/Berlin");
    EXPECT_EQ(LocalZone().Offset(summer), hours{2});
    EXPECT_EQ(LocalZone().Abbreviation(summer), "CEST");
  }
  // LocalZone returns the same object as in the Berlin block, so a new answer shows the offset is
  // looked up at each call.
  testkit::ScopedZone utc("UTC");
  EXPECT_EQ(LocalZone().Offset(summer), hours{0});
}

}  // namespace
}  // namespace bd
