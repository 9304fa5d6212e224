/*
 * Checks the filter form without a window: the query it becomes, number parsing, question keys,
 * page merging, category choices, layout, hit test and tips. Queries are compared as encoded
 * strings, so one expected text shows both what is sent and what is left out. Layout tests use
 * fixed panel sizes, so their expected numbers follow directly from the offsets in the layout code
 * and must change with them.
 */
#include "worldsearch/form.h"

#include <gtest/gtest.h>

namespace bd::worldsearch {
namespace {

// Asked is the form's question as the server would see its keys (without
// "kind", which the find adds).
std::string Asked(const SearchForm& f, std::string_view kind, bool grouped = false, bool onGear = false,
                  std::vector<std::string> fold = {}, std::string_view order = "", bool desc = false,
                  std::string_view text = "") {
  // Encoding sorts the keys, so the expected strings are in alphabetical order, whatever order the
  // form fills them in; a comma inside a value shows as %2C.
  return f.Query(kind, text, order, desc, grouped, onGear, fold).Values().Encode();
}

TEST(SearchForm, QueryEdges) {
  // One row is a form with the flags Query takes beside it. Fields of the form that a row doesn't
  // name stay empty, so the expected text holds little more than the page limit and the filter
  // tested.
  struct Case {
    std::string name;
    SearchForm form;
    std::string kind;
    bool grouped = false, onGear = false;
    std::vector<std::string> fold;
    std::string want;
  };
  // The three sit around the limits of AtoiNum: the largest value accepted, one digit too many,
  // and ten digits but one over the largest value.
  const std::string digits10 = "1000000000", digits11 = "10000000000", over = "1000000001";
  // The rows on a level of 0 show that the two ends differ: a highest level of 0 is a real limit
  // and is sent, a lowest level of 0 limits nothing and is dropped. In "both capped" the pair 300
  // and 280 is put in order first and then cut to 250 at both ends.
  const Case cases[] = {
      {"reversed levels swap", {.num = {"80", "30"}}, "monster", false, false, {}, "limit=20&lvmax=80&lvmin=30"},
      {"a highest level of 0 is sent", {.num = {"", "0"}}, "monster", false, false, {}, "limit=20&lvmax=0"},
      {"a lowest level of 0 is not", {.num = {"0", ""}}, "monster", false, false, {}, "limit=20"},
      {"level capped", {.num = {"300", ""}}, "monster", false, false, {}, "limit=20&lvmin=250"},
      {"both capped", {.num = {"300", "280"}}, "monster", false, false, {}, "limit=20&lvmax=250&lvmin=250"},
      {"exp not capped", {.num = {"", "", "1234567", ""}}, "monster", false, false, {}, "expmin=1234567&limit=20"},
      {"eleven digits unset", {.num = {"", "", "", "", digits11, ""}}, "monster", false, false, {}, "limit=20"},
      {"one over the largest unset", {.num = {"", "", "", "", over, ""}}, "monster", false, false, {}, "limit=20"},
      {"the largest is a number", {.num = {"", "", "", "", digits10, ""}}, "monster", false, false, {},
       "limit=20&mesomin=1000000000"},
      {"weaknesses joined", {.weak = {"fire", "holy"}}, "monster", false, false, {}, "limit=20&weak=fire%2Choly"},
      {"monsters group by weakness with folds", {}, "monster", true, false, {"fire", "ice"},
       "fold=fire%2Cice&group=weak&limit=20"},
      {"folds not sent ungrouped", {}, "monster", false, false, {"fire"}, "limit=20"},
      {"item off gear drops level and class", {.num = {"10", "20"}, .type = "use", .job = "thief"}, "item", false,
       false, {}, "limit=20&type=use"},
      {"item on gear sends them", {.num = {"10", "20"}, .type = "equip", .job = "thief"}, "item", false, true, {},
       "job=thief&limit=20&lvmax=20&lvmin=10&type=equip"},
      {"gear group", {.cat = "gear:armor"}, "item", false, true, {}, "gear=armor&limit=20"},
      {"server category", {.cat = "ore"}, "item", false, false, {}, "cat=ore&limit=20"},
      {"items group by type", {}, "item", true, false, {}, "group=type&limit=20"},
      {"by category once typed", {.type = "equip"}, "item", true, true, {}, "group=category&limit=20&type=equip"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Asked(c.form, c.kind, c.grouped, c.onGear, c.fold), c.want) << c.name;
  }
  // Takes the order, the direction and the text together: the blanks around the text go, and
  // descending is sent as dir=desc.
  EXPECT_EQ(Asked({}, "item", false, false, {}, "level", true, "  Red  "), "dir=desc&limit=20&order=level&q=Red");
}

TEST(SearchForm, ActiveCountsWhatTheModeShows) {
  // Fills fields of both modes at once, to show that each mode counts only its own.
  SearchForm f{.num = {"1", "2", "3", "", "", ""}, .weak = {"fire"}, .type = "use", .cat = "", .job = "thief"};
  // Three number fields and the weaknesses as one; the type and the class don't count here.
  EXPECT_EQ(f.Active("monster"), 4);
  EXPECT_EQ(f.Active("item"), 4);  // two levels, the type and the class, even off gear
}

TEST(AtoiNum, Table) {
  EXPECT_EQ(AtoiNum("0"), 0);
  EXPECT_EQ(AtoiNum("1000000000"), 1000000000);
  EXPECT_EQ(AtoiNum("1000000001"), std::nullopt);
  // Worth 1, yet refused: the length is checked before the value, and leading zeros count.
  EXPECT_EQ(AtoiNum("00000000001"), std::nullopt);
  EXPECT_EQ(AtoiNum(""), std::nullopt);
  EXPECT_EQ(AtoiNum("-5"), std::nullopt);
  EXPECT_EQ(AtoiNum("1a"), std::nullopt);
}

TEST(SearchKey, OnePerFilterKindAndPagingIgnored) {
  SearchForm mon{.num = {"10", "", "", "", "", "99"}, .weak = {"ice"}};
  // The query is grouped and folds "ice", so the next check shows the group in the key and the
  // fold left out.
  protocol::KBQuery q = mon.Query("monster", "snail", "exp", true, true, false, {"ice"});
  EXPECT_EQ(SearchKey(q), "dir=desc&group=weak&kind=monster&limit=20&lvmin=10&mesomax=99&order=exp&q=snail&weak=ice");
  // The gear group, the class and the lowest level all appear because the query is made with
  // onGear true.
  SearchForm item{.num = {"30", ""}, .type = "equip", .cat = "gear:weapon", .job = "every"};
  EXPECT_EQ(SearchKey(item.Query("item", "", "", false, false, true, {})),
            "gear=weapon&job=every&kind=item&limit=20&lvmin=30&type=equip");
  SearchForm cat{.cat = "ore"};
  EXPECT_EQ(SearchKey(cat.Query("item", "", "category", false, false, false, {})),
            "cat=ore&kind=item&limit=20&order=category");

  // A further page of one group differs from the first query in offset, only and fold. Its key has
  // to stay the same, or MergeSearch would drop the page.
  protocol::KBQuery page = q;
  page.offset = 40;
  page.only = "ice";
  page.fold = {};
  EXPECT_EQ(SearchKey(page), SearchKey(q));
  // The direction is part of the question: names sorted the other way must not be joined to the
  // list shown.
  protocol::KBQuery up = q;
  up.desc = false;
  EXPECT_NE(SearchKey(up), SearchKey(q));
  // Only the kind differs here, so this fails if SearchKey stops adding it.
  protocol::KBQuery other = q;
  other.kind = "item";
  EXPECT_NE(SearchKey(other), SearchKey(q));
}

// A name told apart by its id alone, which is all the merge checks look at.
WorldSearchName PageName(std::string id) { return {.id = std::move(id), .name = "", .sub = "", .picture = {}, .phase = 0, .level = 0, .boss = false}; }

TEST(MergeSearch, PagesOfTheQuestionShownOnly) {
  WorldSearch shown;
  shown.key = "k";
  shown.total = 45;
  shown.note = "n";
  // One name stands in for the first page of "fire"; next is 20, where the following page starts.
  // "ice" has no further page and must come through unchanged.
  shown.groups = {{.key = "fire", .label = "Fire", .count = 45, .names = {PageName("a")}, .next = 20},
                  {.key = "ice", .label = "Ice", .count = 3, .names = {PageName("b")}, .next = 0}};
  WorldSearch page;
  // MergeSearch goes by key and moreOf and doesn't read this flag.
  page.more = true;
  page.key = "k";
  page.moreOf = "fire";
  for (int i = 0; i < 20; ++i) page.names.push_back(PageName("p" + std::to_string(i)));
  page.next = 40;

  // The one name shown and the 20 of the page make 21, with "p0" right behind "a". The names went
  // into the group, so the ungrouped list stays empty.
  WorldSearch m = MergeSearch(shown, page);
  ASSERT_EQ(m.groups.size(), 2u);
  EXPECT_EQ(m.groups[0].names.size(), 21u);
  EXPECT_EQ(m.groups[0].names[1].id, "p0");
  EXPECT_EQ(m.groups[0].next, 40);
  EXPECT_EQ(m.groups[1].names.size(), 1u);
  EXPECT_EQ(m.groups[1].next, 0);
  EXPECT_EQ(m.total, 45);
  EXPECT_EQ(m.note, "n");
  EXPECT_TRUE(m.names.empty());
  // The answer passed in keeps its single name: the merge works on a copy.
  EXPECT_EQ(shown.groups[0].names.size(), 1u);

  // A page without a key and a page of another question both leave names and next as they were.
  for (const std::string& key : {std::string(), std::string("older")}) {
    page.key = key;
    WorldSearch same = MergeSearch(shown, page);
    EXPECT_EQ(same.groups[0].names.size(), 1u) << key;
    EXPECT_EQ(same.groups[0].next, 20) << key;
  }
}

// Type "use" leaves out the gear groups and the sword; without a type the gear groups come first,
// then both categories in the order of the list. "axe" isn't in the list, so its label is the key
// itself and it doesn't fit a chosen type.
TEST(SearchCatChoices, ByType) {
  const std::vector<WorldSearchCat> cats = {{.key = "potion", .label = "Potions", .type = "use", .count = 12},
                                            {.key = "sword", .label = "Swords", .type = "equip", .count = 4}};
  CatChoices use = SearchCatChoices("use", cats);
  EXPECT_EQ(use.keys, (std::vector<std::string>{"", "potion"}));
  EXPECT_EQ(use.labels, (std::vector<std::string>{"Any category", "Potions (12)"}));
  CatChoices any = SearchCatChoices("", cats);
  EXPECT_EQ(any.keys, (std::vector<std::string>{"", "gear:weapon", "gear:armor", "gear:accessory", "potion", "sword"}));
  EXPECT_EQ(SearchCatLabel("sword", cats), "Swords");
  EXPECT_EQ(SearchCatLabel("axe", cats), "axe");
  EXPECT_TRUE(SearchCatFits("gear:armor", "equip", cats));
  EXPECT_FALSE(SearchCatFits("gear:armor", "use", cats));
  EXPECT_FALSE(SearchCatFits("axe", "equip", cats));
  // No type is set in these two forms, so the answer comes from the type the list gives the
  // category.
  EXPECT_TRUE(OnGear({.cat = "sword"}, cats));
  EXPECT_FALSE(OnGear({.cat = "potion"}, cats));
}

TEST(LayoutSearchFor, FormUnderTheBox) {
  // The form starts at 176, so the type row is at 176 + 28 = 204. Each drop-down is (290 - 26) / 2
  // = 132 wide, and the class field takes 290 - 152 = 138.
  SearchPanelLayout item = LayoutSearchFor(0, 0, 290, 600, "item", true, true);
  EXPECT_EQ(item.form.type, (gfx::Rect{10, 204, 132, 22}));
  EXPECT_EQ(item.form.cat, (gfx::Rect{148, 204, 132, 22}));
  EXPECT_EQ(item.form.job.w, 138);
  EXPECT_EQ(item.form.bottom, 176 + 82);

  SearchPanelLayout mon = LayoutSearchFor(0, 0, 290, 600, "monster", true, false);
  // 176 + 134 = 310 with the three number rows and the weakness row open. The list gets the rest
  // less a margin of 6: 600 - 310 - 6 = 284.
  EXPECT_EQ(mon.form.bottom, 310);
  EXPECT_EQ(mon.panel.list, (gfx::Rect{4, 310, 282, 284}));
  EXPECT_EQ(mon.panel.rows, 284 / 26);

  // A mode without filters gets a form of zeros, even when asked for it open, and the list stays
  // where LayoutSearch put it.
  SearchPanelLayout maps = LayoutSearchFor(0, 0, 290, 600, "maps", true, false);
  EXPECT_EQ(maps.form.bottom, 0);
  EXPECT_EQ(maps.panel.list.y, 204);
}

TEST(FilterHitAt, Table) {
  // Both layouts start at 0, 0, so the points below can be read straight off the offsets in
  // LayoutSearchFilters.
  const SearchFilterLayout mon = LayoutSearchFilters(0, 0, 290, "monster", true, false);
  const SearchFilterLayout off = LayoutSearchFilters(0, 0, 290, "item", true, false);
  struct Case {
    const SearchFilterLayout* l;
    int x, y;
    SearchHitResult want;
  };
  // Point 180, 60 lies in the second row, right field: EXP, highest, index 3. Toggle 2 starts at
  // 54 + 76 = 130, so 131 is just inside it, while 89 falls in the gap between the first toggle's
  // end at 88 and the next one's start at 92.
  const Case cases[] = {
      {&mon, 20, 5, {kFilterHitFilters, -1}}, {&mon, 120, 5, {kFilterHitOrder, -1}},
      {&mon, 220, 5, {kFilterHitDir, -1}},    {&mon, 250, 5, {kFilterHitGroup, -1}},
      {&mon, 180, 60, {kFilterHitNum, 3}},    {&mon, 54 + 38 * 2 + 1, 110, {kFilterHitWeak, 2}},
      {&mon, 54 + 34 + 1, 110, {0, -1}},      // between two toggles
      {&off, 20, 30, {kFilterHitType, -1}},   {&off, 200, 30, {kFilterHitCat, -1}},
      {&off, 40, 58, {0, -1}},                // no level fields off gear
  };
  for (const Case& c : cases) EXPECT_EQ(FilterHitAt(c.x, c.y, *c.l), c.want) << c.x << "," << c.y;
}

TEST(SearchFilterTips, PresentControlsOnly) {
  std::vector<ui::Hint> off = SearchFilterTips("item", LayoutSearchFilters(0, 0, 290, "item", true, false));
  // Four tips for the top row, then the type and the category. The level and class fields are
  // absent off gear and add none.
  ASSERT_EQ(off.size(), 6u);
  EXPECT_EQ(off[3].text, "Group by type, or by category once a type is chosen");
  EXPECT_EQ(off.back().text,
            "The item's category: a gear slot, a weapon type, or any weapon, armor or accessory");
  std::vector<ui::Hint> mon = SearchFilterTips("monster", LayoutSearchFilters(0, 0, 290, "monster", true, false));
  // Top row, number fields, weakness toggles. The toggles therefore start at index 10 with fire
  // and end at 15 with "none", which has a sentence of its own.
  ASSERT_EQ(mon.size(), 4u + 6 + 6);
  EXPECT_EQ(mon[10].text, "Weak to Fire (any of those chosen)");
  EXPECT_EQ(mon[15].text, "Monsters weak to no element");
  std::vector<ui::Hint> panel = SearchTips("maps", LayoutSearch(0, 0, 290, 600));
  // Six controls, five tabs, and the region and town drop-downs that mode "maps" alone adds; mode
  // "any" below stops at 11.
  EXPECT_EQ(panel.size(), 6u + 5 + 2);
  EXPECT_EQ(SearchTips("any", LayoutSearch(0, 0, 290, 600)).size(), 11u);
}

}  // namespace
}  // namespace bd::worldsearch
