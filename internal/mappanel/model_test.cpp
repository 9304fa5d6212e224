/*
 * Builds small hand-made maps, runs them through the row builders and compares the lines that come
 * out by name, id, sub text and flags. The sort tests first turn a key and the user's flip into a
 * direction and pass that to the builder, the same two steps PanelView::Lines takes, so a change
 * to either half shows up here. The builders keep no state, so each test needs only its own
 * WorldPanel and the order of the tests does not matter.
 */
#include "mappanel/model.h"

#include <gtest/gtest.h>

#include "mappanel/test_support.h"

namespace bd::mappanel {
namespace {

using test::Drop;
using test::Mon;
using test::Names;
using test::Phase;

// Four monsters with deliberate ties: Amber and Birch share level 10 and "melee", Cobalt and Dusk
// share 20 exp, Birch and Dusk share "magic". Cobalt has no def and Dusk no atk, which covers
// empty text. They are returned neither alphabetically nor by level, so the expected orders of
// ties cannot come from the input order alone.
std::vector<WorldPanelMonster> FourMonsters() {
  auto a = Mon("a", "Amber", 10);
  a.exp = 30;
  a.mesoMax = 5;
  a.spawns = 2;
  a.def = "weapon";
  a.atk = "melee";
  auto b = Mon("b", "Birch", 10);
  b.exp = 10;
  b.mesoMax = 50;
  b.spawns = 9;
  b.def = "magic";
  b.atk = "melee";
  auto c = Mon("c", "Cobalt", 20);
  c.exp = 20;
  c.mesoMax = 1;
  c.spawns = 1;
  c.def = "";
  c.atk = "ranged";
  auto d = Mon("d", "Dusk", 5);
  d.exp = 20;
  d.mesoMax = 20;
  d.spawns = 4;
  d.def = "magic";
  d.atk = "";
  return {b, d, a, c};
}

// Pins down how ties fall. At level 10 the descending list has Birch before Amber and the
// ascending one Amber before Birch, so equal keys follow the alphabet and that tie order turns
// with the direction.
TEST(PanelModel, VisibleMonsterOrders) {
  struct Case {
    std::string key;
    bool flip;
    std::vector<std::string> names;
    std::string_view arrow;
  };
  // Numeric keys start highest first with "↓", text keys start at A with "↑", and empty text sorts
  // before any word. Where a key is listed both ways, the flipped order is the exact mirror of the
  // other.
  const Case cases[] = {
      {"", false, {"Cobalt", "Birch", "Amber", "Dusk"}, "↓"},
      {"level", true, {"Dusk", "Amber", "Birch", "Cobalt"}, "↑"},
      {"exp", false, {"Amber", "Dusk", "Cobalt", "Birch"}, "↓"},
      {"exp", true, {"Birch", "Cobalt", "Dusk", "Amber"}, "↑"},
      {"meso", false, {"Birch", "Dusk", "Amber", "Cobalt"}, "↓"},
      {"spawns", false, {"Birch", "Dusk", "Amber", "Cobalt"}, "↓"},
      {"name", false, {"Amber", "Birch", "Cobalt", "Dusk"}, "↑"},
      {"name", true, {"Dusk", "Cobalt", "Birch", "Amber"}, "↓"},
      {"def", false, {"Cobalt", "Birch", "Dusk", "Amber"}, "↑"},
      {"def", true, {"Amber", "Dusk", "Birch", "Cobalt"}, "↓"},
      {"atk", false, {"Dusk", "Amber", "Birch", "Cobalt"}, "↑"},
      // A key the panel does not know sorts by level, lowest first.
      {"colour", false, {"Dusk", "Amber", "Birch", "Cobalt"}, "↑"},
      {"colour", true, {"Cobalt", "Birch", "Amber", "Dusk"}, "↓"},
  };
  WorldPanel p;
  p.monsters = FourMonsters();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.flip ? " flipped" : ""));
    const bool desc = MonsterDescending(c.key, c.flip);
    // No monster is open and no group is closed, so there is one row per monster and the names
    // compare one to one.
    EXPECT_EQ(Names(MonsterRowsGrouped(c.key, desc, "", false, p)), c.names);
    EXPECT_EQ(MonsterSortArrow(c.key, c.flip), c.arrow);
  }
  // The input list is left as it was.
  EXPECT_EQ(Names(p.monsters), (std::vector<std::string>{"Birch", "Dusk", "Amber", "Cobalt"}));
}

TEST(PanelModel, VisibleItemOrders) {
  // The rate order is kept rarest first on purpose: the lowest rate above 0
  // leads, and the unrated items stay last whichever way the list runs.
  struct Case {
    std::string key;
    bool flip;
    std::vector<std::string> ids;
    std::string_view arrow;
  };
  // The tie of "a" and "b" at 5% turns with the direction, and so does the order of the two
  // unrated items, though that pair stays at the end in both rate cases.
  const Case cases[] = {
      {"", false, {"rare", "mid", "b", "a", "common", "none2", "none1"}, "↑"},
      {"rate", true, {"common", "a", "b", "mid", "rare", "none1", "none2"}, "↓"},
      {"name", false, {"a", "b", "common", "mid", "none1", "none2", "rare"}, "↑"},
      {"name", true, {"rare", "none2", "none1", "mid", "common", "b", "a"}, "↓"},
      // A type outside the five sorts after "cash".
      {"type", false, {"mid", "common", "a", "b", "none1", "none2", "rare"}, "↑"},
      {"type", true, {"rare", "none2", "none1", "b", "a", "common", "mid"}, "↓"},
  };
  // The blanks around " 5% " do not count, so "b" ties with "a". The blank inside "12 %" makes it
  // unreadable, so "none2" counts as unrated just like the empty "none1".
  auto m = Mon("m", "M", 1,
               {Drop("common", "40%", "use"), Drop("a", "5%", "setup"), Drop("b", " 5% ", "cash"),
                Drop("mid", "1.5%", "equip"), Drop("rare", "0.01%", "scroll"), Drop("none1", "", "cash"),
                Drop("none2", "12 %", "pet")});
  WorldPanel p;
  p.monsters = {m};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.flip ? " flipped" : ""));
    const bool desc = ItemDescending(c.key, c.flip);
    std::vector<std::string> ids;
    // An empty show setting gives the flat list of all items, without fold heads, so each row is
    // an item and its id can be compared directly.
    for (const PanelRow& r : ItemRowsFolded("", "", false, c.key, desc, {}, p)) ids.push_back(r.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(ItemSortArrow(c.flip), c.arrow);
  }
}

TEST(PanelModel, RatePct) {
  // The percent sign is optional and outer blanks are ignored, but what remains must be one finite
  // number: "3" reads as 3, while "2%%" and "inf%" give 0, the same as no rate.
  const std::pair<std::string_view, double> cases[] = {
      {"0.5%", 0.5}, {" 7% ", 7}, {"12 %", 0}, {"", 0}, {"rare", 0}, {"3", 3}, {"%", 0}, {"inf%", 0}, {"2%%", 0},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(RatePct(text), want) << '"' << text << '"';
}

TEST(PanelModel, SortLabels) {
  // An empty key gets the label of the monster list's default, "Level".
  const std::pair<std::string_view, std::string> cases[] = {
      {"", "Level"}, {"atk", "Attack type"}, {"def", "DEF type"}, {"exp", "EXP"}, {"rate", "Drop rate"},
      {"level", "Level"}, {"meso", "Meso"}, {"spawns", "Spawns"}, {"type", "Type"}, {"name", "Name"},
  };
  for (const auto& [key, want] : cases) EXPECT_EQ(PanelSortLabel(key), want);
}

TEST(PanelModel, PhaseGroups) {
  struct Case {
    const char* what;
    std::vector<WorldPanelMonster> monsters;
    bool closed;
    std::vector<std::string> names;  // "#" marks a phase head
    std::vector<std::string> subs;
  };
  // Listed with phase 2 first where both are used, so phase 1 leading the result shows that the
  // input order does not decide. Only p1 carries a respawn time, which becomes the "3–5m" on the
  // head.
  auto p2 = Phase("p2", "Golem", "g", 2, 30);
  auto p1 = Phase("p1", "Golem", "g", 1, 40);
  p1.stats.respawnMin = 3;
  p1.stats.respawnMax = 5;
  auto lone = Phase("l1", "Wisp", "w", 1, 25);
  // The joined flag keeps this monster out of the phase group, which leaves "lone" as the only
  // member of "w". One member makes no group, so both stay ordinary lines.
  auto joined = Phase("j", "Wisp", "w", 2, 26);
  joined.stats.joined = true;
  const Case cases[] = {
      {"a single member is an ordinary line", {Mon("a", "Ant", 10), lone, joined}, false,
       {"Wisp - Phase 2", "Wisp - Phase 1", "Ant"}, {"Lv 26", "Lv 25", "Lv 10"}},
      {"two phases stand at the first one's place, phase 1 first, under one head",
       {Mon("a", "Ant", 10), p2, Mon("z", "Zebu", 35), p1}, false,
       {"#Golem", "Golem - Phase 1", "Golem - Phase 2", "Zebu", "Ant"}, {"2 phases · 3–5m", "Lv 40", "Lv 30", "Lv 35", "Lv 10"}},
      {"closed groups show only their head", {Mon("a", "Ant", 10), p2, p1}, true, {"#Golem", "Ant"},
       {"2 phases · 3–5m", "Lv 10"}},
      {"no respawn time: the phases text alone", {Phase("q1", "Golem", "g", 1, 40), Phase("q2", "Golem", "g", 2, 30)}, false,
       {"#Golem", "Golem - Phase 1", "Golem - Phase 2"}, {"2 phases", "Lv 40", "Lv 30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldPanel p;
    p.monsters = c.monsters;
    // Highest level first gives Golem 40, Zebu 35, Golem 30, Ant 10. Grouping then lifts the level
    // 30 phase over Zebu to join the level 40 one.
    const PanelRows rows = MonsterRowsGrouped("", MonsterDescending("", false), "", c.closed, p);
    std::vector<std::string> names, subs;
    for (const PanelRow& r : rows) {
      names.push_back((r.phaseHead ? "#" : "") + r.name);
      subs.push_back(r.sub);
      // A head takes the group's key as its id and leaves "grouped" empty; its members name that
      // key in "grouped". Its record has phase 0, so it does not pass for one of the phases.
      if (r.phaseHead) {
        EXPECT_EQ(r.folded, c.closed);
        EXPECT_EQ(r.id, "g");
        EXPECT_EQ(r.grouped, "");
        EXPECT_EQ(r.mon.phase, 0);
      } else {
        // The Wisp lines have a group in their record but no head above them, so "grouped" must
        // stay empty for them.
        EXPECT_EQ(r.grouped, r.mon.group == "g" ? "g" : "");
      }
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(subs, c.subs);
  }
}

TEST(PanelModel, OpenMonsterDetail) {
  // Level 0 and no other numbers, so the summary line is present but has no text.
  auto m = Mon("a", "Ant", 0);
  m.stats.resists = "magic";
  m.stats.magicAttack = true;
  WorldPanel p;
  p.monsters = {m, Mon("b", "Bee", 3)};
  const PanelRows rows = MonsterRowsGrouped("", true, "a", false, p);
  // Bee, Ant, then Ant's hints, its (empty) summary and its search line.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_TRUE(rows[1].open);
  EXPECT_EQ(rows[2].label, "High magic DEF – use weapons");
  EXPECT_EQ(rows[2].pic, 1);
  EXPECT_EQ(rows[3].label, "Attacks with magic");
  EXPECT_EQ(rows[3].pic, 14);
  EXPECT_TRUE(rows[4].summary);
  EXPECT_EQ(rows[4].label, "");
  EXPECT_EQ(rows[5].search, "monster");
  // Detail lines carry the id of the monster they belong to. PanelView relies on this when a click
  // on the search line passes the row's id on.
  for (size_t i = 2; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].detail);
    EXPECT_EQ(rows[i].id, "a");
  }
}

TEST(PanelModel, ItemLists) {
  // Item "x" drops from both Ant and Bee with different rates and seen flags, to show which one a
  // merged row keeps.
  auto a = Mon("a", "Ant", 10, {Drop("x", "1%", "etc", true), Drop("y", "3%")});
  auto b = Mon("b", "Bee", 20, {Drop("x", "2%", "etc", false)});
  auto g2 = Phase("g2", "Golem", "g", 2, 30);
  g2.drops = {Drop("z", "4%")};
  auto g1 = Phase("g1", "Golem", "g", 1, 40);
  g1.drops = {Drop("w", "5%")};
  WorldPanel p;
  p.monsters = {a, b, g2, g1, Mon("n", "Newt", 1)};

  const PanelRows all = ItemRowsFolded("", "", true, "", true, {}, p);
  // The rows are x, y, z and w: "x" appears once for its two droppers, and "z" is included
  // although its dropper is not the lead of its phase group.
  ASSERT_EQ(all.size(), 4u);
  auto x = std::ranges::find(all, "x", &PanelRow::id);
  ASSERT_NE(x, all.end());
  // Rate and seen flag come from the same drop, Bee's. Ant's flag is not mixed in.
  EXPECT_EQ(x->sub, "2%");
  EXPECT_FALSE(x->seen);

  const PanelRows grouped = ItemRowsFolded("group", "", true, "", true, {{"b", true}}, p);
  std::vector<std::string> lines;
  for (const PanelRow& r : grouped) lines.push_back((r.head ? "#" : "") + r.id + (r.head ? "/" + r.sub : ""));
  // Heads follow the monsters' level, 40, 20, 10, and show their number of drops. Folded Bee keeps
  // its head and count but hides "x". The group lists only its lead's drops, so "z" is absent, and
  // Newt has no head because it drops nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"#g1/1", "w", "#b/1", "#a/2", "x", "y"}));

  const auto shows = PanelShowChoices(p);
  // Newt has no drops and g2 is not a lead, so neither is offered.
  EXPECT_EQ(shows, (std::vector<std::string>{"", "group", "a", "b", "g1"}));
  EXPECT_EQ(PanelShowLabel("g1", p), "Golem");
  EXPECT_EQ(PanelShowLabel("nobody", p), "All items");
  // A phase member that is not the lead shows the lead's drops; an id not
  // on the map shows all items.
  EXPECT_EQ(PanelShowOf("g2", p), "g1");
  // The row builder resolves a member id to its lead by itself; the caller need not run
  // PanelShowOf first.
  EXPECT_EQ(Names(ItemRowsFolded("g2", "", true, "", true, {}, p)), (std::vector<std::string>{"Item w"}));
  EXPECT_EQ(PanelShowOf("nobody", p), "");
}

TEST(PanelModel, EmptyPanel) {
  WorldPanel p;
  EXPECT_TRUE(MonsterRowsGrouped("", true, "", false, p).empty());
  EXPECT_TRUE(ItemRowsFolded("", "", true, "", true, {}, p).empty());
  // The two fixed choices remain even without monsters, so the show button's menu is never empty.
  EXPECT_EQ(PanelShowChoices(p), (std::vector<std::string>{"", "group"}));
}

TEST(PanelModel, CardMonster) {
  WorldPanelMonster m = Mon("a", "Ant", 7);
  m.exp = 9;
  m.spawns = 2;
  // With the record emptied, the name, level, exp and spawns checked below can only come from the
  // monster's own panel fields.
  m.stats = {};
  const std::map<std::string, protocol::CombatLine> lines{{"a", {.hit = 0.5}}};
  const std::vector<protocol::VistrelMonster> here{{.id = "a", .name = "Ant", .combat = protocol::CombatLine{.hit = 0.9}}};
  struct Case {
    const char* what;
    std::string combatMap;
    std::vector<protocol::VistrelMonster> here;
    std::optional<double> hit;
  };
  // The stored figures count only when their map is the panel's, "m1". For "m2" the record falls
  // back to the same monster in "here", and with that empty it has no combat line at all.
  const Case cases[] = {
      {"the panel's own figures", "m1", here, 0.5},
      {"another map's figures give way to the player's map", "m2", here, 0.9},
      {"no source", "m2", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = PanelCardMonster(c.combatMap, lines, "m1", m, c.here);
    EXPECT_EQ(r.id, "a");
    EXPECT_EQ(r.name, "Ant");
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(r.exp, 9);
    EXPECT_EQ(r.spawns, 2);
    EXPECT_EQ(r.combat ? std::optional(r.combat->hit) : std::nullopt, c.hit);
  }
}

TEST(PanelModel, CloneSharesNoList) {
  WorldPanel p;
  p.monsters = {Mon("a", "Ant", 1, {Drop("x", "1%")})};
  WorldPanel c = p.Clone();
  // One change goes deep into a nested drop and the next grows the outer list, so a copy sharing
  // either level would fail.
  p.monsters[0].drops[0].rate = "9%";
  p.monsters.push_back(Mon("b", "Bee", 2));
  ASSERT_EQ(c.monsters.size(), 1u);
  EXPECT_EQ(c.monsters[0].drops[0].rate, "1%");
}

}  // namespace
}  // namespace bd::mappanel
