#include "tooltips/winfind.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tooltips/reader.h"
#include "tooltips/tipfind.h"

namespace bd::tooltips {
namespace {

// How much wider or narrower than the band a run may be, and how much taller
// the band may be than the caption, before it is no store window.
constexpr double kRunLeast = 0.8, kRunMost = 1.2, kTallest = 1.2;
// The probes, units from the anchor: the upper and lower probe columns and
// rows, each probed at three heights d apart, and the frame colour's point.
constexpr double kBandProbeX = 4, kUpperProbeY = 39.1, kLowerProbeY = 59.4, kProbeStep = 3;
constexpr double kFramePointX = -20, kFramePointY = 25;
// The search steps down the frame by this many units (truncated).
constexpr double kBandRowStep = 3;

}  // namespace

bool BandColour(img::RGBA c) { return c.g >= 150 && c.r >= 120 && c.b <= 110 && c.r < c.g; }
bool OrangeColour(img::RGBA c) { return c.r >= 190 && c.g >= 85 && c.g <= 160 && c.b <= 100; }
bool GreyColour(img::RGBA c) {
  return c.r >= 150 && c.r <= 210 && std::abs(int(c.r) - int(c.g)) <= 22 && std::abs(int(c.g) - int(c.b)) <= 18;
}
bool FrameColour(img::RGBA c) {
  return c.r >= 210 && c.r <= 240 && c.g >= 208 && c.g <= 238 && c.b >= 195 && c.b <= 228 && c.r >= c.b;
}

std::optional<Window> ConfirmWindow(const img::Image& frame, int x, int y, double s) {
  if (!(s > 0)) return std::nullopt;
  const img::Rect b = frame.Bounds();
  const int mid = x + UnitPx(kCaptionWidth * 0.5, s);
  int top = y;
  while (top - 1 >= b.y0 && BandColour(At(frame, {mid, top - 1}))) --top;
  if (y - top > kTallest * kCaptionHeight * s) return std::nullopt;
  const int row = top + UnitPx(kCaptionHeight * 0.5, s);
  int left = x;
  while (left - 1 >= b.x0 && BandColour(At(frame, {left - 1, row}))) --left;

  Window w{{left, top}, s, false};
  int upperOrange = 0, upperGrey = 0, lowerOrange = 0;
  for (double d : {-kProbeStep, 0.0, kProbeStep}) {
    const img::RGBA up = At(frame, w.Pt(kBandProbeX, kUpperProbeY + d));
    if (OrangeColour(up)) {
      ++upperOrange;
    } else if (GreyColour(up)) {
      ++upperGrey;
    }
    if (OrangeColour(At(frame, w.Pt(kBandProbeX, kLowerProbeY + d)))) ++lowerOrange;
  }
  if (lowerOrange < 2 || upperOrange + upperGrey < 2) return std::nullopt;
  if (!FrameColour(At(frame, w.Pt(kFramePointX, kFramePointY)))) return std::nullopt;
  // The row shading is asked as the store reader asks it, without covers and
  // with the upper-orange flag still off.
  static const std::vector<img::Rect> kNoCovers;
  bool shaded = false;
  for (int i = 0; i < kRows && !shaded; ++i) shaded = RowShade(frame, w, i, kNoCovers).ok;
  if (!shaded) return std::nullopt;
  w.upperOrange = upperOrange >= 2;
  return w;
}

std::optional<Window> FindWindow(const img::Image& frame, double s) {
  if (!(s > 0)) return std::nullopt;
  const img::Rect b = frame.Bounds();
  const int step = std::max(1, UnitPx(kBandRowStep, s));
  const int least = UnitPx(kRunLeast * kCaptionWidth, s), most = UnitPx(kRunMost * kCaptionWidth, s);
  // A run worth trying is at least `least` pixels long, so probing one pixel
  // in every `least` meets each of them; a hit is widened to its whole run.
  // That finds the same runs in the same order as a walk of every pixel.
  const int stride = std::max(1, least);
  for (int y = b.y0; y < b.y1; y += step) {
    const uint8_t* row = frame.Row(y);
    const auto band = [&](int x) {
      const uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x - b.x0);
      return BandColour({p[0], p[1], p[2], p[3]});
    };
    for (int x = b.x0; x < b.x1;) {
      if (!band(x)) {
        x += stride;
        continue;
      }
      int left = x, right = x + 1;
      while (left > b.x0 && band(left - 1)) --left;
      while (right < b.x1 && band(right)) ++right;
      const int run = right - left;
      if (run >= least && run <= most) {
        if (auto w = ConfirmWindow(frame, left, y, s)) return w;
      }
      x = right + 1;
    }
  }
  return std::nullopt;
}

std::optional<Window> StillAt(const img::Image& frame, img::Point anchor, double s) {
  if (!(s > 0)) return std::nullopt;
  const img::Point probe{anchor.x + UnitPx(kCaptionWidth * 0.5, s), anchor.y + UnitPx(kCaptionHeight * 0.5, s)};
  if (!BandColour(At(frame, probe))) return std::nullopt;
  std::optional<Window> w = ConfirmWindow(frame, anchor.x, probe.y, s);
  if (!w || w->anchor != anchor) return std::nullopt;
  return w;
}

}  // namespace bd::tooltips
