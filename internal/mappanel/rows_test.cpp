/*
 * Checks the row functions on small invented panels: the summary runs and their wrapping, the card
 * under an item line, what a line searches for, and a line's right-hand text. The card tests share
 * one path: PanelWithItem makes a panel, ItemRowsFolded turns it into lines, WithItemCardFull adds
 * the card, and CardTail, ItemCardAt or PanelSearchOf reads the result. Widths come from Measure50
 * or a null measure, so the tests need no window or font of their own. The language test changes
 * state that outlives it and puts it back before its checks.
 */
#include "mappanel/rows.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "mappanel/model.h"
#include "mappanel/test_support.h"

namespace bd::mappanel {
namespace {

using test::Drop;
using test::Mon;

// Measure50 makes every run 50 wide and the separator 10.
int Measure50(std::string_view s) { return s == kSegSep ? 10 : 50; }

// The order of the runs is part of the contract: level, EXP, meso, spawns. A levelMax above the
// level makes a range, and 1500 meso is written with its thousands separator.
TEST(PanelRows, SummarySegments) {
  WorldPanelMonster m = Mon("a", "Ant", 30);
  m.stats.levelMax = 32;
  m.exp = 100;
  m.mesoMax = 1500;
  m.spawns = 4;
  const std::vector<gfx::Seg> want{{"Lv 30–32", gfx::kSegLevel},
                                   {"100 EXP", gfx::kSegExp},
                                   {"up to 1,500 meso", gfx::kSegPrice},
                                   {"×4 spawns", gfx::kSegInfo}};
  EXPECT_EQ(MonsterSummarySegs(m), want);
  // Nothing above 0 gives an empty list, not a list of empty runs.
  EXPECT_TRUE(MonsterSummarySegs(Mon("b", "Bee", 0)).empty());
}

// The summary's pieces are whole texts of the player's language, the count
// agreeing with its noun: one spawn is not "×1 spawns", and Arabic's two has
// its own form.
TEST(PanelRows, SummaryInThePlayersLanguage) {
  // The source has to be in place before Set("ar") asks for a language, and it answers for that
  // one path only.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ar.json") return std::nullopt;
    return R"({"Lv {level}": "م {level}", "{n} EXP": "{n} خبرة",
               "×{n} spawns": {"one": "×{n} نقطة", "two": "×{n} نقطتان", "few": "×{n} نقاط", "other": "×{n} نقطة"}})";
  });
  WorldPanelMonster m = Mon("a", "Ant", 30);
  m.exp = 100;
  // Two spawns pick the "two" form. Meso stays 0 here, so the Arabic list has three runs rather
  // than four.
  m.spawns = 2;
  i18n::Set("ar");
  const std::vector<gfx::Seg> ar = MonsterSummarySegs(m);
  // The language and the source are put back before the first check, so a failing check can't
  // leave Arabic behind for later tests.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  m.spawns = 1;
  const std::vector<gfx::Seg> en = MonsterSummarySegs(m);
  const std::vector<gfx::Seg> wantAr{{"م 30", gfx::kSegLevel}, {"100 خبرة", gfx::kSegExp}, {"×2 نقطتان", gfx::kSegInfo}};
  EXPECT_EQ(ar, wantAr);
  EXPECT_EQ(en.back(), (gfx::Seg{"×1 spawn", gfx::kSegInfo}));
  // MonsterSummary gives the same runs as one text, joined by the separator.
  EXPECT_EQ(MonsterSummary(m), "Lv 30 · 100 EXP · ×1 spawn");
}

// With Measure50 two runs need 50 + 10 + 50 = 110 and three need 170. Width 110 therefore holds
// exactly two, 170 exactly three, and 169 is the case one short, which pushes "c" to a second
// line.
TEST(PanelRows, Wrapping) {
  const std::vector<gfx::Seg> three{{"a", 1}, {"b", 2}, {"c", 3}};
  struct Case {
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {110, {"a · b", "c"}},
      {170, {"a · b · c"}},
      {169, {"a · b", "c"}},
      {20, {"a", "b", "c"}},  // each wider than the width: a line of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::vector<std::string> got;
    // The wrapped runs are joined again with the separator, so a wrong break shows up as readable
    // text.
    for (const auto& line : WrapSegs(three, c.width, Measure50)) got.push_back(JoinSegsWith(line, kSegSep));
    EXPECT_EQ(got, c.lines);
  }
  // Summary rows become one row per line; the others stay.
  PanelRow sum;
  sum.summary = true;
  sum.detail = true;
  sum.segs = three;
  PanelRow other;
  other.name = "x";
  // The plain row comes first and stays at index 0; the summary row splits in two at width 110,
  // giving three rows.
  const PanelRows rows = WrapSummaryRows({other, sum}, 110, Measure50);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].label, "a · b");
  EXPECT_EQ(rows[2].segs, (std::vector<gfx::Seg>{{"c", 3}}));
  // The rows made by the split keep the flags of the row they came from, here detail on the second
  // piece.
  EXPECT_TRUE(rows[2].detail);
}

// The default measure counts 7 for each code point, not each byte: "×4" is three bytes in UTF-8
// but two code points, so 14.
TEST(PanelRows, DefaultMeasureCountsCodePoints) {
  const ui::TextMeasure m = ui::MeasureOr(nullptr);
  EXPECT_EQ(m("abc"), 21);
  EXPECT_EQ(m("×4"), 14);
}

// The count and the list of names are set apart, so a test can have more droppers than names: 12
// and 8 mean twelve in all with M0 to M7 listed.
WorldPanel PanelWithItem(int64_t elsewhereN, int names) {
  protocol::VistrelDrop full{.id = "x", .name = "Item x"};
  full.elsewhereN = elsewhereN;
  for (int i = 0; i < names; ++i) full.elsewhere.push_back("M" + std::to_string(i));
  WorldPanel p;
  p.monsters = {Mon("a", "Ant", 1, {Drop("x", "2%")})};
  p.items = std::make_shared<std::map<std::string, protocol::VistrelDrop>>(
      std::map<std::string, protocol::VistrelDrop>{{"x", full}});
  return p;
}

// CardTail is the card's lines from its droppers' head on, as text.
std::vector<std::string> CardTail(const PanelRows& rows) {
  std::vector<std::string> out;
  bool on = false;
  for (const PanelRow& r : rows) {
    // Once the head is met, on stays true for the rest. A card without that head gives an empty
    // list, whatever other lines it has, which is what the "none" case expects.
    on = on || r.label.starts_with("Also dropped by");
    if (!on) continue;
    // A search line is tested before a fold line and a dropper's link, so a row with several of
    // these set is named by the first one.
    if (!r.search.empty()) {
      out.push_back("search " + r.search);
    } else if (!r.more.empty()) {
      out.push_back(r.label + " [" + r.more + "]");
    } else if (!r.link.empty()) {
      out.push_back("link " + r.link);
    } else {
      out.push_back(r.label);
    }
  }
  return out;
}

// Folded, a card lists kDroppersFolded names. The "and N more" line counts those beyond the listed
// names, 12 - 8 = 4, and comes only when all listed names show. With three names there is nothing
// to fold, so 5 - 3 = 2 more appears although showAll is false.
TEST(PanelRows, ItemCardDroppers) {
  auto links = [](int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("link M" + std::to_string(i));
    return out;
  };
  auto join = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    int64_t n;
    int names;
    bool all;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {"8 listed, folded", 8, 8, false,
       join(join({"Also dropped by (8)"}, links(0, 5)), {"▾ Show all 8 [a/x]", "search item"})},
      {"8 listed, open", 8, 8, true,
       join(join({"Also dropped by (8)"}, links(0, 8)), {"▴ Show fewer [a/x]", "search item"})},
      {"12 in all, 8 listed, open", 12, 8, true,
       join(join({"Also dropped by (12)"}, links(0, 8)), {"and 4 more on Velmadex", "▴ Show fewer [a/x]", "search item"})},
      {"12 in all, 8 listed, folded", 12, 8, false,
       join(join({"Also dropped by (12)"}, links(0, 5)), {"▾ Show all 8 [a/x]", "search item"})},
      {"3 of 3", 3, 3, false, join(join({"Also dropped by (3)"}, links(0, 3)), {"search item"})},
      {"3 of 5, folded", 5, 3, false,
       join(join({"Also dropped by (5)"}, links(0, 3)), {"and 2 more on Velmadex", "search item"})},
      {"none", 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WorldPanel p = PanelWithItem(c.n, c.names);
    const PanelRows items = ItemRowsFolded("a", "", true, "", true, {}, p);
    const PanelRows rows = WithItemCardFull(items, "a/x", 250, nullptr, c.all, p);
    EXPECT_TRUE(rows[0].open);
    EXPECT_EQ(CardTail(rows), c.tail);
    // Each line under the item carries its id and group, so a card line can be traced to its item
    // without looking upwards.
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_TRUE(rows[i].detail);
      EXPECT_EQ(rows[i].id, "x");
      EXPECT_EQ(rows[i].group, "a");
    }
    // The whole card is one span; any of its lines finds it.
    EXPECT_EQ(ItemCardAt(rows, static_cast<int>(rows.size()) - 1),
              (ItemCard{.name = "Item x", .first = 0, .last = static_cast<int>(rows.size()) - 1}));
  }
}

TEST(PanelRows, ItemCardBodyLines) {
  const WorldPanel p = PanelWithItem(0, 0);
  const PanelRows items = ItemRowsFolded("a", "", true, "", true, {}, p);
  // Wide enough: the rate line is one label/value row.
  PanelRows rows = WithItemCardFull(items, "a/x", 300, nullptr, false, p);
  // At the default 7 a code point this label's 21 characters take 147, which fits in 300 but not
  // in 100.
  auto rate = std::ranges::find(rows, "Drop rate (reference)", &PanelRow::label);
  ASSERT_NE(rate, rows.end());
  EXPECT_EQ(rate->value, "2%");
  // Too narrow: the label breaks into text rows and the value follows alone.
  rows = WithItemCardFull(items, "a/x", 100, nullptr, false, p);
  auto value = std::ranges::find(rows, "2%", &PanelRow::value);
  ASSERT_NE(value, rows.end());
  EXPECT_EQ(value->label, "");
  // The row just before the value is the last piece of the broken label, marked as text.
  EXPECT_TRUE((value - 1)->text);
  // An open key that matches no line leaves the rows as they were.
  rows = WithItemCardFull(items, "b/x", 300, nullptr, false, p);
  EXPECT_EQ(rows.size(), items.size());
  EXPECT_FALSE(rows[0].open);
}

TEST(PanelRows, SearchOf) {
  const WorldPanel p = PanelWithItem(8, 8);
  const PanelRows items =
      WithItemCardFull(ItemRowsFolded("group", "", true, "", true, {}, p), "a/x", 250, nullptr, false, p);
  // Line 0 is the fold head, 1 the item, then its card.
  struct Case {
    const char* what;
    int index;
    std::optional<std::string> kind, name;
  };
  // The row is looked up by its link, so the case holds however many description lines stand above
  // the droppers.
  const int link = static_cast<int>(std::ranges::find(items, "M2", &PanelRow::link) - items.begin());
  const Case cases[] = {
      {"a fold head", 0, std::nullopt, std::nullopt},
      {"the item line", 1, "item", "Item x"},
      {"a card line", 2, "item", "Item x"},
      {"a dropper's name", link, "monster", "M2"},
      {"the search line", static_cast<int>(items.size()) - 1, "item", "Item x"},
      {"outside", static_cast<int>(items.size()), std::nullopt, std::nullopt},
      {"negative", -1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = PanelSearchOf(items, c.index, true);
    EXPECT_EQ(got ? std::optional(got->kind) : std::nullopt, c.kind);
    EXPECT_EQ(got ? std::optional(got->name) : std::nullopt, c.name);
  }

  // In the monster list a detail line searches its monster; a phase head
  // nothing.
  WorldPanel mp;
  mp.monsters = {Mon("a", "Ant", 3), test::Phase("g1", "Golem", "g", 1, 5), test::Phase("g2", "Golem", "g", 2, 6)};
  const PanelRows mons = MonsterRowsGrouped("", true, "a", false, mp);
  ASSERT_TRUE(mons[0].phaseHead);
  EXPECT_FALSE(PanelSearchOf(mons, 0, false));
  const int last = static_cast<int>(mons.size()) - 2;  // Ant's summary line
  ASSERT_TRUE(mons[last].detail);
  auto got = PanelSearchOf(mons, last, false);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->id, "a");
  EXPECT_EQ(got->name, "Ant");
}

TEST(PanelRows, SearchTips) {
  PanelRows rows(6);
  rows[1].search = "monster";
  rows[4].search = "item";
  const auto tips = PanelSearchTips({0, 100, 300, 90}, rows, 2, 3, 40);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].rect, (gfx::Rect{14, 100 + 2 * 30 + 3, 90, 24}));
  EXPECT_TRUE(tips[0].text.starts_with("Search: this item's card"));
}

// A reported item adds the word to its rate, an item with an empty sub says so in words, and a
// monster's sub passes through unchanged.
TEST(PanelRows, RowSub) {
  PanelRow seen;
  seen.item = true;
  seen.seen = true;
  seen.sub = "2%";
  PanelRow unrated;
  unrated.item = true;
  PanelRow monster;
  monster.sub = "Lv 5";
  EXPECT_EQ(PanelRowSub(seen), "2% · reported");
  EXPECT_EQ(PanelRowSub(unrated), "no rate");
  EXPECT_EQ(PanelRowSub(monster), "Lv 5");
}

}  // namespace
}  // namespace bd::mappanel
