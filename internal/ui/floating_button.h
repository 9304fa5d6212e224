// The mouse of a floating button (the bell, the feature buttons over the
// game): one handler turns presses, moves and releases into a click, a drag
// that moves the window, a hover start and end and an optional right-click,
// with one distance threshold and one rule for pinned buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/platform.h"

namespace bd::ui {

// A press that stays within this many logical pixels of where it began is a
// click; one that goes this far or further moves the window.
inline constexpr int kFloatDragDistance = 4;

// FloatPress is one button's mouse state (UI thread only).
struct FloatPress {
  bool hover = false;     // the pointer is over the button
  bool tracking = false;  // a leave notification has been asked for
  bool press = false;     // the left button went down on it and no drag has started
  int32_t pressX = 0;     // the cursor at the press, screen pixels
  int32_t pressY = 0;
};

// FloatHandlers is what a button does with its mouse. Empty optional steps
// (dragStart, rightClick, pressed) are left out; without rightClick the right
// button's messages go to the default procedure.
struct FloatHandlers {
  std::function<bool()> pinned;  // true: the button never moves, every press clicks
  std::function<void()> click;
  std::function<void()> hoverStart;
  std::function<void()> hoverEnd;
  std::function<void()> dragStart;
  std::function<void(int left, int top)> moved;  // once per move, at its end
  std::function<void()> rightClick;
  // pressed tells the program that a mouse button went down on one of its own
  // windows (the world map's click-away watch counts that as a press inside).
  std::function<void()> pressed;
  double scale = 1;  // the button's interface scale, screen pixels per logical pixel
};

// FloatMessage handles m for the button's window; nullopt when the message is
// not the button's to answer (the window procedure passes it on).
std::optional<int64_t> FloatMessage(platform::Platform& p, FloatPress& state, const FloatHandlers& handlers,
                                    const platform::Message& m);

// FloatDragStarts tells whether a press at (pressX, pressY) has become a drag
// with the cursor at (x, y): the offset in logical pixels (each difference
// divided by scale and truncated) is kFloatDragDistance or more away.
bool FloatDragStarts(int32_t pressX, int32_t pressY, int32_t x, int32_t y, double scale);

}  // namespace bd::ui
