// The floating buttons' rules, whatever the feature: when a button shows,
// its size from a picture, where it stands, click against drag and its
// glow. A feature declares its button as data (kit.h); these are the
// rules every declaration shares.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "img/image.h"

namespace bd::winbuttons {

// Shows is when a declaration wants its button.
enum class Shows {
  kNever,              // the button is off
  kAlways,             // whatever the window does
  kWhileWindowClosed,  // it stands in for a window while that one is closed
};

// Hidden are the widget's states in which no button shows at all.
struct Hidden {
  // stage: a feature took the stage (the store's mode), the buttons step aside.
  bool away = false, uiHidden = false, tucked = false, stage = false, outside = false;
  bool Any() const { return away || uiHidden || tucked || stage || outside; }
};

// Wanted tells whether a button shows.
struct Wanted {
  bool show = false;
  // Ask again after this long (the window hid less than a second ago);
  // nullopt: no need.
  std::optional<std::chrono::milliseconds> again;
};

// Want: never for kNever, always for kAlways; a button that stands in for a
// window shows while the window is not shown, counting a window that hid
// less than a second ago as still shown (sinceHidden: how long ago it hid).
Wanted Want(Shows shows, bool windowShown, std::chrono::milliseconds sinceHidden);

// PictureLook is a button drawn around a menu picture: the picture, its
// height inside the button and the button's height (before scaling), the
// window's title, its default distance below the widget's top, and its
// glow's colours (0xRRGGBB; glow2 0: one colour).
struct PictureLook {
  std::string_view picture;
  int pictureHeight;
  int buttonHeight;
  std::string_view title;
  int besideWidget;
  uint32_t glow, glow2;
};

// SizeStep is a button's size setting when it is a step, else 100.
int SizeStep(int64_t setting);

// PictureButtonSize is the size of a button around a picture of pictureW ×
// pictureH: the picture's width at pictureHeight plus 14, by buttonHeight,
// both times step × scale / 100 and truncated; 0 × 0 without a picture.
img::Point PictureButtonSize(int pictureW, int pictureH, int pictureHeight, int buttonHeight, int64_t sizeSetting,
                             double scale);

// Stored is where the closed window stands and the button's corner.
struct Stored {
  int64_t x = 0, y = 0;
  bool placed = false;
  bool right = false;
};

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

// GlowRadius is 7 × scale × step / 100, truncated.
int GlowRadius(int64_t sizeSetting, double scale);

}  // namespace bd::winbuttons
