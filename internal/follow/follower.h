// Follower routes the control widget window's messages that concern the
// game's whereabouts: foreground and minimize events, the keep-above timer,
// display power and screen changes, the hand-back after a click, and the
// click's activation request. The widget's window procedure offers each
// message here first.
#pragma once

#include <optional>

#include "follow/focus.h"
#include "follow/hide.h"

namespace bd::follow {

// The hand-back posted after a click brought the widget to the front.
inline constexpr platform::MessageId kGiveBack = platform::msg::kApp + 10;

class Follower {
 public:
  // focus.postGiveBack and hide's game window and raise are filled in here
  // when left empty.
  Follower(platform::Platform& p, Handle widget, FocusActions focus, std::function<void(std::string_view)> info);

  Result<void> Start() { return focus_.Start(); }

  // OnMessage answers a message it handles (nullopt: not handled, or left to
  // the default behaviour).
  std::optional<int64_t> OnMessage(const platform::Message& m);

  Focus& focus() { return focus_; }
  GameHide& hide() { return hide_; }
  Display& display() { return display_; }

 private:
  platform::Platform& platform_;
  Handle widget_;
  Focus focus_;
  GameHide hide_;
  Display display_;
};

}  // namespace bd::follow
