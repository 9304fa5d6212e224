// The GDI backend: each rectangle copied from the screen on request, layered
// windows included, as BitBlt with CAPTUREBLT does. A view (the picture taken
// of the whole client every tick) is copied into one of two pictures the
// backend keeps, so that the memory is reused while the caller still holds
// the previous view.
#include <array>

#include "capture/backends.h"

namespace bd::capture::detail {
namespace {

class GdiCapturer final : public Capturer, public Viewer {
 public:
  explicit GdiCapturer(platform::Capture& platform) : platform_(platform) {}

  void Close() override {}

  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    std::vector<img::Image> pics;
    pics.reserve(rects.size());
    for (const img::Rect& r : rects) {
      if (r.Dx() <= 0 || r.Dy() <= 0) {
        pics.emplace_back();
        continue;
      }
      pics.push_back(BD_TRY(platform_.CopyScreen(r)));
    }
    return pics;
  }

  Result<img::Image> View(img::Rect rect) override {
    if (rect.Dx() <= 0 || rect.Dy() <= 0) return img::Image();
    img::Image& into = Spare(rect);
    BD_TRY(platform_.CopyScreenTo(rect, into));
    return into;
  }

  std::string Name() const override { return "gdi"; }

 private:
  // Spare is a kept picture of rect's size that nobody else holds, made anew
  // when neither kept picture fits.
  img::Image& Spare(img::Rect rect) {
    const img::Rect size{0, 0, rect.Dx(), rect.Dy()};
    for (img::Image& k : kept_) {
      if (!k.Shared() && k.Bounds() == size) return k;
    }
    img::Image& slot = kept_[0].Shared() ? kept_[1] : kept_[0];
    slot = img::Image(size);
    return slot;
  }

  platform::Capture& platform_;
  std::array<img::Image, 2> kept_;
};

}  // namespace

std::unique_ptr<Capturer> NewGdi(platform::Capture& platform) {
  return std::make_unique<GdiCapturer>(platform);
}

}  // namespace bd::capture::detail
