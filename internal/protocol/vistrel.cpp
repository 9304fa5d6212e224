/*
 * Ties the records of the map and combat views to their JSON keys, empty rules and limits.
 * VistrelView and CombatView are the two outer views, and the other tables describe the monsters,
 * drops, combat figures and map marks. The limits are shared, so raising one constant widens
 * several fields at once. IDs is the only function working on the data and depends on nothing but
 * its own row.
 */
#include "protocol/vistrel.h"

#include "protocol/caps.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// A view's texts as the monsters window keeps them: a line of its widest
// card, in any script, is shorter; a drop's description wraps over a few.
constexpr wire::Cap kViewLine{.bytes = 1024};
// Takes the entry count as an argument because the lists differ, 64 for elsewhere and 32 for the
// others. Its byte limit repeats that of kViewLine, so change the two together.
constexpr wire::Cap ViewLines(std::size_t entries) { return {.bytes = 1024, .entries = entries}; }
// A map's lists: a real one has a few dozen monsters, drops, portals and
// NPCs, and a few hundred spawn points.
constexpr wire::Cap kMonsters = List(256);
// Limits a monster's drops and also the view's items.
constexpr wire::Cap kDrops = List(256);
// Portals and NPCs may each have this many.
constexpr wire::Cap kMarks = List(512);
// Used for the view's spawn list and for the spawns of a single monster.
constexpr wire::Cap kSpawns = List(2'048);

}  // namespace

// Only hit lacks an omission rule, so its key is present even at zero; the other figures are left
// out when empty.
BD_WIRE_FIELDS(CombatLine,
               BD_FIELD(hit, "hit"),
               BD_FIELD(evade, "evade", OmitEmpty),
               BD_FIELD(dealtMin, "dealtMin", OmitEmpty),
               BD_FIELD(dealtMax, "dealtMax", OmitEmpty),
               BD_FIELD(hits, "hits", OmitEmpty),
               BD_FIELD(hitsMin, "hitsMin", OmitEmpty),
               BD_FIELD(hitsMax, "hitsMax", OmitEmpty),
               BD_FIELD(attacks, "attacks", OmitEmpty),
               BD_FIELD(takenMin, "takenMin", OmitEmpty),
               BD_FIELD(takenMax, "takenMax", OmitEmpty),
               BD_FIELD(takenMagicMin, "takenMagicMin", OmitEmpty),
               BD_FIELD(takenMagicMax, "takenMagicMax", OmitEmpty),
               BD_FIELD(spell, "spell", OmitEmpty),
               BD_FIELD(surviveMin, "surviveMin", OmitEmpty),
               BD_FIELD(surviveMax, "surviveMax", OmitEmpty));

// A drop can be as small as its id and name. The description takes the wider kText limit because
// it runs over several lines, while the other texts fit kViewLine or kRef.
BD_WIRE_FIELDS(VistrelDrop,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kViewLine),
               BD_FIELD(iconUrl, "iconUrl", OmitEmpty, kRef),
               BD_FIELD(iconVer, "iconVer", OmitEmpty, kRef),
               BD_FIELD(rate, "rate", OmitEmpty, kViewLine),
               BD_FIELD(seen, "seen", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty, kViewLine),
               BD_FIELD(typeLabel, "typeLabel", OmitEmpty, kViewLine),
               BD_FIELD(desc, "desc", OmitEmpty, kText),
               BD_FIELD(stats, "stats", OmitEmpty, List(64)),
               BD_FIELD(sell, "sell", OmitEmpty),
               BD_FIELD(elsewhere, "elsewhere", OmitEmpty, ViewLines(64)),
               BD_FIELD(elsewhereN, "elsewhereN", OmitEmpty));

// Builds a new list with the row's own id first, then the ids in also in their stored order. With
// id 100100 and also 100102, 100101 the result is 100100, 100102, 100101. Nothing is sorted and
// duplicates stay. The result has at least one entry, and changing it does not touch the row.
std::vector<std::string> VistrelMonster::IDs() const {
  std::vector<std::string> ids{id};
  ids.insert(ids.end(), also.begin(), also.end());
  return ids;
}

// Nine figures, from level to exp, have a partner ending in Max near the end of the table; a new
// ranged figure needs both entries. Watch the similar names: weaponAtk and magicAtk are separate
// from atkType and magicAttack. A row with nothing but its id and name set writes just those two
// keys.
BD_WIRE_FIELDS(VistrelMonster,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(name, "name", kViewLine),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty, kRef),
               BD_FIELD(imageVer, "imageVer", OmitEmpty, kRef),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(hp, "hp", OmitEmpty),
               BD_FIELD(mp, "mp", OmitEmpty),
               BD_FIELD(weaponAtk, "weaponAtk", OmitEmpty),
               BD_FIELD(magicAtk, "magicAtk", OmitEmpty),
               BD_FIELD(weaponDef, "weaponDef", OmitEmpty),
               BD_FIELD(magicDef, "magicDef", OmitEmpty),
               BD_FIELD(evasion, "evasion", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(mesoMin, "mesoMin", OmitEmpty),
               BD_FIELD(mesoMax, "mesoMax", OmitEmpty),
               BD_FIELD(mesoEstimated, "mesoEstimated", OmitEmpty),
               BD_FIELD(resists, "resists", OmitEmpty, kViewLine),
               BD_FIELD(atkType, "atkType", OmitEmpty, kViewLine),
               BD_FIELD(magicAttack, "magicAttack", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty, ViewLines(32)),
               BD_FIELD(strong, "strong", OmitEmpty, ViewLines(32)),
               BD_FIELD(spawns, "spawns", OmitEmpty, kSpawns),
               BD_FIELD(boss, "boss", OmitEmpty),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(joined, "joined", OmitEmpty, kMonsters),
               BD_FIELD(group, "group", OmitEmpty, kViewLine),
               BD_FIELD(respawnMin, "respawnMin", OmitEmpty),
               BD_FIELD(respawnMax, "respawnMax", OmitEmpty),
               BD_FIELD(combat, "combat", OmitEmpty),
               BD_FIELD(drops, "drops", OmitEmpty, kDrops),
               BD_FIELD(also, "also", OmitEmpty, Lines(64)),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(hpMax, "hpMax", OmitEmpty),
               BD_FIELD(mpMax, "mpMax", OmitEmpty),
               BD_FIELD(weaponAtkMax, "weaponAtkMax", OmitEmpty),
               BD_FIELD(magicAtkMax, "magicAtkMax", OmitEmpty),
               BD_FIELD(weaponDefMax, "weaponDefMax", OmitEmpty),
               BD_FIELD(magicDefMax, "magicDefMax", OmitEmpty),
               BD_FIELD(evasionMax, "evasionMax", OmitEmpty),
               BD_FIELD(expMax, "expMax", OmitEmpty));

// The coordinates have no omission rule, so a portal at x 0 or y 0 still sends both. The target
// and its name are left out when empty.
BD_WIRE_FIELDS(MapPortal,
               BD_FIELD(name, "name", kViewLine),
               BD_FIELD(x, "x", kPixels),
               BD_FIELD(y, "y", kPixels),
               BD_FIELD(target, "target", OmitEmpty, kRef),
               BD_FIELD(toName, "toName", OmitEmpty, kViewLine));

// The monster text has the same limit as a monster's id. All three keys are written, even at zero.
BD_WIRE_FIELDS(MapSpawn,
               BD_FIELD(monster, "monster", kRef),
               BD_FIELD(x, "x", kPixels),
               BD_FIELD(y, "y", kPixels));

// The picture and its version are omitted independently, so a reader must cope with one being
// there without the other.
BD_WIRE_FIELDS(MapNPC,
               BD_FIELD(name, "name", kViewLine),
               BD_FIELD(x, "x", kPixels),
               BD_FIELD(y, "y", kPixels),
               BD_FIELD(picture, "picture", OmitEmpty, kRef),
               BD_FIELD(pictureVer, "pictureVer", OmitEmpty, kRef));

// An empty monsters list keeps its key with null, while the other lists disappear. The monsters
// and joined lists each get the full limit of 256. The near list uses Lines and not ViewLines, so
// its texts do not follow the 1024-byte limit set above.
BD_WIRE_FIELDS(VistrelView,
               BD_FIELD(mapId, "mapId", kRef),
               BD_FIELD(mapName, "mapName", kViewLine),
               BD_FIELD(known, "known"),
               BD_FIELD(refreshing, "refreshing", OmitEmpty),
               BD_FIELD(buffed, "buffed", OmitEmpty),
               BD_FIELD(buffedParts, "buffedParts", OmitEmpty, ViewLines(32)),
               BD_FIELD(monsters, "monsters", NullEmpty, kMonsters),
               BD_FIELD(joined, "joined", OmitEmpty, kMonsters),
               BD_FIELD(items, "items", OmitEmpty, kDrops),
               BD_FIELD(near, "near", OmitEmpty, Lines(64)),
               BD_FIELD(picture, "picture", OmitEmpty, kRef),
               BD_FIELD(pictureVer, "pictureVer", OmitEmpty, kRef),
               BD_FIELD(portals, "portals", OmitEmpty, kMarks),
               BD_FIELD(spawns, "spawns", OmitEmpty, kSpawns),
               BD_FIELD(npcs, "npcs", OmitEmpty, kMarks),
               BD_FIELD(unplaced, "unplaced", OmitEmpty, ViewLines(32)));

// Repeats buffed, buffedParts and monsters with the rules they have in VistrelView; keep the two
// tables alike when changing one. A readAt of 0 is left out.
BD_WIRE_FIELDS(CombatView,
               BD_FIELD(character, "character", kViewLine),
               BD_FIELD(known, "known"),
               BD_FIELD(buffed, "buffed", OmitEmpty),
               BD_FIELD(buffedParts, "buffedParts", OmitEmpty, ViewLines(32)),
               BD_FIELD(readAt, "readAt", OmitEmpty, kUnixMs),
               BD_FIELD(monsters, "monsters", NullEmpty, kMonsters));

// Nothing is omitted here, so a map without a street name sends an empty text for it.
BD_WIRE_FIELDS(MapTitle,
               BD_FIELD(id, "id", kRef),
               BD_FIELD(street, "street", kViewLine),
               BD_FIELD(name, "name", kViewLine));

}  // namespace bd::protocol
