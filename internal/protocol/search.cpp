/*
 * Binds the search records to their wire keys, one table per struct, pairing each key with its
 * member. A table entry can also say how an empty value is written and how large a value may be;
 * text and list fields here carry such a cap. Small records are declared first and nested by the
 * answers further down: Found, for instance, is carried by FoundGroup, FindAnswer, FoundList and
 * SearchAll, so a change to its table changes all four. OmitEmpty drops the key of an empty value,
 * NullEmpty writes an empty list as null, and an entry with neither writes its value even when
 * that is zero or empty.
 */
#include "protocol/search.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// Ids of maps, monsters and items, and a monster's drop rates by item id.
constexpr wire::Cap Refs(std::size_t entries) { return {.bytes = kRefBytes, .entries = entries}; }
// The counterpart of Refs for values that are display text rather than ids: the line byte cap
// instead of the reference one, with the same 256 entries as the drop list it accompanies.
constexpr wire::Cap kLabels{.bytes = kLineBytes, .entries = 256};

}  // namespace

// A level bound of 0 is dropped, so a reader cannot tell a bound of 0 from one that was not given;
// both leave the member at its default.
BD_WIRE_FIELDS(MapRef,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(street, "street", kLine),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(group, "group", OmitEmpty, kLine),
               BD_FIELD(city, "city", OmitEmpty, kLine),
               BD_FIELD(levelMin, "levelMin", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(pending, "pending", OmitEmpty));

// One table serves every kind of hit, so keys that make no sense for a kind stay at their defaults
// and vanish: an item with no exp simply has no "exp" key. Note that "maps" is a number here,
// while other answers use the same key for a list.
BD_WIRE_FIELDS(Found,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty, kLine),
               BD_FIELD(picture, "picture", OmitEmpty, kRef),
               BD_FIELD(maps, "maps", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(mesoMin, "mesoMin", OmitEmpty),
               BD_FIELD(mesoMax, "mesoMax", OmitEmpty),
               BD_FIELD(mesoEstimated, "mesoEstimated", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty, Lines(256)),
               BD_FIELD(reqLevel, "reqLevel", OmitEmpty),
               BD_FIELD(category, "category", OmitEmpty, kLine),
               BD_FIELD(cat, "cat", OmitEmpty, kLine),
               BD_FIELD(jobs, "jobs", OmitEmpty, Lines(256)),
               BD_FIELD(hidden, "hidden", OmitEmpty),
               BD_FIELD(tag, "tag", OmitEmpty, kRef),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(boss, "boss", OmitEmpty));

// The count is written even when "found" is left out, so a group can be announced by its size
// alone. A "next" of 0 is dropped, which loses nothing: offset 0 is the first page and so can
// never be a following one.
BD_WIRE_FIELDS(FoundGroup,
               BD_FIELD(key, "key", kLine),
               BD_FIELD(label, "label", kLine),
               BD_FIELD(count, "count"),
               BD_FIELD(found, "found", OmitEmpty, List(2'000)),
               BD_FIELD(next, "next", OmitEmpty));

// Nothing is omitted, so a value with no hits still arrives with a count of 0.
BD_WIRE_FIELDS(FacetValue,
               BD_FIELD(key, "key", kLine),
               BD_FIELD(label, "label", kLine),
               BD_FIELD(count, "count"));

BD_WIRE_FIELDS(FacetCategory,
               BD_FIELD(key, "key", kLine),
               BD_FIELD(label, "label", kLine),
               BD_FIELD(type, "type", OmitEmpty, kLine),
               BD_FIELD(gear, "gear", OmitEmpty, kLine),
               BD_FIELD(count, "count"));

// A facet without values loses its key, so a reader must take a missing list as an empty one.
BD_WIRE_FIELDS(Facets,
               BD_FIELD(elements, "elements", OmitEmpty, List(256)),
               BD_FIELD(types, "types", OmitEmpty, List(256)),
               BD_FIELD(gears, "gears", OmitEmpty, List(256)),
               BD_FIELD(jobs, "jobs", OmitEmpty, List(256)),
               BD_FIELD(categories, "categories", OmitEmpty, List(256)));

// A find without hits still writes "found" as null, "total" as 0 and "filtered", while paging,
// groups and facets disappear. Each group's own list has its own cap of 2,000, separate from the
// one on "found" here.
BD_WIRE_FIELDS(FindAnswer,
               BD_FIELD(found, "found", NullEmpty, List(2'000)),
               BD_FIELD(total, "total"),
               BD_FIELD(next, "next", OmitEmpty),
               BD_FIELD(groups, "groups", OmitEmpty, List(256)),
               BD_FIELD(facets, "facets", OmitEmpty),
               BD_FIELD(filtered, "filtered"));

// Only the name is sure to be written; a reference without an id has no "id" key, so check it
// before using it to look up a monster.
BD_WIRE_FIELDS(MonsterRef,
               BD_FIELD(id, "id", OmitEmpty, kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty, kRef),
               BD_FIELD(group, "group", OmitEmpty, kLine));

// The drop list is the one field written as null when empty; its rates are a separate map keyed by
// item id and are left out when empty, so a drop may have no rate. The revive lists hold the short
// MonsterRef, not a full view, so two monsters that revive into each other do not nest without
// end.
BD_WIRE_FIELDS(MonsterView,
               BD_FIELD(hidden, "hidden", OmitEmpty),
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty, kRef),
               BD_FIELD(tansydexUrl, "tansydexUrl", OmitEmpty, kRef),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(weaponDef, "weaponDef", OmitEmpty),
               BD_FIELD(magicDef, "magicDef", OmitEmpty),
               BD_FIELD(resists, "resists", OmitEmpty, kLine),
               BD_FIELD(atkType, "atkType", OmitEmpty, kLine),
               BD_FIELD(magicAttack, "magicAttack", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(mesoMin, "mesoMin", OmitEmpty),
               BD_FIELD(mesoMax, "mesoMax", OmitEmpty),
               BD_FIELD(mesoEstimated, "mesoEstimated", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty, Lines(256)),
               BD_FIELD(strong, "strong", OmitEmpty, Lines(256)),
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(boss, "boss", OmitEmpty),
               BD_FIELD(respawnMin, "respawnMin", OmitEmpty),
               BD_FIELD(respawnMax, "respawnMax", OmitEmpty),
               BD_FIELD(drops, "drops", NullEmpty, Refs(256)),
               BD_FIELD(dropRates, "dropRates", OmitEmpty, kLabels),
               BD_FIELD(also, "also", OmitEmpty, Refs(256)),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(expMax, "expMax", OmitEmpty),
               BD_FIELD(weaponDefMax, "weaponDefMax", OmitEmpty),
               BD_FIELD(magicDefMax, "magicDefMax", OmitEmpty),
               BD_FIELD(tag, "tag", OmitEmpty, kRef),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(joined, "joined", OmitEmpty),
               BD_FIELD(hpTotal, "hpTotal", OmitEmpty),
               BD_FIELD(mpTotal, "mpTotal", OmitEmpty),
               BD_FIELD(group, "group", OmitEmpty, kLine),
               BD_FIELD(revives, "revives", OmitEmpty, List(256)),
               BD_FIELD(revivedFrom, "revivedFrom", OmitEmpty, List(256)));

// A coordinate of exactly 0 is dropped and read back as the default 0, so the position survives,
// but a map at 0,0 looks the same as one without a position.
BD_WIRE_FIELDS(WhereMap,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(spawns, "spawns"),
               BD_FIELD(monsters, "monsters", OmitEmpty, Refs(256)),
               BD_FIELD(rate, "rate", OmitEmpty, kLine),
               BD_FIELD(x, "x", OmitEmpty, kPixels),
               BD_FIELD(y, "y", OmitEmpty, kPixels));

BD_WIRE_FIELDS(FoundList, BD_FIELD(found, "found", NullEmpty, List(2'000)));

BD_WIRE_FIELDS(MapSearchAnswer,
               BD_FIELD(groups, "groups", NullEmpty, Lines(256)),
               BD_FIELD(cities, "cities", NullEmpty, Lines(256)),
               BD_FIELD(maps, "maps", NullEmpty, List(2'000)));

// The totals are a map from kind to number, so the line caps can only matter for its keys. They
// are kept apart from the lists and need not equal their lengths.
BD_WIRE_FIELDS(SearchAll,
               BD_FIELD(maps, "maps", NullEmpty, List(2'000)),
               BD_FIELD(monsters, "monsters", NullEmpty, List(2'000)),
               BD_FIELD(items, "items", NullEmpty, List(2'000)),
               BD_FIELD(npcs, "npcs", NullEmpty, List(2'000)),
               BD_FIELD(totals, "totals", NullEmpty, Lines(256)));

// Neither card has OmitEmpty, so an unset "monster" or "item" is written as null and both keys are
// present whichever of the two was asked for.
BD_WIRE_FIELDS(WhereCardAnswer,
               BD_FIELD(maps, "maps", NullEmpty, List(2'000)),
               BD_FIELD(monster, "monster"),
               BD_FIELD(item, "item"),
               BD_FIELD(buffedParts, "buffedParts", NullEmpty, Lines(256)));

BD_WIRE_FIELDS(CardsAnswer,
               BD_FIELD(monsters, "monsters", NullEmpty, List(2'000)),
               BD_FIELD(buffedParts, "buffedParts", NullEmpty, Lines(256)));

}  // namespace bd::protocol
