#include "protocol/world.h"

#include "protocol/embed.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(RouteStep,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(mapName, "mapName"),
               BD_FIELD(portal, "portal", OmitEmpty),
               BD_FIELD(x, "x", OmitEmpty),
               BD_FIELD(y, "y", OmitEmpty),
               BD_FIELD(placed, "placed", OmitEmpty),
               BD_FIELD(transport, "transport", OmitEmpty),
               BD_FIELD(how, "how", OmitEmpty),
               BD_FIELD(board, "board", OmitEmpty),
               BD_FIELD(picW, "picW", OmitEmpty),
               BD_FIELD(picH, "picH", OmitEmpty));

// The route's keys, shared by the route and the route to the nearest place.
#define BD_ROUTE_FIELDS                                        \
  BD_EMBEDDED_FIELD(Route, from, "from"),                      \
      BD_EMBEDDED_FIELD(Route, to, "to"),                      \
      BD_EMBEDDED_FIELD(Route, toName, "toName", OmitEmpty),   \
      BD_EMBEDDED_FIELD(Route, found, "found"),                \
      BD_EMBEDDED_FIELD(Route, noWay, "noWay", OmitEmpty),     \
      BD_EMBEDDED_FIELD(Route, special, "special", OmitEmpty), \
      BD_EMBEDDED_FIELD(Route, weight, "weight", OmitEmpty),   \
      BD_EMBEDDED_FIELD(Route, steps, "steps", OmitEmpty)

BD_WIRE_FIELDS(Route, BD_ROUTE_FIELDS);

BD_WIRE_FIELDS(RouteNear,
               BD_ROUTE_FIELDS,
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(nearest, "nearest", OmitEmpty),
               BD_FIELD(farther, "farther", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(x, "x", OmitEmpty),
               BD_FIELD(y, "y", OmitEmpty));

#undef BD_ROUTE_FIELDS

BD_WIRE_FIELDS(WorldEntry,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(kind, "kind"),
               BD_FIELD(w, "w", OmitEmpty),
               BD_FIELD(h, "h", OmitEmpty),
               BD_FIELD(image, "image", OmitEmpty),
               BD_FIELD(portals, "portals", OmitEmpty),
               BD_FIELD(falls, "falls", OmitEmpty),
               BD_FIELD(via, "via", OmitEmpty),
               BD_FIELD(back, "back", OmitEmpty));

BD_WIRE_FIELDS(WorldSpot,
               BD_FIELD(key, "key"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"),
               BD_FIELD(type, "type"),
               BD_FIELD(title, "title"),
               BD_FIELD(town, "town", OmitEmpty),
               BD_FIELD(levelMin, "levelMin", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(mapCount, "mapCount", OmitEmpty),
               BD_FIELD(maps, "maps", NullEmpty));

BD_WIRE_FIELDS(WorldRegion,
               BD_FIELD(id, "id"),
               BD_FIELD(label, "label"),
               BD_FIELD(picture, "picture"),
               BD_FIELD(w, "w"),
               BD_FIELD(h, "h"),
               BD_FIELD(spots, "spots", NullEmpty));

// The world map's keys, shared by the world map and the world-map answer.
#define BD_WORLD_MAP_FIELDS                                       \
  BD_EMBEDDED_FIELD(WorldMap, fetchedAt, "fetchedAt", OmitEmpty), \
      BD_EMBEDDED_FIELD(WorldMap, regions, "regions", NullEmpty), \
      BD_EMBEDDED_FIELD(WorldMap, pictures, "pictures", NullEmpty)

BD_WIRE_FIELDS(WorldMap, BD_WORLD_MAP_FIELDS);

BD_WIRE_FIELDS(WorldMapAnswer,
               BD_WORLD_MAP_FIELDS,
               BD_FIELD(available, "available"));

#undef BD_WORLD_MAP_FIELDS

BD_WIRE_FIELDS(MapPictureAnswer, BD_FIELD(imageUrl, "imageUrl"));

}  // namespace bd::protocol
