/*
 * Pins the bar's button order, shape, screen anchoring, hints and slide timing to exact numbers.
 * The shape tests follow one path: settings become a Geometry, Out turns a step into a strip
 * length, and LayoutAt turns that length into the size and rectangles compared here. Default
 * settings give five buttons, and NineButtons meets the conditions for the other four. The slide
 * tests call Slide's events by hand and read a map of running timers, so no real time has to pass.
 */
#include "iconbar/geometry.h"

#include <gtest/gtest.h>

#include "iconbar/buttons.h"
#include "iconbar/hints.h"
#include "iconbar/keys.h"
#include "iconbar/slide.h"
#include "settingsfile/file.h"
#include "shades/bar_button.h"
#include "vistrel/bar_button.h"

namespace bd::iconbar {
namespace {

using settingsfile::Settings;

// Every button the bar can have: the bell's, the EXP meter's and the
// registered features' own floating buttons are off.
Settings NineButtons() {
  Settings s;
  s.Set(kBellOff, true);
  s.expButtonOff = true;
  s.Set(vistrel::kVistrelButtonOff, true);
  s.Set(shades::kShadesButtonOff, true);
  return s;
}

TEST(IconButtons, ConditionsAndOrder) {
  // By default every feature has its own floating button: the five buttons
  // that are always there, and none for windows this program does not have.
  EXPECT_EQ(Buttons(Settings{}), (std::vector<int>{26, 52, 50, 1, 2}));
  // The bell (197) leads and the EXP meter (179) follows click-through; 34 and 156 come from the
  // registered features and stand before the theme button.
  EXPECT_EQ(Buttons(NineButtons()), (std::vector<int>{197, 26, 52, 179, 34, 156, 50, 1, 2}));
}

TEST(IconButtons, KeysOfWindowsNotBuiltAddNoButton) {
  // A file written by a build that had these windows keeps them, and the bar
  // still has no button for them.
  Settings s = settingsfile::Defaults();
  // Decoding has to succeed although the text names these keys, or the list checked below would
  // say nothing about them.
  ASSERT_TRUE(settingsfile::DecodeSettings(
      R"({"marketButton":false,"travelButton":false,"questsOff":false,"questsButtonOff":true})", s,
      settingsfile::Defaults()));
  EXPECT_EQ(Buttons(s), (std::vector<int>{26, 52, 50, 1, 2}));
}

TEST(IconButtons, ARegisteredButtonStandsByRankWhileItLives) {
  {
    // The declaration itself registers the button, and the inner braces end its life before the
    // last two checks. Rank 15 puts it between the features' buttons 34 and 156.
    const BarButton between{{.control = 77,
                             .rank = 15,
                             .shown = [](const Settings&) { return true; },
                             .hint = [](const Settings&) -> std::string { return "between"; }}};
    EXPECT_EQ(Buttons(NineButtons()), (std::vector<int>{197, 26, 52, 179, 34, 77, 156, 50, 1, 2}));
    // An ASSERT, because the next line reads through this pointer.
    ASSERT_NE(FeatureButtonOf(77), nullptr);
    EXPECT_EQ(FeatureButtonOf(77)->hint(Settings{}), "between");
  }
  EXPECT_EQ(FeatureButtonOf(77), nullptr) << "gone with its declaration";
  EXPECT_EQ(Buttons(NineButtons()), (std::vector<int>{197, 26, 52, 179, 34, 156, 50, 1, 2}));
}

TEST(IconGeometry, LengthsOfFullyOpenBars) {
  Geometry sideways = GeometryOf(NineButtons());
  // Nine buttons take 9 × 32 + 12 = 300, and the logo adds 52.
  EXPECT_EQ(sideways.LayoutAt(sideways.Out(6, false)).width, 352);
  EXPECT_EQ(sideways.LayoutAt(sideways.Out(6, false)).buttons.size(), 9u);
  Settings up = NineButtons();
  up.iconSlide = "up";
  Geometry vertical = GeometryOf(up);
  // Upright, a button takes 28 and a gap of 2, so the strip is 9 × 30 + 12 = 282 and the bar 334.
  EXPECT_EQ(vertical.LayoutAt(vertical.Out(6, false)).height, 334);
  EXPECT_EQ(vertical.LayoutAt(vertical.Out(6, false)).buttons.size(), 9u);
  EXPECT_EQ(Geometry{}.Out(6, true), 0) << "no buttons: no strip and no peek";
}

// Bar size and the buttons shown at each step, five buttons.
struct StepRow {
  int step, out, width, height;
  std::vector<Placed> buttons;
};

// Compares the strip length, the bar's size and the exact button list at each row's step. The step
// is printed on failure, since all rows share these lines.
void ExpectSteps(const Geometry& g, const std::vector<StepRow>& rows) {
  for (const StepRow& r : rows) {
    const int out = g.Out(r.step, false);
    const Layout l = g.LayoutAt(out);
    EXPECT_EQ(out, r.out) << "step " << r.step;
    EXPECT_EQ(l.width, r.width) << "step " << r.step;
    EXPECT_EQ(l.height, r.height) << "step " << r.step;
    EXPECT_EQ(l.buttons, r.buttons) << "step " << r.step;
  }
}

TEST(IconGeometry, StepsSideways) {
  // panel 5 × 32 + 12 = 172; a button shows once the bar reaches p + 30.
  ExpectSteps(GeometryOf(Settings{}),
              {{0, 0, 52, 52, {}},
               {1, 28, 80, 52, {}},
               {2, 57, 109, 52, {{26, {58, 12, 30, 28}}}},
               {3, 86, 138, 52, {{26, {58, 12, 30, 28}}, {52, {90, 12, 30, 28}}}},
               {4, 114, 166, 52, {{26, {58, 12, 30, 28}}, {52, {90, 12, 30, 28}}, {50, {122, 12, 30, 28}}}},
               {5,
                143,
                195,
                52,
                {{26, {58, 12, 30, 28}}, {52, {90, 12, 30, 28}}, {50, {122, 12, 30, 28}}, {1, {154, 12, 30, 28}}}},
               {6,
                172,
                224,
                52,
                {{26, {58, 12, 30, 28}},
                 {52, {90, 12, 30, 28}},
                 {50, {122, 12, 30, 28}},
                 {1, {154, 12, 30, 28}},
                 {2, {186, 12, 30, 28}}}}});
}

TEST(IconGeometry, StepsUp) {
  Settings s = Settings{};
  s.iconSlide = "up";
  // panel 5 × 30 + 12 = 162; the strip grows upwards from a logo at the bottom.
  ExpectSteps(GeometryOf(s),
              {{0, 0, 52, 52, {}},
               {1, 27, 52, 79, {}},
               {2, 54, 52, 106, {{26, {11, 20, 30, 28}}}},
               {3, 81, 52, 133, {{26, {11, 47, 30, 28}}, {52, {11, 17, 30, 28}}}},
               {4, 108, 52, 160, {{26, {11, 74, 30, 28}}, {52, {11, 44, 30, 28}}, {50, {11, 14, 30, 28}}}},
               {5,
                135,
                52,
                187,
                {{26, {11, 101, 30, 28}}, {52, {11, 71, 30, 28}}, {50, {11, 41, 30, 28}}, {1, {11, 11, 30, 28}}}},
               {6,
                162,
                52,
                214,
                {{26, {11, 128, 30, 28}},
                 {52, {11, 98, 30, 28}},
                 {50, {11, 68, 30, 28}},
                 {1, {11, 38, 30, 28}},
                 {2, {11, 8, 30, 28}}}}});
}

TEST(IconGeometry, StepsLeft) {
  Settings s = Settings{};
  s.iconLeft = true;
  // The sizes and the number of buttons match the strip opening right, and only x is mirrored to
  // width − p − 30. At step 2 the first button has 109 − 58 − 30 = 21.
  ExpectSteps(GeometryOf(s),
              {{0, 0, 52, 52, {}},
               {1, 28, 80, 52, {}},
               {2, 57, 109, 52, {{26, {21, 12, 30, 28}}}},
               {3, 86, 138, 52, {{26, {50, 12, 30, 28}}, {52, {18, 12, 30, 28}}}},
               {4, 114, 166, 52, {{26, {78, 12, 30, 28}}, {52, {46, 12, 30, 28}}, {50, {14, 12, 30, 28}}}},
               {5,
                143,
                195,
                52,
                {{26, {107, 12, 30, 28}}, {52, {75, 12, 30, 28}}, {50, {43, 12, 30, 28}}, {1, {11, 12, 30, 28}}}},
               {6,
                172,
                224,
                52,
                {{26, {136, 12, 30, 28}},
                 {52, {104, 12, 30, 28}},
                 {50, {72, 12, 30, 28}},
                 {1, {40, 12, 30, 28}},
                 {2, {8, 12, 30, 28}}}}});
}

TEST(IconGeometry, PeekingBellShowsOnlyItsButton) {
  Settings s = Settings{};
  // The bell comes first in the list, so it is the button a peeking bar uncovers.
  s.Set(kBellOff, true);
  Geometry g = GeometryOf(s);
  // One button's 30 and 14 more, which takes the bar to 96: past the first button's end at 88 and
  // short of the second's at 120.
  EXPECT_EQ(g.Out(0, true), 44);
  Layout l = g.LayoutAt(g.Out(0, true));
  EXPECT_EQ(l.width, 96);
  EXPECT_EQ(l.buttons, (std::vector<Placed>{{197, {58, 12, 30, 28}}}));
  EXPECT_EQ(g.Out(6, true), g.PanelLength()) << "the peek never holds a bar back";
  // Steps outside 0 to 6 are clamped, so 9 counts as fully open and -2 as closed.
  EXPECT_EQ(g.Out(9, false), g.PanelLength());
  EXPECT_EQ(g.Out(-2, false), 0);
}

TEST(IconGeometry, SquareAndPanel) {
  struct Case {
    bool left;
    std::string slide;
    int width, height;
    gfx::Rect square;
    std::optional<gfx::Rect> panel;
  };
  // Opened sideways, the pill runs from the logo's middle at 26 to the bar's end, 224 − 26 = 198,
  // and is 52 − 4 = 48 high. Opening left it has the same size but starts at 0.
  const Case cases[] = {
      {false, "", 52, 52, {0, 0, 52, 52}, std::nullopt},  // closed: only the logo
      {false, "", 224, 52, {0, 0, 52, 52}, gfx::Rect{26, 2, 198, 48}},
      {true, "", 224, 52, {172, 0, 52, 52}, gfx::Rect{0, 2, 198, 48}},
      {false, "up", 52, 214, {0, 162, 52, 52}, gfx::Rect{2, 0, 48, 188}},
      {false, "down", 52, 214, {0, 0, 52, 52}, gfx::Rect{2, 26, 48, 188}},
      {true, "up", 52, 214, {0, 162, 52, 52}, gfx::Rect{2, 0, 48, 188}},  // left does not move a vertical logo
  };
  for (const Case& c : cases) {
    // Square and Panel do not read the button list, so it can stay empty.
    Geometry g{{}, c.left, c.slide};
    EXPECT_EQ(g.Square(c.width, c.height), c.square) << c.slide << c.left;
    EXPECT_EQ(g.Panel(c.width, c.height), c.panel) << c.slide << c.left;
  }
}

TEST(IconGeometry, LogoStaysStillWhileTheStripSlides) {
  // At 150 %: side = 78. The logo's screen corner must not move.
  for (std::string slide : {"", "up", "down"}) {
    // Left is tried with the upright slides too: the strip then ignores it, but Origin still lines
    // the logo up with the widget's right edge.
    for (bool left : {false, true}) {
      Settings s = Settings{};
      s.iconSlide = slide;
      s.iconLeft = left;
      Geometry g = GeometryOf(s);
      std::optional<platform::Point> logo;
      for (int step = 0; step <= 6; ++step) {
        Layout l = g.LayoutAt(g.Out(step, false));
        // Opening left at step 1, the bar is 80 × 1.5 = 120 pixels wide and the window starts at
        // 780; 780 + 120 − 78 gives the logo's corner at 822, the same as when closed.
        platform::Point o = Origin(g, l.width, l.height, 300, 500, 1.5, 1.5);
        gfx::Rect sq = g.Square(l.width, l.height);
        // The square's far corner in screen pixels from the window's far edge.
        platform::Point corner{g.Leftwards() ? o.x + static_cast<int>(l.width * 1.5) - 78 : o.x + sq.x,
                               g.Up() ? o.y + static_cast<int>(l.height * 1.5) - 78 : o.y + sq.y};
        // The closed bar's corner is the reference for the six steps after it.
        if (!logo) logo = corner;
        EXPECT_EQ(corner, *logo) << slide << left << step;
      }
      // With IconLeft the logo's right edge is where the widget's was.
      EXPECT_EQ(logo->x, left ? 300 + 600 - 78 : 300) << slide;
    }
  }
}

TEST(IconGeometry, DragEndGivesTheWidgetPlaceBack) {
  Settings s = Settings{};
  s.iconLeft = true;
  Geometry g = GeometryOf(s);
  Layout open = g.LayoutAt(g.Out(6, false));
  platform::Point o = Origin(g, open.width, open.height, 300, 500, 1.0, 1.0);
  // The drag moves the window by (40, 10), so the widget's place has to move from (300, 500) by
  // the same amount.
  platform::Rect window = platform::Rect::XYWH(o.x + 40, o.y + 10, open.width, open.height);
  // The logo's right edge ends up at X + 400.
  EXPECT_EQ(WidgetPlace(g, window, 1.0, 1.0), (platform::Point{340, 510}));
  s.iconLeft = false;
  s.iconSlide = "up";
  // A Geometry holds its own copies of the side and the slide, so changed settings need a new one.
  Geometry up = GeometryOf(s);
  // The window's bottom is at 20 + 321 = 341, and the logo's side of 78 above it gives 263.
  // Without left, x is simply the window's.
  EXPECT_EQ(WidgetPlace(up, platform::Rect::XYWH(10, 20, 78, 321), 1.5, 1.5), (platform::Point{10, 263}));
}

TEST(IconGeometry, HitTestsInClientPixels) {
  Geometry g = GeometryOf(Settings{});
  Layout l = g.LayoutAt(g.Out(6, false));
  EXPECT_EQ(ControlAt(l, 87, 18, 1.0), 26);   // (58, 12) to (88, 40)
  EXPECT_EQ(ControlAt(l, 88, 18, 1.0), 0);    // the right edge is outside
  EXPECT_EQ(ControlAt(l, 131, 59, 1.5), 26);  // 87.3, 39.3 truncated
  EXPECT_EQ(ControlAt(l, 20, 20, 1.0), 0);
  // 77 / 1.5 truncates to 51, the square's last pixel, while 78 / 1.5 is 52 and just outside.
  EXPECT_TRUE(InSquare(g, l, 77, 77, 1.5));
  EXPECT_FALSE(InSquare(g, l, 78, 10, 1.5));
  // Button 52 spans x 90 to 120 and y 12 to 40, which scales to 135 to 180 and 18 to 60 before the
  // origin is added.
  EXPECT_EQ(ButtonScreen(l, 52, {100, 200}, 1.5), (platform::Rect{235, 218, 280, 260}));
  // Default settings give the bell no button here, so it has no rectangle.
  EXPECT_EQ(ButtonScreen(l, 197, {100, 200}, 1.5), std::nullopt);
}

TEST(IconHints, TextsFollowTheSettings) {
  Settings s = NineButtons();
  Geometry g = GeometryOf(s);
  Layout l = g.LayoutAt(g.Out(6, false));
  auto hints = Hints(g, l, false, s);
  // The logo's hint and nine buttons' hints. The logo's is at index 0, so button i of the layout
  // has its hint at i + 1.
  ASSERT_EQ(hints.size(), 10u);
  EXPECT_EQ(hints[0].rect, (gfx::Rect{0, 0, 52, 52}));
  EXPECT_TRUE(hints[0].text.starts_with("Brannockdale: click to pause"));
  EXPECT_EQ(hints[4].text, "Close the EXP Meter's window.");
  EXPECT_EQ(hints[5].text, "Turn the Vistrel off.");
  EXPECT_EQ(hints[6].text, "Shades: darken the game under the client, or take them off.");
  EXPECT_TRUE(hints[8].text.starts_with("Minimize to the taskbar"));
  // Either of the meter's two flags is enough to turn its hint from closing to opening.
  s.expOff = true;
  s.Set(vistrel::kVistrelOff, true);
  s.minimizeToTray = true;
  hints = Hints(g, l, true, s);
  EXPECT_TRUE(hints[0].text.starts_with("Brannockdale is paused"));
  EXPECT_EQ(hints[4].text, "Open the EXP Meter's window.");
  EXPECT_EQ(hints[5].text, "Turn the Vistrel on: the window with this map's monsters.");
  EXPECT_TRUE(hints[8].text.starts_with("Minimize to the tray"));
  // Only laid-out buttons get a hint.
  EXPECT_EQ(Hints(g, g.LayoutAt(0), false, s).size(), 1u);
}

// Records what the slide asked of the timers.
struct Timers : SlideTimers {
  std::map<uint64_t, std::chrono::milliseconds> running;
  void Set(uint64_t id, std::chrono::milliseconds i) override { running[id] = i; }
  void Kill(uint64_t id) override { running.erase(id); }
};

TEST(IconSlide, OpensInSixTicksAndClosesAfterTheGrace) {
  Timers t;
  Slide s;
  s.inside = true;
  s.Start(true, t);
  EXPECT_EQ(t.running.at(kSlideTimer), kSlideTick);
  s.Start(true, t);  // a second move changes nothing
  // One tick moves the strip one step, so six ticks cover kSlideSteps, and reaching the end has to
  // kill the timer.
  for (int i = 0; i < 6; ++i) s.Tick(true, t);
  EXPECT_EQ(s.step, 6);
  EXPECT_FALSE(s.sliding);
  EXPECT_FALSE(t.running.contains(kSlideTimer));
  // Leaving starts only the grace timer; the strip begins to close when GraceOver is called.
  s.Left(t);
  EXPECT_EQ(t.running.at(kGraceTimer), kGrace);
  s.GraceOver(t);
  EXPECT_FALSE(t.running.contains(kGraceTimer));
  EXPECT_TRUE(s.sliding);
  EXPECT_FALSE(s.opening);
  for (int i = 0; i < 6; ++i) s.Tick(true, t);
  EXPECT_EQ(s.step, 0);
  EXPECT_FALSE(s.sliding);
}

TEST(IconSlide, GraceKeepsTheBarOpenWhenTheMouseIsBackOrHeld) {
  Timers t;
  Slide s;
  s.step = 6;  // opened earlier
  s.opening = true;
  s.Left(t);
  s.inside = true;   // back within 450 ms
  s.Start(true, t);  // the move that brought it back kills the grace
  EXPECT_FALSE(t.running.contains(kGraceTimer));
  s.Left(t);
  // The mouse is outside but a button is held, as in a drag, so the end of the grace must not
  // close the bar.
  s.pressing = true;
  s.GraceOver(t);
  EXPECT_FALSE(s.sliding);
  EXPECT_EQ(s.step, 6);
}

TEST(IconSlide, HiddenBarStopsTheSlide) {
  Timers t;
  Slide s;
  s.Start(true, t);
  s.Tick(true, t);
  s.Tick(false, t);
  // The tick that finds the bar hidden still takes its step, so the count is 2, and then stops the
  // slide.
  EXPECT_EQ(s.step, 2);
  EXPECT_FALSE(s.sliding);
  EXPECT_FALSE(t.running.contains(kSlideTimer));
}

}  // namespace
}  // namespace bd::iconbar
