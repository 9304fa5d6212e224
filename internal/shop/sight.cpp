/*
 * Answers questions about one captured frame by passing the frame, its scale and, for the Read
 * methods, the OCR engine to the finders and readers. A look starts with Window or WindowAt, whose
 * result the window's hashes, Dots and the window reads take as their argument. A dot from Dots
 * then goes to TipHash and ReadTip.
 */
#include "shop/sight.h"

#include <utility>

#include "roi/minimap.h"
#include "tooltips/tipfind.h"
#include "tooltips/winfind.h"

namespace bd::shop {

// Keeps the address of engine, so the engine must outlive this sight.
FrameSight::FrameSight(img::Image frame, double scale, ocr::Engine& engine, PlaceOf placeOf, tooltips::TipOpts tip)
    : frame_(std::move(frame)), scale_(scale), engine_(&engine), placeOf_(std::move(placeOf)), tip_(std::move(tip)) {}

uint64_t FrameSight::AreaHash(const tooltips::Window& w) const { return tooltips::Hash(frame_, w.ListArea()); }

std::vector<img::Point> FrameSight::Dots(const tooltips::Window& w) const {
  return tooltips::FindTooltipsIn(frame_, w.TooltipArea(), scale_);
}

uint64_t FrameSight::MesoHash(const tooltips::Window& w) const { return tooltips::Hash(frame_, w.MesoBoxArea()); }

// The constructor's default placeOf is empty, and calling an empty std::function throws, so that
// case answers none first.
std::optional<MapPlace> FrameSight::Place(std::string_view mapId) const {
  if (!placeOf_) return std::nullopt;
  return placeOf_(frame_, scale_, mapId);
}

// An engine failure comes back as the Result's error, while an empty optional inside a success
// means that the read ran but gave no number to rely on.
Result<std::optional<int64_t>> FrameSight::ReadMeso(const tooltips::Window& w) {
  return tooltips::ReadMesoBox(frame_, w, *engine_);
}

Result<std::optional<tooltips::SoldTotals>> FrameSight::ReadSold(const tooltips::Window& w) {
  return ReadSoldTotals(frame_, w, *engine_);
}

Result<tooltips::Store> FrameSight::ReadStore(const tooltips::Window& w, const tooltips::ReadOpts& opts) {
  return tooltips::ReadWith(frame_, w, *engine_, opts);
}

Result<tooltips::Tooltip> FrameSight::ReadTip(img::Point dot) {
  return tooltips::ReadTooltipWith(frame_, dot, *engine_, scale_, tip_);
}

double FrameSight::Scale() const { return scale_; }

uint64_t FrameSight::SoldHash(const tooltips::Window& w) const { return tooltips::Hash(frame_, w.SoldPanelArea()); }

bool FrameSight::SoldOpen(const tooltips::Window& w) const { return tooltips::SoldOpen(frame_, w); }

uint64_t FrameSight::TipHash(img::Point dot) const { return tooltips::TextHash(frame_, dot, scale_); }

std::optional<tooltips::Window> FrameSight::Window() const { return tooltips::FindWindow(frame_, scale_); }

// Takes the anchor from w but the scale from this frame; an anchor one pixel off already finds
// nothing.
std::optional<tooltips::Window> FrameSight::WindowAt(const tooltips::Window& w) const {
  return tooltips::StillAt(frame_, w.anchor, scale_);
}

// Passes the minimap's fractions on unchanged: a dot in its middle gives 0.5 and 0.5.
std::optional<MapPlace> MinimapPlaceOf(const img::Image& frame, double scale, std::string_view) {
  const std::optional<roi::MinimapPlace> p = roi::MinimapPlaceIn(frame, scale);
  if (!p) return std::nullopt;
  return MapPlace{p->fx, p->fy};
}

}  // namespace bd::shop
