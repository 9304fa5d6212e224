// The GDI backend: each rectangle copied from the screen on request, layered
// windows included, as BitBlt with CAPTUREBLT does.
#include "capture/backends.h"

namespace bd::capture::detail {
namespace {

class GdiCapturer final : public Capturer {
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

  std::string Name() const override { return "gdi"; }

 private:
  platform::Capture& platform_;
};

}  // namespace

std::unique_ptr<Capturer> NewGdi(platform::Capture& platform) {
  return std::make_unique<GdiCapturer>(platform);
}

}  // namespace bd::capture::detail
