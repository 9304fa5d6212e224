// The minimap band: where the game's minimap view lies on the whole map's
// picture, found by fitting the map's own picture (from its kept view) into
// the minimap, and the player's dot carried over to the map's picture. Runs
// on the caller's thread and keeps no state of its own.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "img/image.h"
#include "mapnav/routectl.h"
#include "navigate/navigate.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "worldmap/views.h"

namespace bd::worldmap {

class Band final : public mapnav::MinimapFit {
 public:
  // views are the kept map views; cache and store give a map's picture
  // (the store's folder is the vistrel picture folder).
  Band(MapViews& views, piclib::Cache& cache, const piclib::Store& store)
      : views_(views), cache_(cache), store_(store) {}

  // Picture is the map's picture, as its kept view names it; none for an
  // empty or "unknown" map, a map not kept or not known, or a picture not
  // had yet.
  std::optional<img::Image> Picture(std::string_view mapId, WallTime now) const;

  // Of fits the map's picture into the minimap's rectangle of frame; without
  // a picture the whole picture with a failed fit.
  navigate::FitResult Of(const img::Image& frame, img::Rect minimap, std::string_view mapId,
                         WallTime now) const override;

  // PlaceOnMap is the player's place on the map's picture, fractions 0..1;
  // none without the minimap or its dot. A failed fit gives the dot's place
  // in the minimap itself.
  std::optional<std::pair<double, double>> PlaceOnMap(const img::Image& frame, double scale, std::string_view mapId,
                                                      WallTime now) const;

 private:
  MapViews& views_;
  piclib::Cache& cache_;
  const piclib::Store& store_;
};

}  // namespace bd::worldmap
