#include "protocol/search.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(MapRef,
               BD_FIELD(id, "id"),
               BD_FIELD(street, "street"),
               BD_FIELD(name, "name"),
               BD_FIELD(group, "group", OmitEmpty),
               BD_FIELD(city, "city", OmitEmpty),
               BD_FIELD(levelMin, "levelMin", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(pending, "pending", OmitEmpty));

BD_WIRE_FIELDS(Found,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty),
               BD_FIELD(picture, "picture", OmitEmpty),
               BD_FIELD(maps, "maps", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(mesoMin, "mesoMin", OmitEmpty),
               BD_FIELD(mesoMax, "mesoMax", OmitEmpty),
               BD_FIELD(mesoEstimated, "mesoEstimated", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty),
               BD_FIELD(reqLevel, "reqLevel", OmitEmpty),
               BD_FIELD(category, "category", OmitEmpty),
               BD_FIELD(cat, "cat", OmitEmpty),
               BD_FIELD(jobs, "jobs", OmitEmpty),
               BD_FIELD(hidden, "hidden", OmitEmpty),
               BD_FIELD(tag, "tag", OmitEmpty),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(boss, "boss", OmitEmpty));

BD_WIRE_FIELDS(FoundGroup,
               BD_FIELD(key, "key"),
               BD_FIELD(label, "label"),
               BD_FIELD(count, "count"),
               BD_FIELD(found, "found", OmitEmpty),
               BD_FIELD(next, "next", OmitEmpty));

BD_WIRE_FIELDS(FacetValue,
               BD_FIELD(key, "key"),
               BD_FIELD(label, "label"),
               BD_FIELD(count, "count"));

BD_WIRE_FIELDS(FacetCategory,
               BD_FIELD(key, "key"),
               BD_FIELD(label, "label"),
               BD_FIELD(type, "type", OmitEmpty),
               BD_FIELD(gear, "gear", OmitEmpty),
               BD_FIELD(count, "count"));

BD_WIRE_FIELDS(Facets,
               BD_FIELD(elements, "elements", OmitEmpty),
               BD_FIELD(types, "types", OmitEmpty),
               BD_FIELD(gears, "gears", OmitEmpty),
               BD_FIELD(jobs, "jobs", OmitEmpty),
               BD_FIELD(categories, "categories", OmitEmpty));

BD_WIRE_FIELDS(FindAnswer,
               BD_FIELD(found, "found", NullEmpty),
               BD_FIELD(total, "total"),
               BD_FIELD(next, "next", OmitEmpty),
               BD_FIELD(groups, "groups", OmitEmpty),
               BD_FIELD(facets, "facets", OmitEmpty),
               BD_FIELD(filtered, "filtered"));

BD_WIRE_FIELDS(MonsterRef,
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(name, "name"),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty),
               BD_FIELD(group, "group", OmitEmpty));

BD_WIRE_FIELDS(MonsterView,
               BD_FIELD(hidden, "hidden", OmitEmpty),
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty),
               BD_FIELD(tansydexUrl, "tansydexUrl", OmitEmpty),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(weaponDef, "weaponDef", OmitEmpty),
               BD_FIELD(magicDef, "magicDef", OmitEmpty),
               BD_FIELD(resists, "resists", OmitEmpty),
               BD_FIELD(atkType, "atkType", OmitEmpty),
               BD_FIELD(magicAttack, "magicAttack", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(mesoMin, "mesoMin", OmitEmpty),
               BD_FIELD(mesoMax, "mesoMax", OmitEmpty),
               BD_FIELD(mesoEstimated, "mesoEstimated", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty),
               BD_FIELD(strong, "strong", OmitEmpty),
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(boss, "boss", OmitEmpty),
               BD_FIELD(respawnMin, "respawnMin", OmitEmpty),
               BD_FIELD(respawnMax, "respawnMax", OmitEmpty),
               BD_FIELD(drops, "drops", NullEmpty),
               BD_FIELD(dropRates, "dropRates", OmitEmpty),
               BD_FIELD(also, "also", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(expMax, "expMax", OmitEmpty),
               BD_FIELD(weaponDefMax, "weaponDefMax", OmitEmpty),
               BD_FIELD(magicDefMax, "magicDefMax", OmitEmpty),
               BD_FIELD(tag, "tag", OmitEmpty),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(joined, "joined", OmitEmpty),
               BD_FIELD(hpTotal, "hpTotal", OmitEmpty),
               BD_FIELD(mpTotal, "mpTotal", OmitEmpty),
               BD_FIELD(group, "group", OmitEmpty),
               BD_FIELD(revives, "revives", OmitEmpty),
               BD_FIELD(revivedFrom, "revivedFrom", OmitEmpty));

BD_WIRE_FIELDS(WhereMap,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(spawns, "spawns"),
               BD_FIELD(monsters, "monsters", OmitEmpty),
               BD_FIELD(rate, "rate", OmitEmpty),
               BD_FIELD(x, "x", OmitEmpty),
               BD_FIELD(y, "y", OmitEmpty));

BD_WIRE_FIELDS(FoundList, BD_FIELD(found, "found", NullEmpty));

BD_WIRE_FIELDS(MapSearchAnswer,
               BD_FIELD(groups, "groups", NullEmpty),
               BD_FIELD(cities, "cities", NullEmpty),
               BD_FIELD(maps, "maps", NullEmpty));

BD_WIRE_FIELDS(SearchAll,
               BD_FIELD(maps, "maps", NullEmpty),
               BD_FIELD(monsters, "monsters", NullEmpty),
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(npcs, "npcs", NullEmpty),
               BD_FIELD(totals, "totals", NullEmpty));

BD_WIRE_FIELDS(WhereCardAnswer,
               BD_FIELD(maps, "maps", NullEmpty),
               BD_FIELD(monster, "monster"),
               BD_FIELD(item, "item"),
               BD_FIELD(buffedParts, "buffedParts", NullEmpty));

BD_WIRE_FIELDS(CardsAnswer,
               BD_FIELD(monsters, "monsters", NullEmpty),
               BD_FIELD(buffedParts, "buffedParts", NullEmpty));

}  // namespace bd::protocol
