// Following a route the server computed: the pure rules. From the route, the
// map the server's status names, the map titles read this tick and the
// player's dot on the game's minimap they work out which step of the route
// the player stands on, in which of eight directions the next portal lies and
// what the navigation window says; and they tell whether the titles read say
// the player has arrived or has left the map the status still names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "img/image.h"
#include "mapnav/nav.h"
#include "navigate/navigate.h"
#include "protocol/world.h"

namespace bd::mapnav {

// The guidance lines the navigation window is handed (English; the window
// translates what it draws).
inline constexpr std::string_view kNavFinding = "Finding the way\u2026";
inline constexpr std::string_view kNavNoKnownWay = "No known way from here";
inline constexpr std::string_view kNavMapNotRead = "Map not read yet\u2026";
inline constexpr std::string_view kNavOffRoute = "Off the route: finding a new way\u2026";
inline constexpr std::string_view kNavReadingMap = "Reading the new map\u2026";
inline constexpr std::string_view kNavOpenMinimap = "Open the minimap to see the way";
inline constexpr std::string_view kNavSpecialMap = "Get out of the special map and try again.";

// MinimapRead is one reading of the game's minimap: the player's dot as
// fractions of the minimap's picture, the minimap's rectangle in the frame,
// whether both were found, and fit, which tells where the minimap's view
// lies on a map's picture (empty: no fit is ever made).
struct MinimapRead {
  double x = 0, y = 0;
  img::Rect pic{};
  bool ok = false;
  std::function<navigate::FitResult(std::string_view mapId)> fit{};

  // BandOf is the band of a map with the fit's success; the whole picture
  // and false without a fit.
  navigate::FitResult BandOf(std::string_view mapId) const;
};

// RouteHops are a route's hops as the windows draw them: only for a found
// route that has a way and at least two steps, else none.
std::shared_ptr<const NavRoute> RouteHops(const protocol::Route& route);

// NavWorked is a worked-out navigation record and whether a new route should
// be asked for from the current map.
struct NavWorked {
  NavInfo info;
  bool ask = false;
};

// NavInfoOf works out the record for one step: name is the target's display
// name, have tells that route holds an answer, asking that a request is in
// flight, here is the current map (empty: not read); titleIs tells whether
// this tick's titles show a map of that name; minimap reads the minimap and
// is called at most once, only when the current step needs a direction.
NavWorked NavInfoOf(std::string_view name, bool have, bool asking, std::string_view here,
                    const std::function<bool(std::string_view)>& titleIs, const std::function<MinimapRead()>& minimap,
                    const protocol::Route& route);

// ArrivedByTitle tells whether the expanded title (street and map name on two
// lines) or the minimized one shows the map called name ("street : map" or a
// plain map name); the numbers in the names must agree.
bool ArrivedByTitle(std::string_view expanded, std::string_view minimized, std::string_view name);

// TitleMoved tells whether the title now is another map's than the title
// first seen for the status's map: both hold text and they hardly look alike.
bool TitleMoved(std::string_view seen, std::string_view now);

}  // namespace bd::mapnav
