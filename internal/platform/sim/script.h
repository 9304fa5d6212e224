// Timed input for the sim desktop: one step of what a user does, at an offset
// from the moment its script started on the base clock. Scenario files list
// them under "steps"; the window system plays them as the clock passes them.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace bd::platform::sim {

struct NewWindow;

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
    // Changes of the scene that no user input makes (sim/timeline.h):
    kPicture,  // the window titled title shows the picture in the file picture
    kClose,    // the window titled title goes away (its program ended)
    kOpen,     // window appears on top of its band and comes to the front
  };
  std::chrono::milliseconds at{0};
  Kind kind = Kind::kMove;
  Point point;
  KeyCode key = 0;
  std::string title;
  DisplayPower power = DisplayPower::kOn;
  // kPicture: a PNG file, read when the step plays, so that a long script
  // holds names rather than pictures.
  std::filesystem::path picture;
  std::shared_ptr<const NewWindow> window;  // kOpen
};

}  // namespace bd::platform::sim
