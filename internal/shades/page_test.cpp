/*
 * Tests the page's logic without drawing anything: clicks applied to a settings record, the on/off
 * toggle and its use count, the arithmetic of both sliders, and which note appears under the
 * shortcut box.
 */
#include "shades/page.h"

#include <gtest/gtest.h>

#include "shades/keys.h"

namespace bd::shades {
namespace {

TEST(ShadesPage, SwitchesChangeTheirKeys) {
  settingsfile::Settings s;
  EXPECT_TRUE(ApplyPageClick(kPageButton, s));
  EXPECT_TRUE(s.Get(kShadesButtonOff));
  EXPECT_TRUE(ApplyPageClick(kPageSlideUp, s));
  EXPECT_EQ(s.Get(kShadesSlide), "up");
  EXPECT_TRUE(ApplyPageClick(kPageSlideSide, s));
  EXPECT_EQ(s.Get(kShadesSlide), "");
  EXPECT_TRUE(ApplyPageClick(kPageLeft, s));
  EXPECT_TRUE(s.Get(kShadesLeft));
  EXPECT_TRUE(ApplyPageClick(kPageOnHover, s));
  EXPECT_TRUE(s.Get(kShadesDrawerOff));
  EXPECT_FALSE(ApplyPageClick(kPageOn, s));  // Shades itself goes through the toggle
  EXPECT_FALSE(ApplyPageClick(12, s));
}

TEST(ShadesPage, ToggleCountsOnlyTurningOn) {
  settingsfile::Settings s;
  std::vector<std::string> uses;
  // Runs the change at once, as Toggle needs: it returns the state that the change recorded.
  auto update = [&](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
  auto use = [&](const std::string& u) { uses.push_back(u); };
  EXPECT_TRUE(Toggle(update, use));
  EXPECT_TRUE(s.Get(kShadesOn));
  EXPECT_FALSE(Toggle(update, use));
  EXPECT_FALSE(s.Get(kShadesOn));
  // One entry after two toggles: turning off adds none.
  EXPECT_EQ(uses, std::vector<std::string>{"client:shades"});
}

TEST(ShadesPage, Sliders) {
  gfx::Rect track{110, 192, 224, 24};
  EXPECT_EQ(DarknessOnSlider(track, 110), 30);
  EXPECT_EQ(DarknessOnSlider(track, 334), 80);
  EXPECT_EQ(DarknessOnSlider(track, 166), 45);  // a quarter along
  // Left of the track still gives the lowest darkness.
  EXPECT_EQ(DarknessOnSlider(track, 0), 30);
  EXPECT_EQ(SizeThousandths(0), 333);
  EXPECT_EQ(SizeThousandths(100), 333);
  EXPECT_EQ(SizeThousandths(200), 1000);
  // 110 is not a step, so the knob sits where 100 % does: 2 * 1000 / 6 = 333.
  EXPECT_EQ(SizeThousandths(110), 333);
  // 224 / 3 is 74 in whole numbers; 74 / 224 * 6 + 0.5 is about 2.48, which cuts to index 2, the
  // 100 % step.
  EXPECT_EQ(SizeOnSlider(track, 110 + 224 / 3), 0);  // 100 % is stored as 0
  EXPECT_EQ(SizeOnSlider(track, 334), 200);
  EXPECT_EQ(SizeOnSlider(track, 110), 50);
}

TEST(ShadesPage, NoteUnderTheShortcut) {
  struct Case {
    settingsfile::Hotkey key;
    bool capturing;
    std::string note, want;
    bool warning;
  };
  // In these modifiers 2 is Ctrl and 4 is Shift. The first case has a key set and still shows the
  // prompt, because capturing comes before the key; in the last, the note replaces the usual text
  // and is the one that warns.
  for (const Case& c : std::vector<Case>{
           {{2, 'S'}, true, "", "Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false},
           {{0, 0}, false, "", "Click the box, then press the keys. Esc cancels.", false},
           {{4, 'S'}, false, "", "Shift+S works only while the game is in front.", false},
           {{2, 'S'}, false, "", "Puts Shades on and off, also while you play.", false},
           {{2, 'S'}, false, "Ctrl+S is used by another program: choose another.",
            "Ctrl+S is used by another program: choose another.", true},
       }) {
    auto n = ShortcutNote(c.key, c.capturing, c.note);
    EXPECT_EQ(n.text, c.want);
    EXPECT_EQ(n.warning, c.warning);
  }
}

}  // namespace
}  // namespace bd::shades
