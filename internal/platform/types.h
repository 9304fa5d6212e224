// The plain values the platform layer hands out: window handles, the record of
// one top-level window, monitors, and the small enums of styles and affinity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "img/image.h"

namespace bd::platform {

using img::Point;
using img::Rect;

// Handle names a top-level window. kNone is no window; a handle is never given
// to a second window during a run, so a stale handle can only miss.
enum class Handle : uint64_t { kNone = 0 };

// The extended styles the program looks at.
struct ExStyle {
  bool transparent = false;  // mouse input passes through when also layered
  bool layered = false;      // drawn with an alpha (per window and per pixel)
  bool topmost = false;      // lives in the topmost band of the z-order
  bool toolWindow = false;   // kept off the task bar
  bool noActivate = false;   // never becomes the foreground window by a click or Show
  bool appWindow = false;    // has a task bar entry even when owned
  // Takes the mouse over its whole rectangle and never shows (a click
  // catcher): nothing is drawn for it, with or without anything composing
  // the screen. Not layered: it is never presented to.
  bool inputOnly = false;
  friend bool operator==(const ExStyle&, const ExStyle&) = default;
};

// Bitmap is a 32-bit picture as layered windows take it: rows top to bottom,
// each pixel the bytes B, G, R, A with colour premultiplied by alpha (cairo's
// ARGB32 layout on a little-endian machine).
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4 bytes
  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

// Whether a window may appear in screen captures.
enum class Affinity { kNone, kExcludeFromCapture };

// WindowInfo describes one top-level window at the moment it was asked for.
// Rectangles are screen pixels, half-open. A minimized window reports the
// off-screen position Windows parks it at and an empty client rectangle.
struct WindowInfo {
  Handle handle = Handle::kNone;
  uint32_t pid = 0;  // the owning process
  std::string title;
  std::string className;
  Rect window;  // the whole window, frame included
  Rect client;  // the client area
  bool visible = false;
  bool minimized = false;
  bool cloaked = false;  // hidden by the compositor although "visible"
  ExStyle style;
  std::optional<uint8_t> alpha;  // the layered alpha; only for layered windows
  Affinity affinity = Affinity::kNone;
  Handle owner = Handle::kNone;
};

// Hit is the answer of a hit test: the window a click would reach and its root
// ancestor (the top-level window it belongs to).
struct Hit {
  Handle window = Handle::kNone;
  Handle root = Handle::kNone;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// Monitor is one display: its rectangle on the virtual screen, the part not
// taken by task bars, and its DPI (96 is 100 %).
struct Monitor {
  Rect bounds;
  Rect work;
  int dpi = 96;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// GuiObjects counts what the process holds of the window system: drawing
// objects (bitmaps, device contexts, fonts) and window objects.
struct GuiObjects {
  int drawing = 0;
  int windows = 0;
};

}  // namespace bd::platform

template <>
struct fmt::formatter<bd::platform::Handle> : fmt::formatter<uint64_t> {
  auto format(bd::platform::Handle h, fmt::format_context& ctx) const {
    return fmt::formatter<uint64_t>::format(static_cast<uint64_t>(h), ctx);
  }
};
