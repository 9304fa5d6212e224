// The windows of the "you are here" pulses: five small layered windows
// owned by the world map window, click-through on every backend so that
// they never take a click from the map or the game, shown where their
// points are and redrawn every 40 ms for the swell. UI thread only.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "platform/platform.h"
#include "worldmap/pulses.h"

namespace bd::worldmap {

// The pulse windows' class and title, and their frame timer on the world
// map window.
inline constexpr std::string_view kPulseClass = "BrannockdaleHereArrow";
inline constexpr std::string_view kPulseTitle = "Brannockdale you are here";
inline constexpr uint64_t kTimerPulses = 19;

// The slots: the current map's marker and its card line (red), the
// target's two (purple), and the portal ring.
enum PulseSlot : int { kPulseHere = 0, kPulseHereLine = 1, kPulseTarget = 2, kPulseTargetLine = 3, kPulseRing = 4 };

// PulseUI is one slot's window and where it stands.
struct PulseUI {
  platform::Handle hwnd = platform::Handle::kNone;
  bool shown = false;
  bool right = false;   // the arrow points right (placed left of its point)
  bool purple = false;  // the target's colours
  double ring = 0;      // the ring's mark size; 0 or less: an arrow
  platform::Point at{};
  int pw = 0, ph = 0;
};

// PulseAt is where a slot's window goes for its point (screen pixels) at
// scale s: above the point for a down arrow, left of it for a right one,
// centred on it for a ring.
platform::Rect PulseRect(const PulseUI& p, platform::Point point, double s);

// PulsePoints are the slots' points in screen pixels; none: the slot hides.
using PulsePoints = std::array<std::optional<platform::Point>, kPulseSlots>;

class PulseWindows {
 public:
  explicit PulseWindows(platform::Platform& p) : p_(p) {}
  ~PulseWindows();
  PulseWindows(const PulseWindows&) = delete;
  PulseWindows& operator=(const PulseWindows&) = delete;

  // Sync places, draws and shows the slots with a point and hides the
  // others; the windows are made on first use, owned by owner. True while
  // any is shown (the frame timer runs).
  bool Sync(platform::Handle owner, const PulsePoints& points, double ring, double s,
            std::chrono::nanoseconds sinceOpen);
  // Animate redraws the shown slots in place; false when none is shown.
  bool Animate(std::chrono::nanoseconds sinceOpen, double s);
  // Hide hides every slot; the windows stay for the next opening.
  void Hide();
  const std::array<PulseUI, kPulseSlots>& Slots() const { return slots_; }

 private:
  bool create(PulseUI& slot, platform::Handle owner);
  void draw(const PulseUI& slot, std::chrono::nanoseconds sinceOpen, double s);

  platform::Platform& p_;
  std::array<PulseUI, kPulseSlots> slots_{};
  PulseFrames frames_;
};

}  // namespace bd::worldmap
