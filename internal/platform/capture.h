// Capture: two ways of copying the screen into pictures. The duplication path
// hands out whole-output images as the compositor produces them; the copy
// path copies a rectangle on request. Both show the screen as the user sees
// it (layered windows blended in) except the windows kept out of capture, and
// neither draws the mouse pointer. A backend that can read each window's own
// contents leaves the program's own windows out as well (LeavesOwnOut): what
// lies under them shows, so the program never reads its own drawing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "img/image.h"
#include "platform/types.h"

namespace bd::platform {

// Duplication follows one output (monitor). It serves one thread at a time and
// must not outlive the platform that opened it.
class Duplication {
 public:
  virtual ~Duplication() = default;

  // Bounds is the output's rectangle on the screen.
  virtual Rect Bounds() const = 0;

  // Next copies the newest desktop image of the output into frame, never
  // waiting. frame must be as large as the output (its own bounds may start
  // anywhere); pixels are RGBA with alpha 255.
  // Returns true when a new image was copied and false when the desktop showed
  // nothing new since the last image (frame is left alone). ErrNoFrameYet when
  // no image has arrived since the duplication was opened. Any other error
  // means the duplication is lost (the output changed, the compositor
  // restarted): every later call fails too, and a new one must be opened.
  virtual Result<bool> Next(const img::Image& frame) = 0;
};

class Capture {
 public:
  virtual ~Capture() = default;

  // Duplicate opens the duplication of output number `output`, counted in the
  // order of Desktop::Monitors. An error when there is no such output or the
  // duplication facility fails. Safe from any thread.
  virtual Result<std::unique_ptr<Duplication>> Duplicate(int output) = 0;

  // CopyScreen copies rectangle r of the screen into a new picture with bounds
  // from (0, 0) to r's size, alpha 255; parts of r on no monitor are black. An
  // empty r gives an empty picture. An error when the copy fails. Safe from any
  // thread.
  virtual Result<img::Image> CopyScreen(Rect r) = 0;

  // CopyScreenTo copies rectangle r of the screen into `into`, a picture of
  // r's size whose bounds may start anywhere, as CopyScreen would draw it: a
  // picture taken again and again keeps its memory. An error when the sizes
  // differ or the copy fails. Safe from any thread.
  virtual Result<void> CopyScreenTo(Rect r, const img::Image& into);

  // Changes counts the changes of what the copies of the screen show (a
  // window's pixels, its place, the order of the windows): two copies of a
  // rectangle taken at the same count show the same pixels, so a caller may
  // keep the first instead of taking the second. nullopt where no count is
  // kept (every copy is then taken anew). Safe from any thread.
  virtual std::optional<uint64_t> Changes() { return std::nullopt; }

  // LeavesOwnOut tells whether the copies leave every window of the program
  // out, whatever its display affinity, showing what lies under it.
  virtual bool LeavesOwnOut() const { return false; }

  // ScreenAsShown copies rectangle r of the screen as the user sees it, the
  // program's windows included: for screenshots, never for reading the game.
  virtual Result<img::Image> ScreenAsShown(Rect r) { return CopyScreen(r); }

  // System names the screen the capture reads as a player knows it ("X11",
  // "the sim desktop"), for the capture line; empty where the capturer's own
  // name says it (the Windows backends, "gdi" and "dxgi").
  virtual std::string System() const { return {}; }
};

}  // namespace bd::platform
