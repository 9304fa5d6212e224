/*
 * Drives the tab through its free functions and checks what they do to a Settings value, with no
 * window involved. Clicks go to ClickTab as numeric control ids; the tests then read back both the
 * changed settings and the returned TabEffect. Other tests ask TabEnabled and TabNote about
 * prepared settings, and the last one draws the tab twice and compares pixels. The tests share
 * nothing: they start from TabBase, which has a shortcut set, and change just the settings they
 * are about.
 */
#include "vistrel/tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "vistrel/keys.h"

namespace bd::vistrel {
namespace {

using settingsfile::Settings;

// A shortcut is set here because its absence disables the stay controls and changes the note;
// tests about a missing key clear it themselves.
Settings TabBase() {
  Settings s;
  s.Set(kVistrelKey, {settingsfile::kModAlt, 192});
  return s;
}

TEST(VistrelTab, ClicksChangeTheSettingsTheyName) {
  struct Case {
    const char* name;
    widget::Control c;
    // May be left empty, written {} in the table, when the click starts from TabBase as it is.
    std::function<void(Settings&)> before;
    std::function<bool(const Settings&)> after;
  };
  const Case cases[] = {
      {"switch off", 34, {}, [](const Settings& s) { return s.Get(kVistrelOff); }},
      {"switch on", 34, [](Settings& s) { s.Set(kVistrelOff, true); },
       [](const Settings& s) { return !s.Get(kVistrelOff); }},
      {"horizontal", 35, {}, [](const Settings& s) { return s.Get(kVistrelWide); }},
      {"bare", 39, {}, [](const Settings& s) { return s.Get(kVistrelBare); }},
      {"wide: left, up", 42, [](Settings& s) { s.Set(kVistrelWide, true); },
       [](const Settings& s) {
         // Both layouts are checked because each keeps its own direction: a click in the wide
         // layout must leave the tall one at its default. The first flag of Dir is left and the
         // second is up, as the case names show.
         return DirOf(s.Get(kVistrelDirWide)) == Dir{true, true} && DirOf(s.Get(kVistrelDirTall)) == Dir{};
       }},
      {"tall: up, right",
       41,
       {},
       [](const Settings& s) {
         // The mirror of the case above: with the wide setting untouched, the click lands in the
         // tall direction.
         return DirOf(s.Get(kVistrelDirTall)) == Dir{false, true} && DirOf(s.Get(kVistrelDirWide)) == Dir{};
       }},
      {"tall: down, right", 43,
       [](Settings& s) {
         // Starting from left and up makes the click clear both flags, so a control that changed
         // just one of them would fail.
         s.Set(kVistrelDirTall, FlagsOf({true, true}));
       },
       [](const Settings& s) {
         return DirOf(s.Get(kVistrelDirTall)) == Dir{false, false};
       }},
      {"more per column", 45, [](Settings& s) { s.Set(kVistrelPerTall, 3); },
       [](const Settings& s) { return s.Get(kVistrelPerTall) == 4 && s.Get(kVistrelPerWide) == 0; }},
      {"fewer per line", 44,
       [](Settings& s) {
         // The same control serves both layouts, so the wide one must be on for the click to step
         // the per-line count. It goes from 1 to 0, and 0 is the Auto that has no fewer.
         s.Set(kVistrelWide, true);
         s.Set(kVistrelPerWide, 1);
       },
       [](const Settings& s) { return s.Get(kVistrelPerWide) == 0; }},
      {"twelve per line at most", 45, [](Settings& s) { s.Set(kVistrelPerTall, 12); },
       [](const Settings& s) { return s.Get(kVistrelPerTall) == 12; }},
      {"Auto has no fewer", 44, {}, [](const Settings& s) { return s.Get(kVistrelPerTall) == 0; }},
      {"next order from level",
       47,
       {},
       [](const Settings& s) { return s.Get(kVistrelSort) == "def" && !s.Get(kVistrelSortDesc); }},
      {"previous order wraps", 46, [](Settings& s) { s.Set(kVistrelSort, "name"); },
       [](const Settings& s) { return s.Get(kVistrelSort) == "evade" && s.Get(kVistrelSortDesc); }},
      {"unknown order counts as level", 47, [](Settings& s) { s.Set(kVistrelSort, "colour"); },
       [](const Settings& s) { return s.Get(kVistrelSort) == "def"; }},
      {"next order takes its direction", 47,
       [](Settings& s) {
         // Ascending is set on purpose: the click moves on to "exp" and must come out descending,
         // which shows that the old direction is not carried over.
         s.Set(kVistrelSort, "atk");
         s.Set(kVistrelSortDesc, false);
       },
       [](const Settings& s) { return s.Get(kVistrelSort) == "exp" && s.Get(kVistrelSortDesc); }},
      {"turn the order", 48, {}, [](const Settings& s) { return s.Get(kVistrelSortDesc); }},
      {"scroll the column",
       90,
       {},
       [](const Settings& s) { return s.Get(kVistrelScrollTall) && !s.Get(kVistrelScrollWide); }},
      {"items below", 91, {}, [](const Settings& s) { return s.Get(kVistrelDrawerBelow); }},
      {"window bigger", 120, {}, [](const Settings& s) { return s.WindowSize(kWindowKind) == 125; }},
      {"stay longer", 89,
       [](Settings& s) {
         // The stay can be changed only in hold mode; the case "stay needs hold" clicks the same
         // control without it and finds 2 still 2.
         s.Set(kVistrelHold, true);
         s.Set(kVistrelStayS, 9);
       },
       [](const Settings& s) { return s.Get(kVistrelStayS) == 10; }},
      {"stay no longer than ten", 89,
       [](Settings& s) {
         // Hold is on so that nothing but the upper limit can keep the value at 10.
         s.Set(kVistrelHold, true);
         s.Set(kVistrelStayS, 10);
       },
       [](const Settings& s) { return s.Get(kVistrelStayS) == 10; }},
      {"stay needs hold", 89, [](Settings& s) { s.Set(kVistrelStayS, 2); },
       [](const Settings& s) { return s.Get(kVistrelStayS) == 2; }},
      {"off: no horizontal", 35, [](Settings& s) { s.Set(kVistrelOff, true); },
       [](const Settings& s) { return !s.Get(kVistrelWide); }},
      {"off: no order", 47, [](Settings& s) { s.Set(kVistrelOff, true); },
       [](const Settings& s) { return s.Get(kVistrelSort).empty(); }},
      {"off: no window size", 120, [](Settings& s) { s.Set(kVistrelOff, true); },
       [](const Settings& s) { return s.Get(kVistrelSize) == 0; }},
      {"off: the look still changes", 39, [](Settings& s) { s.Set(kVistrelOff, true); },
       [](const Settings& s) { return s.Get(kVistrelBare); }},
      {"button off", 188, {}, [](const Settings& s) { return s.Get(kVistrelButtonOff); }},
      {"button on again", 188, [](Settings& s) { s.Set(kVistrelButtonOff, true); },
       [](const Settings& s) { return !s.Get(kVistrelButtonOff); }},
      {"hold: no button", 188, [](Settings& s) { s.Set(kVistrelHold, true); },
       [](const Settings& s) { return !s.Get(kVistrelButtonOff); }},
      {"button right", 203, {}, [](const Settings& s) { return s.Get(kVistrelButtonRight); }},
      {"button left", 202, [](Settings& s) { s.Set(kVistrelButtonRight, true); },
       [](const Settings& s) { return !s.Get(kVistrelButtonRight); }},
      {"pin", 204, {}, [](const Settings& s) { return s.Get(kVistrelPin); }},
  };
  // Cases run on fresh settings, so their order does not matter. EXPECT rather than ASSERT lets
  // the remaining cases run after a failure, and the name tells which one failed.
  for (const Case& c : cases) {
    Settings s = TabBase();
    // Calling an empty std::function would throw, hence the test before the call.
    if (c.before) c.before(s);
    const TabEffect e = ClickTab(s, c.c);
    // Expected also where nothing changes, such as a count at its limit or a control disabled by
    // the switch: the tab still takes the click.
    EXPECT_TRUE(e.taken) << c.name;
    EXPECT_TRUE(c.after(s)) << c.name;
  }
}

TEST(VistrelTab, TheShortcutControlsAndTheButtonSizeSliderAreNotTakenHere) {
  for (widget::Control c : {36, 37, 38, 206, 33}) {
    Settings s = TabBase();
    // The whole settings are compared with this copy, so a control that is not taken may not
    // change any of them.
    const Settings before = s;
    EXPECT_FALSE(ClickTab(s, c).taken) << c;
    EXPECT_EQ(s, before) << c;
  }
}

TEST(VistrelTab, ClicksThatMoveTheCardsTellTheWindow) {
  Settings s = TabBase();
  EXPECT_TRUE(ClickTab(s, 34).switched);
  // The click on 34 has switched the Vistrel off, which disables 90, so the next check needs fresh
  // settings.
  s = TabBase();
  EXPECT_TRUE(ClickTab(s, 90).listToStart);
  s = TabBase();
  EXPECT_TRUE(ClickTab(s, 91).forgetOpened);
  s = TabBase();
  // The same click as before, now with the switch off: it is still taken, but the window is told
  // nothing.
  s.Set(kVistrelOff, true);
  const TabEffect e = ClickTab(s, 91);
  EXPECT_TRUE(e.taken);
  EXPECT_FALSE(e.forgetOpened) << "a disabled control does nothing";
}

TEST(VistrelTab, EnabledFollowsTheSwitchKeyAndHold) {
  Settings none = TabBase();
  none.Set(kVistrelKey, {});
  EXPECT_FALSE(TabEnabled(none, 37));
  EXPECT_FALSE(TabEnabled(none, 38));
  // Hold on and a stay of 3 s leave the missing key as the reason for 88 to be disabled.
  none.Set(kVistrelHold, true);
  none.Set(kVistrelStayS, 3);
  EXPECT_FALSE(TabEnabled(none, 88)) << "stay is inactive without a key";
  Settings hold = TabBase();
  hold.Set(kVistrelHold, true);
  // TabBase sets no stay, so it reads 0: the shorter step is disabled while the longer one works.
  EXPECT_FALSE(TabEnabled(hold, 88)) << "0 s has no shorter";
  EXPECT_TRUE(TabEnabled(hold, 89));
  EXPECT_FALSE(TabEnabled(hold, 188)) << "no floating button with hold to show";
  EXPECT_FALSE(TabEnabled(hold, 206));
  Settings off = TabBase();
  off.Set(kVistrelOff, true);
  for (widget::Control c : {35, 40, 43, 44, 45, 46, 48, 90, 91, 119, 120}) EXPECT_FALSE(TabEnabled(off, c)) << c;
  // The switch itself has to stay enabled, or the Vistrel could not be turned on again from here.
  for (widget::Control c : {34, 39, 36}) EXPECT_TRUE(TabEnabled(off, c)) << c;
}

TEST(VistrelTab, TheNoteSpeaksOfTheKeyAsSet) {
  Settings s = TabBase();
  EXPECT_EQ(TabNote(s).first, "Turns the Vistrel on and off, also while you play.");
  s.Set(kVistrelHold, true);
  EXPECT_EQ(TabNote(s).first, "Hold the keys to see the Vistrel, also while you play.");
  // Hold stays set from the step above, yet without keys to hold the note falls back to the on and
  // off text.
  s.Set(kVistrelKey, {});
  EXPECT_EQ(TabNote(s).first, "Turns the Vistrel on and off, also while you play.") << "hold without a key";
  // A letter with Shift alone gets the plain key note, which here takes precedence over the hold
  // note.
  s.Set(kVistrelKey, {settingsfile::kModShift, 'V'});
  EXPECT_EQ(TabNote(s).first, hotkeys::PlainKeyNote(s.Get(kVistrelKey)));
}

// Region is the alpha-weighted ink of a rectangle of the tab drawn from s.
std::vector<uint8_t> TabInk(const Settings& s, widget::Rect r) {
  gfx::Canvas canvas(400, 552);
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  widget::Controls m;
  // The layout fills m with the controls that DrawTab then draws, so it has to run first.
  TabLayout({}, m);
  DrawTab(dc, m, s, 0);
  canvas.Flush();
  std::vector<uint8_t> out;
  for (int y = r.y; y < r.y + r.h; ++y) {
    // Only alpha is kept, row by row, so two results differ when the shape of the ink differs, not
    // when just its colour does. The rectangle must lie inside the 400 by 552 canvas.
    for (int x = r.x; x < r.x + r.w; ++x) out.push_back(canvas.At(x, y).a);
  }
  return out;
}

TEST(VistrelTab, TheRowsShowTheLayoutAndOrderInForce) {
  const widget::Rect perLine{14, 270, 126, 26};
  const widget::Rect order{236, 300, 88, 26};
  Settings tall = TabBase();
  Settings wide = TabBase();
  wide.Set(kVistrelWide, true);
  const auto tallInk = TabInk(tall, perLine);
  // Guards the comparison below: a blank tall caption would also differ from a drawn wide one.
  EXPECT_GT(std::ranges::count_if(tallInk, [](uint8_t a) { return a > 0; }), 50) << "the caption is drawn";
  EXPECT_NE(tallInk, TabInk(wide, perLine)) << "per column and per line read differently";
  Settings byExp = TabBase();
  byExp.Set(kVistrelSort, "exp");
  // No order is set in tall, which reads as Level, so equal ink shows that "colour" falls back to
  // the same caption.
  Settings unknown = TabBase();
  unknown.Set(kVistrelSort, "colour");
  EXPECT_NE(TabInk(tall, order), TabInk(byExp, order));
  EXPECT_EQ(TabInk(tall, order), TabInk(unknown, order)) << "an unknown order reads as Level";
}

}  // namespace
}  // namespace bd::vistrel
