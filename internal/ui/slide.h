// Windows that slide out from behind another window's edge: the eased
// slide on the base clock, the visible part of a sliding window, the width
// a user drags at its outer edge, and the grip bar drawn there. Shared by
// every window that slides out beside another (the monsters window's
// drawer, the world map's side windows, the Market's side panels).
// UI thread; pure apart from the grip's drawing.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "gfx/dc.h"
#include "platform/types.h"

namespace bd::ui {

// A slide lasts this long, eased by smoothstep; while one runs its owner
// steps it on a timer of this period.
inline constexpr std::chrono::milliseconds kSlideTime{180};
inline constexpr std::chrono::milliseconds kSlideEvery{15};

// SideEase is smoothstep: x clamped to 0..1, then x·x·(3 − 2x).
double SideEase(double x);

// Slide is how far a sliding window is out after some time.
struct Slide {
  double progress = 0;
  bool done = false;
  bool operator==(const Slide&) const = default;
};
// SlideProgress eases from `from` to `target` over kSlideTime; done (exactly
// the target) once that time has passed or when from is already the target.
Slide SlideProgress(std::chrono::nanoseconds since, double from, double target);

// SlideState is one window's slide: whether it should be out, how far it
// is, and the slide under way.
struct SlideState {
  bool want = false;
  double prog = 0;  // 0 back, 1 out
  double from = 0;
  MonoTime start{};
  bool sliding = false;

  // Set starts a slide toward want from the current progress; false (and
  // nothing changes) when want is already the wish.
  bool Set(bool out, MonoTime now);
  // Step advances a running slide to now; true while it still runs.
  bool Step(MonoTime now);
  // Jump puts the window at once where it is wanted, ending any slide.
  void Jump(bool out);
  // Out tells whether the window is fully out and still.
  bool Out() const { return !sliding && prog >= 1; }
};

// SidePart is the visible part of a sliding window: its screen rectangle
// and the point of its full drawing that shows at the rectangle's corner
// (device pixels). Empty: nothing to show.
struct SidePart {
  platform::Rect visible{};
  int srcX = 0, srcY = 0;
  bool Empty() const { return visible.Empty(); }
  bool operator==(const SidePart&) const = default;
};
// SideGeom is the part of a window fullW wide that has slid out by prog
// from the left (left) or right edge of `of`, spanning top..bottom: a left
// window shows its left part first, a right one its right part. The width
// out is rounded half away from zero; below one pixel nothing shows.
SidePart SideGeom(platform::Rect of, int top, int bottom, int fullW, bool left, double prog);
// BottomGeom is the part of a window fullH high that has slid out by prog
// below `of`, as wide as it; its bottom part shows first.
SidePart BottomGeom(platform::Rect of, int fullH, double prog);

// SideWidthRule is a side window's width: the usual one and its bounds.
struct SideWidthRule {
  int usual = 0, min = 0, max = 0;
  // Of is the width for a saved one: 0 is the usual width, anything else
  // held within the bounds.
  int Of(int64_t saved) const;
  // Saved is what to keep for a width: 0 when it is the usual one.
  int Saved(int width) const { return width == usual ? 0 : width; }
};

// A second press on a grip within this long of the press that began the
// last drag puts the usual width back.
inline constexpr std::chrono::milliseconds kGripDouble{500};
// The grip is this wide at the outer edge; its bar is 3 × 36.
inline constexpr int kGripStrip = 6;

// GripDrag is a width drag at a window's outer edge.
struct GripDrag {
  bool resizing = false;
  int from = 0;     // the cursor's screen x when the drag began
  int at = 0;       // the width (logical) when it began
  MonoTime press{};  // when the last drag began; zero after a double press
  bool pressed = false;

  // Press begins a drag at screen x from width; false when it is the second
  // press of a double one (no drag begins, and the caller puts the usual
  // width back).
  bool Press(MonoTime now, int screenX, int width);
  // Width is the dragged width for the cursor at screen x at scale: the
  // travel in logical pixels, truncated, counted negative for a window on
  // the left (its left edge widens it leftward), held within rule's bounds.
  int Width(int screenX, double scale, bool left, const SideWidthRule& rule) const;
};

// OnGrip tells whether logical x of a window w wide lies on its grip strip:
// the left strip for a window on the left, else the right one.
bool OnGrip(int x, int w, bool left);

// DrawSideGrip draws the grip bar at the outer edge of a w × h window: the
// accent colour while a drag runs, the line colour otherwise.
void DrawSideGrip(const gfx::Dc& dc, int w, int h, bool left, bool active);

}  // namespace bd::ui
