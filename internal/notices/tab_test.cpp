/*
 * Checks the Notices tab from its rectangles to its hover hints. The plain tests hand a fresh
 * layout map or settings object to the tab's free functions and compare what comes back. The
 * drawing test paints onto an off-screen canvas and counts pixels of theme colours, so no
 * reference picture is needed. The hint tests share a fixture that installs the tab's layout and
 * section in the widget's own tables, then look hints up by the rectangle where they show.
 */
#include "notices/tab.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "iconbar/keys.h"
#include "ui/controls.h"
#include "ui/hints.h"
#include "widget/controls.h"
#include "widget/hints.h"
#include "widget/layout.h"

namespace bd::notices {
namespace {

using gfx::Rect;

TEST(NoticesTab, Layout) {
  TabControls c;
  NoticesTabLayout(c);
  // Segment rows advance by the segment width plus a gap of 4: the three shake modes start at 78,
  // 182 and 286 (100 + 4), the five directions at 78, 140, 202, 264 and 326 (58 + 4).
  const std::vector<std::pair<int, Rect>> want = {
      {224, {78, 240, 100, 26}},  {225, {182, 240, 100, 26}}, {226, {286, 240, 100, 26}}, {227, {286, 272, 26, 26}},
      {228, {360, 272, 26, 26}},  {217, {78, 336, 58, 26}},   {218, {140, 336, 58, 26}},  {219, {202, 336, 58, 26}},
      {220, {264, 336, 58, 26}},  {221, {326, 336, 58, 26}},  {192, {14, 368, 372, 24}},  {193, {38, 396, 348, 24}},
      {196, {110, 424, 224, 24}}, {197, {14, 452, 230, 28}},  {198, {274, 306, 28, 26}},  {199, {358, 306, 28, 26}},
      {194, {14, 160, 372, 24}},  {222, {14, 186, 372, 24}},  {223, {14, 212, 372, 24}},
  };
  // The size is compared before the loop because c[id] inserts an empty rectangle for an id the
  // layout lacks, which would hide a wrong count.
  EXPECT_EQ(c.size(), want.size());
  for (const auto& [id, r] : want) {
    SCOPED_TRACE(id);
    EXPECT_EQ(c[id], r);
  }
  // The stepper ids are those of the inbox's window kind.
  EXPECT_EQ(ui::SizeControls(kInboxWindowKind), (std::pair{198, 199}));
}

TEST(NoticesTab, EffectiveValues) {
  settingsfile::Settings s;
  EXPECT_EQ(BellShakeSecNow(s), 30);
  EXPECT_EQ(BellSizeNow(s), 100);
  // An interval out of range moves to the nearer end, so 2 reads as 5 and 9000 as 600.
  s.Set(iconbar::kBellShakeSec, 2);
  EXPECT_EQ(BellShakeSecNow(s), 5);
  s.Set(iconbar::kBellShakeSec, 9000);
  EXPECT_EQ(BellShakeSecNow(s), 600);
  // A size is not clamped like the interval: 80 is no step, so it falls back to 100.
  s.Set(iconbar::kBellSize, 80);
  EXPECT_EQ(BellSizeNow(s), 100);
  s.Set(iconbar::kBellSize, 175);
  EXPECT_EQ(BellSizeNow(s), 175);
  s.Set(iconbar::kBellShake, "wobble");
  s.Set(iconbar::kBellDir, "north");
  EXPECT_EQ(BellShakeNow(s), "");
  EXPECT_EQ(BellDirNow(s), "");
  s.Set(iconbar::kBellDir, "up");
  EXPECT_EQ(BellDirNow(s), "up");
}

// Each case prepares the settings, clicks one control, compares the returned effects as a whole
// and then looks at what the click left stored. Effects a case doesn't name keep their defaults,
// so it also fails when a click asks for something extra.
TEST(NoticesTab, Clicks) {
  struct Case {
    const char* name;
    std::function<void(settingsfile::Settings&)> before;
    int control;
    std::function<bool(const settingsfile::Settings&)> check;
    TabEffects want;
  };
  using S = settingsfile::Settings;
  // The value is captured by copy, since the returned check runs long after this call has ended.
  const auto stored = [](int64_t v) { return [v](const S& s) { return s.Get(iconbar::kBellShakeSec) == v; }; };
  // Puts the tab in the one mode where the interval steps. A stored 0 counts as unset and so as
  // 30, which is why the cases built with every(0) expect 25 and 35.
  const auto every = [](int64_t sec) {
    return [sec](S& s) {
      s.Set(iconbar::kBellShake, "every");
      s.Set(iconbar::kBellShakeSec, sec);
    };
  };
  const std::vector<Case> cases = {
      {"button off",
       [](S&) {},
       192,
       [](const S& s) { return s.Get(iconbar::kBellOff); },
       {.handled = true, .save = true, .syncBell = true}},
      {"pin", [](S&) {}, 193, [](const S& s) { return s.Get(iconbar::kBellPin); }, {.handled = true, .save = true, .syncBell = true}},
      {"sound off is silent",
       [](S&) {},
       194,
       [](const S& s) { return s.Get(iconbar::kBellSoundOff); },
       {.handled = true, .save = true}},
      {"sound on plays, muted too",
       [](S& s) {
         // Both switches are set so that the click turns the sound back on while mute stays on;
         // the sample is expected all the same.
         s.Set(iconbar::kBellSoundOff, true);
         s.Set(iconbar::kBellMute, true);
       },
       194,
       [](const S& s) { return !s.Get(iconbar::kBellSoundOff); },
       {.handled = true, .save = true, .playSample = true}},
      {"inbox toggles unsaved", [](S&) {}, 197, [](const S&) { return true; }, {.handled = true, .toggleInbox = true}},
      {"opens right",
       [](S&) {},
       219,
       [](const S& s) { return s.Get(iconbar::kBellDir) == "right"; },
       {.handled = true, .save = true, .syncInbox = true}},
      {"opens auto",
       [](S& s) { s.Set(iconbar::kBellDir, "down"); },
       217,
       [](const S& s) { return s.Get(iconbar::kBellDir).empty(); },
       {.handled = true, .save = true, .syncInbox = true}},
      {"mute",
       [](S&) {},
       222,
       [](const S& s) { return s.Get(iconbar::kBellMute); },
       {.handled = true, .save = true, .syncBell = true, .syncInbox = true}},
      {"glow",
       [](S&) {},
       223,
       [](const S& s) { return s.Get(iconbar::kBellGlowUnread); },
       {.handled = true, .save = true, .syncBell = true, .syncInbox = true}},
      {"on arrival shakes once",
       [](S&) {},
       225,
       [](const S& s) { return s.Get(iconbar::kBellShake) == "arrive"; },
       {.handled = true, .save = true, .syncBell = true, .sampleShake = true, .nextShakeIn = 30}},
      {"every while muted does not shake",
       [](S& s) { s.Set(iconbar::kBellMute, true); },
       226,
       [](const S& s) { return s.Get(iconbar::kBellShake) == "every"; },
       {.handled = true, .save = true, .syncBell = true}},
      {"none",
       [](S& s) { s.Set(iconbar::kBellShake, "every"); },
       224,
       [](const S& s) { return s.Get(iconbar::kBellShake).empty(); },
       {.handled = true, .save = true, .syncBell = true}},
      {"unset interval steps down from 30",
       every(0),
       227,
       stored(25),
       {.handled = true, .save = true, .syncBell = true, .nextShakeIn = 25}},
      {"unset interval steps up from 30",
       every(0),
       228,
       stored(35),
       {.handled = true, .save = true, .syncBell = true, .nextShakeIn = 35}},
      {"at 5 minus does nothing", every(5), 227, stored(5), {.handled = true}},
      {"at 600 plus does nothing", every(600), 228, stored(600), {.handled = true}},
      {"greyed without every mode", [](S& s) { s.Set(iconbar::kBellShakeSec, 40); }, 228, stored(40), {.handled = true}},
      {"another tab's control", [](S&) {}, 3, [](const S&) { return true; }, {}},
      {"the size stepper is the window-size click's", [](S&) {}, 198, [](const S& s) { return s.Get(iconbar::kInboxSize) == 0; }, {}},
  };
  // Every case gets its own settings object, so the order of the table doesn't matter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S s;
    c.before(s);
    EXPECT_EQ(ClickNotices(c.control, s), c.want);
    EXPECT_TRUE(c.check(s));
  }
}

// The interval row dims with the mode, and the button's label follows the inbox.
TEST(NoticesTab, DrawingFollowsTheSettings) {
  // The canvas holds 400 × 490 layout units at scale 2, enough for the lowest control, which ends
  // at 480. It is returned by owning pointer because the painter and the drawing context end with
  // the call.
  const auto draw = [](const settingsfile::Settings& s, bool open) {
    // At scale 2 the strokes of small text cover whole pixels.
    auto painter = gfx::Painter::New(2.0);
    auto canvas = std::make_unique<gfx::Canvas>(800, 980);
    const gfx::Dc dc(*canvas, *painter, gfx::ThemeOf(false));
    TabControls c;
    NoticesTabLayout(c);
    DrawNoticesSection(dc, c, s, {.hover = 0, .inboxOpen = open});
    return canvas;
  };
  // Counts opaque pixels of exactly this colour; blended edge pixels don't count. Layout units are
  // doubled to match the scale, so the interval's rectangle covers x 624 to 719 and y 544 to 595.
  const auto inked = [](const gfx::Canvas& c, Rect r, gfx::Colour col) {
    int n = 0;
    for (int y = 2 * r.y; y < 2 * (r.y + r.h); y++)
      for (int x = 2 * r.x; x < 2 * (r.x + r.w); x++) {
        const auto p = c.At(x, y);
        n += p.r == col.r && p.g == col.g && p.b == col.b && p.a == 255;
      }
    return n;
  };
  const gfx::Theme& t = gfx::ThemeOf(false);
  settingsfile::Settings s;
  s.Set(iconbar::kBellShake, "every");
  const auto on = draw(s, false);
  s.Set(iconbar::kBellShake, "");
  const auto off = draw(s, false);
  // The gap between the two stepper buttons, which end at 312 and begin at 360, so only the
  // interval's own text is counted.
  const Rect secs{312, 272, 48, 26};
  EXPECT_GT(inked(*on, secs, t[gfx::kText]), 0);
  EXPECT_EQ(inked(*off, secs, t[gfx::kText]), 0);
  // Without this check, a row that drew nothing at all would also pass the one before.
  EXPECT_GT(inked(*off, secs, t[gfx::kDim]), 0);
  // Open and closed labels differ in what they draw inside the button.
  const auto open = draw(s, true);
  // The inbox button's rectangle drawn in by 2 on each side, which keeps its outermost edge out of
  // the count.
  const Rect button{16, 454, 226, 24};
  EXPECT_NE(inked(*open, button, t[gfx::kOrange]), inked(*off, button, t[gfx::kOrange]));
}


// The tab's hints as the widget installs them: each control's hint from the
// section's table at the control's rectangle, led by the label the tab draws
// there, and the tab's own hints over its plain labels.
class NoticesHints : public ::testing::Test {
 protected:
  NoticesHints() {
    widget::SetSectionLayout(kTabNotices, [](const widget::View&, widget::Controls& m) { NoticesTabLayout(m); });
    v_.tab = kTabNotices;
    v_.tabStrip = true;
    plugs_.Claim("widget", widget::FrameControls());
    // GoogleTest's ASSERT macros can't be used in a constructor, so a refused section is recorded
    // as a failure and the test body still runs.
    EXPECT_TRUE(plugs_.AddSection(TabSection()));
  }
  // The layout is set outside the fixture and would outlive it, so an empty one is put back.
  ~NoticesHints() override { widget::SetSectionLayout(kTabNotices, {}); }
  // Matches the whole rectangle and gives the first hit, or null. The pointer leads into the
  // caller's vector and is good only while that vector is unchanged.
  static const ui::Hint* At(const std::vector<ui::Hint>& hints, Rect r) {
    for (const ui::Hint& h : hints) {
      if (h.rect == r) return &h;
    }
    return nullptr;
  }
  // Shown is where r, laid out in the tab's page, shows in the widget: the
  // page is lifted under the tab strip.
  Rect Shown(Rect r) const {
    r.y -= widget::PageLift(v_);
    return r;
  }
  widget::View v_;
  widget::Plugs plugs_;
};

TEST_F(NoticesHints, EachControlsHintNamesWhatTheTabDrawsThere) {
  // Lists all 19 controls of the layout. The colon and space close each label, so a longer label
  // with the same beginning fails; the inbox button's hint has no label and is matched by its
  // sentence.
  const std::vector<std::pair<int, std::string>> want = {
      {kBellSound, "Bell sound: "},   {kBellMute, "Mute notifications: "}, {kBellGlow, "Unread glow: "},
      {224, "None: "},                {225, "On arrival: "},               {226, "Every: "},
      {kShakeLess, "Shake more often: "}, {kShakeMore, "Shake less often: "}, {kInboxSmaller, "Smaller: "},
      {kInboxLarger, "Bigger: "},     {217, "Auto: "},                     {218, "Left: "},
      {219, "Right: "},               {220, "Up: "},                       {221, "Down: "},
      {kBellButton, "Button: "},      {kBellPin, "Pin: "},                 {kBellSizeSlider, "Button size: "},
      {kInboxToggle, "Open or close the list of notices."},
  };
  TabControls c;
  NoticesTabLayout(c);
  const std::vector<ui::Hint> hints = widget::WidgetHints(v_, TabHints(), plugs_);
  for (const auto& [id, lead] : want) {
    const ui::Hint* h = At(hints, Shown(c.at(id)));
    // Has to stop the test here, as the next check reads through the pointer.
    ASSERT_NE(h, nullptr) << "no hint on control " << id;
    EXPECT_TRUE(h->text.starts_with(lead)) << id << ": " << h->text;
  }
}

TEST_F(NoticesHints, TheLabelsHintsCoverNoControlAndGoInClickThrough) {
  TabControls c;
  NoticesTabLayout(c);
  const std::vector<ui::Hint> labels = TabHints();
  ASSERT_EQ(labels.size(), 7u);
  for (const ui::Hint& h : labels) {
    EXPECT_NE(ui::HintLabel(h.text), "") << "a label leads each line: " << h.text;
    for (const auto& [id, r] : c) {
      // Rectangles that merely touch don't overlap. The label at x 14, 58 wide, ends at 72, clear
      // of the first shake segment at 78.
      const bool overlap = h.rect.x < r.x + r.w && r.x < h.rect.x + h.rect.w && h.rect.y < r.y + r.h &&
                           r.y < h.rect.y + h.rect.h;
      EXPECT_FALSE(overlap) << h.text << " lies over control " << id;
    }
  }
  std::vector<ui::Hint> all = widget::WidgetHints(v_, labels, plugs_);
  EXPECT_NE(At(all, Shown({14, 240, 58, 26})), nullptr) << "the label hints are installed with the controls'";
  v_.clickThrough = true;
  // The list is built from the view at the time of the call, so it must be built again after the
  // flag changes.
  all = widget::WidgetHints(v_, labels, plugs_);
  EXPECT_EQ(At(all, Shown({14, 240, 58, 26})), nullptr) << "click-through keeps only the controls' hints";
  // A control's hint must still be found, or an empty list would satisfy the check above.
  EXPECT_NE(At(all, Shown(c.at(225))), nullptr);
}

}  // namespace
}  // namespace bd::notices
