/*
 * Checks the quest window's pure model functions against small hand-made quests, from matching and
 * sorting through texts, layout and hit testing to picture retries and pinned quests. Q and
 * WithNPC build the quests, and IDs cuts a result down to its ids so that an order can be compared
 * at a glance. The tests share no state. Inside a test, a filter or the record of picture asks may
 * carry over from one call to the next, so the steps for chips and pictures depend on their order.
 * Expected texts are the English ones and positions are exact logical pixels, so a changed wording
 * or spacing has to be changed here too.
 */
#include "quests/model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bd::quests {
namespace {

using questtypes::Entry;
using questtypes::Ref;

// Sets only the id, the name and the level range; a test that needs EXP, meso, an area or a chain
// sets it on the result. A level of 0 means that no bound is stored.
Entry Q(std::string id, std::string name, int64_t lvMin = 0, int64_t lvMax = 0) {
  Entry q;
  q.id = std::move(id);
  q.name = std::move(name);
  q.lvMin = lvMin;
  q.lvMax = lvMax;
  return q;
}

// Takes the quest by value and returns the changed copy, so calls can be nested around Q. The game
// key is what a group's row key is built from: "b" gives "npc:b". A quest that never passes
// through here has no NPC and falls into the "npc:self" group.
Entry WithNPC(Entry q, std::string game, std::string name, std::string region = "") {
  q.npc = Ref{.game = std::move(game), .id = "", .name = std::move(name), .pic = ""};
  q.region = std::move(region);
  return q;
}

std::vector<std::string> IDs(const std::vector<Entry>& qs) {
  std::vector<std::string> out;
  for (const Entry& q : qs) out.push_back(q.id);
  return out;
}

// Each rule is tried at its edge: the last value that passes and the first that fails, plus
// indexes outside the tables, which are clamped and not rejected.
TEST(QuestsModel, MatchLevelsBandsAndFloors) {
  Entry zero = Q("1", "Zero", 0, 0);
  Entry ten = Q("2", "Ten", 10, 12);
  Entry high = Q("3", "High", 71, 0);
  Entry rich = Q("4", "Rich", 30, 40);
  // The rewards sit on the edges of kQuestFloors: 10000 equals floor 3 and passes, so a floor is
  // inclusive, while 99 is one short of meso floor 1, which is 100.
  rich.exp = 10000;
  rich.meso = 99;
  rich.area = 7;
  struct Case {
    const char* what;
    QuestFilter f;
    // Points at one of the local quests above, which outlive the table.
    const Entry* q;
    bool want;
  };
  // A band looks at the lowest level alone: the quest for 10 to 12 is in band 1 (1 to 10) but not
  // in band 2 (11 to 20), although its range reaches into it. Index 99 becomes 6, the open band
  // from 71, and -4 becomes 0, which lets everything through.
  const Case cases[] = {
      // LvMin 0 reads as level 1; LvMax 0 has no upper bound.
      {"lvmin 0 for level 1", QuestFilter{.mine = true, .playerL = 1}, &zero, true},
      {"lvmax 0 for level 500", QuestFilter{.mine = true, .playerL = 500}, &zero, true},
      {"mine above the range", QuestFilter{.mine = true, .playerL = 13}, &ten, false},
      {"mine without a level lets through", QuestFilter{.mine = true, .playerL = 0}, &ten, true},
      {"first band keeps lvmin 0", QuestFilter{.band = 1}, &zero, true},
      {"first band keeps 10", QuestFilter{.band = 1}, &ten, true},
      {"second band drops 10", QuestFilter{.band = 2}, &ten, false},
      {"last band keeps 71", QuestFilter{.band = 6}, &high, true},
      {"last band drops 30", QuestFilter{.band = 6}, &rich, false},
      {"band clamped above", QuestFilter{.band = 99}, &high, true},
      {"band clamped below is any", QuestFilter{.band = -4}, &zero, true},
      {"area", QuestFilter{.area = 7}, &rich, true},
      {"other area", QuestFilter{.area = 8}, &rich, false},
      {"exp floor met", QuestFilter{.expAt = 3}, &rich, true},
      {"exp floor missed", QuestFilter{.expAt = 4}, &rich, false},
      {"exp floor clamped", QuestFilter{.expAt = 40}, &rich, false},
      {"meso floor", QuestFilter{.mesoAt = 1}, &rich, false},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestsMatch(*c.q, c.f), c.want) << c.what;
}

// Every word must be found, but each may come from a different place: "ring brena" takes one from
// the name and one from the NPC, "tales old" one from the chain and one from the NPC. "ring mayor"
// fails because "mayor" is nowhere. A text of blanks yields no words and so restricts nothing.
TEST(QuestsModel, WordsSearchNameChainAndNPC) {
  Entry q = WithNPC(Q("1", "Lost Ring"), "npc:7", "Old Brena");
  q.chain = "Harbour Tales";
  struct Case {
    const char* text;
    bool want;
  };
  const Case cases[] = {{"ring", true}, {"RING lost", true}, {"harbour", true}, {"brena", true},
                        {"ring brena", true}, {"ring mayor", false}, {"   ", true}, {"tales old", true}};
  for (const Case& c : cases) EXPECT_EQ(QuestsMatch(q, QuestFilter{.text = c.text}), c.want) << c.text;
}

TEST(QuestsModel, GivenIDsIgnoreChipsAndOrderButNotWords) {
  // The levels 40, 5 and 20 make the expected order 2, 3, 1 differ from both name orders, so a
  // result by name, forward or reversed, would be noticed.
  std::vector<Entry> list = {Q("1", "Alpha", 40), Q("2", "Beta", 5), Q("3", "Gamma", 20), Q("4", "Delta", 1)};
  // The chips are set so that they would hide quests if they counted: band 6 starts at 71, above
  // all four levels, and a character of level 10 could not start quests 1 and 3.
  QuestFilter f{.text = "", .order = "name", .rev = true, .group = 1, .mine = true, .band = 6, .area = 3,
                .expAt = 4, .playerL = 10, .ids = std::vector<std::string>{"1", "2", "3"}};
  // Level order, no groups, every chip ignored.
  EXPECT_EQ(IDs(QuestsSorted(list, f)), (std::vector<std::string>{"2", "3", "1"}));
  std::vector<QuestRow> rows = QuestRows(list, {}, f);
  // Three rows for three quests: grouping by NPC is set in the filter, yet no head is added.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0].head);
  f.text = "ta";  // Beta, Delta (not given)
  EXPECT_EQ(IDs(QuestsSorted(list, f)), (std::vector<std::string>{"2"}));
  // An empty list of ids shows nothing; no list lifts the restriction.
  f.text.clear();
  f.ids = std::vector<std::string>{};
  EXPECT_TRUE(QuestsSorted(list, f).empty());
}

TEST(QuestsModel, OrdersAndTheirTieBreak) {
  // The first two quests share a name, so only the id separates them. "9" and "10" are chosen
  // because a plain text comparison would put "10" first, while shorter-first gives the numeric
  // order.
  Entry a = Q("10", "Same", 0);
  Entry b = Q("9", "Same", 1);
  Entry c = Q("2", "Apple", 1);
  a.exp = 5;
  b.exp = 5;
  c.exp = 50;
  a.meso = 1;
  c.meso = 2;
  const std::vector<Entry> list = {a, b, c};
  struct Case {
    std::string order;
    bool rev;
    std::vector<std::string> want;
  };
  // EXP and meso run from the highest down when not reversed: 50 comes before the two quests with
  // 5, and meso gives 2, 1, 0. Reversing swaps only the compared value, so 9 still stands before
  // 10 among equals.
  const Case cases[] = {
      // Names bytewise, then the shorter id first.
      {"name", false, {"2", "9", "10"}},
      {"name", true, {"9", "10", "2"}},
      {"bogus", false, {"2", "9", "10"}},
      // Level as stored: 0 before 1; the tie-break is never turned round.
      {"level", false, {"10", "2", "9"}},
      {"level", true, {"2", "9", "10"}},
      {"exp", false, {"2", "9", "10"}},
      {"exp", true, {"9", "10", "2"}},
      {"meso", false, {"2", "10", "9"}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(IDs(QuestsSorted(list, QuestFilter{.order = k.order, .rev = k.rev})), k.want)
        << k.order << (k.rev ? " reversed" : "");
  }
}

// Quests whose own name holds the words come first, then the divider, then those found by chain or
// NPC, each with its reason. Both parts keep the filter's order. The divider needs a quest on
// either side of it, which the last two searches check.
TEST(QuestsModel, RowsWithReasonsAfterTheDivider) {
  Entry ring = WithNPC(Q("1", "Ring of Dawn"), "npc:1", "Mayor Tess");
  Entry chained = WithNPC(Q("2", "Second Step"), "npc:2", "Gardener");
  chained.chain = "Dawn Road";
  Entry byNPC = WithNPC(Q("3", "Fish"), "npc:3", "Dawnkeeper");
  Entry selfOnly = Q("4", "Lonely Road");
  selfOnly.chain = "Dusk";
  const std::vector<Entry> list = {ring, chained, byNPC, selfOnly};
  std::vector<QuestRow> rows = QuestRows(list, {}, QuestFilter{.text = "dawn"});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].quest.id, "1");
  EXPECT_EQ(rows[0].why, "");
  EXPECT_TRUE(rows[1].divider);
  EXPECT_EQ(rows[2].quest.id, "3");  // "Fish" sorts before "Second Step"
  EXPECT_EQ(rows[2].why, "Given by Dawnkeeper");
  EXPECT_EQ(rows[3].quest.id, "2");
  EXPECT_EQ(rows[3].why, "Chain: Dawn Road");
  // Only plain matches: no divider.
  rows = QuestRows(list, {}, QuestFilter{.text = "ring"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].divider);
  // Nothing matches by name: no divider either.
  rows = QuestRows(list, {}, QuestFilter{.text = "dusk"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].why, "Chain: Dusk");
}

// The words are given in lower case, the form SearchWords produces. The name is checked first: if
// it holds all the words there is no reason to show.
TEST(QuestsModel, WhyReasons) {
  Entry q = WithNPC(Q("1", "Red Herb"), "npc:1", "Ana Wren");
  q.chain = "Herbalist";
  struct Case {
    std::vector<std::string> words;
    std::string want;
  };
  // One word missing from the name is enough to need a reason: "red" is in "Red Herb", but "wren"
  // is only in the NPC's name. "herbalist" is longer than the "herb" in the name, so the chain is
  // given.
  const Case cases[] = {
      {{}, ""},
      {{"red", "herb"}, ""},
      {{"herbalist"}, "Chain: Herbalist"},
      {{"red", "wren"}, "Given by Ana Wren"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestWhy(c.words, q), c.want);
  Entry bare = Q("2", "Red");
  // QuestWhy does not check whether the quest matched at all. With neither a chain nor an NPC it
  // falls back to the chain wording with nothing after it.
  EXPECT_EQ(QuestWhy({"blue"}, bare), "Chain: ");
}

TEST(QuestsModel, GroupsShutUntilAWordIsTyped) {
  // Two different NPCs are both called Ada. Groups are formed by game key, so they must stay two
  // groups although their heads sort as equal by name.
  const std::vector<Entry> list = {
      WithNPC(Q("1", "A1"), "b", "Bram", "Hollow"), WithNPC(Q("2", "A2"), "a", "Ada", ""),
      WithNPC(Q("3", "A3"), "b", "Bram", "Hollow"), Q("4", "A4"),
      WithNPC(Q("5", "A5"), "c", "Ada", "Cliffs"),
  };
  QuestFilter f{.group = 1};
  std::vector<QuestRow> rows = QuestRows(list, {}, f);
  // Ada (npc:a), Ada (npc:c) keep their order, then Bram, then the self group last.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].key, "npc:a");
  EXPECT_EQ(rows[1].key, "npc:c");
  EXPECT_EQ(rows[2].key, "npc:b");
  EXPECT_EQ(rows[2].count, 2);
  EXPECT_EQ(rows[3].key, "npc:self");
  for (const QuestRow& r : rows) EXPECT_TRUE(r.head && !r.open) << r.key;
  // Opening one group adds its two quests right below its head, so the four heads become six rows.
  // The key in the map must be the row's full key, prefix included.
  rows = QuestRows(list, {{"npc:b", true}}, f);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_TRUE(rows[2].open);
  EXPECT_EQ(rows[3].quest.id, "1");
  EXPECT_EQ(rows[4].quest.id, "3");
  // All five names contain "a", so no quest is filtered out and none needs a divider. With a word
  // typed the groups show their quests although the map of opened groups is empty.
  f.text = "a";
  rows = QuestRows(list, {}, f);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const QuestRow& r) { return !r.head; }), 5);
  // By region: names bytewise, the empty region last.
  rows = QuestRows(list, {}, QuestFilter{.group = 2});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].key, "region:Cliffs");
  EXPECT_EQ(rows[1].key, "region:Hollow");
  EXPECT_EQ(rows[2].key, "region:");
  // Quest 2 has an NPC but an empty region and quest 4 has neither; both land in the group with
  // the empty region.
  EXPECT_EQ(rows[2].count, 2);
  EXPECT_TRUE(rows[2].byRegion);
}

TEST(QuestsModel, ChipTexts) {
  const std::vector<questtypes::Area> areas = {{3, "Port Hollow"}, {9, "Event"}};
  struct Case {
    int chip;
    QuestFilter f;
    std::string want;
  };
  // Out-of-range and unknown values still give a text: band 77 reads as the last band, and area 4,
  // which is not in the list, reads as no area chosen. The level chip's text follows playerL and
  // not whether the chip is on.
  const Case cases[] = {
      {0, {.group = 0}, "No groups"},
      {0, {.group = 1}, "Group by NPC"},
      {0, {.group = 2}, "Group by region"},
      {1, {.mine = true}, "For my level"},
      {1, {.playerL = 42}, "For Lv 42"},
      {2, {.band = 0}, "Any level"},
      {2, {.band = 1}, "Lv 1\u201310"},
      {2, {.band = 6}, "Lv 71+"},
      {2, {.band = 77}, "Lv 71+"},
      {3, {.area = -1}, "Any region"},
      {3, {.area = 9}, "Event"},
      {3, {.area = 4}, "Any region"},
      {4, {.expAt = 0}, "Any EXP"},
      {4, {.expAt = 3}, "EXP \u2265 10,000"},
      {5, {.mesoAt = 4}, "Meso \u2265 100,000"},
      {5, {.mesoAt = 0}, "Any meso"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestChipText(c.chip, areas, c.f), c.want) << c.chip;
}

// The area chip walks the ids in list order with "any" as one more stop: -1, 3, 9 and back to -1.
// One step back from -1 therefore lands on 9.
TEST(QuestsModel, ChipsStepAndWrap) {
  const std::vector<questtypes::Area> areas = {{3, "A"}, {9, "B"}};
  QuestFilter f;
  StepChip(f, kChipArea, false, areas);
  EXPECT_EQ(f.area, 3);
  StepChip(f, kChipArea, false, areas);
  StepChip(f, kChipArea, false, areas);
  EXPECT_EQ(f.area, -1);
  StepChip(f, kChipArea, true, areas);
  EXPECT_EQ(f.area, 9);
  // The filter still holds area 9 here, but the list is now empty, so the only stop left is -1.
  StepChip(f, kChipArea, false, {});
  EXPECT_EQ(f.area, -1);
  // Group, band and meso all start at 0, so one step back wraps each to its last index: 2, 6 and
  // 4.
  StepChip(f, kChipGroup, true, areas);
  EXPECT_EQ(f.group, 2);
  StepChip(f, kChipBand, true, areas);
  EXPECT_EQ(f.band, 6);
  StepChip(f, kChipMeso, true, areas);
  EXPECT_EQ(f.mesoAt, 4);
  // An on/off chip has two states, so stepping back turns it on just as stepping forward would.
  StepChip(f, kChipMine, true, areas);
  EXPECT_TRUE(f.mine);
}

TEST(QuestsModel, LevelDateAndEventTexts) {
  EXPECT_EQ(QuestLevelText(Q("1", "", 0, 0)), "");
  EXPECT_EQ(QuestLevelText(Q("1", "", 10, 0)), "Lv 10");
  // With only an upper bound stored, the missing lower one is written as 1, the same reading of 0
  // that QuestsMatch uses.
  EXPECT_EQ(QuestLevelText(Q("1", "", 0, 30)), "Lv 1\u201330");
  EXPECT_EQ(QuestLevelText(Q("1", "", 12, 30)), "Lv 12\u201330");
  struct Case {
    std::string in, want;
  };
  // Only exactly twelve digits are rewritten. The others fail by one character each way, with
  // eleven and thirteen characters, or by a letter in the last place, and come back untouched.
  const Case dates[] = {
      {"202612241830", "2026-12-24 18:30"}, {"20261224183", "20261224183"}, {"2026-12-24 18", "2026-12-24 18"},
      {"20261224183a", "20261224183a"},     {"", ""},
  };
  for (const Case& c : dates) EXPECT_EQ(QuestDate(c.in), c.want) << c.in;
  EXPECT_EQ(QuestEventText("202601010000", "202601312359"),
            "An event quest, from 2026-01-01 00:00 until 2026-01-31 23:59 (game time).");
  // "soon" is not a date, so it goes into the sentence as it is; a missing end simply drops its
  // half of the sentence.
  EXPECT_EQ(QuestEventText("soon", ""), "An event quest, from soon (game time).");
  EXPECT_EQ(QuestEventText("", "202601312359"), "An event quest, until 2026-01-31 23:59 (game time).");
  EXPECT_EQ(QuestEventText("", ""), "");
}

TEST(QuestsModel, WidthsAndBothLayouts) {
  struct Case {
    int w, listW, pinsW;
    bool pins;
    int wantList, wantPins;
  };
  // Columns of 240 and 180 are kept even in a window 300 wide, where they cannot both fit, and
  // they also replace stored widths of 100. In 640 pixels the default 300 shrinks to 262 when the
  // pins are folded, which leaves 320 for the detail pane; the unused pins width stays at its
  // default.
  const Case cases[] = {
      {640, 0, 0, true, 240, 180},  {1000, 0, 0, true, 300, 236}, {640, 0, 0, false, 262, 236},
      {2000, 900, 900, true, 600, 460}, {300, 0, 0, true, 240, 180}, {1000, 100, 100, true, 240, 180},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuestsWidths(c.w, c.listW, c.pinsW, c.pins), std::make_pair(c.wantList, c.wantPins))
        << c.w << " " << c.listW << " " << c.pinsW << " " << c.pins;
  }
  auto chip = [](int) { return 60; };
  QuestsWinLayout small = LayoutQuestsWinWidths(640, 420, chip, true, 0, 0);
  EXPECT_EQ(small.listW, 240);
  EXPECT_EQ(small.pinsW, 180);
  // The list starts at 8 and is 240 wide, and 12 more pixels give x 260. On the right, 180 for the
  // pins with 8 on either side take 196, so 640 - 260 - 196 leaves 184.
  EXPECT_EQ(small.detail, (Rect{260, 50, 184, 336}));
  EXPECT_EQ(small.pins, (Rect{452, 50, 180, 336}));
  QuestsWinLayout big = LayoutQuestsWinWidths(1000, 660, chip, true, 0, 0);
  EXPECT_EQ(big.listW, 300);
  EXPECT_EQ(big.pinsW, 236);
  EXPECT_EQ(big.detail.w, 428);
  // The list, detail and pinned columns end 4 pixels above the foot.
  for (const QuestsWinLayout* l : {&small, &big}) {
    EXPECT_EQ(l->list.y + l->list.h, l->foot.y - 4);
    EXPECT_EQ(l->detail.y + l->detail.h, l->foot.y - 4);
    EXPECT_EQ(l->pins.y + l->pins.h, l->foot.y - 4);
  }
  // Folding empties the pins rectangle and leaves a strip 24 wide, from 968 to 992, to pull the
  // column out again. The detail pane grows up to 962, which is 6 pixels short of the strip.
  QuestsWinLayout folded = LayoutQuestsWinWidths(1000, 660, chip, false, 0, 0);
  EXPECT_EQ(folded.pins, Rect{});
  EXPECT_EQ(folded.pinsPull, (Rect{968, 50, 24, 576}));
  EXPECT_EQ(folded.detail.x + folded.detail.w, 1000 - 38);
}

TEST(QuestsModel, ChipsWrapAndAreCutToTheList) {
  // Six short chips on one row of a wide list.
  QuestsWinLayout l = LayoutQuestsWinWidths(1400, 700, [](int) { return 40; }, true, 600, 0);
  // A chip is its text plus 20, with 4 between chips: six of 60 and five gaps make 380, which fits
  // in the list's 600. The order buttons follow 32 below the last chip row.
  for (const Rect& c : l.chips) EXPECT_EQ(c.y, 86);
  EXPECT_EQ(l.orders[0].y, 86 + 32);
  // Long chips wrap onto rows 30 apart; one wider than the list is cut.
  l = LayoutQuestsWinWidths(1000, 660, [](int i) { return i == 3 ? 500 : 100; }, true, 0, 0);
  EXPECT_EQ(l.chips[0], (Rect{8, 86, 120, 26}));
  EXPECT_EQ(l.chips[1], (Rect{132, 86, 120, 26}));
  // The second chip ends at 252, so a third would run from 256 to 376, past the list's right edge
  // at 308, and moves to the next row instead. The chip with a text of 500 would be 520 wide and
  // is cut to the list's 300.
  EXPECT_EQ(l.chips[2], (Rect{8, 116, 120, 26}));
  EXPECT_EQ(l.chips[3], (Rect{8, 146, 300, 26}));
  EXPECT_EQ(l.chips[4], (Rect{8, 176, 120, 26}));
  // Everything below the chips moves with the number of rows: the order buttons sit 32 under the
  // last row and the count line another 32 under those.
  EXPECT_EQ(l.count.y, 176 + 64);
  EXPECT_EQ(l.orders[3].x + l.orders[3].w, 8 + 300);
}

TEST(QuestsModel, HitTestOrder) {
  const QuestsWinLayout l = LayoutQuestsWinWidths(1000, 660, [](int) { return 60; }, true, 0, 0);
  struct Case {
    int x, y;
    QuestsHit want;
  };
  // Points are mostly taken from the layout's own rectangles, so moving a control does not break
  // the test. A rectangle's top left corner counts as inside. The opacity area runs on to the last
  // pixel of its label, and the last point lies in the foot between the controls, where nothing is
  // hit.
  const Case cases[] = {
      {l.close.x + 1, l.close.y + 1, {kQuestsAreaClose, -1}},
      {5, 5, {kQuestsAreaDrag, -1}},  // the title is not tested
      {l.grip.x + 2, l.grip.y + 2, {kQuestsAreaGrip, -1}},
      {l.field.x, l.field.y, {kQuestsAreaSearch, -1}},
      {l.orders[2].x, l.orders[2].y, {kQuestsAreaOrder, 2}},
      {l.chips[5].x + 1, l.chips[5].y + 1, {kQuestsAreaChip, 5}},
      {l.alphaLabel.x + l.alphaLabel.w - 1, l.alphaIcon.y, {kQuestsAreaOpacity, -1}},
      {l.pinsPull.x, l.pinsPull.y, {kQuestsAreaPinsPull, -1}},
      {l.pinsOrder.x, l.pinsOrder.y, {kQuestsAreaPinsOrder, -1}},
      {l.pinsDir.x, l.pinsDir.y, {kQuestsAreaPinsDir, -1}},
      {l.splitList.x, 300, {kQuestsAreaSplitList, -1}},
      {l.splitPins.x, 300, {kQuestsAreaSplitPins, -1}},
      {l.pins.x + 10, 400, {kQuestsAreaPins, -1}},
      {l.list.x + 10, l.list.y + 10, {kQuestsAreaList, -1}},
      {l.detail.x + 10, 400, {kQuestsAreaDetail, -1}},
      {500, 640, {kQuestsAreaNone, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestsHitAt(c.x, c.y, l), c.want) << c.x << "," << c.y;
}

TEST(QuestsModel, TipsFollowTheColumnsShown) {
  const auto chip = [](int) { return 60; };
  std::vector<ui::Hint> shown = QuestsTips(LayoutQuestsWinWidths(1000, 660, chip, true, 0, 0));
  std::vector<ui::Hint> folded = QuestsTips(LayoutQuestsWinWidths(1000, 660, chip, false, 0, 0));
  auto has = [](const std::vector<ui::Hint>& hs, std::string_view t) {
    return std::any_of(hs.begin(), hs.end(), [&](const ui::Hint& h) { return h.text == t; });
  };
  EXPECT_TRUE(has(shown, "Fold the quests you are doing away."));
  EXPECT_FALSE(has(shown, "The quests you are doing: pin a quest to list it here."));
  EXPECT_TRUE(has(folded, "The quests you are doing: pin a quest to list it here."));
  EXPECT_FALSE(has(folded, "Drag to make the quests you are doing wider or narrower."));
  // The totals are exact, so adding or removing a hover text means changing these two numbers.
  // Folding the pins takes away four, as their controls are not there.
  EXPECT_EQ(shown.size(), 22u);
  EXPECT_EQ(folded.size(), 18u);
  // A rectangle absent from the layout is all zero, so a hint on an empty one would belong to a
  // control that is not shown.
  for (const ui::Hint& h : shown) EXPECT_TRUE(h.rect.w > 0 && h.rect.h > 0) << h.text;
}

TEST(QuestsModel, WordsOfAQuestText) {
  using questtypes::Part;
  const std::vector<Part> parts = {
      {.text = "Bring  five"},
      {.text = " Red Herbs", .kind = "item"},
      {.text = "to me.\n\n\nThen", .kind = ""},
      {.text = "go\n"},
      {.text = "home"},
  };
  // The blank that starts the second run sets the space after "five", a word of the run before.
  // "Herbs" and "Then" get none, because the next run starts directly with a letter. Three line
  // breaks count as one, and the break that ends "go" passes over to "home" in the next run.
  const std::vector<QuestWord> want = {
      {"Bring", 0, true, false}, {"five", 0, true, false}, {"Red", 1, true, false}, {"Herbs", 1, false, false},
      {"to", 2, true, false},    {"me.", 2, false, false}, {"Then", 2, false, true}, {"go", 3, false, false},
      {"home", 4, false, true},
  };
  EXPECT_EQ(QuestWords(parts), want);
  EXPECT_TRUE(QuestWords({}).empty());
}

TEST(QuestsModel, ShareCardAndItsVeil) {
  // The card keeps 12 from both sides of the pane, so 428 becomes 404, and its field keeps 12 from
  // the card. Send ends 12 before the card's right edge, at 724, and Cancel stands 8 to its left.
  EXPECT_EQ(QuestShareCard(320, 50, 428, 500),
            (ShareCard{{332, 120, 404, 132}, {344, 164, 380, 34}, {640, 212, 84, 30}, {548, 212, 84, 30}}));
  // A narrow pane: the card keeps 260 and stays 12 from the window's edge.
  EXPECT_EQ(QuestShareCard(0, 50, 100, 500).card, (Rect{12, 120, 260, 132}));
  const QuestsWinLayout l = LayoutQuestsWinWidths(1000, 660, [](int) { return 60; }, true, 0, 0);
  EXPECT_TRUE(QuestShareCovers(l.share.x + 1, l.share.y + 1, l));
  // The cover begins 8 pixels above the share bar: that row is in and the one above it is out. It
  // does not reach down to the pane's last row either.
  EXPECT_TRUE(QuestShareCovers(l.detail.x + 1, l.share.y - 8, l));
  EXPECT_FALSE(QuestShareCovers(l.detail.x + 1, l.share.y - 9, l));
  EXPECT_FALSE(QuestShareCovers(l.detail.x, l.share.y + 200, l));
  EXPECT_FALSE(QuestShareCovers(l.detail.x + 5, l.detail.y + l.detail.h - 1, l));
}

TEST(QuestsModel, FitSize) {
  EXPECT_EQ(QuestFitSize(100, 50, 40), std::make_pair(40, 20));
  EXPECT_EQ(QuestFitSize(50, 100, 40), std::make_pair(20, 40));
  // The exact height would be 0.04; it is raised to 1 so that a very flat picture does not vanish.
  // A picture with no width has no proportions to keep and gets the whole square.
  EXPECT_EQ(QuestFitSize(1000, 1, 40), std::make_pair(40, 1));
  EXPECT_EQ(QuestFitSize(0, 10, 40), std::make_pair(40, 40));
}

TEST(QuestsModel, PicturesAskedAtOnceThenEveryThirtySecondsFiveTimes) {
  // The time is passed in as an argument, so the test moves through two minutes of retries without
  // waiting.
  FakeClock clock;
  const MonoTime t0 = clock.Mono();
  PicTries tries;
  // A path listed twice is asked once: the first mention records the ask, and the second then
  // finds it too recent.
  PicsDue d = QuestPicDue(tries, {"a.png", "a.png", "b.png"}, t0);
  EXPECT_EQ(d.due, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(d.wait, std::chrono::seconds(30));
  d = QuestPicDue(tries, {"a.png"}, t0 + std::chrono::seconds(29));
  EXPECT_TRUE(d.due.empty());
  EXPECT_EQ(d.wait, std::chrono::seconds(1));
  d = QuestPicDue(tries, {"a.png"}, t0 + std::chrono::milliseconds(29900));
  EXPECT_EQ(d.wait, std::chrono::seconds(1));  // never below a second
  MonoTime t = t0;
  // The two early calls above asked for nothing and must not count as tries, so this loop makes
  // asks 2 to 5, at 30, 60, 90 and 120 seconds. Exactly 30 seconds is enough.
  for (int ask = 2; ask <= 5; ++ask) {
    t += std::chrono::seconds(30);
    d = QuestPicDue(tries, {"a.png"}, t);
    EXPECT_EQ(d.due, (std::vector<std::string>{"a.png"})) << ask;
  }
  EXPECT_EQ(tries["a.png"].n, 5);
  // "b.png" still has tries left, but it is not among the needed paths, so it does not call for a
  // wait.
  EXPECT_EQ(d.wait, std::chrono::milliseconds(0));
  d = QuestPicDue(tries, {"a.png"}, t + std::chrono::hours(1));
  EXPECT_TRUE(d.due.empty());  // never a sixth time
  EXPECT_EQ(d.wait, std::chrono::milliseconds(0));
  EXPECT_EQ(QuestPicDue(tries, {}, t).wait, std::chrono::milliseconds(0));
}

TEST(QuestsModel, PinsSortedAndMoved) {
  std::vector<Entry> list = {Q("1", "Zeta"), Q("2", "Alpha"), Q("3", "Mid")};
  list[0].exp = 10;
  list[2].exp = 99;
  // Quest 9 is pinned but not in the list, so it sorts by the name kept in its pin. Quest 1 has no
  // kept name and goes last as "Zeta", its name in the list. The listed quests store no levels, so
  // the level order 2, 9, 1 can come only from the pins' own 30, 0 and 2.
  const std::vector<protocol::QuestPin> pins = {
      {.id = "1", .pinnedAt = 0, .name = "", .lvMin = 30, .lvMax = 0},
      {.id = "2", .pinnedAt = 0, .name = "Beta (kept name)", .lvMin = 0, .lvMax = 0},
      {.id = "9", .pinnedAt = 0, .name = "Gone", .lvMin = 2, .lvMax = 0},
  };
  auto ids = [](const std::vector<protocol::QuestPin>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.id);
    return out;
  };
  EXPECT_EQ(ids(QuestPinsSorted(pins, "", false, list)), (std::vector<std::string>{"1", "2", "9"}));
  EXPECT_EQ(ids(QuestPinsSorted(pins, "name", false, list)), (std::vector<std::string>{"2", "9", "1"}));
  EXPECT_EQ(ids(QuestPinsSorted(pins, "level", false, list)), (std::vector<std::string>{"2", "9", "1"}));
  // EXP comes from the list and runs from the highest down, as in the list itself. Quest 9 has no
  // entry to read it from and stands with quest 2 behind quest 1; reversed, those two keep their
  // order. Quest 3's 99 plays no part, as it is not pinned.
  EXPECT_EQ(ids(QuestPinsSorted(pins, "exp", false, list)), (std::vector<std::string>{"1", "2", "9"}));
  EXPECT_EQ(ids(QuestPinsSorted(pins, "exp", true, list)), (std::vector<std::string>{"2", "9", "1"}));
  EXPECT_EQ(QuestPinOrderText("meso"), "Meso");
  EXPECT_EQ(QuestPinOrderText("nonsense"), "Your order");

  const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
  struct Case {
    int from, to;
    std::vector<std::string> want;
    bool moved;
  };
  // The target is the place in the finished list: moving "b" from 1 to 3 takes it out first and
  // then puts it in at 3, behind "d". An index outside the list is refused and not clamped, and
  // the ids come back unchanged.
  const Case cases[] = {
      {1, 3, {"a", "c", "d", "b", "e"}, true},
      {3, 1, {"a", "d", "b", "c", "e"}, true},
      {2, 9, five, false},
      {2, 2, five, false},
      {-1, 0, five, false},
      {0, 4, {"b", "c", "d", "e", "a"}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovedPins(five, c.from, c.to), std::make_pair(c.want, c.moved)) << c.from << "→" << c.to;
  }
}

}  // namespace
}  // namespace bd::quests
