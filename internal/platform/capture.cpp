/*
 * Supplies the default CopyScreenTo, which takes a fresh picture with CopyScreen and copies it
 * into the caller's.
 */
#include "platform/capture.h"

#include <cstring>

#include "platform/errors.h"

namespace bd::platform {

Result<void> Capture::CopyScreenTo(Rect r, const img::Image& into) {
  if (into.Width() != r.Dx() || into.Height() != r.Dy()) {
    return Failf("copy of screen rectangle: picture is {}x{}, the rectangle {}x{}", into.Width(), into.Height(),
                 r.Dx(), r.Dy());
  }
  if (r.Empty()) return Ok();
  const img::Image pic = BD_TRY(CopyScreen(r));
  for (int y = 0; y < pic.Height(); ++y) {
    // Each picture's rows are counted from its own y0, because into may start anywhere; a pixel
    // takes 4 bytes.
    std::memcpy(into.Row(into.Bounds().y0 + y), pic.Row(pic.Bounds().y0 + y), 4 * static_cast<size_t>(pic.Width()));
  }
  return Ok();
}

}  // namespace bd::platform
