// The Capture topic of the x11 backend. A capture composes the screen from
// the top-level windows' own contents, bottom to top, leaving out every
// window of the program, so that the program never reads its own drawing and
// nothing of ours lying over the game hides it. The composite extension keeps
// each window's contents off screen: a compositing manager does so for every
// window, and without one the capture redirects (automatically, so the
// server still draws them) the windows it reads.
//
// The capture costs what is read, and nothing when nothing changed: it
// follows the root's children through their events instead of asking the
// server, keeps the pixels it read of each window, and reads again only what
// the damage extension reports drawn since, through shared memory (MIT-SHM)
// into one reused segment. Own windows change nothing a capture shows.
//
// Without the composite extension a capture reads the root as shown, own
// windows and all (LeavesOwnOut says so).
//
// Reads from the server hold the connection lock; painting the picture from
// the kept pixels happens after it is let go.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/capture.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_platform.h"

namespace bd::platform::x11 {

class Desktop;
class WindowSystem;

class Capture : public platform::Capture {
 public:
  Capture(Connection& c, Desktop& desktop, WindowSystem& ws);
  ~Capture() override;

  Result<std::unique_ptr<Duplication>> Duplicate(int output) override;
  Result<img::Image> CopyScreen(Rect r) override;
  Result<void> CopyScreenTo(Rect r, const img::Image& into) override;
  std::optional<uint64_t> Changes() override;
  bool LeavesOwnOut() const override { return c_.hasComposite; }
  Result<img::Image> ScreenAsShown(Rect r) override { return ScreenImage(r); }
  std::string System() const override { return "X11"; }

  // ScreenImage reads rectangle r of the root window as shown, own windows
  // and all; for screenshots and tests.
  Result<img::Image> ScreenImage(Rect r);

  using Reads = CaptureReads;
  Reads ReadsSoFar();

 private:
  class X11Duplication;
  struct Contents;
  struct Top;
  struct Layer;
  struct Segment;

  // FollowLocked starts following the root's children (once).
  void FollowLocked();
  void Observe(const XEvent& e);
  Top* TopLocked(::Window w);
  void RemoveTopLocked(::Window w);
  void PlaceAboveLocked(::Window w, ::Window sibling);
  bool AttributesLocked(Top& t);
  // The layers of rectangle r, bottom to top, their pixels read where needed.
  Result<std::vector<Layer>> PrepareLocked(Rect r);
  // The reads tell whether every pixel of the part is opaque.
  Result<bool> ReadLocked(Top& t, Rect part);
  bool ReadSharedLocked(Top& t, Rect part, bool& opaque);
  Result<bool> ReadPlainLocked(Top& t, Rect part);
  // Paint paints the layers into the picture `into` of rectangle r.
  static void Paint(Rect r, const std::vector<Layer>& layers, const img::Image& into);
  uint64_t GenerationLocked() const;
  // OwnTopLocked tells whether a child of the root is one of the program's
  // windows (or the frame a window manager put around one).
  bool OwnTopLocked(::Window top) const;

  Connection& c_;
  Desktop& desktop_;
  WindowSystem& ws_;
  std::mutex mu_;  // one capture at a time: the kept pixels are painted outside the connection lock
  // With the connection lock held:
  bool following_ = false;
  std::vector<std::unique_ptr<Top>> stack_;  // the root's children, bottom to top
  std::vector<std::pair<::Window, ::Window>> framed_;  // an own window and the frame around it
  std::unique_ptr<Top> root_;  // the root itself, without the composite extension
  std::unique_ptr<Segment> segment_;
  uint64_t changes_ = 0;  // damage and changes of the windows followed
  Reads reads_;
};

// PaintXImage copies a ZPixmap image of depth 24 or 32 (32 bits a pixel) into
// dst at (x, y): depth 24 opaque, depth 32 blended as premultiplied alpha
// over what dst holds.
void PaintXImage(const XImage& src, bool blend, const img::Image& dst, int x, int y);

}  // namespace bd::platform::x11
