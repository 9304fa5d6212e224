#include "protocol/vistrel.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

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

BD_WIRE_FIELDS(VistrelDrop,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(iconUrl, "iconUrl", OmitEmpty),
               BD_FIELD(iconVer, "iconVer", OmitEmpty),
               BD_FIELD(rate, "rate", OmitEmpty),
               BD_FIELD(seen, "seen", OmitEmpty),
               BD_FIELD(type, "type", OmitEmpty),
               BD_FIELD(typeLabel, "typeLabel", OmitEmpty),
               BD_FIELD(desc, "desc", OmitEmpty),
               BD_FIELD(stats, "stats", OmitEmpty),
               BD_FIELD(sell, "sell", OmitEmpty),
               BD_FIELD(elsewhere, "elsewhere", OmitEmpty),
               BD_FIELD(elsewhereN, "elsewhereN", OmitEmpty));

std::vector<std::string> VistrelMonster::IDs() const {
  std::vector<std::string> ids{id};
  ids.insert(ids.end(), also.begin(), also.end());
  return ids;
}

BD_WIRE_FIELDS(VistrelMonster,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(imageUrl, "imageUrl", OmitEmpty),
               BD_FIELD(imageVer, "imageVer", OmitEmpty),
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
               BD_FIELD(resists, "resists", OmitEmpty),
               BD_FIELD(atkType, "atkType", OmitEmpty),
               BD_FIELD(magicAttack, "magicAttack", OmitEmpty),
               BD_FIELD(weak, "weak", OmitEmpty),
               BD_FIELD(strong, "strong", OmitEmpty),
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(boss, "boss", OmitEmpty),
               BD_FIELD(phase, "phase", OmitEmpty),
               BD_FIELD(joined, "joined", OmitEmpty),
               BD_FIELD(group, "group", OmitEmpty),
               BD_FIELD(respawnMin, "respawnMin", OmitEmpty),
               BD_FIELD(respawnMax, "respawnMax", OmitEmpty),
               BD_FIELD(combat, "combat", OmitEmpty),
               BD_FIELD(drops, "drops", OmitEmpty),
               BD_FIELD(also, "also", OmitEmpty),
               BD_FIELD(levelMax, "levelMax", OmitEmpty),
               BD_FIELD(hpMax, "hpMax", OmitEmpty),
               BD_FIELD(mpMax, "mpMax", OmitEmpty),
               BD_FIELD(weaponAtkMax, "weaponAtkMax", OmitEmpty),
               BD_FIELD(magicAtkMax, "magicAtkMax", OmitEmpty),
               BD_FIELD(weaponDefMax, "weaponDefMax", OmitEmpty),
               BD_FIELD(magicDefMax, "magicDefMax", OmitEmpty),
               BD_FIELD(evasionMax, "evasionMax", OmitEmpty),
               BD_FIELD(expMax, "expMax", OmitEmpty));

BD_WIRE_FIELDS(MapPortal,
               BD_FIELD(name, "name"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"),
               BD_FIELD(target, "target", OmitEmpty),
               BD_FIELD(toName, "toName", OmitEmpty));

BD_WIRE_FIELDS(MapSpawn,
               BD_FIELD(monster, "monster"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"));

BD_WIRE_FIELDS(MapNPC,
               BD_FIELD(name, "name"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"),
               BD_FIELD(picture, "picture", OmitEmpty),
               BD_FIELD(pictureVer, "pictureVer", OmitEmpty));

BD_WIRE_FIELDS(VistrelView,
               BD_FIELD(mapId, "mapId"),
               BD_FIELD(mapName, "mapName"),
               BD_FIELD(known, "known"),
               BD_FIELD(refreshing, "refreshing", OmitEmpty),
               BD_FIELD(buffed, "buffed", OmitEmpty),
               BD_FIELD(buffedParts, "buffedParts", OmitEmpty),
               BD_FIELD(monsters, "monsters", NullEmpty),
               BD_FIELD(joined, "joined", OmitEmpty),
               BD_FIELD(items, "items", OmitEmpty),
               BD_FIELD(near, "near", OmitEmpty),
               BD_FIELD(picture, "picture", OmitEmpty),
               BD_FIELD(pictureVer, "pictureVer", OmitEmpty),
               BD_FIELD(portals, "portals", OmitEmpty),
               BD_FIELD(spawns, "spawns", OmitEmpty),
               BD_FIELD(npcs, "npcs", OmitEmpty),
               BD_FIELD(unplaced, "unplaced", OmitEmpty));

BD_WIRE_FIELDS(CombatView,
               BD_FIELD(character, "character"),
               BD_FIELD(known, "known"),
               BD_FIELD(buffed, "buffed", OmitEmpty),
               BD_FIELD(buffedParts, "buffedParts", OmitEmpty),
               BD_FIELD(readAt, "readAt", OmitEmpty),
               BD_FIELD(monsters, "monsters", NullEmpty));

BD_WIRE_FIELDS(MapTitle,
               BD_FIELD(id, "id"),
               BD_FIELD(street, "street"),
               BD_FIELD(name, "name"));

}  // namespace bd::protocol
