// Timed input for the sim desktop: one step of what a user does, at an offset
// from the moment its script started on the base clock. Scenario files list
// them under "steps"; the window system plays them as the clock passes them.
#pragma once

#include <chrono>
#include <string>

#include "platform/input.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace bd::platform::sim {

struct ScriptStep {
  enum class Kind {
    kMove,        // the pointer to point
    kPress,       // a mouse button (key) down at the pointer
    kRelease,     // and up
    kKeyDown,     // a key down
    kKeyUp,       // and up
    kForeground,  // the user brings the window titled title to the front
    kMinimize,    // the window titled title is minimized
    kRestore,     // and restored
    kDisplay,     // the display's power changes to power
  };
  std::chrono::milliseconds at{0};
  Kind kind = Kind::kMove;
  Point point;
  KeyCode key = 0;
  std::string title;
  DisplayPower power = DisplayPower::kOn;
};

}  // namespace bd::platform::sim
