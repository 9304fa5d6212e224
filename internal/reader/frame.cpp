#include "reader/frame.h"

#include "roi/roi.h"
#include "gamewin/cover.h"

namespace bd::reader {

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
  // The capturer's view may share its frame with later grabs of this tick;
  // blacking out windows must not reach those.
  img::Image pic = shot->Clone();
  roi::Blank(pic, client, others);
  std::vector<img::Rect> own;
  if (!excluded) {
    own = gamewin::OwnRects();
    roi::Blank(pic, client, own);
  }
  const int dx = pic.Bounds().x0 - client.x0, dy = pic.Bounds().y0 - client.y0;
  for (const img::Rect& r : others) covers_.push_back(r.Translate(dx, dy));
  for (const img::Rect& r : own) covers_.push_back(r.Translate(dx, dy));
  others_ = static_cast<int>(others.size());
  img_ = pic;
  return img_;
}

}  // namespace bd::reader
