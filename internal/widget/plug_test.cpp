/*
 * Checks the rules of Plugs with made-up features: who may own a tab or a control number, and in
 * which order clicks, shortcuts, keys, slider presses and window steps reach the features. The
 * tests fill a local Plugs first and then call it the way the widget would, passing a View from
 * OnTab where the shown tab matters. Many handlers append to a vector captured by reference, so a
 * test can compare which of them ran and in what order, besides the returned value. Those vectors
 * and flags are locals of the test and must outlive the calls into Plugs.
 */
#include "widget/plug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::widget {
namespace {

// Features' tab numbers, as the features give them.
constexpr int kClockTab = 7, kNewsTab = 12, kMarketTab = 8, kStoreTab = 2;

using ::testing::ElementsAre;

// Leaves the other fields of the View at their defaults, so a result can depend only on the tab
// shown.
View OnTab(int tab) {
  View v;
  v.tab = tab;
  v.tabStrip = true;
  return v;
}

TEST(Plugs, ATabWithoutASectionIsNotOffered) {
  Plugs p;
  bool on = false;
  // The rule captures the flag by reference: flipping it later changes the answer without
  // registering again, which shows that the rule is asked at the call and not stored at
  // AddSection.
  ASSERT_TRUE(p.AddSection({.tab = kClockTab, .name = "clock", .offered = [&](const View&) { return on; }}));
  ASSERT_TRUE(p.AddSection({.tab = kNewsTab, .name = "news"}));

  const View v = OnTab(kTabExp);
  EXPECT_FALSE(p.Offered(kMarketTab, v));  // not built: no entry
  EXPECT_FALSE(p.Offered(kClockTab, v));   // built, switched off
  on = true;
  EXPECT_TRUE(p.Offered(kClockTab, v));
  EXPECT_TRUE(p.Offered(kNewsTab, v));  // no rule: always offered
  EXPECT_THAT(p.Tabs(), ElementsAre(kClockTab, kNewsTab));
  EXPECT_EQ(p.SectionOf(kMarketTab), nullptr);
}

TEST(Plugs, ATabHasOneOwner) {
  Plugs p;
  ASSERT_TRUE(p.AddSection({.tab = kClockTab, .name = "clock"}));
  // A second section for a tab fails at once through the returned Result, unlike a control number
  // claimed twice, which only Refused reports.
  auto again = p.AddSection({.tab = kClockTab, .name = "other clock"});
  ASSERT_FALSE(again);
  EXPECT_THAT(again.error().Message(), ::testing::HasSubstr("clock"));
  EXPECT_EQ(p.SectionOf(kClockTab)->name, "clock");
}

// Click order: the steps in the order they were added, then the shown tab's
// section; the first that takes the click ends it.
// Each control number has one owner: a second claim of a number, by a
// section or by anyone else, is refused with both owners named, and the
// first owner keeps the number and its text.
TEST(Plugs, AControlNumberHasOneOwner) {
  Plugs p;
  const ControlDesc frame[] = {{1, "minimize", "Minimize."}, {2, "close", "Close."}};
  p.Claim("widget", frame);
  // This one call claims three numbers for clock: 94 for the tab button, 126 and 127 for the
  // controls.
  ASSERT_TRUE(p.AddSection({.tab = kClockTab,
                            .name = "clock",
                            .button = {94, 11, "Clock"},
                            .controls = {{126, "pin", "Pin: the clock stays."}, {127, "show", "Show this clock."}}}));
  EXPECT_FALSE(p.Refused());
  EXPECT_EQ(p.Owner(126), "clock");
  EXPECT_EQ(p.Owner(94), "clock") << "the tab button is its section's";
  EXPECT_EQ(p.HintOf(127), "Show this clock.");
  EXPECT_EQ(p.Owner(500), "");

  // The call succeeds although 127 is already clock's, because tab 12 itself is free; the clash
  // has to be read from Refused afterwards.
  ASSERT_TRUE(p.AddSection({.tab = kNewsTab, .name = "news", .controls = {{127, "news pin", "Pin: the news."}}}));
  ASSERT_TRUE(p.Refused());
  // The first owner is named first, and the control's name under each owner stands in brackets.
  EXPECT_EQ(p.Refused()->Message(), "widget: control 127 is claimed by clock (show) and by news (news pin)");
  EXPECT_EQ(p.HintOf(127), "Show this clock.") << "the first owner keeps it";

  // A fresh registry, since p already holds a conflict and Refused reports only the first one.
  // Here both claims come through Claim, with no section involved.
  Plugs q;
  q.Claim("widget", frame);
  const ControlDesc again[] = {{2, "closer", ""}};
  q.Claim("a click step", again);
  ASSERT_TRUE(q.Refused());
  EXPECT_EQ(q.Refused()->Message(), "widget: control 2 is claimed by widget (close) and by a click step (closer)");
}

TEST(Plugs, ClicksGoToStepsThenTheShownSection) {
  Plugs p;
  std::vector<std::string> ran;
  p.OnClick("hotkeys", [&](Control c, const View&) {
    ran.push_back("hotkeys");
    return c == 7;
  });
  p.OnClick("bell", [&](Control c, const View&) {
    ran.push_back("bell");
    return c == 8;
  });
  // The section logs before it answers, so a click it refuses still leaves its name: 151 gives
  // false with clock as the last entry.
  ASSERT_TRUE(p.AddSection({.tab = kClockTab, .name = "clock", .click = [&](Control c, const View&) {
                              ran.push_back("clock");
                              return c == 150;
                            }}));
  // Takes whatever it is offered, so a click that ends with news proves that both steps refused it
  // first.
  ASSERT_TRUE(p.AddSection({.tab = kNewsTab, .name = "news", .click = [&](Control, const View&) {
                              ran.push_back("news");
                              return true;
                            }}));

  struct Case {
    Control c;
    int tab;
    bool taken;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {7, kClockTab, true, {"hotkeys"}},
      {8, kClockTab, true, {"hotkeys", "bell"}},
      {150, kClockTab, true, {"hotkeys", "bell", "clock"}},
      {151, kClockTab, false, {"hotkeys", "bell", "clock"}},
      {150, kTabExp, false, {"hotkeys", "bell"}},  // the clock is not shown: its section is not asked
      {150, kNewsTab, true, {"hotkeys", "bell", "news"}},
      {0, kNewsTab, false, {}},  // no control: nobody is asked
  };
  for (const Case& c : cases) {
    // The log is shared by the cases and must start empty for each, or the names of earlier clicks
    // would fail the comparison.
    ran.clear();
    EXPECT_EQ(p.Click(c.c, OnTab(c.tab)), c.taken) << c.c << " on tab " << c.tab;
    EXPECT_EQ(ran, c.ran) << c.c << " on tab " << c.tab;
  }
  EXPECT_THAT(p.ClickSteps(), ElementsAre("hotkeys", "bell"));
}

TEST(Plugs, HintsComeFromTheShownSectionOnly) {
  Plugs p;
  ASSERT_TRUE(p.AddSection({.tab = kClockTab, .name = "clock", .hints = [](const View&) {
                              return std::vector<ui::Hint>{{{1, 2, 3, 4}, "Clock"}};
                            }}));
  EXPECT_EQ(p.Hints(OnTab(kClockTab)).size(), 1u);
  EXPECT_TRUE(p.Hints(OnTab(kTabExp)).empty());
}

TEST(Plugs, WindowsAreMadeInOrderAndGoInReverseOnce) {
  Plugs p;
  std::vector<std::string> seen;
  // The handle goes into the text, so the expected "make monsters 7" also proves that Start passes
  // the widget's window on.
  p.OnStart("monsters", [&](platform::Handle h) { seen.push_back("make monsters " + std::to_string(static_cast<int>(h))); });
  p.OnStart("bell", [&](platform::Handle) { seen.push_back("make bell"); });
  p.OnStop("monsters", [&] { seen.push_back("destroy monsters"); });
  p.OnStop("bell", [&] { seen.push_back("destroy bell"); });
  p.Start(static_cast<platform::Handle>(7));
  p.Stop();
  p.Stop();  // the closing sequence and the end of the loop both stop
  EXPECT_THAT(seen, ElementsAre("make monsters 7", "make bell", "destroy bell", "destroy monsters"));
}

TEST(Plugs, AShortcutGoesToTheFirstOwnerOfItsId) {
  Plugs p;
  std::vector<std::string> seen;
  p.OnHotkey("shades", [&](uint64_t id) {
    seen.push_back("shades " + std::to_string(id));
    return id == 6;
  });
  p.OnHotkey("monsters", [&](uint64_t id) {
    seen.push_back("monsters " + std::to_string(id));
    return id == 9;
  });
  EXPECT_TRUE(p.Hotkey(6));
  EXPECT_TRUE(p.Hotkey(9));
  EXPECT_FALSE(p.Hotkey(4));
  // Id 6 stops at shades, so monsters has no entry for it; 9 passes shades and is taken by
  // monsters; 4 is refused by both, hence false.
  EXPECT_THAT(seen, ElementsAre("shades 6", "shades 9", "monsters 9", "shades 4", "monsters 4"));
}

TEST(Plugs, KeysGoToTheOwnerThatTypesAndOnlyWhileItTypes) {
  Plugs p;
  bool firstTypes = false, secondTypes = false;
  std::vector<std::string> got;
  auto owner = [&](std::string name, bool& types) {
    // The flag is captured by reference so the test can switch typing on later, while the name is
    // copied because the parameter is gone once this lambda returns.
    return KeyStep{.name = name,
                   .typing = [&types] { return types; },
                   .key = [&got, name](uint64_t k) { got.push_back(name + " " + std::to_string(k)); }};
  };
  p.OnKey(owner("first", firstTypes));
  p.OnKey(owner("second", secondTypes));
  EXPECT_FALSE(p.WantsKeys());
  EXPECT_FALSE(p.Key('1')) << "no one types: the key is not taken";
  secondTypes = true;
  EXPECT_TRUE(p.WantsKeys());
  EXPECT_TRUE(p.Key('2'));
  // Now both want the keys, and the one added first gets the key although the second began typing
  // earlier.
  firstTypes = true;
  EXPECT_TRUE(p.Key('3'));
  // Keys are logged as character codes: '2' is 50 and '3' is 51. The '1' pressed while no one
  // typed is missing.
  EXPECT_THAT(got, ElementsAre("second 50", "first 51"));
}

TEST(Plugs, TheKeyboardHandOverIsTheOwnersOrNothing) {
  Plugs p;
  p.TakeKeyboard();  // no owner yet: nothing happens
  p.GiveBackKeyboard();
  std::vector<std::string> calls;
  p.SetKeyboard({.take = [&] { calls.push_back("take"); }, .giveBack = [&] { calls.push_back("give back"); }});
  p.TakeKeyboard();
  p.GiveBackKeyboard();
  EXPECT_THAT(calls, ElementsAre("take", "give back"));
}

TEST(Plugs, APressFindsTheSliderThatTakesItsControl) {
  Plugs p;
  p.OnSlider({.name = "size", .takes = [](Control c, const View& v) { return c == 302 && v.tab == kStoreTab; }});
  p.OnSlider({.name = "other", .takes = [](Control c, const View&) { return c == 302 || c == 400; }});
  // Both sliders would take 302 on this tab; the one added first wins, and its index is 0.
  EXPECT_EQ(p.SliderFor(302, OnTab(kStoreTab)), 0);
  EXPECT_EQ(p.SliderFor(302, OnTab(kTabExp)), 1) << "the first refused: the next is asked";
  EXPECT_EQ(p.SliderFor(400, OnTab(kStoreTab)), 1);
  EXPECT_EQ(p.SliderFor(21, OnTab(kStoreTab)), -1);
  EXPECT_EQ(p.Slider(1).name, "other");
}

}  // namespace
}  // namespace bd::widget
