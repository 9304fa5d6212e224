/*
 * Builds the X11 backend around one server connection and hands out its topics by reference. Open
 * makes the connection first and then the parts that share it. After that, the accessors and
 * queries forward to those parts, so the references they return are valid only while the platform
 * object lives.
 */
#include "platform/x11/x11_platform.h"

#include "platform/posix/system.h"
#include "platform/x11/capture.h"
#include "platform/x11/desktop.h"
#include "platform/x11/shell.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {

// The topics in the order they depend on each other; destroyed in reverse.
struct X11Platform::Parts {
  // The move leaves c null, so the later members take the connection from the member instead.
  explicit Parts(std::unique_ptr<Connection> c)
      : connection(std::move(c)), desktop(*connection), windows(*connection, desktop),
        capture(*connection, desktop, windows), shell(*connection, desktop, windows) {
    // Desktop is built before WindowSystem, so it can get this pointer only once both exist.
    desktop.Attach(&windows);
  }
  std::unique_ptr<Connection> connection;
  x11::Desktop desktop;
  WindowSystem windows;
  x11::Capture capture;
  x11::Shell shell;
  posix::System system;
};

X11Platform::X11Platform() = default;
// Defined here because unique_ptr needs the complete Parts to delete it.
X11Platform::~X11Platform() = default;

Result<std::unique_ptr<X11Platform>> X11Platform::Open(const std::string& display) {
  auto c = BD_TRY(Connection::Open(display));
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<X11Platform> p(new X11Platform());
  p->parts_ = std::make_unique<Parts>(std::move(c));
  return p;
}

platform::Desktop& X11Platform::Desktop() { return parts_->desktop; }
platform::Capture& X11Platform::Capture() { return parts_->capture; }
platform::System& X11Platform::System() { return parts_->system; }
platform::Windows& X11Platform::Windows() { return parts_->windows; }
// The same object as Windows(), so input and windows share their state.
platform::Input& X11Platform::Input() { return parts_->windows; }
platform::Shell& X11Platform::Shell() { return parts_->shell; }

Result<img::Image> X11Platform::ScreenImage(Rect r) { return parts_->capture.ScreenImage(r); }

bool X11Platform::Composited() {
  Locked lock(*parts_->connection);
  return parts_->windows.CompositedLocked();
}

CaptureReads X11Platform::CaptureReadsSoFar() { return parts_->capture.ReadsSoFar(); }

// With 4 as the next serial, the result is 3.
uint64_t X11Platform::RequestsSoFar() {
  Locked lock(*parts_->connection);
  // The serial the next request will carry, less the one of the first.
  return XNextRequest(parts_->connection->display()) - 1;
}

bool X11Platform::HoldsHotkey(Handle h, uint64_t id) { return parts_->windows.HoldsHotkey(h, id); }

// Read from a namespace function, not from parts_, so the count isn't held by this object.
uint64_t X11Platform::StrayErrors() const { return x11::StrayErrors(); }

}  // namespace bd::platform::x11
