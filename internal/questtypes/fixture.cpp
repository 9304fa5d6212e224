/*
 * Builds a fixed quest list and, for an id in it, a detail record, all in memory and afresh on
 * each call. Small helpers make references, entries, text runs, needs and prizes; FxList puts the
 * entries together, and FxFull or FxShort widens one entry into a detail. Both public functions
 * draw on FxList, so a detail agrees with its list entry, apart from the jobs that FxFull adds.
 * What is kept between calls is constant: the NPC references and the area names.
 */
#include "questtypes/fixture.h"

#include <string>
#include <vector>

namespace bd::questtypes {
namespace {

// The key is the kind, a colon and the id, so "9100" gives "npc:9100"; the prefix keeps things of
// different kinds apart even when their ids are equal. The picture stays empty, unlike for
// monsters and items.
Ref FxNPC(std::string id, std::string name) { return Ref{.game = "npc:" + id, .id = id, .name = std::move(name), .pic = ""}; }

Ref FxMob(std::string id, std::string name) {
  return Ref{.game = "mob:" + id, .id = id, .name = std::move(name), .pic = "/images/mob/" + id + ".png"};
}

Ref FxItem(std::string id, std::string name) {
  return Ref{.game = "item:" + id, .id = id, .name = std::move(name), .pic = "/images/item/" + id + ".png"};
}

NPC FxPlaced(const Ref& r, std::vector<Place> maps) {
  NPC n;
  // The cast assigns just the Ref part of the NPC, leaving the places to the next line.
  static_cast<Ref&>(n) = r;
  n.maps = std::move(maps);
  return n;
}

// A local static, built on first use, gives the NPC a lasting address that FxList can pass to
// FxEntry, where null means no NPC.
const Ref& FxMira() {
  static const Ref r = FxNPC("9100", "Mira Lamplighter");
  return r;
}
const Ref& FxTobin() {
  static const Ref r = FxNPC("9101", "Old Tobin");
  return r;
}
const Ref& FxVey() {
  static const Ref r = FxNPC("9102", "Captain Vey");
  return r;
}
const Ref& FxQuill() {
  static const Ref r = FxNPC("9104", "Harbourmaster Quill");
  return r;
}
const Ref& FxOrla() {
  static const Ref r = FxNPC("9103", "Sister Orla");
  return r;
}

// The area indexes kAreas unchecked, so it must be 0 to 4. A level bound of 0 means no bound, and
// the NPC is copied, so the entry does not depend on the pointer afterwards.
Entry FxEntry(std::string id, std::string name, std::string chain, const Ref* npc, int64_t area, int64_t lvMin, int64_t lvMax,
        int64_t exp, int64_t meso) {
  static const char* const kAreas[] = {"", "Victoria Road", "Frostmere", "Sunreach Isles", "Events"};
  Entry e;
  e.id = std::move(id);
  e.name = std::move(name);
  e.chain = std::move(chain);
  e.area = area;
  e.areaName = kAreas[area];
  e.lvMin = lvMin;
  e.lvMax = lvMax;
  if (npc != nullptr) e.npc = *npc;
  // Area 3 gives the region "Sunreach Isles"; area 4 keeps "Events" as its area name but gets no
  // region.
  e.region = area == 4 ? "" : kAreas[area];
  e.exp = exp;
  e.meso = meso;
  return e;
}

std::vector<Entry> FxList() {
  std::vector<Entry> l = {
      FxEntry("3001", "Lamps for Henesys", "Lights of the Harbour", &FxMira(), 1, 12, 30, 900, 300),
      FxEntry("3002", "Harbour Lights", "Lights of the Harbour", &FxVey(), 3, 20, 0, 4200, 1500),
      FxEntry("3003", "The Old Lighthouse", "Lights of the Harbour", &FxVey(), 3, 25, 0, 6000, 2000),
      FxEntry("3010", "Snail Shells for Soup", "", &FxTobin(), 1, 8, 20, 350, 120),
      FxEntry("3011", "Thornhide Hunt", "", &FxTobin(), 1, 40, 0, 12000, 5000),
      FxEntry("3012", "Moth Dust", "", &FxTobin(), 1, 15, 25, 1100, 0),
      FxEntry("3020", "Ember Tails", "", &FxOrla(), 2, 21, 35, 2400, 600),
      FxEntry("3021", "A Warm Fire", "", &FxOrla(), 2, 18, 0, 800, 0),
      FxEntry("3030", "Lantern Festival", "", nullptr, 4, 10, 0, 2000, 0),
      FxEntry("3031", "Wisp Watch", "", &FxVey(), 3, 25, 40, 3300, 900),
      FxEntry("3032", "Nets and Ropes", "", &FxQuill(), 3, 22, 0, 1800, 700),
      FxEntry("3040", "Bark for the Roof", "", &FxOrla(), 2, 28, 0, 5100, 1200),
  };
  // These marks go by position, counted from 0: 3 is "3010", 6 is "3020" and 8 is "3030". A quest
  // inserted above them would move the marks to other quests.
  l[3].repeat = "daily";
  l[6].repeat = "weekly";
  l[8].event = true;
  l[8].selfStart = true;
  return l;
}

Part FxText(std::string t) { return Part{.text = std::move(t)}; }
// The run takes over the reference's key, so the link to the snail shell carries "item:4000019",
// the same key as the need for it.
Part FxLink(const Ref& r, std::string kind) {
  return Part{.text = r.name, .kind = std::move(kind), .id = r.id, .game = r.game, .pic = r.pic};
}
Part FxMapLink(std::string id, std::string name) { return Part{.text = std::move(name), .kind = "map", .id = std::move(id)}; }
Part FxCount(std::string n) { return Part{.text = std::move(n), .kind = "count"}; }

Need FxNeed(const Ref& r, int64_t count, int64_t level = 0) {
  Need n;
  static_cast<Ref&>(n) = r;
  n.count = count;
  n.level = level;
  return n;
}

Prize FxPrize(const Ref& r, int64_t count, bool pick) {
  Prize p;
  static_cast<Ref&>(p) = r;
  p.count = count;
  p.pick = pick;
  return p;
}

Detail FxFull(const Entry& e) {
  Detail d;
  static_cast<Entry&>(d) = e;
  // Set after the entry is copied in, since that copy would replace the jobs with the entry's
  // empty list. By number / 100 these are classes 1, 1 and 4.
  d.jobs = {100, 112, 400};
  d.startNpc = FxPlaced(FxMira(), {{"100000000", "Henesys", 0.4, 0.6}});
  d.endNpc = FxPlaced(FxVey(), {{"230000000", "Coral Bay", 0.5, 0.5}, {"230030000", "Old Lighthouse", 0.3, 0.4}});
  const Ref snail = FxMob("1210100", "Bramble Snail");
  const Ref moth = FxMob("9400011", "Lantern Moth");
  const Ref shell = FxItem("4000019", "Snail Shell");
  d.start = {FxText("The harbour lamps have gone dark. Mira asks you to see "), FxLink(FxVey(), "npc"), FxText(" at "),
             FxMapLink("230000000", "Coral Bay"), FxText(".")};
  d.doing = {FxText("Bring "), FxCount("30"), FxText(" "), FxLink(shell, "item"), FxText(" for the lamp oil and drive off "),
             FxCount("20"), FxText(" "), FxLink(moth, "mob"), FxText(" around the "), FxMapLink("230030000", "Old Lighthouse"),
             FxText(".")};
  d.done = {FxText("The lamps burn bright again.\nThe ships come home safely tonight.")};
  Need shells = FxNeed(shell, 30);
  // Filled in before d.items takes its copy of the need; a later change to shells would not reach
  // the detail.
  shells.get = Get{.droppers = {snail}, .quests = {{"3010", "Snail Shells for Soup"}}};
  Need moths = FxNeed(moth, 20, 17);
  d.items = {shells};
  d.mobs = {moths};
  Need oil = FxNeed(FxItem("2000001", "Orange Potion"), 5);
  oil.get = Get{.given = true};
  d.startItems = {oil};
  d.rewards = {FxPrize(FxItem("2000000", "Red Potion"), 20, false), FxPrize(FxItem("1302007", "Long Sword"), 1, true),
               FxPrize(FxItem("1082002", "Thornhide Gloves"), 1, true), FxPrize(FxItem("1102001", "Red Cape"), 1, true)};
  d.fameGain = 1;
  // Before, after and the chain must agree: "3002" stands between "3001" and "3003" in the chain,
  // as it does in the list.
  d.before = {{"3001", "Lamps for Henesys"}};
  d.after = {{"3003", "The Old Lighthouse"}};
  d.chainQuests = {{"3001", "Lamps for Henesys"}, {"3002", "Harbour Lights"}, {"3003", "The Old Lighthouse"}};
  return d;
}

Detail FxShort(const Entry& e) {
  Detail d;
  static_cast<Entry&>(d) = e;
  // "3030" has no NPC, so its detail has no start NPC either; the others get theirs with no
  // places.
  if (e.npc) d.startNpc = FxPlaced(*e.npc, {});
  d.doing = {FxText("A task of " + e.areaName + ".")};
  return d;
}

}  // namespace

// The area ids and titles must match kAreas, from which the entries take their area names. The
// quests must not be empty, as that would mean the client's version is current.
Answer InventedQuests() {
  return Answer{.ver = "invented-1",
                .quests = FxList(),
                .areas = {{1, "Victoria Road"}, {2, "Frostmere"}, {3, "Sunreach Isles"}, {4, "Events"}}};
}

std::optional<Detail> InventedDetail(std::string_view id) {
  // The loop keeps the temporary list alive until it ends, and the detail returned holds copies,
  // so nothing refers to the list afterwards.
  for (const Entry& e : FxList()) {
    if (e.id != id) continue;
    return id == kInventedFull ? FxFull(e) : FxShort(e);
  }
  return std::nullopt;
}

}  // namespace bd::questtypes
