/*
 * Checks the tab's layout, clicks, sliders and shortcut line on plain Settings values, without a
 * window or any drawing. Most tests are tables whose rows each start from fresh settings, so rows
 * can be moved or added freely; the opacity test instead carries one Settings through a sequence.
 * Along with each returned result they check what was stored, as a click or drag that is refused
 * must leave the settings as they were.
 */
#include "market/tab.h"

#include <gtest/gtest.h>

#include "market/draw.h"
#include "market/keys.h"
#include "market/button.h"

namespace bd::market {
namespace {

using settingsfile::Hotkey;
using settingsfile::Settings;

// Starts from an empty map, so that what a page leaves out is really absent and does not linger
// from the other page.
widget::Controls Page(bool insights) {
  widget::Controls m;
  TabLayout(insights, m);
  return m;
}

TEST(MarketTab, EachPageLaysOutItsOwnControls) {
  const widget::Controls listing = Page(false), insights = Page(true);
  // The page buttons have to be on both pages, or one page could not be left.
  for (widget::Control c : {tab::kListing, tab::kInsights}) {
    EXPECT_TRUE(listing.contains(c) && insights.contains(c)) << c;
  }
  // Walks the ids as numbers, so a gap in the range fails too. The bounds are those by which
  // ClickTab tells the tab's own controls.
  for (widget::Control c = 143; c <= 154; ++c) {
    EXPECT_TRUE(listing.contains(c)) << c;
    EXPECT_FALSE(insights.contains(c)) << c;
  }
  for (widget::Control c = 313; c <= 321; ++c) {
    EXPECT_TRUE(insights.contains(c)) << c;
    EXPECT_FALSE(listing.contains(c)) << c;
  }
  // One rectangle from each page pins the coordinates; the loops above check only presence.
  EXPECT_EQ(listing.at(tab::kFloatSize), (widget::Rect{110, 378, 224, 24}));
  EXPECT_EQ(insights.at(tab::kItemWider), (widget::Rect{358, 288, 28, 26}));
}

// Clicks, each from its own settings: what the click stores and what follows.
TEST(MarketTab, Clicks) {
  struct Case {
    // Printed when the row fails, as the rows have no other name.
    const char* what;
    // Puts the settings in place before the click; an empty body keeps the defaults.
    std::function<void(Settings&)> before;
    widget::Control c;
    TabAct act;
    // Looks at the settings after the click. Rows that only return true check the act alone, since
    // there the work is left to the caller.
    std::function<bool(const Settings&)> after;
  };
  // The width rows cover the gap between stored and shown. A stored 600 counts as 520: plus is off
  // and leaves the 600 untouched, minus gives 520 - 20 = 500. An item panel at 360 narrows to 340,
  // its default, and so stores 0. The last row uses an id outside the tab's ranges and expects
  // kNone rather than kNothing.
  const Case cases[] = {
      {"watchlist 600 shows 520, + is off", [](Settings& s) { s.Set(kMarketWatchW, int64_t{600}); },
       tab::kWatchWider, TabAct::kNothing, [](const Settings& s) { return s.Get(kMarketWatchW) == 600; }},
      {"watchlist 600, − stores 500", [](Settings& s) { s.Set(kMarketWatchW, int64_t{600}); }, tab::kWatchNarrower,
       TabAct::kSides, [](const Settings& s) { return s.Get(kMarketWatchW) == 500; }},
      {"item panel 0 shows 340, + stores 360", [](Settings&) {}, tab::kItemWider, TabAct::kSides,
       [](const Settings& s) { return s.Get(kMarketItemW) == 360; }},
      {"back to the default stores 0", [](Settings& s) { s.Set(kMarketItemW, int64_t{360}); }, tab::kItemNarrower,
       TabAct::kSides, [](const Settings& s) { return s.Get(kMarketItemW) == 0; }},
      {"watchlist at 240, − is off", [](Settings& s) { s.Set(kMarketWatchW, int64_t{100}); }, tab::kWatchNarrower,
       TabAct::kNothing, [](const Settings& s) { return s.Get(kMarketWatchW) == 100; }},
      {"× without a shortcut does nothing", [](Settings&) {}, tab::kClearKey, TabAct::kNothing,
       [](const Settings& s) { return s.Get(kMarketKey).vk == 0; }},
      {"× with a shortcut clears it", [](Settings& s) { s.Set(kMarketKey, Hotkey{2, 'M'}); }, tab::kClearKey,
       TabAct::kClearKey, [](const Settings&) { return true; }},
      {"the button switch", [](Settings&) {}, tab::kFloat, TabAct::kButton,
       [](const Settings& s) { return s.Get(kMarketButton); }},
      {"pin toggles with the button off", [](Settings&) {}, tab::kPin, TabAct::kButton,
       [](const Settings& s) { return s.Get(kMarketPin); }},
      {"the button-size slider takes no click", [](Settings& s) { s.Set(kMarketButton, true); }, tab::kFloatSize,
       TabAct::kNothing, [](const Settings& s) { return s.Get(kMarketSize) == 0; }},
      {"the Insights page", [](Settings&) {}, tab::kInsights, TabAct::kSettings,
       [](const Settings& s) { return s.Get(kMarketInsights); }},
      {"the Listing page", [](Settings& s) { s.Set(kMarketInsights, true); }, tab::kListing, TabAct::kSettings,
       [](const Settings& s) { return !s.Get(kMarketInsights); }},
      {"title bar and border", [](Settings&) {}, tab::kFrame, TabAct::kWindow,
       [](const Settings& s) { return s.Get(kMarketBare); }},
      {"window bigger", [](Settings&) {}, tab::kBigger, TabAct::kWindow,
       [](const Settings& s) { return s.WindowSize(kWindowKind) == 125; }},
      {"window at 200, + is off", [](Settings& s) { s.Set(kMarketWinSize, int64_t{200}); }, tab::kBigger,
       TabAct::kNothing, [](const Settings& s) { return s.WindowSize(kWindowKind) == 200; }},
      {"Insights zoom out", [](Settings&) {}, tab::kZoomOut, TabAct::kWindow,
       [](const Settings& s) { return s.WindowSize(kInsightsKind) == 75; }},
      {"pin watchlist", [](Settings&) {}, tab::kWatchPin, TabAct::kSides,
       [](const Settings& s) { return s.Get(kMarketWatchPin); }},
      {"the shortcut box", [](Settings&) {}, tab::kShortcut, TabAct::kShortcut, [](const Settings&) { return true; }},
      {"open the market", [](Settings&) {}, tab::kOpen, TabAct::kToggle, [](const Settings&) { return true; }},
      {"not the tab's", [](Settings&) {}, 64, TabAct::kNone, [](const Settings&) { return true; }},
  };
  for (const Case& c : cases) {
    // New for each row, so no click sees what an earlier one stored.
    Settings s;
    c.before(s);
    // Has to run before the check below, because the click itself changes s.
    EXPECT_EQ(ClickTab(s, c.c), c.act) << c.what;
    EXPECT_TRUE(c.after(s)) << c.what;
  }
}

// Zero gives each panel its own default, while other numbers are held to 240 and 520; the 100
// shows that a low width is raised and not taken for unset.
TEST(MarketTab, WidthsAsShown) {
  EXPECT_EQ(SideWidth(600, kWatchDefault), 520);
  EXPECT_EQ(SideWidth(0, kItemDefault), 340);
  EXPECT_EQ(SideWidth(0, kWatchDefault), 300);
  EXPECT_EQ(SideWidth(100, kWatchDefault), 240);
}

// The step sliders at their ends and in between; a disabled one stays.
TEST(MarketTab, StepSliders) {
  // Spans x = 110 to 334. Seven steps make six gaps of about 37 pixels: 110 + 37 = 147 is the
  // second step, 75, and 110 + 74 = 184 the third, 100. The rows at 0 and 400 lie off the track
  // and take the end steps.
  const widget::Rect track{110, 264, 224, 20};
  struct Case {
    widget::Control c;
    // Matters only to the button-size slider; the others work either way.
    bool buttonOn;
    int x;
    // What SetStepAt returns: false when the slider is disabled and also when the step is already
    // held.
    bool changed;
    const settingsfile::Key<int64_t>* key;
    // The value as the key holds it, so the default step appears as 0: 100 for the tooltip slider,
    // 75 for the chart.
    int64_t stored;
  } cases[] = {
      {tab::kTipSize, false, 110, true, &kMarketTipSize, 50},
      {tab::kTipSize, false, 334, true, &kMarketTipSize, 200},
      {tab::kTipSize, false, 110 + 224 / 3, false, &kMarketTipSize, 0},  // 100 %, the default, already held as 0
      {tab::kCardSize, false, 400, true, &kMarketCardSize, 200},
      {tab::kChartSize, false, 110 + 224 / 6, false, &kMarketChartSize, 0},  // 75 %, its default
      {tab::kChartSize, false, 110 + 224 / 3, true, &kMarketChartSize, 100},
      {tab::kFloatSize, false, 334, false, &kMarketSize, 0},  // inert while the button is off
      {tab::kFloatSize, true, 334, true, &kMarketSize, 200},
      {tab::kFloatSize, true, 0, true, &kMarketSize, 50},
  };
  for (const Case& c : cases) {
    Settings s;
    s.Set(kMarketButton, c.buttonOn);
    EXPECT_EQ(SetStepAt(s, c.c, track, c.x), c.changed) << c.c << " at " << c.x;
    // Checked for unchanged rows as well, where the key must still hold 0.
    EXPECT_EQ(s.Get(*c.key), c.stored) << c.c << " at " << c.x;
  }
}

TEST(MarketTab, OffStepValuesShowAsTheirDefault) {
  // 37 is no size step and falls back; 150 is one and stays. Zero is no step either, which is how
  // an unset chart height comes to show 75.
  EXPECT_EQ(StepShown(37, 100), 100);
  EXPECT_EQ(StepShown(150, 100), 150);
  EXPECT_EQ(StepShown(0, kChartDefault), 75);
  // The way back into storage: the default and an unknown number both become 0, and only another
  // step is kept.
  EXPECT_EQ(ChartStep(75), 0);
  EXPECT_EQ(ChartStep(37), 0);
  EXPECT_EQ(ChartStep(100), 100);
}

TEST(MarketTab, Opacity) {
  const widget::Rect track{110, 214, 224, 20};
  // Left of the track the sum is negative, -8800 / 224 + 20 = -19, and is held to 20.
  EXPECT_EQ(OpacityAt(track, 0), 20);
  EXPECT_EQ(OpacityAt(track, 110 + 224), 100);
  // Halfway along, 40 of the 80 points are added to the floor of 20.
  EXPECT_EQ(OpacityAt(track, 110 + 112), 60);
  // Without a width there is nothing to divide by, and the answer is fully opaque.
  EXPECT_EQ(OpacityAt({110, 214, 0, 20}, 200), 100);
  // Shared by all the steps below, so their order matters: each call builds on the value the one
  // before it stored.
  Settings s;
  // A Market that follows an opaque widget is at 100; the first touch at
  // 100 still gives it its own value, the second changes nothing.
  EXPECT_TRUE(SetOpacityAt(s, track, 400));
  EXPECT_EQ(s.Get(kMarketOpacity), 100);
  EXPECT_FALSE(SetOpacityAt(s, track, 400));
  EXPECT_TRUE(SetOpacityAt(s, track, 110));
  EXPECT_EQ(s.Get(kMarketOpacity), 20);
}

// The expected lines are English, so the test relies on the translation handing back the source
// text.
TEST(MarketTab, TheLineUnderTheShortcut) {
  struct Case {
    Hotkey key;
    TabLook look;
    std::string line;
    // True only for the note itself. The Shift+M line is a warning in its words, yet counts as an
    // ordinary line.
    bool note;
  } cases[] = {
      {{}, TabLook{}, "Click the box, then press the keys. Esc cancels.", false},
      {{}, {.capturing = true, .note = ""}, "Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false},
      {{4, 'M'}, TabLook{}, "Shift+M works only while the game is in front.", false},
      {{2, 'M'}, TabLook{}, "Opens and closes the Market, also while you play.", false},
      {{2, 'M'},
       {.note = "Alt+T is used by another program: choose another."},
       "Alt+T is used by another program: choose another.",
       true},
  };
  // The last two rows share one key and differ in the note alone, which shows that a note replaces
  // the usual line.
  for (const Case& c : cases) {
    Settings s;
    s.Set(kMarketKey, c.key);
    const auto [line, note] = KeyLine(s, c.look);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(note, c.note) << c.line;
  }
}

}  // namespace
}  // namespace bd::market
