// One table of cases for every backend's own windows: what the program asks
// of a window (shown and hidden, moved, its pixels on the screen, a click
// through the system's input while the game keeps the keyboard, hotkeys
// taken and refused, timers) is the same on the sim desktop, on X11 and on
// Win32, so the same test bodies (behaviour_test.cpp) run on each. A backend
// takes part with a Desk, which makes the game's window and plays the user's
// input the way that desktop does, and one INSTANTIATE_TEST_SUITE_P line in
// its own test file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace bd::platform::behaviour {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

// Desk is one backend's desktop as the shared cases use it.
class Desk {
 public:
  virtual ~Desk() = default;
  // Unavailable says why the backend cannot run here (no display), or is
  // empty.
  virtual std::string Unavailable() const = 0;
  virtual Platform& P() = 0;
  // Game shows another program's window (its client area r, one plain
  // colour, titled "MapleStory") and brings it to the front as the player
  // does; the case waits until the desktop says it is in front.
  virtual Handle Game(Rect r) = 0;
  // MoveGame, ShowGame and TitleGame change the game's window as its own
  // program does, telling ours nothing: moved by dx, dy; shown or hidden;
  // given another title.
  virtual void MoveGame(int dx, int dy) = 0;
  virtual void ShowGame(bool shown) = 0;
  virtual void TitleGame(const std::string& title) = 0;
  // Click is the user's left click at p (screen pixels), through the
  // system's own input.
  virtual void Click(Point p) = 0;
  // Press is the user pressing key k (a letter) with the modifiers held, and
  // letting go.
  virtual void Press(Modifiers m, KeyCode k) = 0;
  // Pixel is the screen at p as the user sees it; nullopt when it cannot be
  // read.
  virtual std::optional<Rgb> Pixel(Point p) = 0;
  // Pass lets time pass while a case waits: a fake clock is stepped by d; a
  // real one needs nothing.
  virtual void Pass(std::chrono::milliseconds d) { (void)d; }
};

// Backend names a backend and makes its desk, one per case.
struct Backend {
  std::string name;
  std::function<std::unique_ptr<Desk>()> make;
};

inline void PrintTo(const Backend& b, std::ostream* o) { *o << b.name; }

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

// Behaviour runs each case on the desk of its backend, with a window class
// whose procedure writes down every message and answers a mouse activation
// with kNoActivate (the game keeps the keyboard), as the program's do.
class Behaviour : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  Platform& p() { return desk_->P(); }
  Desk& desk() { return *desk_; }
  // Own makes a window of the test class; made windows go at the end.
  Handle Own(Rect r, ExStyle s);
  // PumpUntil takes and dispatches this thread's messages, letting time
  // pass, until done holds (true) or testkit::Soon's limit passed (false).
  bool PumpUntil(const std::function<bool()>& done);
  std::vector<Message> Seen(MessageId id);

 private:
  std::unique_ptr<Desk> desk_;
  std::string class_;
  std::vector<Handle> made_;
  std::mutex mu_;
  std::vector<Message> seen_;
};

}  // namespace bd::platform::behaviour
