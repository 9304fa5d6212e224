// The GDI backend: each rectangle copied from the screen on request, layered
// windows included, as BitBlt with CAPTUREBLT does. A view (the picture taken
// of the whole client every tick) is copied into one of two pictures the
// backend keeps, so that the memory is reused while the caller still holds
// the previous view; where the platform counts the screen's changes, a view
// of the same rectangle with no change since the last is that very picture
// again, not copied, and a grab of the same rectangles hands out copies of
// the last grab's pictures instead of reading the screen.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "capture/backends.h"

namespace bd::capture::detail {
namespace {

class GdiCapturer final : public Capturer, public Viewer {
 public:
  explicit GdiCapturer(platform::Capture& platform) : platform_(platform) {}

  void Close() override {}

  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    // Counted before the copies: a change during them counts for the next grab.
    const std::optional<uint64_t> changes = platform_.Changes();
    std::vector<img::Image> pics;
    pics.reserve(rects.size());
    if (changes && grabbed_ && grabbed_->changes == *changes && std::ranges::equal(grabbed_->rects, rects)) {
      // Nothing on the screen changed since the last grab of these
      // rectangles: its pictures again, each a copy the caller may write
      // (the tick blanks and cleans what it is handed).
      for (const img::Image& p : grabbed_->pictures) pics.push_back(p.Empty() ? img::Image() : p.Clone());
      return pics;
    }
    grabbed_.reset();
    for (const img::Rect& r : rects) {
      if (r.Dx() <= 0 || r.Dy() <= 0) {
        pics.emplace_back();
        continue;
      }
      pics.push_back(BD_TRY(platform_.CopyScreen(r)));
    }
    if (changes) {
      Grabbed g{*changes, std::vector<img::Rect>(rects.begin(), rects.end()), {}};
      g.pictures.reserve(pics.size());
      for (const img::Image& p : pics) g.pictures.push_back(p.Empty() ? img::Image() : p.Clone());
      grabbed_ = std::move(g);
    }
    return pics;
  }

  Result<img::Image> View(img::Rect rect) override {
    if (rect.Dx() <= 0 || rect.Dy() <= 0) return img::Image();
    // Counted before the copy: a change during it counts for the next view.
    const std::optional<uint64_t> changes = platform_.Changes();
    if (changes && last_ && last_->rect == rect && last_->changes == *changes) return last_->picture;
    last_.reset();
    img::Image& into = Spare(rect);
    BD_TRY(platform_.CopyScreenTo(rect, into));
    if (changes) last_ = Last{rect, *changes, into};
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

  // Last is the last view taken and the count of changes it was taken at.
  struct Last {
    img::Rect rect;
    uint64_t changes = 0;
    img::Image picture;
  };

  // Grabbed is the last grab, its pictures as they were copied (the
  // caller's own are written), and the count of changes it was made at.
  struct Grabbed {
    uint64_t changes = 0;
    std::vector<img::Rect> rects;
    std::vector<img::Image> pictures;
  };

  platform::Capture& platform_;
  std::array<img::Image, 2> kept_;
  std::optional<Last> last_;
  std::optional<Grabbed> grabbed_;
};

}  // namespace

std::unique_ptr<Capturer> NewGdi(platform::Capture& platform) {
  return std::make_unique<GdiCapturer>(platform);
}

}  // namespace bd::capture::detail
