#include "prices/hover.h"

#include <algorithm>
#include <cmath>

#include "ui/places.h"

namespace bd::prices {

img::Point HoverPlace(img::Rect line, img::Rect work, int W, int H, int gap, const std::vector<img::Rect>& avoid) {
  int y = std::min(line.y0, work.y1 - H);
  y = std::max(y, work.y0);
  const int right = line.x1 + gap, left = line.x0 - gap - W;
  const bool rightRoom = right + W <= work.x1, leftRoom = left >= work.x0;
  auto covered = [&](int x) {
    const img::Rect r = img::Rect::XYWH(x, y, W, H);
    int64_t area = 0;
    for (const img::Rect& a : avoid) {
      const img::Rect both = r.Intersect(a);
      if (!both.Empty()) area += static_cast<int64_t>(both.Dx()) * both.Dy();
    }
    return area;
  };
  // Level with the line first, right of it, then left of it, where that
  // side has room and nothing lies in the way.
  if (rightRoom && covered(right) == 0) return {right, y};
  if (leftRoom && covered(left) == 0) return {left, y};
  // Then moved up or down just past what is in the way.
  if (auto clear = ui::ClearBeside(line, {W, H}, gap, work, avoid)) return *clear;
  // Nowhere clear. A side without room is no choice: the popup never
  // covers the line.
  if (!rightRoom) return {std::max(left, work.x0), y};
  if (!leftRoom) return {right, y};
  return covered(left) < covered(right) ? img::Point{left, y} : img::Point{right, y};
}

void HoverPrices::At(const std::string& source, const std::string& key, img::Rect line) {
  if (key.empty()) {
    HideOf(source);
    return;
  }
  if (key == name_ && source == src_ && line == line_) return;
  const bool changed = key != name_;
  name_ = key;
  src_ = source;
  line_ = line;
  // The old item's prices never stand beside the new line.
  if (changed && shown_) hideWindow();
  Ask(key);
  Sync();
}

void HoverPrices::HideOf(const std::string& source) {
  if (src_ != source || name_.empty()) return;
  if (dropAsk_ == name_) Ask("");
  name_.clear();
  src_.clear();
  hideWindow();
}

void HoverPrices::Ask(const std::string& key) {
  if (key == dropAsk_) return;
  dropAsk_ = key;
  if (f_.killTimer) f_.killTimer(kTimerDropHover);
  if (!key.empty() && f_.setTimer) f_.setTimer(kTimerDropHover, kHoverPause);
}

void HoverPrices::Due() {
  if (f_.killTimer) f_.killTimer(kTimerDropHover);
  // The key stays asked: coming back to it starts no new pause.
  if (!dropAsk_.empty() && f_.ask) f_.ask(dropAsk_);
}

void HoverPrices::hideWindow() {
  if (shown_ && f_.hide) f_.hide();
  shown_ = false;
}

void HoverPrices::Sync() {
  const auto [key, info] = f_.dropPrice ? f_.dropPrice() : std::pair<std::string, PriceInfo>{};
  auto it = sources_.find(src_);
  const bool hovered = it != sources_.end() && it->second.hovered && it->second.hovered();
  if (name_.empty() || key != name_ || !info.show || !hovered || (f_.offStage && f_.offStage())) {
    hideWindow();
    return;
  }
  const std::optional<img::Point> at = f_.place ? f_.place(info, line_, it->second.atHome && it->second.atHome()) : std::nullopt;
  if (!at || !f_.present || !f_.present(info, *at)) return;
  shown_ = true;
}

}  // namespace bd::prices
