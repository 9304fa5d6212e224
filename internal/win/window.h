// The game window as the rest of the program sees it: the listing of other
// programs' top-level windows, finding the game among them by executable and
// title, and the few facts the capture tick asks about one window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/types.h"

namespace bd::win {

using platform::Handle;
using platform::Point;
using platform::Rect;

// Window is one listed top-level window of another program.
struct Window {
  Handle hwnd = Handle::kNone;
  std::string title;  // at most kMaxTitleUnits UTF-16 units, as Windows hands it out
  std::string exe;    // base name of the process's executable; empty when it cannot be opened
  uint32_t pid = 0;
};

// Windows hands out at most 255 UTF-16 units of a title (a buffer of 256).
inline constexpr int kMaxTitleUnits = 255;

// List returns the visible top-level windows of other processes that have a
// title, topmost first.
std::vector<Window> List();

// Find returns the first listed window whose executable is one of exeNames
// (ignoring case) and whose title contains titlePart (ignoring case); an empty
// list or an empty part accepts every window. nullopt when none matches.
std::optional<Window> Find(const std::vector<std::string>& exeNames, std::string_view titlePart);

// ClientRect is window h's client area on the screen. "empty client area" for
// a minimized or zero-sized window; the platform's error for a gone one.
Result<Rect> ClientRect(Handle h);

// IsMinimized tells whether h is minimized (false for a gone window).
bool IsMinimized(Handle h);

// IsForeground tells whether h has the user's input.
bool IsForeground(Handle h);

// OnScreen tells whether h lies on some monitor.
bool OnScreen(Handle h);

// CursorPos is the mouse pointer's position; nullopt when the system will not
// tell.
std::optional<Point> CursorPos();

// GuiObjects counts the drawing and window objects the program holds, for the
// health line.
platform::GuiObjects GuiObjects();

}  // namespace bd::win
