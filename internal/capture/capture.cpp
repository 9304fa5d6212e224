/*
 * Picks a capture backend by name on the current platform, and serves single-rectangle views from
 * whichever capturer results.
 */
#include "capture/capture.h"

#include "base/format.h"
#include "capture/backends.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace bd::capture {

const Error& ErrNoFrameYet() { return platform::ErrNoFrameYet(); }

Result<std::unique_ptr<Capturer>> New(std::string_view backend) {
  platform::Platform& p = platform::Get();
  if (backend == "gdi") return detail::NewGdi(p.Capture());
  if (backend == "dxgi") return std::unique_ptr<Capturer>(detail::NewDxgi(p));
  if (backend == "auto" || backend.empty()) {
    // Called again after New has returned, so the platform behind p must outlive the capturer.
    auto open = [&p]() -> Result<std::unique_ptr<detail::DuplicationBackend>> {
      return detail::NewDxgi(p);
    };
    return detail::NewAuto(open, detail::NewGdi(p.Capture()));
  }
  return Failf("unknown capture backend {}", Q{backend});
}

Result<img::Image> View(Capturer& c, img::Rect rect) {
  // Viewer is no base of Capturer, so this cross-cast finds it at run time, or gives null.
  if (auto* v = dynamic_cast<Viewer*>(&c)) return v->View(rect);
  std::vector<img::Image> pics = BD_TRY(c.Grab(std::span(&rect, 1)));
  if (pics.empty()) return img::Image();
  return pics.front();
}

}  // namespace bd::capture
