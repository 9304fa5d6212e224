// The pictures' world: the stand-in server's invented world itself (its map
// and monsters, item catalogue, world map, market and picture store under
// testdata/standin), loaded as the stand-in loads it, so that a window in a
// picture shows what the same window shows when tried against the stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/url.h"
#include "cards/model.h"
#include "img/image.h"
#include "protocol/market.h"
#include "protocol/vistrel.h"
#include "world.h"
#include "worldmap/info.h"

namespace bd::uishot {

// kWorldNow is the pictures' time (Unix ms): the trends fixture's own.
inline constexpr int64_t kWorldNow = 1'797'000'000'000;

// StandinWorld is the stand-in's world, loaded once; null when its files
// cannot be read (the reason is printed).
const standin::World* StandinWorld();

// StandinPicture is the picture at a stand-in address ("/images/item/…",
// "/images/mob/…", "/images/world/…", "/maps/…"), decoded once; null when
// there is none.
std::shared_ptr<const img::Image> StandinPicture(std::string_view address);

// StandinMapView is the status's map as the server describes it, its
// monsters, drops, portals and spawns; nullopt without the world.
std::optional<protocol::VistrelView> StandinMapView();

// StandinMap is the monsters window's information on that map for a
// character of the given level, shown, with every monster's and drop's
// picture.
std::optional<cards::Info> StandinMap(int64_t level = 24);

// StandinWorldMap is the world map with its island, marker and map
// pictures (each map's picture under its "image" address).
std::optional<worldmap::WorldMapInfo> StandinWorldMap();

// StandinListings are the market's listings of a query (its URL keys), as
// the stand-in answers them at kWorldNow.
protocol::MarketPage StandinListings(const url::Values& keys);

// StandinItemView is the item panel's view of an item.
protocol::MarketItemView StandinItemView(const std::string& itemId);

}  // namespace bd::uishot
