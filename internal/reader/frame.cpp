#include "reader/frame.h"

#include <cstring>

#include "roi/roi.h"
#include "gamewin/cover.h"

namespace bd::reader {
namespace {

// Same tells whether two frames show the same pixels at the same place. A
// picture held since the last tick is never written by the capturer, so the
// very same memory needs no comparison.
bool Same(const img::Image& a, const img::Image& b) {
  if (a.Empty() || a.Bounds() != b.Bounds()) return false;
  if (a.Row(a.Bounds().y0) == b.Row(b.Bounds().y0) && a.Stride() == b.Stride()) return true;
  // From the bottom up: the status bar, which changes most, is met first.
  for (int y = a.Bounds().y1 - 1; y >= a.Bounds().y0; --y) {
    if (std::memcmp(a.Row(y), b.Row(y), 4 * static_cast<size_t>(a.Width())) != 0) return false;
  }
  return true;
}

}  // namespace

img::Image ClientFrame::Blanked(const img::Image& shot, img::Rect client, const std::vector<img::Rect>& others,
                                const std::vector<img::Rect>& own) {
  img::Image* into = nullptr;
  for (img::Image& k : kept_) {
    if (!k.Shared() && k.Bounds() == shot.Bounds()) into = &k;
  }
  if (into == nullptr) {
    into = kept_[0].Shared() ? &kept_[1] : &kept_[0];
    *into = img::Image(shot.Bounds());
  }
  for (int y = shot.Bounds().y0; y < shot.Bounds().y1; ++y) {
    std::memcpy(into->Row(y), shot.Row(y), 4 * static_cast<size_t>(shot.Width()));
  }
  roi::Blank(*into, client, others);
  roi::Blank(*into, client, own);
  return *into;
}

img::Image ClientFrame::Get(capture::Capturer& capt, platform::Handle game, img::Rect client, MonoTime now,
                            bool excluded) {
  if (at_ && *at_ == now) return img_;
  at_ = now;
  img_ = {};
  covers_.clear();
  others_ = 0;

  auto shot = capture::View(capt, client);
  if (!shot || shot->Empty()) return {};
  const std::vector<img::Rect> others = gamewin::CoveredRects(game, client);
  if (gamewin::MostlyCovered(client, others)) return {};
  std::vector<img::Rect> own;
  if (!excluded) own = gamewin::OwnRects();
  // The capturer's picture is shared with it: blacking out windows happens
  // on a copy, and a frame with nothing to black out needs none.
  img::Image pic = others.empty() && own.empty() ? *shot : Blanked(*shot, client, others, own);
  const int dx = pic.Bounds().x0 - client.x0, dy = pic.Bounds().y0 - client.y0;
  for (const img::Rect& r : others) covers_.push_back(r.Translate(dx, dy));
  for (const img::Rect& r : own) covers_.push_back(r.Translate(dx, dy));
  others_ = static_cast<int>(others.size());

  if (!(covers_ == lastCovers_ && Same(pic, last_))) ++serial_;
  last_ = pic;
  lastCovers_ = covers_;
  img_ = pic;
  return img_;
}

}  // namespace bd::reader
