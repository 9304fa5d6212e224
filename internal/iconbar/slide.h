// The strip's slide: out on any move over the bar, back in 450 ms after the
// mouse leaves, one sixth per 22 ms tick. The state machine only; the window
// owner runs the two timers it asks for and redraws on every tick.
#pragma once

#include <chrono>
#include <cstdint>

namespace bd::iconbar {

inline constexpr uint64_t kSlideTimer = 28;
inline constexpr uint64_t kGraceTimer = 29;
inline constexpr std::chrono::milliseconds kSlideTick{22};
inline constexpr std::chrono::milliseconds kGrace{450};

// SlideTimers is what the slide asks of the window's timers.
class SlideTimers {
 public:
  virtual ~SlideTimers() = default;
  virtual void Set(uint64_t id, std::chrono::milliseconds interval) = 0;
  virtual void Kill(uint64_t id) = 0;
};

struct Slide {
  int step = 0;          // 0 closed .. 6 open
  bool opening = false;  // the direction of the running slide
  bool sliding = false;
  bool inside = false;    // the mouse is over the bar
  bool pressing = false;  // the left button is held after a press on the bar

  // Start slides the strip out (opening) or in; a slide already running that
  // way, or a strip already at that end, is left alone.
  void Start(bool opening, SlideTimers& t);
  // Tick is one tick of the slide timer; shown is whether the bar is shown.
  // The caller redraws after every tick.
  void Tick(bool shown, SlideTimers& t);
  // GraceOver is the one tick of the grace timer after the mouse left.
  void GraceOver(SlideTimers& t);
  // Left is the mouse leaving the bar: the grace timer starts.
  void Left(SlideTimers& t);
  // Reset is the bar hidden: closed, nothing running.
  void Reset();
};

}  // namespace bd::iconbar
