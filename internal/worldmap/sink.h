// What the world data side hands the world map window and the Market window.
// The controller never calls a window directly: it calls these, and an empty
// member means that window is not built here, so nothing is called.
#pragma once

#include <functional>
#include <string>

#include "img/image.h"
#include "protocol/account.h"
#include "worldmap/info.h"

namespace bd::worldmap {

// WorldFavourites is what the favourites panel shows: the list, the server's
// limit, whether an answer came at all, and a note about the last request.
struct WorldFavourites {
  std::vector<protocol::Favourite> maps{};
  int64_t max = 0;
  bool loaded = false;
  std::string note{};
  bool operator==(const WorldFavourites&) const = default;
};

// WorldSink is the window side as the controller sees it. Every member may
// be called from any thread; each stores its value under the window's own
// lock.
struct WorldSink {
  // The world data, shown at once.
  std::function<void(WorldMapInfo)> setWorldMap;
  // Where the player is; stored for the next drawing, nothing redrawn.
  std::function<void(std::string here, std::string hereGroup, std::string lastHere, std::string lastGroup)>
      setWorldHere;
  // The game's client rectangle and the status bar's top, where the world map
  // places itself when it opens next.
  std::function<void(img::Rect client, int barTop)> setTravelHome;
  // The favourites panel's list and note.
  std::function<void(WorldFavourites)> setFavourites;
  // Closing requests; each closes its window only when it is open.
  std::function<void()> closeWorldMap;
  std::function<void()> closeMarket;
  // Whether the Market window is open now.
  std::function<bool()> marketOpen;
};

}  // namespace bd::worldmap
