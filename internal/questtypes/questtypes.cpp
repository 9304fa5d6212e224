/*
 * Ties the members of each quest record to their JSON keys, which is the form shared with the
 * server. The field lists are flat: a record derived from another names the inherited members
 * again, so that they sit at the top level of its object. A change to Ref therefore has to be
 * repeated in NPC, Need and Prize, and a change to Entry in Detail. Fields marked OmitEmpty are
 * left out when empty; the unmarked ones are written whatever their value.
 */
#include "questtypes/questtypes.h"

namespace bd::questtypes {

using wire::OmitEmpty;

// The member game travels under the short key "g". An NPC without a picture becomes
// {"g":"npc:9101","id":"9101","name":"Old Tobin"}.
BD_WIRE_FIELDS(Ref,
               BD_FIELD(game, "g"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(name, "name"),
               BD_FIELD(pic, "pic", OmitEmpty));

// Leaving out a level bound of 0 loses nothing, because 0 already means no bound: a quest from
// level 20 up carries "lvMin":20 and no "lvMax".
BD_WIRE_FIELDS(Entry,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(chain, "chain", OmitEmpty),
               BD_FIELD(area, "area", OmitEmpty),
               BD_FIELD(areaName, "areaName", OmitEmpty),
               BD_FIELD(lvMin, "lvMin", OmitEmpty),
               BD_FIELD(lvMax, "lvMax", OmitEmpty),
               BD_FIELD(jobs, "jobs", OmitEmpty),
               BD_FIELD(npc, "npc", OmitEmpty),
               BD_FIELD(region, "region", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(meso, "meso", OmitEmpty),
               BD_FIELD(repeat, "repeat", OmitEmpty),
               BD_FIELD(event, "event", OmitEmpty),
               BD_FIELD(selfStart, "selfStart", OmitEmpty));

BD_WIRE_FIELDS(Area, BD_FIELD(id, "id"), BD_FIELD(title, "title"));

BD_WIRE_FIELDS(Link, BD_FIELD(id, "id"), BD_FIELD(name, "name"));

// The coordinates are written even at 0, which is a position like any other and not a missing
// value.
BD_WIRE_FIELDS(Place, BD_FIELD(map, "map"), BD_FIELD(name, "name"), BD_FIELD(x, "x"), BD_FIELD(y, "y"));

BD_WIRE_FIELDS(NPC,
               BD_FIELD(game, "g"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(name, "name"),
               BD_FIELD(pic, "pic", OmitEmpty),
               BD_FIELD(maps, "maps", OmitEmpty));

// Every key may be left out, which keeps the many plain runs short: "Bring " is just {"t":"Bring
// "}, and a count adds its kind, {"t":"30","k":"count"}.
BD_WIRE_FIELDS(Part,
               BD_FIELD(text, "t", OmitEmpty),
               BD_FIELD(kind, "k", OmitEmpty),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(game, "g", OmitEmpty),
               BD_FIELD(pic, "pic", OmitEmpty),
               BD_FIELD(color, "c", OmitEmpty),
               BD_FIELD(bold, "b", OmitEmpty));

// An item handed out at the start of a quest needs no more than {"given":true}.
BD_WIRE_FIELDS(Get,
               BD_FIELD(droppers, "droppers", OmitEmpty),
               BD_FIELD(quests, "quests", OmitEmpty),
               BD_FIELD(given, "given", OmitEmpty),
               BD_FIELD(unknown, "unknown", OmitEmpty),
               BD_FIELD(more, "more", OmitEmpty),
               BD_FIELD(velmadex, "velmadex", OmitEmpty));

// The count is written even at 0, while the level appears for monsters that have one: 20 moths of
// level 17 give "count":20,"level":17. Without a known origin, "get" is absent.
BD_WIRE_FIELDS(Need,
               BD_FIELD(game, "g"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(name, "name"),
               BD_FIELD(pic, "pic", OmitEmpty),
               BD_FIELD(count, "count"),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(get, "get", OmitEmpty));

// The gender has no OmitEmpty, so 0 is written too. A prize that is not a pick has no "pick" key.
BD_WIRE_FIELDS(Prize,
               BD_FIELD(game, "g"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(name, "name"),
               BD_FIELD(pic, "pic", OmitEmpty),
               BD_FIELD(count, "count"),
               BD_FIELD(pick, "pick", OmitEmpty),
               BD_FIELD(gender, "gender"));

// The first fifteen fields repeat Entry's list; one added there alone would be missing from the
// detail's JSON. "fameGain" is the fame the quest gives and "fame" the fame it needs, so the two
// must not be exchanged.
BD_WIRE_FIELDS(Detail,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(chain, "chain", OmitEmpty),
               BD_FIELD(area, "area", OmitEmpty),
               BD_FIELD(areaName, "areaName", OmitEmpty),
               BD_FIELD(lvMin, "lvMin", OmitEmpty),
               BD_FIELD(lvMax, "lvMax", OmitEmpty),
               BD_FIELD(jobs, "jobs", OmitEmpty),
               BD_FIELD(npc, "npc", OmitEmpty),
               BD_FIELD(region, "region", OmitEmpty),
               BD_FIELD(exp, "exp", OmitEmpty),
               BD_FIELD(meso, "meso", OmitEmpty),
               BD_FIELD(repeat, "repeat", OmitEmpty),
               BD_FIELD(event, "event", OmitEmpty),
               BD_FIELD(selfStart, "selfStart", OmitEmpty),
               BD_FIELD(start, "start", OmitEmpty),
               BD_FIELD(doing, "doing", OmitEmpty),
               BD_FIELD(done, "done", OmitEmpty),
               BD_FIELD(startNpc, "startNpc", OmitEmpty),
               BD_FIELD(endNpc, "endNpc", OmitEmpty),
               BD_FIELD(items, "items", OmitEmpty),
               BD_FIELD(mobs, "mobs", OmitEmpty),
               BD_FIELD(startItems, "startItems", OmitEmpty),
               BD_FIELD(rewards, "rewards", OmitEmpty),
               BD_FIELD(fameGain, "fameGain", OmitEmpty),
               BD_FIELD(skills, "skills", OmitEmpty),
               BD_FIELD(fame, "fame", OmitEmpty),
               BD_FIELD(before, "before", OmitEmpty),
               BD_FIELD(after, "after", OmitEmpty),
               BD_FIELD(chainQuests, "chainQuests", OmitEmpty),
               BD_FIELD(from, "from", OmitEmpty),
               BD_FIELD(until, "until", OmitEmpty));

// The version is written even when there are no quests; an answer with "ver" alone is how the
// server says that the client's list is current.
BD_WIRE_FIELDS(Answer,
               BD_FIELD(ver, "ver"),
               BD_FIELD(quests, "quests", OmitEmpty),
               BD_FIELD(areas, "areas", OmitEmpty));

BD_WIRE_FIELDS(SourceMob,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(level, "level", OmitEmpty),
               BD_FIELD(rate, "rate", OmitEmpty),
               BD_FIELD(pic, "pic", OmitEmpty));

BD_WIRE_FIELDS(SourceQuest, BD_FIELD(id, "id"), BD_FIELD(name, "name"), BD_FIELD(lvMin, "lvMin", OmitEmpty));

// With nothing known of an item, no key remains but possibly "velmadex", which matches Empty()
// ignoring that link. Here "mobs" holds SourceMob records, not the Need records found under the
// same key in a detail.
BD_WIRE_FIELDS(ItemSources,
               BD_FIELD(mobs, "mobs", OmitEmpty),
               BD_FIELD(moreMobs, "moreMobs", OmitEmpty),
               BD_FIELD(quests, "quests", OmitEmpty),
               BD_FIELD(crafted, "crafted", OmitEmpty),
               BD_FIELD(velmadex, "velmadex", OmitEmpty));

// The one key is always present, so an answer about no items still holds an empty "items".
BD_WIRE_FIELDS(SourcesAnswer, BD_FIELD(items, "items"));

}  // namespace bd::questtypes
