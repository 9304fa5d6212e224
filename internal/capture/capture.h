// Screen capture: copies rectangles of the screen into 8-bit RGBA pictures.
//
// Two backends: "dxgi" follows whole outputs through the platform's
// duplication path and cuts rectangles from the newest desktop image; "gdi"
// copies each rectangle on request. The automatic capturer ("auto" or empty)
// uses DXGI, answers every failed DXGI grab with GDI, switches to GDI after
// five failures in a row and tries DXGI again later with a growing pause.
//
// Rectangles are screen rectangles in physical pixels, half-open. A capturer
// has no lock and serves one thread at a time (the capture loop's).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::capture {

// Capturer is what every backend offers.
class Capturer {
 public:
  virtual ~Capturer() = default;

  // Close releases what the backend holds; the capturer is not used after.
  virtual void Close() = 0;

  // Grab returns one picture per rectangle, in the same order, each with
  // bounds from (0, 0) to the rectangle's size, or an error and no pictures.
  // An empty rectangle gives an empty picture. The automatic and DXGI
  // capturers may answer ErrNoFrameYet.
  virtual Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) = 0;

  // Name is the backend in use: "dxgi" or "gdi", never "auto".
  virtual std::string Name() const = 0;
};

// Viewer is offered by the capturers that hand out one rectangle from memory
// they keep: the DXGI backend shares its desktop image, the GDI backend copies
// into pictures it reuses, and the automatic capturer does what its backend in
// use does.
class Viewer {
 public:
  virtual ~Viewer() = default;

  // View returns the part of the screen under rect. The picture may share
  // the backend's memory and keep screen-output coordinates as its bounds:
  // use its own bounds, and do not write its pixels. A picture that is still
  // held is never written by the backend again: later grabs and views go to
  // other memory, so an unchanged desktop shows as the very same pixels.
  virtual Result<img::Image> View(img::Rect rect) = 0;
};

// ErrNoFrameYet: desktop duplication works but has not delivered a first
// desktop image yet ("no frame yet"). Compare with Error::Is.
const Error& ErrNoFrameYet();

// New makes the capturer for a backend name: "gdi", "dxgi", or "auto" and ""
// for the automatic capturer (plain GDI for the whole run when DXGI cannot be
// made, with an error line in the log). Names are exact and lower-case;
// others give "unknown capture backend \"name\"".
Result<std::unique_ptr<Capturer>> New(std::string_view backend);

// View takes one rectangle through the capturer's View when it offers one,
// else through Grab: its error, or its first picture (an empty picture when
// the grab gave none).
Result<img::Image> View(Capturer& c, img::Rect rect);

}  // namespace bd::capture
