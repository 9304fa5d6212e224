// The window buttons: while the EXP meter window or the Vistrel window is
// closed, a small glowing button stands at its corner; a click acts like
// the control widget's switch, a drag moves the button and with it the place
// where the window opens. Here: when each button is wanted, its size, place,
// glow and tooltip, click against drag, and what a click does.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "img/image.h"
#include "settingsfile/settings.h"

namespace bd::winbuttons {

enum Which : int { kExpMeter = 0, kVistrel = 1 };

// Look is what tells the two buttons apart.
struct Look {
  std::string_view picture;     // the menu picture
  int pictureHeight;            // inside the button, before scaling
  int buttonHeight;             // before scaling
  std::string_view title;       // the window's title
  int besideWidget;             // default distance below the widget's top
  uint32_t glow, glow2;         // glow colours, 0xRRGGBB (glow2 0: none)
};
const Look& LookOf(Which w);

// The control widget's controls a click acts as.
inline constexpr int kControlVistrel = 34;
inline constexpr int kControlExpMeter = 211;
inline constexpr int kControlExpWindow = 179;

// Hidden are the widget's states in which no button shows at all.
struct Hidden {
  // stage: a feature took the stage (the store's mode), the buttons step aside.
  bool away = false, uiHidden = false, tucked = false, stage = false, outside = false;
  bool Any() const { return away || uiHidden || tucked || stage || outside; }
};

// Wanted tells whether a button shows.
struct Wanted {
  bool show = false;
  // Ask again after this long (the Vistrel window hid less than a second
  // ago); nullopt: no need.
  std::optional<std::chrono::milliseconds> again;
};

// WantExpMeter: its window closed or the meter off, and the button allowed.
Wanted WantExpMeter(const settingsfile::Settings& s);
// WantVistrel: never with the button off or hold-to-show; always with the
// Vistrel off; else while its window is not shown, counting a window that
// hid less than a second ago as still shown (sinceHidden: how long ago it
// hid).
Wanted WantVistrel(const settingsfile::Settings& s, bool windowShown, std::chrono::milliseconds sinceHidden);

// SizeStep is a button's size setting when it is a step, else 100.
int SizeStep(int64_t setting);

// ButtonSize is the button's pixel size for a picture of pictureW ×
// pictureH: the picture's width at the look's height plus 14, by the button
// height, both times step × scale / 100 and truncated; 0 × 0 without a
// picture.
img::Point ButtonSize(Which w, int pictureW, int pictureH, int64_t sizeSetting, double scale);

// Stored is where the closed window stands and the button's corner.
struct Stored {
  int64_t x = 0, y = 0;
  bool placed = false;
  bool right = false;
};
Stored StoredPlace(Which w, const settingsfile::Settings& s);

// ButtonAt is the button's corner from the stored place (nullopt: not
// stored, or off every monitor, so it goes beside the widget).
template <class OnMonitor>
std::optional<img::Point> ButtonAt(const Stored& st, int closedWidth, img::Point size, OnMonitor onMonitor) {
  if (!st.placed) return std::nullopt;
  int x = static_cast<int>(st.x), y = static_cast<int>(st.y);
  if (st.right) x += closedWidth - size.x;
  if (!onMonitor(img::Rect::XYWH(x, y, size.x, size.y))) return std::nullopt;
  return img::Point{x, y};
}

// PlaceAfterMove is the closed window's place when the button was dragged
// to buttonRect: its left (or, at the right corner, its right less the
// window's width) and its top.
img::Point PlaceAfterMove(img::Rect buttonRect, bool right, int closedWidth);

// DragStarts tells whether the pointer moved far enough from the press to
// drag: each axis in logical pixels (truncated), dx² + dy² > 15. A pinned
// button never drags.
bool DragStarts(img::Point press, img::Point now, double scale, bool pinned);

// Glow is the glow strength: 0.95 under the pointer; 0.6 for the Vistrel
// button while the Vistrel is on, and for the EXP meter button while the
// meter is on, its window closed and waiting to open by itself; else 0.
double Glow(Which w, const settingsfile::Settings& s, bool hover, bool expAutoWaits);

// GlowRadius is 7 × scale × step / 100, truncated.
int GlowRadius(int64_t sizeSetting, double scale);

// Tip is the button's tooltip.
std::string_view Tip(Which w, const settingsfile::Settings& s, bool expAutoWaits);

// ClickControl is the control of the widget a click runs.
int ClickControl(Which w, const settingsfile::Settings& s, bool expAutoWaits);

}  // namespace bd::winbuttons
