#include "shop/sight.h"

#include <utility>

#include "roi/minimap.h"
#include "shop/tipfind.h"
#include "shop/winfind.h"

namespace bd::shop {

FrameSight::FrameSight(img::Image frame, double scale, ocr::Engine& engine, PlaceOf placeOf, TipOpts tip)
    : frame_(std::move(frame)), scale_(scale), engine_(&engine), placeOf_(std::move(placeOf)), tip_(std::move(tip)) {}

uint64_t FrameSight::AreaHash(const shop::Window& w) const { return Hash(frame_, w.ListArea()); }

std::vector<img::Point> FrameSight::Dots(const shop::Window& w) const {
  return FindTooltipsIn(frame_, w.TooltipArea(), scale_);
}

uint64_t FrameSight::MesoHash(const shop::Window& w) const { return Hash(frame_, w.MesoBoxArea()); }

std::optional<MapPlace> FrameSight::Place(std::string_view mapId) const {
  if (!placeOf_) return std::nullopt;
  return placeOf_(frame_, scale_, mapId);
}

Result<std::optional<int64_t>> FrameSight::ReadMeso(const shop::Window& w) {
  return ReadMesoBox(frame_, w, *engine_);
}

Result<std::optional<SoldTotals>> FrameSight::ReadSold(const shop::Window& w) {
  return ReadSoldTotals(frame_, w, *engine_);
}

Result<Store> FrameSight::ReadStore(const shop::Window& w, const ReadOpts& opts) {
  return ReadWith(frame_, w, *engine_, opts);
}

Result<Tooltip> FrameSight::ReadTip(img::Point dot) { return ReadTooltipWith(frame_, dot, *engine_, scale_, tip_); }

double FrameSight::Scale() const { return scale_; }

uint64_t FrameSight::SoldHash(const shop::Window& w) const { return Hash(frame_, w.SoldPanelArea()); }

bool FrameSight::SoldOpen(const shop::Window& w) const { return shop::SoldOpen(frame_, w); }

uint64_t FrameSight::TipHash(img::Point dot) const { return TextHash(frame_, dot, scale_); }

std::optional<shop::Window> FrameSight::Window() const { return FindWindow(frame_, scale_); }

std::optional<shop::Window> FrameSight::WindowAt(const shop::Window& w) const {
  return StillAt(frame_, w.anchor, scale_);
}

std::optional<MapPlace> MinimapPlaceOf(const img::Image& frame, double scale, std::string_view) {
  const std::optional<roi::MinimapPlace> p = roi::MinimapPlaceIn(frame, scale);
  if (!p) return std::nullopt;
  return MapPlace{p->fx, p->fy};
}

}  // namespace bd::shop
