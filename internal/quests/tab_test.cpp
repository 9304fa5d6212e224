#include "quests/tab.h"

#include <gtest/gtest.h>

#include "quests/button.h"
#include "quests/keys.h"
#include "winbuttons/winbuttons.h"

namespace bd::quests {
namespace {

settingsfile::Settings Nav(int64_t a, int64_t b, int64_t c) {
  settingsfile::Settings s;
  s.Set(kNavMin, a);
  s.Set(kNavMax, b);
  s.Set(kNavMore, c);
  return s;
}

// Saved numbers read with their defaults, held to 1..6, at most never
// below at least.
TEST(QuestsTab, TheNavigateRuleAsRead) {
  const struct {
    int64_t a, b, c;
    NavNumbers want;
  } cases[] = {
      {0, 0, 0, {1, 5, 5}},
      {9, 2, -3, {6, 6, 1}},
      {3, 0, 6, {3, 5, 6}},
      {4, 2, 0, {4, 4, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(NavRuleNow(Nav(c.a, c.b, c.c)), c.want) << c.a << " " << c.b << " " << c.c;
}

// Stepping at least above at most raises both; at most below its bound
// stays; "−" at 1 and "+" at 6 take no clicks; every step writes all three.
TEST(QuestsTab, SteppingTheRuleAtItsBounds) {
  settingsfile::Settings s = Nav(5, 5, 0);
  EXPECT_EQ(ClickTab(s, tab::kNavMinUp), TabAct::kSettings);
  EXPECT_EQ(NavRuleNow(s), (NavNumbers{6, 6, 5}));
  EXPECT_EQ(s.Get(kNavMore), 5) << "a default made explicit";
  EXPECT_FALSE(TabEnabled(s, tab::kNavMinUp));
  EXPECT_EQ(ClickTab(s, tab::kNavMinUp), TabAct::kNothing);

  s = Nav(1, 1, 1);
  StepNavRule(s, 1, -1);
  EXPECT_EQ(NavRuleNow(s), (NavNumbers{1, 1, 1}));
  EXPECT_FALSE(TabEnabled(s, tab::kNavMaxDown));
  EXPECT_TRUE(TabEnabled(s, tab::kNavMaxUp));
  s = Nav(3, 4, 2);
  EXPECT_EQ(ClickTab(s, tab::kNavMaxDown), TabAct::kSettings);
  EXPECT_EQ(ClickTab(s, tab::kNavMaxDown), TabAct::kSettings);
  EXPECT_EQ(NavRuleNow(s), (NavNumbers{2, 2, 2})) << "at most below at least lowers at least";
}

// With the quests off the tab still pins the button and changes the rule;
// the shortcut, its clearing, the tip's box, the button and "Open Quests"
// take no clicks, and the size slider does not move.
TEST(QuestsTab, QuestsOffLeavesThePinAndTheRule) {
  settingsfile::Settings s;
  s.Set(kQuestsOff, true);
  for (widget::Control c : {tab::kQuestTip, tab::kQuestsButton, tab::kQuestsKey, tab::kQuestsKeyClear,
                            tab::kQuestsOpen, tab::kQuestsSize}) {
    EXPECT_FALSE(TabEnabled(s, c)) << c;
    EXPECT_EQ(ClickTab(s, c), TabAct::kNothing) << c;
  }
  EXPECT_FALSE(s.Get(kQuestTipOff));
  EXPECT_FALSE(s.Get(kQuestsButtonOff));
  EXPECT_FALSE(SetSizeAt(s, {110, 388, 224, 24}, 110));
  EXPECT_EQ(ClickTab(s, tab::kQuestsPin), TabAct::kButton);
  EXPECT_TRUE(s.Get(kQuestsPin));
  EXPECT_EQ(ClickTab(s, tab::kNavMoreUp), TabAct::kSettings);
  EXPECT_EQ(ClickTab(s, tab::kQuestsOn), TabAct::kSwitch);
  EXPECT_FALSE(s.Get(kQuestsOff));
  EXPECT_TRUE(TabEnabled(s, tab::kQuestsKeyClear)) << "Ctrl+Q by default";
  EXPECT_EQ(ClickTab(s, tab::kQuestsOpen), TabAct::kToggle);
  EXPECT_EQ(ClickTab(s, 999), TabAct::kNone);
}

// The button's size: 75 % makes 63 × 51 at scale 1; a stored 90 shows as
// 100 %; the slider stores 100 as 0.
TEST(QuestsTab, TheButtonsSize) {
  settingsfile::Settings s;
  s.Set(kQuestsButtonSize, int64_t{75});
  EXPECT_EQ(kButton.size(s, 1.0), (img::Point{63, 51}));
  s.Set(kQuestsButtonSize, int64_t{90});
  EXPECT_EQ(winbuttons::SizeStep(s.Get(kQuestsButtonSize)), 100);
  EXPECT_EQ(kButton.size(s, 1.5), (img::Point{126, 102}));
  const widget::Rect track{110, 388, 224, 24};
  s.Set(kQuestsButtonSize, int64_t{125});
  EXPECT_TRUE(SetSizeAt(s, track, track.x + track.w * 2 / 6));
  EXPECT_EQ(s.Get(kQuestsButtonSize), 0) << "100 % stored as none";
  EXPECT_TRUE(SetSizeAt(s, track, track.x));
  EXPECT_EQ(s.Get(kQuestsButtonSize), 50);
  EXPECT_FALSE(SetSizeAt(s, track, track.x + 1));
}

// The line under the shortcut's box lies above the widget's footer: the
// page reaches past it, not only past its lowest control.
TEST(QuestsTab, TheFooterKeepsClearOfTheShortcutLine) {
  SetTabLayout();
  widget::View v;
  v.tab = kTabQuests;
  v.tabStrip = true;
  const int footer = 484 + widget::FooterShift(v);
  EXPECT_GE(footer, kKeyLine.y + kKeyLine.h - widget::PageLift(v));
  widget::SetSectionLayout(kTabQuests, nullptr);
}

}  // namespace
}  // namespace bd::quests
