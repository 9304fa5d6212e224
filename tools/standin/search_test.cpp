/*
 * Runs KBFind over three monsters and three items, few enough to work out by hand, with queries
 * written as URL text. The first test covers the flat list with its filters, order and paging; the
 * second covers groups, folding and facets. Results are compared by id.
 */
#include "search.h"

#include <gtest/gtest.h>

namespace bd::standin {
namespace {

url::Values Q(std::string_view query) { return url::Values::Parse(query).value(); }

std::vector<std::string> Ids(const std::vector<protocol::Found>& found) {
  std::vector<std::string> out;
  for (const protocol::Found& f : found) out.push_back(f.id);
  return out;
}

// Crag has no weakness, which is the case behind "none".
const std::vector<protocol::Found> kMonsters = {
    {.id = "a", .name = "Ash Imp", .level = 10, .exp = 20, .mesoMax = 50, .weak = {"ice"}},
    {.id = "b", .name = "Bog Toad", .level = 30, .exp = 90, .mesoMax = 400, .weak = {"fire", "ice"}},
    {.id = "c", .name = "Crag", .level = 50, .exp = 700, .mesoMax = 900},
};
// Blade has no category label, so its key falls back to its type and reads "equip-equips".
const std::vector<protocol::Found> kItems = {
    {.id = "1", .name = "Shell", .category = "Etc", .cat = "etc"},
    {.id = "2", .name = "Red Potion", .category = "Potion", .cat = "use"},
    {.id = "3", .name = "Blade", .cat = "equip"},
};

TEST(KBFind, FiltersOrderAndPages) {
  struct Case {
    std::string query;
    std::vector<std::string> want;
    // The offset of the following page, 0 at the end of the list.
    int64_t next;
  };
  // By falling EXP the monsters run c, b, a (700, 90, 20), so a limit of 2 leaves a for offset 2.
  const Case cases[] = {
      {"kind=monster&lvmin=20", {"b", "c"}, 0},
      {"kind=monster&lvmax=30&expmin=50", {"b"}, 0},
      {"kind=monster&weak=none", {"c"}, 0},
      {"kind=monster&weak=fire,holy", {"b"}, 0},
      {"kind=monster&order=exp&dir=desc&limit=2", {"c", "b"}, 2},
      {"kind=monster&order=exp&dir=desc&limit=2&offset=2", {"a"}, 0},
      {"kind=item&type=use", {"2"}, 0},
      {"kind=item&cat=etc-etc", {"1"}, 0},
      {"kind=item&q=RED", {"2"}, 0},
  };
  for (const Case& c : cases) {
    protocol::FindAnswer a = KBFind(kMonsters, kItems, Q(c.query));
    EXPECT_EQ(Ids(a.found), c.want) << c.query;
    EXPECT_EQ(a.next, c.next) << c.query;
    EXPECT_TRUE(a.filtered);
    EXPECT_FALSE(a.facets.has_value());
  }
}

TEST(KBFind, GroupsFoldsAndCategories) {
  protocol::FindAnswer a = KBFind(kMonsters, kItems, Q("kind=monster&group=weak&fold=none"));
  // Bog Toad is weak to two elements and stands in two groups. Ice comes first because Ash Imp is
  // met before it.
  ASSERT_EQ(a.groups.size(), 3u);
  EXPECT_EQ(a.groups[0].key, "ice");
  EXPECT_EQ(Ids(a.groups[0].found), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a.groups[1].key, "fire");
  EXPECT_EQ(a.groups[2].key, "none");
  EXPECT_EQ(a.groups[2].count, 1);
  EXPECT_TRUE(a.groups[2].found.empty());  // folded
  // The ice group holds a and b, so offset 1 skips a.
  protocol::FindAnswer only = KBFind(kMonsters, kItems, Q("kind=monster&group=weak&only=ice&offset=1&limit=1"));
  EXPECT_EQ(Ids(only.found), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(only.groups.empty());

  protocol::FindAnswer facets = KBFind(kMonsters, kItems, Q("kind=item&facets=1"));
  ASSERT_TRUE(facets.facets.has_value());
  ASSERT_EQ(facets.facets->categories.size(), 3u);
  EXPECT_EQ(facets.facets->categories[1].key, "use-potion");
  EXPECT_EQ(facets.facets->categories[1].type, "use");
  // The facets are present for monsters too, only without categories.
  EXPECT_TRUE(KBFind(kMonsters, kItems, Q("kind=monster&facets=1")).facets->categories.empty());
}

}  // namespace
}  // namespace bd::standin
