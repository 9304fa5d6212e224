/*
 * Checks the search model with hand-made answers and fixed panel sizes, without a window. Named
 * and NamesN supply the names, and Kinds shrinks a list of lines to a short string so that a test
 * can compare its whole shape at once. The expected texts are English, so they hold while i18n
 * hands back its source text. The layout and hit tests belong together: a change to LayoutSearch
 * moves the points that the hit table uses.
 */
#include "worldsearch/model.h"

#include <gtest/gtest.h>

#include "worldsearch/form.h"

namespace bd::worldsearch {
namespace {

WorldSearchName Named(std::string id) { return {.id = id, .name = "N" + id, .sub = "s", .picture = {}, .phase = 0, .level = 0, .boss = false}; }

// The start number gives a second batch other ids than the first, so a merged page can be told
// from the names already there.
std::vector<WorldSearchName> NamesN(int n, int from = 0) {
  std::vector<WorldSearchName> out;
  for (int i = 0; i < n; ++i) out.push_back(Named(std::to_string(from + i)));
  return out;
}

// Kinds writes each line as one letter: H head, M map, N name, + show-more.
std::string Kinds(const std::vector<SearchLine>& lines) {
  std::string out;
  // The letters are tried in this order and M is what remains, because a map line has no flag of
  // its own.
  for (const SearchLine& l : lines) out += l.head ? 'H' : l.more ? '+' : l.name ? 'N' : 'M';
  return out;
}

TEST(SearchLines, AnySearchWithAFoldedGroup) {
  WorldSearch s;
  s.mode = "any";
  s.groups = {{.key = "maps", .label = "Maps", .count = 3, .names = NamesN(3), .next = 0},
              {.key = "monster", .label = "Monsters", .count = 40, .names = NamesN(2), .next = 0}};
  // The monsters are folded, so their two names vanish while the head stays.
  const std::vector<SearchLine> lines = SearchLines({"monster"}, s);
  EXPECT_EQ(Kinds(lines), "HMMMH");
  EXPECT_EQ(lines[0].text, "Maps");
  // The head shows the count from the server, 40, not the two names loaded.
  EXPECT_EQ(lines[4].sub, "40");
  EXPECT_TRUE(lines[4].folded);
  EXPECT_EQ(lines[4].group, "monster");
  // Unfolded, the monsters are name lines that carry their group as mode.
  const std::vector<SearchLine> open = SearchLines({}, s);
  EXPECT_EQ(Kinds(open), "HMMMHNN");
  EXPECT_EQ(open[5].mode, "monster");
  // An empty mode is "any".
  s.mode = "";
  EXPECT_EQ(Kinds(SearchLines({}, s)), "HMMMHNN");
}

TEST(SearchLines, WhereAnswerSubTexts) {
  struct Case {
    std::string mode;
    std::string extra;
    int64_t spawns;
    std::string want;
  };
  // The rows cover singular and plural, spawns with and without extra text, and the two modes that
  // show the extra text alone.
  const Case cases[] = {
      {"item", "Snail, Blue Snail · 1%", 1, "1 spawn · Snail, Blue Snail · 1%"},
      {"item", "", 1, "1 spawn"},
      {"monster", "", 3, "3 spawns"},
      {"npc", "Henesys", 0, "Henesys"},
      {"maps", "Lv 10–20", 0, "Lv 10–20"},
  };
  for (const Case& c : cases) {
    WorldSearch s;
    s.mode = c.mode;
    // A maps search has no subject and reaches the map lines by its mode; the others reach them by
    // having one.
    s.of = c.mode == "maps" ? "" : "id1";
    s.maps = {{.id = "100", .name = "Street : Map", .extra = c.extra, .spawns = c.spawns}};
    const std::vector<SearchLine> lines = SearchLines({}, s);
    ASSERT_EQ(Kinds(lines), "M") << c.mode;
    EXPECT_EQ(lines[0].sub, c.want) << c.mode << " " << c.extra;
  }
}

TEST(SearchLines, ShowMoreOnlyWhereMoreWaits) {
  WorldSearch grouped;
  grouped.mode = "monster";
  grouped.groups = {{.key = "fire", .label = "", .count = 45, .names = NamesN(30), .next = 30},
                    {.key = "zzz", .label = "", .count = 2, .names = NamesN(2), .next = 0}};
  std::vector<SearchLine> lines = SearchLines({}, grouped);
  // The first group gives a head, 30 names and a show-more line; the second gives a head and two
  // names. That puts the show-more line at index 31 and the second head at 32.
  ASSERT_EQ(lines.size(), 1u + 30 + 1 + 1 + 2);
  const SearchLine& more = lines[31];
  EXPECT_TRUE(more.more);
  EXPECT_EQ(more.text, "Show more (15)");
  EXPECT_EQ(more.offset, 30);
  EXPECT_EQ(more.group, "fire");
  EXPECT_EQ(lines[0].text, "Fire");
  // The key "zzz" is no known weakness, and as both names of its group are loaded it gets no
  // show-more line.
  EXPECT_EQ(lines[32].text, "No weakness");

  WorldSearch flat;
  flat.mode = "item";
  flat.names = NamesN(30);
  flat.total = 45;
  // Fifteen names are still missing, but without a next offset there is no page to ask for, so no
  // line is offered.
  flat.next = 0;
  EXPECT_EQ(Kinds(SearchLines({}, flat)), std::string(30, 'N'));
  flat.next = 30;
  lines = SearchLines({}, flat);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines.back().text, "Show more (15)");
  EXPECT_EQ(lines.back().offset, 30);
  // An empty group marks the page as one of the flat list.
  EXPECT_EQ(lines.back().group, "");
}

TEST(SearchGroupLabel, Table) {
  struct Case {
    std::string mode, key, label, want;
  };
  // The label "x" must not show up in the result: it proves that the key decides. Only "ore",
  // which has no fixed text, falls back to its label.
  const Case cases[] = {
      {"monster", "ice", "x", "Ice"},       {"monster", "lightning", "x", "Lightning"},
      {"monster", "dark", "Dark", "No weakness"}, {"item", "equip", "x", "Equip"},
      {"item", "unknown", "x", "Other"},    {"item", "ore", "Ores", "Ores"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchGroupLabel(c.mode, {.key = c.key, .label = c.label, .count = 0, .names = {}, .next = 0}), c.want)
        << c.mode << " " << c.key;
  }
}

TEST(LayoutSearch, TabsShareTheRowAndTheLastReachesTheEdge) {
  const SearchLayout l = LayoutSearch(100, 50, 290, 600);
  ASSERT_EQ(l.tabs.size(), 5u);
  std::vector<int> widths;
  for (const gfx::Rect& r : l.tabs) widths.push_back(r.w);
  // The room for tabs is 254, shared by weights 8, 10, 14, 9 and 9 out of 50. Rounded down that
  // gives 40, 50, 71, 45 and 45, and the last tab grows to 48 to fill the row.
  EXPECT_EQ(widths, (std::vector<int>{40, 50, 71, 45, 48}));
  EXPECT_EQ(l.tabs[0].x, 110);
  EXPECT_EQ(l.tabs[1].x, 154);
  EXPECT_EQ(l.tabs[4].x + l.tabs[4].w, 100 + 290 - 10);
  // The list starts at 50 + 204 and is 600 - 210 = 390 high, which holds exactly 15 lines of 26.
  EXPECT_EQ(l.list, (gfx::Rect{104, 254, 282, 390}));
  EXPECT_EQ(l.rows, 15);
}

TEST(SearchHitAt, Table) {
  const SearchLayout l = LayoutSearch(0, 0, 290, 600);
  struct Case {
    bool maps;
    int x, y, scroll;
    SearchHitResult want;
  };
  const Case cases[] = {
      {false, 260, 10, 0, {kSearchHitClose, -1}},  {false, 235, 10, 0, {kSearchHitPin, -1}},
      {false, 220, 40, 0, {kSearchHitReset, -1}},  {false, 20, 60, 0, {kSearchHitBack, -1}},
      {false, 20, 90, 0, {kSearchHitTrail, -1}},   {false, 20, 150, 0, {kSearchHitBox, -1}},
      {false, 160, 120, 0, {kSearchHitTab, 2}},    {false, 52, 120, 0, {kSearchHitNone, -1}},  // gap
      {true, 20, 180, 0, {kSearchHitRegion, -1}},  {true, 200, 180, 0, {kSearchHitTown, -1}},
      {false, 20, 180, 0, {kSearchHitNone, -1}},   {false, 20, 204 + 26 * 2 + 5, 7, {kSearchHitList, 9}},
      {false, 20, 40, 0, {kSearchHitNone, -1}},  // the "Find" caption
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchHitAt(c.maps, c.x, c.y, c.scroll, l), c.want) << c.x << "," << c.y << " maps " << c.maps;
  }
  // A panel 200 high has no list and no point hits one.
  const SearchLayout small = LayoutSearch(0, 0, 290, 200);
  // 200 - 210 is negative and must be held at 0.
  EXPECT_EQ(small.list.h, 0);
  EXPECT_EQ(small.rows, 0);
  // The range runs across y = 204, where the list would start.
  for (int y = 190; y < 260; ++y) EXPECT_NE(SearchHitAt(false, 20, y, 0, small).kind, kSearchHitList) << y;
}

TEST(SearchType, SixtyCodePointsAndControlCodes) {
  std::string sixty;
  // Each character takes two bytes, so the text is 120 bytes long but 60 code points: the limit
  // counts the latter.
  for (int i = 0; i < 60; ++i) sixty += "\xC3\xA9";
  EXPECT_EQ(SearchType(sixty, 'a'), (SearchTyped{sixty, false}));
  // Code 8 is backspace, which has nothing to remove here and so must not report a change.
  EXPECT_EQ(SearchType("", 8), (SearchTyped{"", false}));
  EXPECT_EQ(SearchType("ab", 9), (SearchTyped{"ab", false}));
  EXPECT_EQ(SearchType("ab", 0x1F47B), (SearchTyped{"ab\xF0\x9F\x91\xBB", true}));
  // Backspace takes away the whole four-byte character, not its last byte.
  EXPECT_EQ(SearchType("ab\xF0\x9F\x91\xBB", 8), (SearchTyped{"ab", true}));
}

TEST(NavButtonState, FirstMatchWins) {
  // Each row clears the reason that won in an earlier one, so the next reason in line shows. This
  // first row has a map, a name and the player on it, and still the stopped game wins.
  EXPECT_EQ(NavButtonState("1", "A : B", true, false), (NavButton{false, "The game is not running"}));
  EXPECT_EQ(NavButtonState("", "", false, true), (NavButton{false, "Choose a map to go to"}));
  EXPECT_EQ(NavButtonState("1", "", true, true), (NavButton{false, "You are on this map"}));
  EXPECT_EQ(NavButtonState("1", "", false, true), (NavButton{false, "Loading the map…"}));
  EXPECT_EQ(NavButtonState("1", "Victoria Road : Henesys", false, true), (NavButton{true, "To Henesys"}));
}

TEST(CrumbAndNPCKey, Table) {
  EXPECT_EQ(CrumbName("1", "Victoria Road : Henesys"), "Henesys");
  EXPECT_EQ(CrumbName("1", "A : B : Deep"), "Deep");
  EXPECT_EQ(CrumbName("1", "Henesys"), "Henesys");
  // The separator is found, but nothing follows it, so the fallback text is used as for an empty
  // name.
  EXPECT_EQ(CrumbName("1", "Victoria Road : "), "a map");
  EXPECT_EQ(CrumbName("1", ""), "a map");
  EXPECT_EQ(KBNPCKey("  Mai \t"), "mai");
  EXPECT_EQ(KBNPCKey("Athena PIERCE"), KBNPCKey(" athena pierce "));
  EXPECT_EQ(KBNPCKey(""), "");
}

TEST(StoreSearch, PagesMergeAndCategoriesStayWithTheirMode) {
  WorldSearch stored;
  stored.mode = "item";
  stored.key = "k";
  stored.names = NamesN(2);
  stored.cats = {{.key = "ore", .label = "Ores", .type = "etc", .count = 3}};

  WorldSearch again;
  again.mode = "item";
  again.key = "k2";
  // The new answer has the same mode and no categories: it replaces the names and the key but
  // takes over the stored categories.
  WorldSearch kept = StoreSearch(stored, again);
  EXPECT_EQ(kept.key, "k2");
  EXPECT_TRUE(kept.names.empty());
  EXPECT_EQ(kept.cats, stored.cats);

  again.mode = "monster";
  // Categories of item mode must not leak into a monster search.
  EXPECT_TRUE(StoreSearch(stored, again).cats.empty());

  // The page has no mode of its own, so the merged answer must keep the stored one, while the next
  // offset comes from the page.
  WorldSearch page;
  page.more = true;
  page.key = "k";
  page.names = NamesN(1, 9);
  page.next = 40;
  WorldSearch merged = StoreSearch(stored, page);
  ASSERT_EQ(merged.names.size(), 3u);
  EXPECT_EQ(merged.names[2].id, "9");
  EXPECT_EQ(merged.next, 40);
  EXPECT_EQ(merged.mode, "item");
  // Merging must leave the stored answer as it was, since the caller still holds it.
  EXPECT_EQ(stored.names.size(), 2u);
}

}  // namespace
}  // namespace bd::worldsearch
