// The Notices tab of the control widget: every setting of the bell and the
// inbox. Its rectangles, its drawing and what each click changes; the
// widget's section calls these with its drawing context and layout map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "iconbar/keys.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "widget/plug.h"

namespace bd::notices {

// The Notices tab's number, which the "tab" setting stores, and its button.
inline constexpr int kTabNotices = 10;
inline constexpr int kTabButton = 191;

// The tab's controls.
enum TabControl : int {
  kBellButton = 192,  // switch row "Button": on while the bell is not off
  kBellPin = 193,
  kBellSound = 194,
  kBellSizeSlider = 196,
  kInboxSmaller = 198,
  kInboxLarger = 199,
  kInboxToggle = 197,
  kDirFirst = 217,  // 217..221: "Auto", "Left", "Right", "Up", "Down"
  kBellMute = 222,
  kBellGlow = 223,
  kShakeFirst = 224,  // 224..226: "None", "On arrival", "Every"
  kShakeLess = 227,
  kShakeMore = 228,
};

// The window kind of the inbox for its size stepper.
using iconbar::kInboxWindowKind;

using TabControls = std::map<int, gfx::Rect>;

// SegmentRow lays out k segments over a row of width W from x 78:
// segment i at 78 + i·(W/k + 4), W/k wide.
std::vector<gfx::Rect> SegmentRow(int k, int width, int y, int height);

// NoticesTabLayout puts the tab's rectangles into the widget's layout map.
void NoticesTabLayout(TabControls& controls);

// The values the tab shows: stored values outside their options count as
// the first option, an interval outside 5..600 is used clamped.
std::string BellShakeNow(const settingsfile::Settings& s);
int BellShakeSecNow(const settingsfile::Settings& s);  // 30 when unset
int BellSizeNow(const settingsfile::Settings& s);      // 100 when not a step
std::string BellDirNow(const settingsfile::Settings& s);

// TabLook is what the drawing reads beside the settings.
struct TabLook {
  int hover = 0;  // the control under the pointer
  bool inboxOpen = false;
};

// TabHints are the hints over the tab's plain labels; each control's own
// hint is its text in TabSection's controls.
std::vector<ui::Hint> TabHints();

// TabSection is the Notices tab's section without its functions: its tab
// button and the controls it owns with their hover texts.
widget::Section TabSection();

void DrawNoticesSection(const gfx::Dc& dc, const TabControls& controls, const settingsfile::Settings& s,
                        const TabLook& look);

// TabEffects is what a click asks of the widget once the settings have been
// changed under its lock: the caller saves after releasing the lock, then
// syncs and plays, and invalidates the widget whenever handled is set.
struct TabEffects {
  bool handled = false;
  bool save = false;
  bool syncBell = false;
  bool syncInbox = false;
  bool toggleInbox = false;
  bool playSample = false;           // the bell sound once, also while muted
  bool sampleShake = false;          // a shake now (0.6 s), when notices are unread
  std::optional<int> nextShakeIn{};  // seconds until the next periodic shake
  friend bool operator==(const TabEffects&, const TabEffects&) = default;
};

// ClickNotices applies a click on one of the tab's controls to s (the caller
// holds the widget's lock); a control of another tab is not handled. The
// window-size stepper and the size slider are handled elsewhere.
TabEffects ClickNotices(int control, settingsfile::Settings& s);

}  // namespace bd::notices
