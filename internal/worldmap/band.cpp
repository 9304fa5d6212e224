/*
 * Turns the player's dot in the game's minimap into a place on the map's whole picture. PlaceOnMap
 * finds the minimap and its dot in a frame, Of fits the map's picture into that rectangle, and
 * Picture gets the picture by way of the kept view. A missing picture ends as a failed fit, not as
 * an error.
 */
#include "worldmap/band.h"

#include <algorithm>

#include "piclib/names.h"
#include "roi/minimap.h"

namespace bd::worldmap {

std::optional<img::Image> Band::Picture(std::string_view mapId, WallTime now) const {
  if (mapId.empty() || mapId == "unknown") return std::nullopt;
  const std::string path = views_.PictureOf(mapId, now);
  // Both checks come before the cache is asked, so a path that fails either one is never looked
  // up.
  if (!piclib::Fetchable(path) || !piclib::SafeName(piclib::NameOf(path))) return std::nullopt;
  piclib::Pictures got = cache_.PictureSet(store_, {path});
  auto it = got.find(path);
  if (it == got.end() || !it->second.HasImage()) return std::nullopt;
  return it->second.img;
}

navigate::FitResult Band::Of(const img::Image& frame, img::Rect minimap, std::string_view mapId,
                             WallTime now) const {
  std::optional<img::Image> pic = Picture(mapId, now);
  if (!pic) return {};  // the whole picture, a failed fit of correlation 0 and margin 0
  return navigate::FitBandScored(frame, minimap, &*pic);
}

std::optional<std::pair<double, double>> Band::PlaceOnMap(const img::Image& frame, double scale,
                                                          std::string_view mapId, WallTime now) const {
  std::optional<roi::MinimapPlace> place = roi::MinimapPlaceIn(frame, scale);
  if (!place) return std::nullopt;
  const navigate::FitResult r = Of(frame, place->frame, mapId, now);
  double x = place->fx, y = place->fy;
  if (r.fit.ok) {
    // The band is given in fractions of the picture: with x 0.25 and w 0.5, a dot at 0.4 of the
    // minimap lies at 0.25 + 0.4 * 0.5 = 0.45.
    x = r.band.x + place->fx * r.band.w;
    y = r.band.y + place->fy * r.band.h;
  }
  return std::pair{std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

}  // namespace bd::worldmap
