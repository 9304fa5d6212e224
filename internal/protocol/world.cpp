#include "protocol/world.h"

#include "protocol/caps.h"
#include "protocol/embed.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// An island picture's side: real ones are under a thousand pixels, and the
// world map's window is sized from them (an island of 200,000 pixels made a
// window past what can be drawn).
constexpr wire::Cap kIslandSide{.lo = 0, .hi = 8'192};
// A minimap's portal or fall points, each [x, y] in its pixels: a real map
// has a few dozen.
constexpr wire::Cap kPictureNames{.bytes = kRefBytes, .entries = 1'024};
constexpr wire::Cap kPoints{.entries = 256, .lo = -kMaxPicturePixels, .hi = kMaxPicturePixels};

}  // namespace

BD_WIRE_FIELDS(RouteStep,
               BD_FIELD(mapId, "mapId", kRef),
               BD_FIELD(mapName, "mapName", kLine),
               BD_FIELD(portal, "portal", OmitEmpty, kLine),
               BD_FIELD(x, "x", OmitEmpty, kPixels),
               BD_FIELD(y, "y", OmitEmpty, kPixels),
               BD_FIELD(placed, "placed", OmitEmpty),
               BD_FIELD(transport, "transport", OmitEmpty, kLine),
               BD_FIELD(how, "how", OmitEmpty, kText),
               BD_FIELD(board, "board", OmitEmpty, Lines(32)),
               BD_FIELD(picW, "picW", OmitEmpty, kPictureSide),
               BD_FIELD(picH, "picH", OmitEmpty, kPictureSide));

// The route's keys, shared by the route and the route to the nearest place.
#define BD_ROUTE_FIELDS                                        \
  BD_EMBEDDED_FIELD(Route, from, "from", kRef),                      \
      BD_EMBEDDED_FIELD(Route, to, "to", kRef),                      \
      BD_EMBEDDED_FIELD(Route, toName, "toName", OmitEmpty, kLine),  \
      BD_EMBEDDED_FIELD(Route, found, "found"),                      \
      BD_EMBEDDED_FIELD(Route, noWay, "noWay", OmitEmpty),           \
      BD_EMBEDDED_FIELD(Route, special, "special", OmitEmpty),       \
      BD_EMBEDDED_FIELD(Route, weight, "weight", OmitEmpty),         \
      BD_EMBEDDED_FIELD(Route, steps, "steps", OmitEmpty, List(256))

BD_WIRE_FIELDS(Route, BD_ROUTE_FIELDS);

BD_WIRE_FIELDS(RouteNear,
               BD_ROUTE_FIELDS,
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(nearest, "nearest", OmitEmpty, kLine),
               BD_FIELD(farther, "farther", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(x, "x", OmitEmpty, kPixels),
               BD_FIELD(y, "y", OmitEmpty, kPixels));

#undef BD_ROUTE_FIELDS

BD_WIRE_FIELDS(WorldEntry,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(kind, "kind"),
               BD_FIELD(w, "w", OmitEmpty, kPictureSide),
               BD_FIELD(h, "h", OmitEmpty, kPictureSide),
               BD_FIELD(image, "image", OmitEmpty, kRef),
               BD_FIELD(portals, "portals", OmitEmpty, kPoints),
               BD_FIELD(falls, "falls", OmitEmpty, kPoints),
               BD_FIELD(via, "via", OmitEmpty),
               BD_FIELD(back, "back", OmitEmpty));

BD_WIRE_FIELDS(WorldSpot,
               BD_FIELD(key, "key", kRef),
               BD_FIELD(x, "x", kPixels),
               BD_FIELD(y, "y", kPixels),
               BD_FIELD(type, "type"),
               BD_FIELD(title, "title", kLine),
               BD_FIELD(town, "town", OmitEmpty),
               BD_FIELD(levelMin, "levelMin", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(mapCount, "mapCount", OmitEmpty),
               BD_FIELD(maps, "maps", NullEmpty, List(512)));

BD_WIRE_FIELDS(WorldRegion,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(label, "label", kLine),
               BD_FIELD(picture, "picture", kRef),
               BD_FIELD(w, "w", kIslandSide),
               BD_FIELD(h, "h", kIslandSide),
               BD_FIELD(spots, "spots", NullEmpty, List(1'000)));

// The world map's keys, shared by the world map and the world-map answer.
#define BD_WORLD_MAP_FIELDS                                       \
  BD_EMBEDDED_FIELD(WorldMap, fetchedAt, "fetchedAt", OmitEmpty, kUnixMs), \
      BD_EMBEDDED_FIELD(WorldMap, regions, "regions", NullEmpty, List(64)),   \
      BD_EMBEDDED_FIELD(WorldMap, pictures, "pictures", NullEmpty, kPictureNames)

BD_WIRE_FIELDS(WorldMap, BD_WORLD_MAP_FIELDS);

BD_WIRE_FIELDS(WorldMapAnswer,
               BD_WORLD_MAP_FIELDS,
               BD_FIELD(available, "available"));

#undef BD_WORLD_MAP_FIELDS

BD_WIRE_FIELDS(MapPictureAnswer, BD_FIELD(imageUrl, "imageUrl", kRef));

}  // namespace bd::protocol
