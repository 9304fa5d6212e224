// What the world map offers the other features: the maps' names from its
// world data, the player's place on a map's whole picture, opening the
// world map on a map, the player's map and the navigation to a quest's map. The world map's feature provides it; another feature
// finds it with Features::Find<worldmap::WorldMaps>() and gets null in a
// program built without the world map, where it offers nothing of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "img/image.h"
#include "protocol/vistrel.h"
#include "protocol/world.h"

namespace bd::worldmap {

class WorldMaps {
 public:
  virtual ~WorldMaps() = default;
  // MapName is a map's name as the world data or the map's kept view names
  // it; empty when neither knows the map. Any thread, after Start.
  virtual std::string MapName(std::string_view mapId) = 0;
  // PlaceOnMap is the player's place on the map's whole picture, fractions
  // 0..1, found by fitting the map's picture into the minimap of frame (the
  // game's client area at the interface scale); a failed fit gives the dot's
  // place in the minimap itself; none without the minimap or its dot.
  // Capture thread, after Start.
  virtual std::optional<std::pair<double, double>> PlaceOnMap(const img::Image& frame, double scale,
                                                              std::string_view mapId) = 0;
  // OpenMapAt opens the world map on a map's own view; nothing in a run
  // without windows. UI thread.
  virtual void OpenMapAt(const std::string& mapId) = 0;
  // PressSeen tells the world map's click-away watch that the left button
  // went down on another of the program's windows, so that the press is
  // not taken for a click on the game. UI thread.
  virtual void PressSeen() = 0;
  // KeptView is the map's view as the world map keeps it (the one the map
  // panel, the single-map view and the world search show): its monsters and
  // its items' records. None when it is not kept, not known, or cannot be
  // had without waiting. Any thread, after Start.
  virtual std::optional<protocol::VistrelView> KeptView(std::string_view mapId) = 0;
  // HereNow is the player's map as the world data last placed it, the start
  // of a route; empty when unknown. Any thread, after Start.
  virtual std::string HereNow() const = 0;
  // NavigateToQuest starts navigating to a quest's map target, named name:
  // route is an answer the caller already holds, asked from startMap;
  // without one a route is asked from the player's map. Nothing while the
  // game is away. Any thread, after Start.
  virtual void NavigateToQuest(std::string target, std::string name, std::optional<protocol::Route> route,
                               std::string startMap) = 0;
};

}  // namespace bd::worldmap
