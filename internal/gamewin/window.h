// The game window as the rest of the program sees it: the windows that could
// be the game, finding it among them by executable and title, and the few
// facts the capture tick asks about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/types.h"

namespace bd::gamewin {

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

// Candidates returns the windows that could be the game: the visible
// top-level windows of other processes that have a title, topmost first. The
// "windows" command shows them so that the user can tell which executable and
// title to configure.
std::vector<Window> Candidates();

// Find returns the first candidate whose executable is one of exeNames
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

}  // namespace bd::gamewin
