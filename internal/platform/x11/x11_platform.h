// The x11 backend: the program on a real X11 desktop (under Wine or Proton
// the game is one of its windows). The Desktop, Capture, Windows, Input and
// Shell topics talk to the X server over one connection; the System topic is
// this machine's own services, as with the sim.
//
// This header keeps the X headers out: their macros break other code.
#pragma once

#include <memory>
#include <string>

#include "base/error.h"
#include "img/image.h"
#include "platform/platform.h"

namespace bd::platform::x11 {

class Connection;
class Desktop;

// CaptureReads is what the captures asked of the X server so far: image
// requests and their pixels, and whether shared memory carried them (the
// tests and the benchmark check that an unchanged screen costs none).
struct CaptureReads {
  uint64_t requests = 0;
  uint64_t pixels = 0;
  bool shared = false;
};

class Capture;
class WindowSystem;
class Shell;

class X11Platform : public Platform {
 public:
  // Open connects to display (empty: the DISPLAY variable). An error when no
  // X server answers there.
  static Result<std::unique_ptr<X11Platform>> Open(const std::string& display);
  ~X11Platform() override;

  platform::Desktop& Desktop() override;
  platform::Capture& Capture() override;
  platform::System& System() override;
  platform::Windows& Windows() override;
  platform::Input& Input() override;
  platform::Shell& Shell() override;

  // ScreenImage reads rectangle r of the screen as shown (the root window,
  // the program's own windows included), for screenshots and tests.
  Result<img::Image> ScreenImage(Rect r);

  // Whether a compositing manager runs (translucency then shows; without one
  // own windows take the shape of their opaque pixels).
  bool Composited();

  CaptureReads CaptureReadsSoFar();

  // RequestsSoFar counts the requests sent to the X server over the
  // program's connection (a test shows a step that must cost none, such as
  // a poll of an unchanged desktop).
  uint64_t RequestsSoFar();

  // HoldsHotkey tells whether hotkey id of window h has its keys grabbed.
  // A test asks here rather than grab the keys itself from another
  // connection to see whether it is refused: such a probe holds them for
  // a moment, and a registration that falls in that moment is refused.
  bool HoldsHotkey(Handle h, uint64_t id);

  // The X errors that arrived outside any request that watched for them.
  uint64_t StrayErrors() const;

 private:
  X11Platform();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace bd::platform::x11
