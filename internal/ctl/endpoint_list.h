// The server addresses the client calls, in one list: those of every
// endpoint method of Client (the package's tests hold each method to the
// list and the list to the methods), and the two the program reaches on its
// own road (the snapshot sender's and the update check's). A server, a
// stand-in or a proxy is checked against it for what the client may ask.
#pragma once

#include <string_view>

namespace bd::ctl {

// Endpoint is one address of the server: the HTTP method and the path without
// its query. A segment written "{name}" stands for one value the call fills
// in (escaped so that it stays one segment); "{*name}" stands for the rest of
// the path, slashes included (a picture of the picture store).
struct Endpoint {
  std::string_view method;
  std::string_view path;
  // The package that calls it outside Client's endpoint methods; empty for
  // those.
  std::string_view by = {};
};

inline constexpr Endpoint kEndpoints[] = {
    // Status, account and control.
    {"GET", "/api/client/status"},
    {"PUT", "/api/settings"},
    {"POST", "/api/control/{action}"},
    {"POST", "/api/auth/signout"},
    {"POST", "/api/device/token"},
    {"PUT", "/api/account/language"},
    {"PUT", "/api/account/price-source"},
    {"PUT", "/api/account/join-phases"},
    {"PUT", "/api/account/map-phase-groups"},
    {"POST", "/api/usage"},
    // Readings sent up.
    {"POST", "/api/stats/measurements"},
    {"POST", "/api/character/stats"},
    {"POST", "/api/client/meter"},
    {"POST", "/api/client/store"},
    {"POST", "/api/market/heartbeat"},
    {"POST", "/api/market/vendor-price"},
    // EXP statistics.
    {"GET", "/api/stats/maps"},
    {"GET", "/api/stats/maps/{map}"},
    {"GET", "/api/stats/history"},
    {"DELETE", "/api/stats/maps/{map}"},
    {"DELETE", "/api/stats"},
    {"GET", "/api/stats/goal"},
    {"PUT", "/api/stats/goal"},
    {"DELETE", "/api/stats/goal"},
    // Maps, monsters, routes and quests.
    {"GET", "/api/kb/titles"},
    {"GET", "/api/vistrel"},
    {"GET", "/api/combat"},
    {"GET", "/api/route"},
    {"GET", "/api/route/near"},
    {"GET", "/api/kb/worldmap"},
    {"GET", "/api/kb/maps/{map}"},
    {"GET", "/api/kb/skills"},
    {"GET", "/api/kb/quests"},
    {"GET", "/api/kb/quests/{quest}"},
    {"GET", "/api/kb/item-sources"},
    {"GET", "/api/quest-pins"},
    {"PUT", "/api/quest-pins-order"},
    {"PUT", "/api/quest-pins/{quest}"},
    {"DELETE", "/api/quest-pins/{quest}"},
    {"POST", "/api/shares"},
    // Favourites, notifications and news.
    {"GET", "/api/favourites"},
    {"PUT", "/api/favourites/{map}"},
    {"DELETE", "/api/favourites/{map}"},
    {"PUT", "/api/favourites-order"},
    {"GET", "/api/notifications"},
    {"POST", "/api/notifications"},
    {"POST", "/api/notifications/clear"},
    {"DELETE", "/api/notifications/{notification}"},
    {"GET", "/api/news/nexon"},
    {"GET", "/api/news/read"},
    {"POST", "/api/news/read"},
    {"GET", "/api/news/game/{build}"},
    // Market and prices.
    {"GET", "/api/market/servers"},
    {"GET", "/api/profile"},
    {"GET", "/api/market/listings"},
    {"GET", "/api/market/stamp"},
    {"GET", "/api/market/items/{item}"},
    {"GET", "/api/market/trends"},
    {"GET", "/api/account/market-board"},
    {"PUT", "/api/account/market-board"},
    {"GET", "/api/prices/lookup"},
    // Knowledge-base bulk download and searches.
    {"POST", "/api/kb/bulk"},
    {"GET", "/api/kb/find"},
    {"GET", "/api/kb/search"},
    {"GET", "/api/kb/maps"},
    {"GET", "/api/kb/where"},
    {"GET", "/api/kb/cards"},
    {"GET", "/api/kb/item"},
    // The picture store: monster, item and NPC pictures, map pictures, and
    // a game update's pictures (one segment: ctl/picture_path.h).
    {"GET", "/images/{*picture}"},
    {"GET", "/maps/{*picture}"},
    {"GET", "/gamepics/{picture}"},
    // On their own roads: the snapshot batches and the update check. (An
    // update's download goes to the address its offer names.)
    {"POST", "/api/ingest", "sender"},
    {"GET", "/api/version", "update"},
};

// EndpointMatches tells whether a request's path (without its query, escapes
// as sent) is one of pattern's: the same literal segments, one non-empty
// segment for each "{name}", one or more for a final "{*name}".
bool EndpointMatches(std::string_view pattern, std::string_view path);

// EndpointOf is the list's entry for a request; null when the client never
// makes it.
const Endpoint* EndpointOf(std::string_view method, std::string_view path);

}  // namespace bd::ctl
