// The world backdrop: an invisible window laid over the game's window while
// the world map or the Market window is open, so that a click on the game
// outside them closes both instead of reaching the game. It only takes the
// mouse and never shows (an input-only window, with or without anything
// composing the screen), stacked right above the game and below every other
// window of ours, never activated, made the first time it is shown and then
// only hidden; it follows the game as it moves. Also the step that hands the
// keyboard back to the game when the world map closes. UI thread.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace bd::worldmap {

inline constexpr std::string_view kBackdropClass = "BrannockdaleWorldBackdrop";
inline constexpr std::string_view kBackdropTitle = "Brannockdale world map backdrop";

class Backdrop {
 public:
  struct Hooks {
    platform::Handle owner = platform::Handle::kNone;  // none: it may stand below all our windows
    // Close closes the world map, then the Market window.
    std::function<void()> close{};
  };
  Backdrop(platform::Platform& p, Hooks h) : p_(p), h_(std::move(h)) {}
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  // Create makes the window when there is none; false when it cannot be made
  // (the next Show tries again).
  bool Create();
  // Show covers the game's rectangle (the fallback while it is empty) right
  // above the game window (kNone: at the top). True when it already lay
  // there, right above the game over all of its rectangle, and nothing was
  // moved: every press on the game since it was placed then was its own.
  bool Show(platform::Rect game, platform::Rect fallback, platform::Handle gameWindow);
  void Hide();

  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }

 private:
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  Hooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  std::optional<platform::Rect> placed_;  // where it was last placed
};

// GiveMapKeyboardBack keeps the world map from taking the focus again and,
// when it or its search panel has the keyboard, hands it to the game.
void GiveMapKeyboardBack(platform::Platform& p, platform::Handle map, platform::Handle search,
                         platform::Handle game);

}  // namespace bd::worldmap
