/*
 * Turns offsets in units into frame pixels for the store window's rows and parts. Each place goes
 * through Pt, which scales an offset, rounds it and adds the anchor; Area joins two such corners,
 * and the row and part methods feed it the constants below. At and Hash then read the pixels found
 * at such places.
 */
#include "tooltips/window.h"

#include <cmath>

#include "roi/roi.h"

namespace bd::tooltips {
namespace {

// Row geometry, units from the anchor.
constexpr double kFirstRowTop = 95.7;
constexpr double kRowStep = 39.84;
constexpr double kRowLeft = -138.4;
constexpr double kIconRight = -102.8;
constexpr double kRowHeight = 34.9;
constexpr double kLineLeft = -101.4;
constexpr double kLineRight = 60.8;
constexpr double kQtyRaise = 3.9;

// The window's parts, units from the anchor: x0, y0, x1, y1.
struct PartOffsets {
  double x0, y0, x1, y1;
};
constexpr PartOffsets kTitleAt{-127, -52.6, 371, -40.2};
constexpr PartOffsets kOwnerAt{-130.6, 72.6, -45.2, 88.9};
// The bottom edge, 334.74, equals kFirstRowTop + 6 * kRowStep, so it has to follow when the row
// geometry changes.
constexpr PartOffsets kListAt{-138.4, -52.6, 78.3, 334.74};
constexpr PartOffsets kWholeAt{-141, -59, 377, 401};
constexpr PartOffsets kTooltipsAt{-148.4, 85.7, 401, 379.8};
constexpr PartOffsets kMesoBoxAt{-11, 73.6, 76, 87.8};
constexpr PartOffsets kSoldPanelAt{428, -31.3, 585, 201.9};

// Many offsets are negative, so a bare cast would pull them towards the anchor: -52.6 gives -53
// here, not -52.
int Units(double v) { return static_cast<int>(std::round(v)); }

}  // namespace

double RowTop(int i) { return kFirstRowTop + kRowStep * i; }

img::Point Window::Pt(double a, double b) const {
  return {anchor.x + Units(a * scale), anchor.y + Units(b * scale)};
}

// The corners are rounded separately, so equal unit sizes can differ by a pixel: at scale 1 row 0
// spans 96 to 131 (35 pixels), row 1 136 to 170 (34).
img::Rect Window::Area(double x0, double y0, double x1, double y1) const {
  const img::Point a = Pt(x0, y0);
  const img::Point b = Pt(x1, y1);
  return {a.x, a.y, b.x, b.y};
}

RowRects Window::Row(int i) const {
  const double y = RowTop(i);
  return {Area(kRowLeft, y, kIconRight, y + kRowHeight), Area(kLineLeft, y + 3, kLineRight, y + 17),
          Area(kLineLeft, y + 19, kLineRight, y + 33)};
}

// The strip between icon and lines counts as the row, but the gap of about 5 units between rows
// belongs to none.
std::optional<int> Window::RowAt(img::Point p) const {
  for (int i = 0; i < kRows; ++i) {
    const double y = RowTop(i);
    if (Area(kRowLeft, y, kLineRight, y + kRowHeight).Contains(p)) return i;
  }
  return std::nullopt;
}

img::Point Window::QtyPoint(int i) const { return Pt(kRowLeft, RowTop(i) + kRowHeight - kQtyRaise); }

img::Rect Window::CaptionArea() const { return Area(0, 0, kCaptionWidth, kCaptionHeight); }
img::Rect Window::TitleArea() const { return Area(kTitleAt.x0, kTitleAt.y0, kTitleAt.x1, kTitleAt.y1); }
img::Rect Window::OwnerArea() const { return Area(kOwnerAt.x0, kOwnerAt.y0, kOwnerAt.x1, kOwnerAt.y1); }
img::Rect Window::ListArea() const { return Area(kListAt.x0, kListAt.y0, kListAt.x1, kListAt.y1); }
img::Rect Window::WholeArea() const { return Area(kWholeAt.x0, kWholeAt.y0, kWholeAt.x1, kWholeAt.y1); }
img::Rect Window::TooltipArea() const { return Area(kTooltipsAt.x0, kTooltipsAt.y0, kTooltipsAt.x1, kTooltipsAt.y1); }
img::Rect Window::MesoBoxArea() const { return Area(kMesoBoxAt.x0, kMesoBoxAt.y0, kMesoBoxAt.x1, kMesoBoxAt.y1); }
img::Rect Window::SoldPanelArea() const {
  return Area(kSoldPanelAt.x0, kSoldPanelAt.y0, kSoldPanelAt.x1, kSoldPanelAt.y1);
}

// White fails all four colour tests in winfind.cpp, so a probe off the frame counts as a miss
// there.
img::RGBA At(const img::Image& frame, img::Point p) {
  if (!frame.Bounds().Contains(p)) return {255, 255, 255, 255};
  return frame.At(p.x, p.y);
}

uint64_t Hash(const img::Image& frame, img::Rect r) { return roi::Hash(frame.View(r)); }

}  // namespace bd::tooltips
