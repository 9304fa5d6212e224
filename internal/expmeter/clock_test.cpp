/*
 * Checks the clock's rules on their own, with no window or drawing: how a moment becomes the text
 * of each face, which faces show and in what order, what is folded away, the sizes, and what a
 * click on the tab changes. The moments are fixed and the zones are loaded by name, so results
 * depend neither on the machine's time nor on its zone. Settings carry the state: a test starts
 * from defaults, sets a few keys and reads the outcome, and several tests build on the changes of
 * their earlier steps, so the order of those lines matters.
 */
#include "expmeter/clock.h"

#include <functional>

#include <gtest/gtest.h>

#include "expmeter/clock_tab.h"
#include "expmeter/controls.h"
#include "expmeter/keys.h"

namespace bd::expmeter {
namespace {

using settingsfile::Settings;

// At is a moment in UTC.
WallTime At(int year, int month, int day, int hour, int minute) {
  // The year comes first, so the two plain ints after it are read as month and then day.
  const std::chrono::sys_days d = std::chrono::year{year} / month / day;
  return std::chrono::time_point_cast<WallTime::duration>(d + std::chrono::hours(hour) + std::chrono::minutes(minute));
}

// Owns the zones. The tests hand out raw pointers from it, so a Fixture must outlive the Zones and
// cases made from it.
struct Fixture {
  std::unique_ptr<Zone> ny = LoadZone("America/New_York");
  std::unique_ptr<Zone> utc = LoadZone("UTC");
  std::unique_ptr<Zone> tokyo = LoadZone("Asia/Tokyo");
};

// Joins label and time as "EST 09:05", so that one comparison covers the choice of faces, their
// order and their texts.
std::vector<std::string> Labels(const std::vector<ClockFace>& faces) {
  std::vector<std::string> out;
  for (const ClockFace& f : faces) out.push_back(f.label + " " + f.time);
  return out;
}

TEST(Clock, TimesOfDayInBothForms) {
  Fixture z;
  struct Case {
    WallTime t;
    bool h12;
    const char* want;
  };
  // Noon and midnight are the edge cases of the 12-hour form, where both hours are written as 12.
  // The 1969 moment lies 30 minutes before the epoch: its count is negative, and a remainder that
  // truncates toward zero would not give 23:30.
  const Case cases[] = {
      {At(2026, 1, 5, 12, 0), true, "12:00 PM"}, {At(2026, 1, 5, 0, 0), true, "12:00 AM"},
      {At(2026, 1, 5, 0, 0), false, "00:00"},    {At(2026, 1, 5, 9, 5), false, "09:05"},
      {At(2026, 1, 5, 15, 4), true, "3:04 PM"},  {At(2026, 1, 5, 23, 59), false, "23:59"},
      {At(1969, 12, 31, 23, 30), false, "23:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockTime(c.t, *z.utc, c.h12), c.want);
  // The same noon in UTC is read in January and in July, so a fixed offset for New York would fail
  // one of the two.
  EXPECT_EQ(ClockTime(At(2026, 1, 5, 12, 0), *z.ny, false), "07:00") << "EST is 5 hours behind";
  EXPECT_EQ(ClockTime(At(2026, 7, 5, 12, 0), *z.ny, false), "08:00") << "EDT is 4 hours behind";
}

TEST(Clock, TheOrderIsAnExactPermutationElseTheDefault) {
  const std::vector<std::string> fallback = {"east", "utc", "local"};
  // A stored order counts only when it names the three keys once each, exactly as spelt. A
  // duplicate, a missing key, capitals, a blank or a trailing comma rejects the whole value;
  // nothing is repaired in part.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"utc,east,local", {"utc", "east", "local"}},
      {"local,utc,east", {"local", "utc", "east"}},
      {"utc,utc,local", fallback},
      {"utc,east", fallback},
      {"UTC,east,local", fallback},
      {"utc, east,local", fallback},
      {"", fallback},
      {"utc,east,local,", fallback},
  };
  for (const auto& [stored, want] : cases) {
    Settings s;
    s.Set(kClockOrder, stored);
    EXPECT_EQ(ClockOrder(s), want) << stored;
  }
}

TEST(Clock, FacesInFixedZones) {
  Fixture z;
  const WallTime winter = At(2026, 1, 5, 14, 5), summer = At(2026, 7, 5, 14, 5);
  struct Case {
    const char* name;
    const Zone* local;
    WallTime now;
    std::function<void(Settings&)> settings;
    std::vector<std::string> faces;
  };
  // 14:05 UTC is 09:05 in New York in winter and 23:05 in Tokyo. A face whose zone matches the
  // local one is dropped in favour of Local, but only while Local is shown; with Local hidden it
  // comes back. When everything is hidden, Local stays, so the list is never empty in these cases.
  const std::vector<Case> cases = {
      {"Tokyo in winter: all three", z.tokyo.get(), winter, [](Settings&) {},
       {"EST 09:05", "UTC 14:05", "Local 23:05"}},
      {"summer: EDT", z.tokyo.get(), summer, [](Settings&) {}, {"EDT 10:05", "UTC 14:05", "Local 23:05"}},
      {"in New York US East is the local face", z.ny.get(), winter, [](Settings&) {}, {"UTC 14:05", "Local 09:05"}},
      {"in New York with no local face, US East shows", z.ny.get(), winter,
       [](Settings& s) { s.Set(kClockNoLocal, true); }, {"EST 09:05", "UTC 14:05"}},
      {"on UTC the UTC face gives way", z.utc.get(), summer, [](Settings&) {}, {"EDT 10:05", "Local 14:05"}},
      {"all hidden leaves the local one", z.tokyo.get(), winter,
       [](Settings& s) {
         s.Set(kClockNoEast, true);
         s.Set(kClockNoUTC, true);
         s.Set(kClockNoLocal, true);
       },
       {"Local 23:05"}},
      {"the local hidden where the others equal it", z.utc.get(), winter,
       [](Settings& s) {
         s.Set(kClockNoEast, true);
         s.Set(kClockNoLocal, true);
       },
       {"UTC 14:05"}},
      {"in their order, 12-hour", z.tokyo.get(), winter,
       [](Settings& s) {
         s.Set(kClockOrder, "local,utc,east");
         s.Set(kClock12, true);
       },
       {"Local 11:05 PM", "UTC 2:05 PM", "EST 9:05 AM"}},
  };
  for (const Case& c : cases) {
    Settings s;
    c.settings(s);
    const Zones zones{z.ny.get(), c.local};
    EXPECT_EQ(Labels(ClockAll(c.now, zones, s)), c.faces) << c.name;
    // The clock can fold only when more than one face is left after hiding and merging.
    EXPECT_EQ(ClockFoldable(c.now, zones, s), c.faces.size() > 1) << c.name;
  }
}

TEST(Clock, OneAtATimeCyclesThroughTheFaces) {
  Fixture z;
  const Zones zones{z.ny.get(), z.tokyo.get()};
  const WallTime now = At(2026, 1, 5, 14, 5);
  Settings s;
  s.Set(kClockFolded, true);
  EXPECT_EQ(Labels(ClockFaces(now, zones, s)), std::vector<std::string>{"EST 09:05"}) << "none chosen: the first";
  std::vector<std::string> shown;
  // Four passes over three faces, so the last one proves that the cycle wraps from local back to
  // east.
  for (int i = 0; i < 4; ++i) {
    shown.push_back(ClockFaces(now, zones, s).front().key);
    s.Set(kClockCurrent, ClockNext(now, zones, s));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"east", "utc", "local", "east"}));
  // A chosen face that is hidden now: the first remaining, then the one after it.
  s.Set(kClockCurrent, "utc");
  // With UTC hidden the faces are east and local. The stored "utc" matches neither, so east stands
  // in for it and the next face is counted from east, which gives local.
  s.Set(kClockNoUTC, true);
  EXPECT_EQ(ClockFaces(now, zones, s).front().key, "east");
  EXPECT_EQ(ClockNext(now, zones, s), "local");
  EXPECT_EQ(s.Get(kClockCurrent), "utc") << "kept until the next face is chosen";
  s.Set(kClockFolded, false);
  EXPECT_EQ(ClockFaces(now, zones, s).size(), 2u);
}

TEST(Clock, MovingAFace) {
  Settings s;
  // Nothing is stored yet, so the move starts from the default east, utc, local and writes out the
  // full order.
  MoveClock(s, "utc", -1);
  EXPECT_EQ(s.Get(kClockOrder), "utc,east,local");
  MoveClock(s, "utc", -1);
  EXPECT_EQ(s.Get(kClockOrder), "utc,east,local") << "the first stays first";
  MoveClock(s, "local", +1);
  EXPECT_EQ(s.Get(kClockOrder), "utc,east,local") << "the last stays last";
  s.Set(kClockOrder, "junk");
  MoveClock(s, "local", -1);
  EXPECT_EQ(s.Get(kClockOrder), "east,local,utc") << "a bad order becomes the default, moved";
}

TEST(Clock, Opacity) {
  // Only 0 means opaque; other values are held between 20 and 100. So 5 and -4 both give 20, and
  // 150 gives 100.
  const std::pair<int64_t, int> cases[] = {{0, 100}, {5, 20}, {19, 20}, {20, 20}, {60, 60}, {100, 100},
                                           {150, 100}, {-4, 20}};
  for (const auto& [stored, want] : cases) {
    Settings s;
    s.Set(kClockOpacity, stored);
    EXPECT_EQ(ClockOpacityNow(s), want) << stored;
    const Settings look = ClockLook(s);
    EXPECT_EQ(look.translucent, want < 100) << stored;
    EXPECT_EQ(look.opacity, want) << stored;
  }
  Settings s;
  s.translucent = true;
  s.opacity = 40;
  EXPECT_FALSE(ClockLook(s).translucent) << "the widget's own translucency is not the clock's";
}

TEST(Clock, Sizes) {
  // These values agree with the measured width plus 4, but at least 52 in the 24-hour form and 78
  // in the 12-hour form: 48 still gives 52, and 49 gives 53.
  EXPECT_EQ(ClockTimeFit(false, 40), 52);
  EXPECT_EQ(ClockTimeFit(true, 90), 94);
  EXPECT_EQ(ClockTimeFit(true, 0), 78);
  EXPECT_EQ(ClockTimeFit(false, 48), 52);
  EXPECT_EQ(ClockTimeFit(false, 49), 53);
  // With a time width of 52, each further face adds 24 to the height of a column or 110 to the
  // width of a row: 36 + 2 × 24 = 84 and 128 + 2 × 110 = 348.
  EXPECT_EQ(ClockSizeW(3, 52, false), (img::Point{128, 84}));
  EXPECT_EQ(ClockSizeW(3, 52, true), (img::Point{348, 36}));
  EXPECT_EQ(ClockSizeW(1, 52, false), (img::Point{128, 36}));
  EXPECT_EQ(ClockSizeW(1, 52, true), (img::Point{128, 36}));
  EXPECT_EQ(ClockSizeW(1, 94, false), (img::Point{170, 36}));
  EXPECT_EQ(ClockSizeW(0, 52, false), (img::Point{128, 36})) << "never less than one face";
  EXPECT_EQ(ClockFaceAt(2, 52, true), (gfx::Point{226, 6}));
  EXPECT_EQ(ClockFaceAt(2, 52, false), (gfx::Point{6, 54}));
  EXPECT_EQ(ClockFoldRect(128), (gfx::Rect{104, 6, 18, 24}));
}

TEST(Clock, ClicksAgainstDrags) {
  struct Case {
    int dx, dy;
    bool drag;
  };
  // The cases fit straight-line distance. (2, 3) is about 3.6 away and remains a click, while (4,
  // 0) and (3, 3), about 4.2, are drags. Neither the sum of the two parts nor the larger one alone
  // would sort all six this way.
  const Case cases[] = {{3, 0, false}, {0, -3, false}, {2, 3, false}, {4, 0, true}, {0, -4, true}, {3, 3, true}};
  for (const Case& c : cases) EXPECT_EQ(TravelDrags(c.dx, c.dy), c.drag) << c.dx << "," << c.dy;
}

TEST(Clock, TheKeyChangesWithTheMinuteNotTheSeconds) {
  Fixture z;
  const Zones zones{z.ny.get(), z.tokyo.get()};
  Settings s;
  s.Set(kClockNoEast, true);
  // Builds the key from the same three calls as ClockWindow::Repaint, which redraws only when this
  // string differs.
  const auto key = [&](WallTime t) { return ClockKey(ClockFaces(t, zones, s), ClockFoldable(t, zones, s), s); };
  const WallTime t = At(2026, 1, 5, 14, 5);
  // The first flag is true because two faces are left to fold; the other three turn true with the
  // light, colour and wide settings below.
  EXPECT_EQ(key(t), "UTC 14:05|Local 23:05|truefalsefalsefalse");
  EXPECT_EQ(key(t + std::chrono::seconds(59)), key(t));
  EXPECT_NE(key(t + std::chrono::seconds(60)), key(t));
  s.light = true;
  s.Set(kClockColour, true);
  s.Set(kClockWide, true);
  EXPECT_EQ(key(t), "UTC 14:05|Local 23:05|truetruetruetrue");
}

TEST(Clock, TheWidestSamples) {
  // One sample for each hour, at the index of that hour, with both minute digits replaced by the
  // given one. "00:88" is no real time; it serves only for measuring.
  const std::vector<std::string> h24 = ClockTimeSamples(false, '8');
  ASSERT_EQ(h24.size(), 24u);
  EXPECT_EQ(h24.front(), "00:88");
  EXPECT_EQ(h24[9], "09:88");
  EXPECT_EQ(h24.back(), "23:88");
  const std::vector<std::string> h12 = ClockTimeSamples(true, '0');
  EXPECT_EQ(h12.front(), "12:00 AM");
  EXPECT_EQ(h12[1], "1:00 AM");
  EXPECT_EQ(h12[13], "1:00 PM");
}

TEST(ClockTab, ClicksAndWhatTakesThem) {
  Settings s;
  EXPECT_TRUE(ClockEnabled(s, kClockTab)) << "the tab opens with the clock off";
  EXPECT_TRUE(ClockEnabled(s, kClockOnOff));
  EXPECT_TRUE(ClockEnabled(s, kClockPinBox));
  EXPECT_FALSE(ClockEnabled(s, kClockShow)) << "only while the clock is on";
  EXPECT_TRUE(ClickClock(s, kClockOnOff));
  EXPECT_TRUE(s.Get(kClockOn));
  EXPECT_TRUE(ClockEnabled(s, kClockShow));
  EXPECT_FALSE(ClockEnabled(s, kClockUp)) << "the first face has no way up";
  EXPECT_FALSE(ClockEnabled(s, kClockDown + 2)) << "the last no way down";
  EXPECT_TRUE(ClockEnabled(s, kClockDown));
  // The show, up and down controls count positions in the current order, not fixed faces. Position
  // 1 is UTC here, and after the move below the same control acts on Local.
  EXPECT_TRUE(ClickClock(s, kClockShow + 1));
  EXPECT_TRUE(s.Get(kClockNoUTC)) << "the second face of the default order";
  EXPECT_TRUE(ClickClock(s, kClockDown + 1));
  EXPECT_EQ(s.Get(kClockOrder), "east,local,utc");
  EXPECT_TRUE(ClickClock(s, kClockShow + 1));
  EXPECT_TRUE(s.Get(kClockNoLocal)) << "the second face is now the local one";
  EXPECT_TRUE(ClickClock(s, kClockFoldedBox));
  EXPECT_TRUE(s.Get(kClockFolded));
  EXPECT_FALSE(ClickClock(s, kClockSmaller)) << "the size steps are the window sizes'";
  s.Set(kClockSize, 50);
  EXPECT_FALSE(ClockEnabled(s, kClockSmaller));
  EXPECT_TRUE(ClockEnabled(s, kClockBigger));
}

}  // namespace
}  // namespace bd::expmeter
