// The Capture topic of the x11 backend. With a compositing manager every
// top-level window keeps its own pixels off screen, so a capture composes the
// screen from the windows' contents, bottom to top, leaving out the program's
// windows kept out of capture (the game is captured even under them).
// Without one, a capture reads the root window as shown.
//
// Only the reads from the server hold the connection lock; turning their
// pixels into the picture happens after it is let go, so the UI thread's
// drawing does not wait for a large capture's conversion.
#pragma once

#include <memory>
#include <vector>

#include "platform/capture.h"
#include "platform/x11/connection.h"

namespace bd::platform::x11 {

class Desktop;
class WindowSystem;

class Capture : public platform::Capture {
 public:
  Capture(Connection& c, Desktop& desktop, WindowSystem& ws) : c_(c), desktop_(desktop), ws_(ws) {}

  Result<std::unique_ptr<Duplication>> Duplicate(int output) override;
  Result<img::Image> CopyScreen(Rect r) override;

  // ScreenImage reads rectangle r of the root window as shown, own windows
  // and all; for screenshots and tests.
  Result<img::Image> ScreenImage(Rect r);

 private:
  class X11Duplication;
  // Layer is one image read from the server, to be painted at `at` of the
  // picture (blended when it has alpha).
  struct ImageFree {
    void operator()(XImage* i) const { XDestroyImage(i); }
  };
  struct Layer {
    std::unique_ptr<XImage, ImageFree> image;
    bool blend = false;
    Point at;
  };
  // The reads of rectangle r: the windows' own pixels bottom to top (with a
  // compositing manager), else the root's.
  Result<std::vector<Layer>> ComposeLocked(Rect r);
  Result<std::vector<Layer>> RootLocked(Rect r);
  // Paint makes the picture of rectangle r from its layers; no lock needed.
  static img::Image Paint(Rect r, const std::vector<Layer>& layers);

  Connection& c_;
  Desktop& desktop_;
  WindowSystem& ws_;
};

// PaintXImage copies a ZPixmap image of depth 24 or 32 (32 bits a pixel) into
// dst at (x, y): depth 24 opaque, depth 32 blended as premultiplied alpha
// over what dst holds.
void PaintXImage(const XImage& src, bool blend, const img::Image& dst, int x, int y);

}  // namespace bd::platform::x11
