// The DXGI backend: the newest desktop image of one output, held in a frame
// the size of that output, and rectangles cut from it. One refresh serves all
// the rectangles of a grab, and an unchanged desktop reuses the held image
// instead of waiting for a new one. A view still held by the caller is never
// written again: a new image then goes into a second frame and the two swap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "capture/backends.h"
#include "platform/errors.h"

namespace bd::capture::detail {
namespace {

// The outputs of one adapter that are looked at.
constexpr int kMaxOutputs = 8;

std::string PointText(img::Point p) { return fmt::format("({},{})", p.x, p.y); }

std::string RectText(img::Rect r) {
  return PointText({r.x0, r.y0}) + "-" + PointText({r.x1, r.y1});
}

// The smallest rectangle holding every non-empty rectangle; empty ones add
// nothing.
img::Rect Union(std::span<const img::Rect> rects) {
  img::Rect u;
  for (const img::Rect& r : rects) {
    if (r.Empty()) continue;
    if (u.Empty()) {
      u = r;
      continue;
    }
    u = {std::min(u.x0, r.x0), std::min(u.y0, r.y0), std::max(u.x1, r.x1), std::max(u.y1, r.y1)};
  }
  return u;
}

img::Point Centre(img::Rect r) {
  return {static_cast<int>((int64_t{r.x0} + r.x1) / 2),
          static_cast<int>((int64_t{r.y0} + r.y1) / 2)};
}

class DxgiCapturer final : public DuplicationBackend {
 public:
  explicit DxgiCapturer(platform::Platform& platform) : platform_(platform) {}

  void Close() override { Release(); }

  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    if (rects.empty()) return std::vector<img::Image>{};
    BD_TRY(Refresh(Union(rects)));
    std::vector<img::Image> pics;
    pics.reserve(rects.size());
    for (const img::Rect& r : rects) {
      img::Image pic(img::Rect{0, 0, r.Dx(), r.Dy()});
      // Parts off the output stay transparent black.
      const img::Rect on = r.Intersect(bounds_);
      for (int y = on.y0; y < on.y1; ++y) {
        std::memcpy(pic.PixelAt(on.x0 - r.x0, y - r.y0),
                    frame_.PixelAt(on.x0 - bounds_.x0, y - bounds_.y0), 4 * size_t(on.Dx()));
      }
      pics.push_back(std::move(pic));
    }
    return pics;
  }

  Result<img::Image> View(img::Rect rect) override {
    BD_TRY(Refresh(rect));
    const img::Rect cut = rect.Translate(-bounds_.x0, -bounds_.y0).Intersect(frame_.Bounds());
    if (cut.Empty()) return Failf("rectangle {} is off the captured output", RectText(rect));
    return frame_.View(cut);
  }

  std::string Name() const override { return "dxgi"; }

 private:
  // Refresh brings the frame up to date for rectangle r, opening the
  // duplication of the output under r's centre when none is open or the
  // centre lies on another output.
  Result<void> Refresh(img::Rect r) {
    const img::Point centre = Centre(r);
    if (!dup_ || !bounds_.Contains(centre)) BD_TRY(OpenFor(centre));
    const bool held = frame_.Shared();
    if (held && (spare_.Shared() || spare_.Bounds() != frame_.Bounds())) spare_ = img::Image(frame_.Bounds());
    Result<bool> fresh = dup_->Next(held ? spare_ : frame_);
    if (fresh) {
      if (*fresh) {
        if (held) std::swap(frame_, spare_);
        haveFrame_ = true;
      } else if (!haveFrame_) {
        return Fail(ErrNoFrameYet());
      }
      return Ok();
    }
    if (fresh.error().Is(ErrNoFrameYet())) {
      if (haveFrame_) return Ok();
      return Fail(ErrNoFrameYet());
    }
    Release();
    return Fail(fresh.error());
  }

  // OpenFor opens the duplication of the first output that holds p. Only
  // outputs that exist are tried, as an adapter enumerates only those.
  Result<void> OpenFor(img::Point p) {
    Release();
    const int outputs = std::min(kMaxOutputs, static_cast<int>(platform_.Desktop().Monitors().size()));
    for (int i = 0; i < outputs; ++i) {
      auto dup = platform_.Capture().Duplicate(i);
      if (!dup || !(*dup)->Bounds().Contains(p)) continue;
      dup_ = std::move(*dup);
      bounds_ = dup_->Bounds();
      frame_ = img::Image(img::Rect{0, 0, bounds_.Dx(), bounds_.Dy()});
      return Ok();
    }
    return Failf("no DXGI output contains point {}", PointText(p));
  }

  void Release() {
    dup_.reset();
    haveFrame_ = false;
  }

  platform::Platform& platform_;
  std::unique_ptr<platform::Duplication> dup_;
  img::Rect bounds_;        // the output's rectangle on the screen
  img::Image frame_;        // the output's newest image, bounds from (0, 0)
  img::Image spare_;        // the next image, while a view holds frame_
  bool haveFrame_ = false;  // frame_ holds an image of the open duplication
};

}  // namespace

std::unique_ptr<DuplicationBackend> NewDxgi(platform::Platform& platform) {
  return std::make_unique<DxgiCapturer>(platform);
}

}  // namespace bd::capture::detail
