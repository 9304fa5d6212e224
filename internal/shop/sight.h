// What the store watcher sees of one captured frame: the store window found
// in it, its hashes and its readings. The watcher reads only through
// StoreSight, so that its tests can hand it scripted sights; FrameSight is
// the one sight over a real frame, built anew for every look. Each operation
// is a thin call of the window finder, the store readers and the tooltip
// readers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "tooltips/mesobox.h"
#include "tooltips/reader.h"
#include "tooltips/tipread.h"
#include "tooltips/tooltip.h"
#include "tooltips/window.h"

namespace bd::shop {

// MapPlace is the player's place on a map's picture, each coordinate 0..1.
struct MapPlace {
  double x = 0;
  double y = 0;
  friend bool operator==(const MapPlace&, const MapPlace&) = default;
};

class StoreSight {
 public:
  virtual ~StoreSight() = default;

  // AreaHash is the hash of the window's list area: unchanged, the list need
  // not be read again.
  virtual uint64_t AreaHash(const tooltips::Window& w) const = 0;
  // Dots are the item tooltips' dots in the window's tooltip area.
  virtual std::vector<img::Point> Dots(const tooltips::Window& w) const = 0;
  // MesoHash is the hash of the meso box.
  virtual uint64_t MesoHash(const tooltips::Window& w) const = 0;
  // Place is the player's place on the picture of the map mapId; none when
  // it cannot be told.
  virtual std::optional<MapPlace> Place(std::string_view mapId) const = 0;
  // ReadMeso reads the meso box: none when the two reads disagree.
  virtual Result<std::optional<int64_t>> ReadMeso(const tooltips::Window& w) = 0;
  // ReadSold reads the sales totals panel: none when it cannot be trusted.
  virtual Result<std::optional<tooltips::SoldTotals>> ReadSold(const tooltips::Window& w) = 0;
  // ReadStore reads the whole window: state, title, owner and items.
  virtual Result<tooltips::Store> ReadStore(const tooltips::Window& w, const tooltips::ReadOpts& opts) = 0;
  // ReadTip reads the item tooltip at a dot.
  virtual Result<tooltips::Tooltip> ReadTip(img::Point dot) = 0;
  // Scale is the interface scale of the frame.
  virtual double Scale() const = 0;
  // SoldHash is the hash of the sales totals panel.
  virtual uint64_t SoldHash(const tooltips::Window& w) const = 0;
  // SoldOpen tells whether the sales totals panel is open.
  virtual bool SoldOpen(const tooltips::Window& w) const = 0;
  // TipHash is the hash of a tooltip's name and stat lines.
  virtual uint64_t TipHash(img::Point dot) const = 0;
  // Window finds the store window in the whole frame.
  virtual std::optional<tooltips::Window> Window() const = 0;
  // WindowAt finds the window again at the same anchor only.
  virtual std::optional<tooltips::Window> WindowAt(const tooltips::Window& w) const = 0;
};

// PlaceOf finds the player's place on the map mapId's picture in a frame at
// a scale; the application binds the minimap reader.
using PlaceOf = std::function<std::optional<MapPlace>(const img::Image& frame, double scale, std::string_view mapId)>;

// FrameSight is the sight over one frame. The engine (and the tooltip
// options' extra engines) must not be in use elsewhere while a read runs.
class FrameSight final : public StoreSight {
 public:
  FrameSight(img::Image frame, double scale, ocr::Engine& engine, PlaceOf placeOf = {}, tooltips::TipOpts tip = {});

  uint64_t AreaHash(const tooltips::Window& w) const override;
  std::vector<img::Point> Dots(const tooltips::Window& w) const override;
  uint64_t MesoHash(const tooltips::Window& w) const override;
  std::optional<MapPlace> Place(std::string_view mapId) const override;
  Result<std::optional<int64_t>> ReadMeso(const tooltips::Window& w) override;
  Result<std::optional<tooltips::SoldTotals>> ReadSold(const tooltips::Window& w) override;
  Result<tooltips::Store> ReadStore(const tooltips::Window& w, const tooltips::ReadOpts& opts) override;
  Result<tooltips::Tooltip> ReadTip(img::Point dot) override;
  double Scale() const override;
  uint64_t SoldHash(const tooltips::Window& w) const override;
  bool SoldOpen(const tooltips::Window& w) const override;
  uint64_t TipHash(img::Point dot) const override;
  std::optional<tooltips::Window> Window() const override;
  std::optional<tooltips::Window> WindowAt(const tooltips::Window& w) const override;

 private:
  img::Image frame_;
  double scale_;
  ocr::Engine* engine_;
  PlaceOf placeOf_;
  tooltips::TipOpts tip_;
};

// MinimapPlaceOf is a PlaceOf that reads the minimap's dot whatever the map:
// its place in the minimap's frame.
std::optional<MapPlace> MinimapPlaceOf(const img::Image& frame, double scale, std::string_view mapId);

}  // namespace bd::shop
