// Desktop: what the program may know about the windows on the screen — its own
// and those of other programs — the z-order, hit tests, monitors and the cursor.
// Every operation is synchronous and safe to call from any thread at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/types.h"

namespace bd::platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Windows lists every top-level window, own and foreign, visible or not, in
  // z-order from the top: the topmost band first, then the normal band.
  virtual std::vector<Handle> Windows() = 0;

  // Window describes window h. ErrNoWindow when h names no window.
  virtual Result<WindowInfo> Window(Handle h) = 0;

  // Above is the window right above h in the z-order (crossing from the normal
  // band into the topmost band), Handle::kNone when h is the topmost or gone.
  virtual Handle Above(Handle h) = 0;

  // WindowAt is the window a mouse click at p would reach and its root:
  // hidden, minimized and cloaked windows are passed over, and so are layered
  // windows where they are click-through (transparent style) or where their
  // pixel is fully transparent. An empty Hit when no window is there or p is on
  // no monitor.
  virtual Hit WindowAt(Point p) = 0;

  // Foreground is the window that has the user's input, Handle::kNone when
  // none has.
  virtual Handle Foreground() = 0;

  // Monitors lists the displays, the primary one first.
  virtual std::vector<Monitor> Monitors() = 0;

  // MonitorOf is the monitor sharing the most area with window h (a minimized
  // window counts with its restored rectangle); nullopt when the window lies on
  // no monitor or is gone.
  virtual std::optional<Monitor> MonitorOf(Handle h) = 0;

  // CursorPos is the mouse pointer's position on the screen; an error when the
  // system will not tell (a locked or secure desktop).
  virtual Result<Point> CursorPos() = 0;

  // ProcessImage is the path of process pid's executable (callers keep its
  // last element); an error when the process cannot be opened or is gone.
  virtual Result<std::string> ProcessImage(uint32_t pid) = 0;

  // DisplayAffinity reads whether window h is kept out of screen captures.
  // ErrNoWindow when h names no window.
  virtual Result<Affinity> DisplayAffinity(Handle h) = 0;

  // SetDisplayAffinity keeps the program's own window h out of screen captures
  // or lets it back in. Windows of other processes are refused with an error;
  // ErrNoWindow when h names no window.
  virtual Result<void> SetDisplayAffinity(Handle h, Affinity a) = 0;

  // ObjectCounts tells how many drawing and window objects the program holds.
  virtual GuiObjects ObjectCounts() = 0;
};

}  // namespace bd::platform
