/*
 * Lays out and draws the Notices tab, describes its controls and hints, and turns clicks on them
 * into changed settings. The layout stores rectangles by control id, and drawing looks them up by
 * the same ids. Saved mode, interval, size and direction pass through small readers that replace
 * unusable values, so drawing and clicking agree on what is in force. A click edits the settings
 * object in place and returns flags telling the caller what to save, refresh, play or shake;
 * nothing here carries those out.
 */
#include "notices/tab.h"

#include <algorithm>
#include <array>

#include "i18n/i18n.h"
#include "iconbar/keys.h"
#include "ui/controls.h"

namespace bd::notices {

using gfx::Rect;

namespace {

// Values and labels are parallel: index i is also the offset from kShakeFirst, so all three orders
// must change together. The values are what the settings store; a saved word that is no longer
// listed reads as "None".
constexpr std::array<std::string_view, 3> kShakeValues = {"", "arrive", "every"};
constexpr std::array<std::string_view, 3> kShakeLabels = {"None", "On arrival", "Every"};
// Parallel in the same way, with offsets from kDirFirst: offset 2 stores "right" and is labelled
// "Right". The empty value is "Auto".
constexpr std::array<std::string_view, 5> kDirValues = {"", "left", "right", "up", "down"};
constexpr std::array<std::string_view, 5> kDirLabels = {"Auto", "Left", "Right", "Up", "Down"};
// Row widths count the segments alone, without the 4-pixel gaps between them.
constexpr int kShakeRowWidth = 300;
constexpr int kDirRowWidth = 292;
constexpr int kShakeMin = 5;
constexpr int kShakeMax = 600;

}  // namespace

// Splits width into k equal segments starting at x 78, with 4 pixels between neighbours. k must
// not be zero, and the division drops any remainder: 292 over 5 gives 58 each, at x 78, 140, 202,
// 264 and 326, so the row ends at 384. Three segments from 300 are 100 wide and end at 386, level
// with the full-width rows.
std::vector<Rect> SegmentRow(int k, int width, int y, int height) {
  std::vector<Rect> out;
  const int w = width / k;
  for (int i = 0; i < k; i++) out.push_back({78 + i * (w + 4), y, w, height});
  return out;
}

void NoticesTabLayout(TabControls& c) {
  c[kBellSound] = {14, 160, 372, 24};
  c[kBellMute] = {14, 186, 372, 24};
  c[kBellGlow] = {14, 212, 372, 24};
  const auto shake = SegmentRow(3, kShakeRowWidth, 240, 26);
  for (int i = 0; i < 3; i++) c[kShakeFirst + i] = shake[static_cast<size_t>(i)];
  // The interval buttons stand at the two ends of "Every", one row lower.
  const int seg = kShakeRowWidth / 3;
  // With seg at 100 this is x 286, the left edge of the third segment (78 + 2 · 104). The other
  // button starts at 360 and ends at 386, that segment's right edge, which leaves 312 to 360 for
  // the seconds.
  c[kShakeLess] = {2 * seg + 86, 272, 26, 26};
  c[kShakeMore] = {3 * seg + 60, 272, 26, 26};
  c[kInboxSmaller] = {274, 306, 28, 26};
  c[kInboxLarger] = {358, 306, 28, 26};
  const auto dir = SegmentRow(5, kDirRowWidth, 336, 26);
  for (int i = 0; i < 5; i++) c[kDirFirst + i] = dir[static_cast<size_t>(i)];
  c[kBellButton] = {14, 368, 372, 24};
  c[kBellPin] = {38, 396, 348, 24};
  c[kBellSizeSlider] = {110, 424, 224, 24};
  c[kInboxToggle] = {14, 452, 230, 28};
}

// A saved mode outside kShakeValues counts as the empty one, "None"; the setting itself is left as
// it is.
std::string BellShakeNow(const settingsfile::Settings& s) {
  return std::ranges::find(kShakeValues, s.Get(iconbar::kBellShake)) != kShakeValues.end() ? s.Get(iconbar::kBellShake) : std::string();
}

// Zero or less means no interval was chosen and gives 30 seconds. Other values are held to 5 to
// 600, so 3 reads as 5 and 9999 as 600. Clamping happens in 64 bits, before the cast, so a huge
// saved number cannot wrap.
int BellShakeSecNow(const settingsfile::Settings& s) {
  if (s.Get(iconbar::kBellShakeSec) <= 0) return 30;
  return static_cast<int>(std::clamp<int64_t>(s.Get(iconbar::kBellShakeSec), kShakeMin, kShakeMax));
}

// Only the listed size steps count; any other saved number reads as 100 instead of being rounded
// to the nearest step.
int BellSizeNow(const settingsfile::Settings& s) {
  return std::ranges::find(settingsfile::kSizeSteps, s.Get(iconbar::kBellSize)) != std::end(settingsfile::kSizeSteps)
             ? static_cast<int>(s.Get(iconbar::kBellSize))
             : 100;
}

// An unknown direction falls back to the empty value, which is drawn as "Auto".
std::string BellDirNow(const settingsfile::Settings& s) {
  return std::ranges::find(kDirValues, s.Get(iconbar::kBellDir)) != kDirValues.end() ? s.Get(iconbar::kBellDir) : std::string();
}

// These areas cover labels and readouts, not controls, whose hints come with TabSection. The
// rectangles repeat numbers used in the layout and the drawing, so moving a row means changing
// them here too.
std::vector<ui::Hint> TabHints() {
  return {
      {{14, 240, 58, 26},
       "Shake: how the bell moves when a notice comes. It shakes only while notices are unread and it is not muted."},
      {{78, 272, 202, 26}, "Every: the time between two shakes while notices stay unread."},
      {{312, 272, 48, 26}, "Interval: the time between two shakes, in seconds (5 to 600)."},
      {{14, 306, 252, 26}, "Window size: how large the list of notices is."},
      {{14, 336, 58, 26}, "Opens: the side of the bell the list of notices opens on."},
      {{14, 424, 88, 24}, "Button size: how large the floating bell is."},
      {{334, 424, 52, 24}, "Size: the floating bell's size in per cent of its usual size."},
  };
}

void DrawNoticesSection(const gfx::Dc& dc, const TabControls& c, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  // An id absent from the map yields an empty rectangle; find is used because the map is const and
  // operator[] would insert.
  const auto at = [&](int id) {
    auto it = c.find(id);
    return it == c.end() ? Rect{} : it->second;
  };
  const auto hot = [&](int id) { return look.hover == id; };

  // The setting records that the sound is off, so the box shows its opposite; the "Button" row
  // below does the same with kBellOff.
  ui::Checkbox(dc, at(kBellSound), "Bell sound", !s.Get(iconbar::kBellSoundOff), false, hot(kBellSound));
  ui::Checkbox(dc, at(kBellMute), "Mute notifications", s.Get(iconbar::kBellMute), false, hot(kBellMute));
  ui::Checkbox(dc, at(kBellGlow), "Unread glow", s.Get(iconbar::kBellGlowUnread), false, hot(kBellGlow));

  dc.Text("Shake", {14, 240, 58, 26}, t[gfx::kText], gfx::Font::kBody);
  const std::string mode = BellShakeNow(s);
  for (int i = 0; i < 3; i++) {
    ui::Segment(dc, at(kShakeFirst + i), kShakeLabels[static_cast<size_t>(i)],
                mode == kShakeValues[static_cast<size_t>(i)], hot(kShakeFirst + i));
  }
  const int n = BellShakeSecNow(s);
  const bool every = mode == "every";
  const gfx::Colour ink = every ? t[gfx::kText] : t[gfx::kDim];
  dc.Text("every", {78, 272, 202, 26}, ink, gfx::Font::kSmall, gfx::kAlignRight);
  // Both conditions must match the interval case in ClickNotices, which ignores a step outside
  // "every" or past a bound.
  ui::Button(dc, at(kShakeLess), "−", false, !every || n == kShakeMin, hot(kShakeLess));
  dc.Text(i18n::F("{n} s", {"n", std::to_string(n)}), {312, 272, 48, 26}, ink, gfx::Font::kSmall, gfx::kAlignCenter);
  ui::Button(dc, at(kShakeMore), "+", false, !every || n == kShakeMax, hot(kShakeMore));

  ui::SizeStepper(dc, at(kInboxSmaller), at(kInboxLarger), kInboxWindowKind, "Window size", false, s,
                  hot(kInboxSmaller), hot(kInboxLarger));

  dc.Text("Opens", {14, 336, 58, 26}, t[gfx::kText], gfx::Font::kBody);
  const std::string dir = BellDirNow(s);
  for (int i = 0; i < 5; i++) {
    ui::Segment(dc, at(kDirFirst + i), kDirLabels[static_cast<size_t>(i)], dir == kDirValues[static_cast<size_t>(i)],
                hot(kDirFirst + i));
  }

  ui::ToggleRow(dc, at(kBellButton), "Button", !s.Get(iconbar::kBellOff), hot(kBellButton));
  ui::Checkbox(dc, at(kBellPin), "Pin", s.Get(iconbar::kBellPin), false, hot(kBellPin));
  ui::StepSlider(dc, at(kBellSizeSlider), "Button size", BellSizeNow(s), s.Get(iconbar::kBellOff));

  // The coloured button: panel fill (hover fill while hovered), border and
  // label in orange.
  const Rect b = at(kInboxToggle);
  const gfx::Colour orange = t[gfx::kOrange];
  dc.Fill(b, hot(kInboxToggle) ? t[gfx::kHover] : t[gfx::kPanel], 8, orange);
  dc.Text(look.inboxOpen ? "Close the notifications" : "Open the notifications", b, orange, gfx::Font::kBody,
          gfx::kAlignCenter);
}

// Changes s first and derives the effects from the new values. The two segment groups are matched
// as id ranges before the switch, because their offsets index the value tables.
TabEffects ClickNotices(int control, settingsfile::Settings& s) {
  TabEffects e;
  e.handled = true;
  if (control >= kDirFirst && control < kDirFirst + 5) {
    s.Set(iconbar::kBellDir, std::string(kDirValues[static_cast<size_t>(control - kDirFirst)]));
    e.save = e.syncInbox = true;
    return e;
  }
  if (control >= kShakeFirst && control < kShakeFirst + 3) {
    s.Set(iconbar::kBellShake, std::string(kShakeValues[static_cast<size_t>(control - kShakeFirst)]));
    // Read after the new mode is stored: "arrive" and "every" give a sample shake unless the bell
    // is muted, while "None" gives none. Choosing the mode already in force shakes again.
    if (!s.Get(iconbar::kBellShake).empty() && !s.Get(iconbar::kBellMute)) {
      e.sampleShake = true;
      e.nextShakeIn = BellShakeSecNow(s);
    }
    e.save = e.syncBell = true;
    return e;
  }
  switch (control) {
    case kBellButton:
      s.Set(iconbar::kBellOff, !s.Get(iconbar::kBellOff));
      e.save = e.syncBell = true;
      return e;
    case kBellPin:
      s.Set(iconbar::kBellPin, !s.Get(iconbar::kBellPin));
      e.save = e.syncBell = true;
      return e;
    case kBellSound:
      s.Set(iconbar::kBellSoundOff, !s.Get(iconbar::kBellSoundOff));
      e.save = true;
      // The toggle has already happened here, so the sample plays only when the sound was just
      // turned on.
      e.playSample = !s.Get(iconbar::kBellSoundOff);
      return e;
    case kInboxToggle:
      // Opening or closing the inbox changes no setting, so there is nothing to save.
      e.toggleInbox = true;
      return e;
    case kBellMute:
      s.Set(iconbar::kBellMute, !s.Get(iconbar::kBellMute));
      // The inbox has a mute button of its own, so it is refreshed along with the bell.
      e.save = e.syncBell = e.syncInbox = true;
      return e;
    case kBellGlow:
      s.Set(iconbar::kBellGlowUnread, !s.Get(iconbar::kBellGlowUnread));
      e.save = e.syncBell = e.syncInbox = true;
      return e;
    case kShakeLess:
    case kShakeMore: {
      // A button drawn disabled does nothing: the interval only matters in
      // "every" mode, and at its bounds there is nothing to step.
      const int now = BellShakeSecNow(s);
      // Steps start from the interval in force, not the raw setting: an unset one goes from 30 to
      // 35. A step past a bound stops on it, so 7 less 5 becomes 5, and 600 plus 5 stays 600 and
      // counts as no change.
      const int n = std::clamp(now + (control == kShakeLess ? -5 : 5), kShakeMin, kShakeMax);
      if (BellShakeNow(s) != "every" || n == now) return e;
      s.Set(iconbar::kBellShakeSec, n);
      // The next shake is counted afresh from the new interval, with no sample shake.
      e.nextShakeIn = n;
      e.save = e.syncBell = true;
      return e;
    }
    default:
      // A fresh result, without the handled mark set at the top. The size buttons, the size slider
      // and the tab button itself end up here.
      return {};
  }
}

// Gives the tab's button and, for each control, its id, a short name and a hint. The offsets from
// kDirFirst and kShakeFirst must follow the order of the value tables, or a hint would describe a
// different choice from the one a click stores.
widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabNotices;
  s.name = "notices";
  s.button = {kTabButton, 10, "Notices"};
  s.controls = {
      {kTabButton, "notices tab", "Notices: the bell and its list."},
      {kBellButton, "bell button",
       "Button: the floating bell for new notices. Off: no floating bell; in minimal mode the icon's buttons carry "
       "it."},
      {kBellPin, "bell pin", "Pin: the bell stays where it is and cannot be dragged."},
      {kBellSound, "bell sound",
       "Bell sound: the bell rings aloud for each new notice. Turning it on plays it once."},
      {kBellSizeSlider, "bell size",
       "Button size: how large the floating bell is. Drag along the line to change it."},
      {kInboxToggle, "inbox", "Open or close the list of notices."},
      {kInboxSmaller, "inbox smaller", "Smaller: the list of notices."},
      {kInboxLarger, "inbox larger", "Bigger: the list of notices."},
      {kDirFirst, "opens automatic", "Auto: the list opens beside the bell where there is room."},
      {kDirFirst + 1, "opens left", "Left: the list opens at the bell's left."},
      {kDirFirst + 2, "opens right", "Right: the list opens at the bell's right."},
      {kDirFirst + 3, "opens up", "Up: the list opens above the bell."},
      {kDirFirst + 4, "opens down", "Down: the list opens below the bell."},
      {kBellMute, "mute", "Mute notifications: no sound, glow or shake for new notices; a red sign marks the bell."},
      {kBellGlow, "unread glow", "Unread glow: the bell glows while notices are unread."},
      {kShakeFirst, "shake never", "None: the bell never shakes."},
      {kShakeFirst + 1, "shake on arrival",
       "On arrival: the bell shakes once when a notice comes. Click to see it shake."},
      {kShakeFirst + 2, "shake every",
       "Every: the bell shakes again at the interval below while notices stay unread. Click to see it shake."},
      {kShakeLess, "shake more often", "Shake more often: 5 seconds less between shakes."},
      {kShakeMore, "shake less often", "Shake less often: 5 seconds more between shakes."},
  };
  return s;
}

}  // namespace bd::notices
