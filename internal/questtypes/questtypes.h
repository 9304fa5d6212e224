// questtypes: the shapes in which the server hands out its knowledge of the
// game's quests: the quest list, one quest's detail and where items come
// from. Plain records with their JSON form; no behaviour beyond Empty.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::questtypes {

// Ref refers to a thing of the game: an NPC, a monster, an item, a skill.
struct Ref {
  // The thing's identity key: references with the same key are the same
  // thing, and a text run with that key names this reference.
  std::string game{};
  std::string id{};    // the thing's id in the server's game data
  std::string name{};  // as the game shows it
  std::string pic{};   // picture path in the server's picture store

  bool operator==(const Ref&) const = default;
};
BD_WIRE_RECORD(Ref);

// Entry is one quest of the quest list.
struct Entry {
  // As a rule a decimal number; ordered as integers when both parse, else as text.
  std::string id{};
  std::string name{};
  std::string chain{};  // name of the quest chain, which the game may show instead
  int64_t area = 0;   // id of one of the answer's areas
  std::string areaName{};
  int64_t lvMin = 0;  // 0: no lower bound
  int64_t lvMax = 0;  // 0: no upper bound
  // The game's job numbers; below 600, the number / 100 is the job class.
  std::vector<int64_t> jobs{};
  std::optional<Ref> npc{};  // who gives the quest
  std::string region{};      // where that NPC stands; the list groups by it
  int64_t exp = 0;
  int64_t meso = 0;
  std::string repeat{};  // "daily", "weekly" or empty
  bool event = false;
  bool selfStart = false;  // starts by itself, with no NPC

  bool operator==(const Entry&) const = default;
};
BD_WIRE_RECORD(Entry);

// Area is a region or kind under which the server files quests.
struct Area {
  int64_t id = 0;
  std::string title{};

  bool operator==(const Area&) const = default;
};
BD_WIRE_RECORD(Area);

// Link refers to another quest.
struct Link {
  std::string id{};
  std::string name{};

  bool operator==(const Link&) const = default;
};
BD_WIRE_RECORD(Link);

// Place is where an NPC stands.
struct Place {
  std::string map{};  // map id
  std::string name{};  // map name
  double x = 0;
  double y = 0;

  bool operator==(const Place&) const = default;
};
BD_WIRE_RECORD(Place);

// NPC is a reference with the places where the NPC stands (empty when the
// server does not know); the reference's keys sit at the top level.
struct NPC : Ref {
  std::vector<Place> maps{};

  bool operator==(const NPC&) const = default;
};
BD_WIRE_RECORD(NPC);

// Part is one run of a quest's text; a text is a list of runs.
struct Part {
  std::string text{};
  // "map", "mob", "npc", "item" (links); "icon", "count", "held" (coloured);
  // empty for plain text.
  std::string kind{};
  std::string id{};
  std::string game{};  // the key of the Ref the run names
  std::string pic{};
  std::string color{};  // one-letter colour code of a plain run
  bool bold = false;

  bool operator==(const Part&) const = default;
};
BD_WIRE_RECORD(Part);

// Get is where a needed item comes from.
struct Get {
  std::vector<Ref> droppers{};
  std::vector<Link> quests{};  // quests that reward it
  bool given = false;        // the quest gives it when it starts
  bool unknown = false;
  int64_t more = 0;  // droppers beyond those listed
  std::string velmadex{};  // the item's link into the outside item database

  bool operator==(const Get&) const = default;
};
BD_WIRE_RECORD(Get);

// Need is an item to bring or a monster to defeat.
struct Need : Ref {
  int64_t count = 0;
  int64_t level = 0;  // a monster's level
  std::optional<Get> get{};

  bool operator==(const Need&) const = default;
};
BD_WIRE_RECORD(Need);

// Prize is a reward.
struct Prize : Ref {
  int64_t count = 0;
  bool pick = false;  // one of the prizes so marked is given at random
  int64_t gender = 0;  // kept, not interpreted

  bool operator==(const Prize&) const = default;
};
BD_WIRE_RECORD(Prize);

// Detail is one quest as the detail request returns it: the entry's keys at
// the top level, then its texts, NPCs, needs and rewards.
struct Detail : Entry {
  std::vector<Part> start{};  // before the quest starts
  std::vector<Part> doing{};  // while it is done
  std::vector<Part> done{};   // when it is done
  std::optional<NPC> startNpc{};
  std::optional<NPC> endNpc{};
  std::vector<Need> items{};
  std::vector<Need> mobs{};
  std::vector<Need> startItems{};  // given when it starts
  std::vector<Prize> rewards{};
  int64_t fameGain = 0;
  std::vector<Ref> skills{};  // skills it gives
  int64_t fame = 0;         // fame it needs
  std::vector<Link> before{};  // to complete first
  std::vector<Link> after{};   // it opens
  // Every quest of its chain in the server's order; the entry's "chain" is
  // the chain's name.
  std::vector<Link> chainQuests{};
  std::string from{};   // an event quest's start in game time, as a rule twelve digits
  std::string until{};  // its end

  bool operator==(const Detail&) const = default;
};
BD_WIRE_RECORD(Detail);

// Answer is the server's answer to the quest list request; an answer with no
// quests says that the client's version is current.
struct Answer {
  std::string ver{};
  std::vector<Entry> quests{};
  std::vector<Area> areas{};

  bool operator==(const Answer&) const = default;
};
BD_WIRE_RECORD(Answer);

// SourceMob is a monster that drops an item.
struct SourceMob {
  std::string id{};
  std::string name{};
  int64_t level = 0;
  std::string rate{};  // the drop rate as the server words it
  std::string pic{};

  bool operator==(const SourceMob&) const = default;
};
BD_WIRE_RECORD(SourceMob);

// SourceQuest is a quest that rewards an item.
struct SourceQuest {
  std::string id{};
  std::string name{};
  int64_t lvMin = 0;

  bool operator==(const SourceQuest&) const = default;
};
BD_WIRE_RECORD(SourceQuest);

// ItemSources is where an item comes from.
struct ItemSources {
  std::vector<SourceMob> mobs{};
  int64_t moreMobs = 0;  // droppers beyond those listed
  std::vector<SourceQuest> quests{};
  bool crafted = false;
  std::string velmadex{};  // the item's link into the outside item database

  // Empty tells that nothing is known of the item's sources; the outside
  // database's link alone does not count.
  bool Empty() const { return mobs.empty() && moreMobs == 0 && quests.empty() && !crafted; }

  bool operator==(const ItemSources&) const = default;
};
BD_WIRE_RECORD(ItemSources);

// SourcesAnswer is the item sources of several items, by item id.
struct SourcesAnswer {
  std::map<std::string, ItemSources> items{};

  bool operator==(const SourcesAnswer&) const = default;
};
BD_WIRE_RECORD(SourcesAnswer);

}  // namespace bd::questtypes
