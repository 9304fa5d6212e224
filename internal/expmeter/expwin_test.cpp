#include "expmeter/expwin.h"

#include <functional>

#include <gtest/gtest.h>

#include "expmeter/controls.h"
#include "expmeter/keys.h"
#include "expmeter/tab.h"
#include "widget/controls.h"

namespace bd::expmeter {
namespace {

using settingsfile::Settings;

View WidgetView(bool party) {
  View w;
  w.tab = 9;
  w.party = party;
  w.tabStrip = true;
  w.user = "someone";
  return w;
}

// The window's size by its view and title bar; its meter's controls moved
// up to its top with the close button in its corner.
TEST(ExpWin, SizesByViewAndTitleBar) {
  struct Case {
    bool full, bare, party;
    int w, h, shift;
  };
  const Case cases[] = {
      // The full meter has its party row in a party only.
      {true, true, false, 400, 318, 142},  {true, false, false, 400, 346, 114}, {true, false, true, 400, 370, 114},
      {false, false, true, 400, 266, -2},  {false, false, false, 400, 242, -2}, {false, true, false, 400, 214, 26},
  };
  for (const Case& c : cases) {
    const View v = ExpView(WidgetView(c.party), c.full);
    const WinLayout l = ExpWinLayout(c.bare, v);
    EXPECT_EQ(l.size, (img::Point{c.w, c.h})) << c.full << c.bare << c.party;
    EXPECT_EQ(l.shift, c.shift) << c.full << c.bare << c.party;
    EXPECT_EQ(l.controls.at(kClose), ExpCloseRect(c.bare));
    // Every control lies inside the window, under the title bar when it has one.
    for (const auto& [id, r] : l.controls) {
      EXPECT_GE(r.y, id == kClose ? 0 : ExpFrom(c.bare)) << id;
      EXPECT_LE(r.y + r.h, c.h) << id;
      EXPECT_LE(r.x + r.w, 400) << id;
    }
    EXPECT_EQ(l.controls.contains(widget::kExpInTowns), c.full) << "EXP in towns only in the full meter";
    EXPECT_TRUE(l.controls.contains(widget::kMeterPause));
    EXPECT_TRUE(l.controls.contains(widget::kSendMode));
    EXPECT_FALSE(l.controls.contains(widget::kClose)) << "the widget's own close stays the widget's";
  }
}

TEST(ExpWin, TheViewKeepsOnlyWhatTheMeterDependsOn) {
  View w = WidgetView(true);
  w.clickThrough = true;
  w.tipsOff = 5;
  w.stage = 2;
  w.connOpen = true;
  const View v = ExpView(w, true);
  EXPECT_TRUE(v.expWin);
  EXPECT_FALSE(v.minimal);
  EXPECT_EQ(v.tab, widget::kTabExp);
  EXPECT_TRUE(v.party);
  EXPECT_TRUE(v.clickThrough);
  EXPECT_EQ(v.user, "someone");
  EXPECT_EQ(v.tipsOff, 5);
  EXPECT_EQ(v.stage, -1);
  EXPECT_FALSE(v.connOpen);
  EXPECT_TRUE(ExpView(w, false).minimal);
}

TEST(ExpWin, HintsOfTheSectionMoveUpAndTheCloseButtonJoins) {
  const View v = ExpView(WidgetView(false), true);
  const std::vector<ui::Hint> widget = {
      {{14, 100, 30, 20}, "above the section"},
      {{258, 160, 128, 18},
       "Connection to the server: connected, retrying, or another client active (on this PC, or your account signed "
       "in on another PC)."},
      {{14, 382, 182, 30}, "pause"},
      {{14, 484, 30, 20}, "below the section"},
  };
  const std::vector<ui::Hint> bare = ExpWinHints(true, v, widget);
  ASSERT_EQ(bare.size(), 3u);
  EXPECT_EQ(bare[0].rect, (widget::Rect{258, 18, 98, 18})) << "the connection text's width in the window";
  EXPECT_EQ(bare[1].rect, (widget::Rect{14, 240, 182, 30}));
  EXPECT_EQ(bare[2].rect, ExpCloseRect(true));
  EXPECT_EQ(bare[2].text, "Close the EXP Meter's window. Its button, or Window on the EXP tab, opens it again.");
  EXPECT_EQ(ExpWinHints(false, v, widget)[0].rect, (widget::Rect{258, 46, 128, 18}));
}

TEST(ExpWin, OpacityFollowsTheWidgetUntilSet) {
  struct Case {
    int64_t own;
    bool widgetTranslucent;
    int64_t widgetOpacity;
    int now;
    bool translucent;
  };
  const Case cases[] = {
      {0, true, 60, 60, true},    {0, false, 60, 100, false}, {10, false, 85, 20, true},
      {100, true, 60, 100, false}, {55, false, 85, 55, true},  {250, true, 40, 100, false},
      {-3, true, 10, 20, true},
  };
  for (const Case& c : cases) {
    Settings s;
    s.expWinOpacity = c.own;
    s.translucent = c.widgetTranslucent;
    s.opacity = c.widgetOpacity;
    EXPECT_EQ(ExpWinOpacityNow(s), c.now) << c.own;
    const Settings look = ExpLook(s);
    EXPECT_EQ(look.translucent, c.translucent) << c.own;
    if (c.own <= 0) {
      EXPECT_EQ(look, s) << "as translucent as the widget: " << c.own;
    } else if (c.translucent) {
      EXPECT_EQ(look.opacity, c.now) << c.own;
    }
  }
}

TEST(ExpWin, OpenOnlyWithMeterAndWindowOnAndOnStage) {
  Settings s;
  EXPECT_TRUE(ExpOpen(s, {}));
  EXPECT_FALSE(ExpOpen(s, {.offStage = true}));
  EXPECT_FALSE(ExpOpen(s, {.storeHolds = true}));
  s.expWinOff = true;
  EXPECT_FALSE(ExpOpen(s, {}));
  s.expWinOff = false;
  s.expOff = true;
  EXPECT_FALSE(ExpOpen(s, {}));
}

TEST(ExpWin, AStoredPlaceCountsWhileItsStripTouchesAMonitor) {
  const img::Rect monitor = img::Rect::XYWH(0, 0, 1920, 1080);
  auto on = [&](img::Rect r) { return r.Overlaps(monitor); };
  Settings s;
  s.expWinX = 1900;
  s.expWinY = 500;
  EXPECT_FALSE(StoredPlace(s, 400, on)) << "not placed";
  s.expWinPlaced = true;
  EXPECT_EQ(StoredPlace(s, 400, on), (img::Point{1900, 500}));
  s.expWinX = 2000;
  EXPECT_FALSE(StoredPlace(s, 400, on)) << "right of every monitor";
  s.expWinX = -399;
  EXPECT_TRUE(StoredPlace(s, 400, on)) << "one pixel of the strip is on";
  s.expWinX = 100;
  s.expWinY = -40;
  EXPECT_FALSE(StoredPlace(s, 400, on)) << "the strip above the monitor";
  s.expWinY = -39;
  EXPECT_TRUE(StoredPlace(s, 400, on));
}

TEST(ExpWin, SettingsClicks) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> before;
    Control c;
    std::function<bool(const Settings&)> after;
  };
  const std::vector<Case> cases = {
      {"the meter off: Window turns both on", [](Settings& s) { s.expOff = s.expWinOff = true; }, kWindow,
       [](const Settings& s) { return !s.expOff && !s.expWinOff; }},
      {"the meter on: Window closes", [](Settings&) {}, kWindow, [](const Settings& s) { return s.expWinOff; }},
      {"the meter on: Window opens", [](Settings& s) { s.expWinOff = true; }, kWindow,
       [](const Settings& s) { return !s.expWinOff && !s.expOff; }},
      {"close", [](Settings&) {}, kClose, [](const Settings& s) { return s.expWinOff; }},
      {"title bar", [](Settings&) {}, kTitleBar, [](const Settings& s) { return s.expWinBare; }},
      {"full meter", [](Settings&) {}, kFullMeter, [](const Settings& s) { return s.expWinFull; }},
      {"pin", [](Settings&) {}, kPin, [](const Settings& s) { return s.expWinPin; }},
      {"button", [](Settings&) {}, kButtonSwitch, [](const Settings& s) { return s.expButtonOff; }},
      {"right corner", [](Settings&) {}, kButtonRight, [](const Settings& s) { return s.expButtonRight; }},
      {"left corner", [](Settings& s) { s.expButtonRight = true; }, kButtonLeft,
       [](const Settings& s) { return !s.expButtonRight; }},
      {"auto open, whatever the send mode", [](Settings&) {}, kAutoOpen,
       [](const Settings& s) { return s.expWinAuto; }},
      {"the meter off", [](Settings&) {}, kMeterOn, [](const Settings& s) { return s.expOff && !s.expWinOff; }},
  };
  for (const Case& c : cases) {
    Settings s;
    c.before(s);
    EXPECT_TRUE(ClickExpWin(s, c.c)) << c.name;
    EXPECT_TRUE(c.after(s)) << c.name;
  }
  Settings s;
  const Settings was = s;
  EXPECT_FALSE(ClickExpWin(s, widget::kMeterPause)) << "the meter's buttons are the widget's";
  EXPECT_FALSE(ClickExpWin(s, kOpacity)) << "the slider sets its value itself";
  EXPECT_EQ(s, was);
}

// The auto rule, tick by tick.
TEST(ExpWin, AutoOpensOnceAMapAndClosesOnTheNextMap) {
  struct Tick {
    std::string map;
    int64_t gain;
    bool measuring;
    std::string mode;
    bool open, close;
  };
  struct Case {
    const char* name;
    std::vector<Tick> ticks;
  };
  const std::vector<Case> cases = {
      {"the first gain opens, further gains do not",
       {{"Henesys", 0, true, "auto", false, false},
        {"Henesys", 120, true, "auto", true, false},
        {"Henesys", 240, true, "auto", false, false}}},
      {"a new map closes; its first gain opens again",
       {{"Henesys", 0, true, "auto", false, false},
        {"Henesys", 50, true, "auto", true, false},
        {"Ellinia", 0, true, "auto", false, true},
        {"Ellinia", 10, true, "auto", true, false}}},
      {"the first map seen closes nothing", {{"Henesys", 500, true, "auto", false, false}}},
      {"an empty map name changes nothing",
       {{"Henesys", 10, true, "auto", false, false},
        {"", 10, true, "auto", false, false},
        {"Henesys", 10, true, "auto", false, false},
        {"Henesys", 20, true, "auto", true, false}}},
      {"no run measured, no opening", {{"Henesys", 0, false, "auto", false, false}, {"Henesys", 50, false, "auto", false, false}}},
      {"Timer mode never opens nor closes",
       {{"Henesys", 0, true, "timer", false, false},
        {"Henesys", 50, true, "timer", false, false},
        {"Ellinia", 0, true, "timer", false, false}}},
      {"a gain that falls back and rises opens nothing new",
       {{"Henesys", 0, true, "auto", false, false},
        {"Henesys", 30, true, "auto", true, false},
        {"Henesys", 0, true, "auto", false, false},
        {"Henesys", 40, true, "auto", false, false}}},
  };
  for (const Case& c : cases) {
    AutoState st;
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      const Tick& t = c.ticks[i];
      feature::ClientInfo info;
      info.map = t.map;
      info.gain = t.gain;
      info.measuring = t.measuring;
      info.sendMode = t.mode;
      const AutoStep step = ExpAutoStep(st, info);
      EXPECT_EQ(step.open, t.open) << c.name << " tick " << i;
      EXPECT_EQ(step.close, t.close) << c.name << " tick " << i;
      st = step.state;
    }
  }
}

// What the rule asks of the window, in the settings of the moment: the
// player's own closing on a map stays; the meter off never opens it, but a
// map change still closes the window.
TEST(ExpWin, WhatTheRuleAsksInTheSettings) {
  struct Case {
    const char* name;
    bool open, close;
    std::function<void(Settings&)> settings;
    AutoWant want;
  };
  const std::vector<Case> cases = {
      {"auto off", true, false, [](Settings& s) { s.expWinOff = true; }, AutoWant::kNone},
      {"opens a closed window", true, false,
       [](Settings& s) {
         s.expWinAuto = true;
         s.expWinOff = true;
       },
       AutoWant::kOpen},
      {"an open window stays", true, false, [](Settings& s) { s.expWinAuto = true; }, AutoWant::kNone},
      {"the meter off: no opening", true, false,
       [](Settings& s) {
         s.expWinAuto = true;
         s.expWinOff = true;
         s.expOff = true;
       },
       AutoWant::kNone},
      {"closes an open window", false, true, [](Settings& s) { s.expWinAuto = true; }, AutoWant::kClose},
      {"the meter off: a map change still closes", false, true,
       [](Settings& s) {
         s.expWinAuto = true;
         s.expOff = true;
       },
       AutoWant::kClose},
      {"a closed window stays closed", false, true,
       [](Settings& s) {
         s.expWinAuto = true;
         s.expWinOff = true;
       },
       AutoWant::kNone},
  };
  for (const Case& c : cases) {
    Settings s;
    c.settings(s);
    AutoStep step;
    step.open = c.open;
    step.close = c.close;
    EXPECT_EQ(WantOf(step, s), c.want) << c.name;
  }
}

TEST(ExpTab, EnabledAndItsLine) {
  Settings s;
  feature::ClientInfo c;
  struct Case {
    int accuracy;
    bool fewer, more;
  };
  for (const Case& k : {Case{0, true, true}, Case{1, false, true}, Case{3, true, true}, Case{5, true, false},
                        Case{9, true, false}}) {
    c.readAccuracy = k.accuracy;
    EXPECT_EQ(TabEnabled(widget::kReadFewer, s, c), k.fewer) << k.accuracy;
    EXPECT_EQ(TabEnabled(widget::kReadMore, s, c), k.more) << k.accuracy;
  }
  s.expWinSize = 50;
  EXPECT_FALSE(TabEnabled(kSmaller, s, c));
  EXPECT_TRUE(TabEnabled(kBigger, s, c));
  s.expWinOff = true;
  EXPECT_FALSE(TabEnabled(kBigger, s, c)) << "a closed window's size";
  EXPECT_FALSE(TabEnabled(kOpacity, s, c));
  EXPECT_TRUE(TabEnabled(kAutoOpen, s, c)) << "Auto open is only drawn dim";
  s.expButtonOff = true;
  EXPECT_FALSE(TabEnabled(kButtonSize, s, c));

  struct Line {
    settingsfile::Hotkey key;
    bool capturing;
    std::string note, text;
    bool warns;
  };
  const Line lines[] = {
      {{}, false, "", "No shortcut: Window above, or its button, opens it.", false},
      {{2, 'E'}, false, "", "The shortcut opens and closes the EXP Meter, also while you play.", false},
      {{4, 'E'}, false, "", "Shift+E works only while the game is in front.", false},
      {{2, 'E'}, true, "", "Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false},
      {{2, 'E'}, true, "Ctrl+F is used by another program: choose another.",
       "Ctrl+F is used by another program: choose another.", true},
  };
  for (const Line& l : lines) {
    Settings k;
    k.Set(kExpKey, l.key);
    EXPECT_EQ(KeyLineText(k, l.capturing, l.note), std::make_pair(l.text, l.warns)) << l.text;
  }
}

TEST(ExpTab, TheOpacitySliderRunsFrom20To100) {
  const widget::Rect r{110, 302, 224, 20};
  EXPECT_EQ(SliderValue(110, r), 20);
  EXPECT_EQ(SliderValue(50, r), 20);
  EXPECT_EQ(SliderValue(334, r), 100);
  EXPECT_EQ(SliderValue(400, r), 100);
  EXPECT_EQ(SliderValue(222, r), 60);
  EXPECT_EQ(SliderValue(200, {110, 302, 0, 20}), 100);
}

}  // namespace
}  // namespace bd::expmeter
