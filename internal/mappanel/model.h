// The map panel's data and its lines: the record the controller hands the
// panel window for one chosen map, and the pure functions that turn it and
// the user's panel settings into the lines of the monster list and the item
// list. Nothing here keeps state; the window rebuilds the lists from the
// stored record on every draw, click, scroll and hover.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/palette.h"
#include "img/image.h"
#include "protocol/vistrel.h"

namespace bd::mappanel {

// Pic is a decoded picture shared between copies of a panel; null for none.
using Pic = std::shared_ptr<const img::Image>;

// WorldPanelDrop is one item a monster drops.
struct WorldPanelDrop {
  std::string id, name;
  std::string type;  // "equip", "use", "setup", "etc", "cash" or another key
  std::string rate;  // as the server words it, e.g. "0.5%"; may be empty
  bool seen = false;  // reported from play
  Pic picture;
};

// WorldPanelMonster is one monster of the map.
struct WorldPanelMonster {
  std::string id, name;
  int64_t level = 0, exp = 0, mesoMax = 0, spawns = 0;
  std::string def;  // "magic", "weapon" or empty
  std::string atk;
  Pic picture;
  std::vector<WorldPanelDrop> drops;
  protocol::VistrelMonster stats;  // the whole record, for the card
};

struct WorldPanelNPC {
  std::string name;
  double x = 0, y = 0;
  Pic picture;
};
struct WorldPanelPortal {
  std::string name, target, toName;
  double x = 0, y = 0;
};
struct WorldPanelSpawn {
  std::string monster;
  double x = 0, y = 0;
};

// WorldPanel is the panel of one chosen map.
struct WorldPanel {
  std::string mapId, mapName;
  std::string note;  // drawn in place of an empty list
  bool here = false;
  std::vector<WorldPanelMonster> monsters;
  Pic picture;
  std::vector<WorldPanelPortal> portals;
  std::vector<WorldPanelSpawn> spawns;
  std::vector<WorldPanelNPC> npcs;
  std::vector<std::string> unplaced;
  // Full item records by id, shared between copies; null when the view
  // had no items.
  std::shared_ptr<const std::map<std::string, protocol::VistrelDrop>> items;

  // Clone is a copy that shares no list with this one; pictures, the item
  // records and the lists inside each monster's record stay shared, since
  // nobody changes them once built.
  WorldPanel Clone() const;
};

// PanelRow is one line of the monster list or the item list.
struct PanelRow {
  bool head = false;  // fold head of one monster's items
  std::string id;
  bool folded = false;
  bool item = false;
  std::string name;
  std::string sub;
  Pic picture;
  bool seen = false;
  bool open = false;
  bool detail = false;
  bool summary = false;
  std::string label;
  std::string value;
  int kind = 0;
  std::string group;
  bool text = false;
  std::string type;
  bool trait = false;
  int pic = 0;
  int64_t spawns = 0;
  std::vector<gfx::Seg> segs;
  std::string link;
  std::string more;
  std::string search;
  bool phaseHead = false;
  std::string grouped;
  protocol::VistrelMonster mon;
};
using PanelRows = std::vector<PanelRow>;

// The sort keys in the order the sort buttons step through them.
inline constexpr std::string_view kMonsterSortKeys[] = {"level", "name", "def", "atk", "exp", "meso", "spawns"};
inline constexpr std::string_view kItemSortKeys[] = {"rate", "name", "type"};

// PanelSortLabel is the label of a sort key.
std::string PanelSortLabel(std::string_view key);
// MonsterDescending and ItemDescending are the direction flags the lists
// are built with: the key's own direction, turned by the user's flip.
bool MonsterDescending(std::string_view key, bool flip);
bool ItemDescending(std::string_view key, bool flip);
// The direction buttons' arrows: the monster list's shows its direction;
// the item list's only the user's flip, since its rate order reads rarest
// first with the "↑".
std::string_view MonsterSortArrow(std::string_view key, bool flip);
std::string_view ItemSortArrow(bool flip);

// RatePct reads a rate text as a percentage; 0 when it is not a number.
double RatePct(std::string_view rate);

// SortedMonsters and SortedDrops are stably sorted copies.
std::vector<WorldPanelMonster> SortedMonsters(const std::vector<WorldPanelMonster>& list, std::string_view key,
                                              bool descending);
std::vector<WorldPanelDrop> SortedDrops(const std::vector<WorldPanelDrop>& list, std::string_view key,
                                        bool descending);

// GroupPanelMonsters pulls each phase group of two or more together at its
// first member's place, by phase.
std::vector<WorldPanelMonster> GroupPanelMonsters(const std::vector<WorldPanelMonster>& list);
// PanelLeads is one entry per phase group (its lead, under the base name)
// and every other monster.
std::vector<WorldPanelMonster> PanelLeads(const std::vector<WorldPanelMonster>& list);
// PanelLeadOf is the id of the lead of id's phase group, or id itself.
std::string PanelLeadOf(std::string_view id, const WorldPanel& panel);

// PanelShowChoices are the item show button's choices: "" (all items),
// "group" (by monster), then every lead with drops.
std::vector<std::string> PanelShowChoices(const WorldPanel& panel);
std::string PanelShowLabel(std::string_view choice, const WorldPanel& panel);
// PanelShowOf is the choice a stored show setting stands for: a phase
// member's lead, and "" (all items) for anything not among the choices.
std::string PanelShowOf(std::string_view setting, const WorldPanel& panel);

// MonsterRowsGrouped are the lines of the monster list.
PanelRows MonsterRowsGrouped(std::string_view key, bool descending, std::string_view openId, bool groupsClosed,
                             const WorldPanel& panel);
// PhaseHeadRow is the head line of the phase group whose first member is m.
PanelRow PhaseHeadRow(const std::vector<WorldPanelMonster>& all, bool groupsClosed, const WorldPanelMonster& m);
// MonsterSummary is the one-line summary of a monster; empty without numbers.
std::string MonsterSummary(const WorldPanelMonster& m);

// ItemRowsFolded are the lines of the item list.
PanelRows ItemRowsFolded(std::string_view show, std::string_view monsterKey, bool monsterDescending,
                         std::string_view itemKey, bool itemDescending, const std::map<std::string, bool>& folded,
                         const WorldPanel& panel);

// PanelCardMonster is the record the monster card draws: the monster's own,
// with the combat line of the stored figures when they are this map's,
// else that of the same monster on the player's map.
protocol::VistrelMonster PanelCardMonster(std::string_view combatMap,
                                          const std::map<std::string, protocol::CombatLine>& combat,
                                          std::string_view panelMap, const WorldPanelMonster& m,
                                          const std::vector<protocol::VistrelMonster>& here);

}  // namespace bd::mappanel
