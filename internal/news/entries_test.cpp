// The chips and entries of tab 1 and the title of a game update.
#include "news/entries.h"

#include <gtest/gtest.h>

namespace bd::news {
namespace {

protocol::NexonItem Item(std::string id, std::string category, std::string date, bool patch = false) {
  protocol::NexonItem i;
  i.id = std::move(id);
  i.category = std::move(category);
  i.date = std::move(date);
  i.patch = patch;
  return i;
}

// Without counts the update gets the bare title, with no dash after the build.
protocol::GameUpdate Update(std::string build, std::string date, std::map<std::string, int64_t> counts = {}) {
  protocol::GameUpdate u;
  u.build = std::move(build);
  u.date = std::move(date);
  u.counts = std::move(counts);
  return u;
}

TEST(NewsEntries, ChipsOfTwoUpdatesAndTwoCategories) {
  protocol::NexonNews n;
  n.items = {Item("1", "events", "2026-12-01T00:00:00Z"), Item("2", "update", "2026-12-02T00:00:00Z"),
             Item("3", "events", "2026-12-03T00:00:00Z"), Item("4", "weird", "2026-12-04T00:00:00Z")};
  n.gameUpdates = {Update("100", "2026-12-05T00:00:00Z"), Update("101", "2026-11-05T00:00:00Z")};
  const std::vector<NewsChip> chips = NewsChipsAll(n);
  // "All" is 4 items plus 2 updates, 6. The "weird" item counts there but gets no chip, and
  // "update" precedes "events" because the table does, although an events item comes first in the
  // input.
  EXPECT_EQ(chips, (std::vector<NewsChip>{{"all", "All", 6}, {"game", "Game data", 2}, {"update", "Updates", 1},
                                          {"events", "Events", 2}}));
  EXPECT_EQ(NewsChipText(chips[3]), "Events (2)");
  // No updates: no "Game data" chip.
  n.gameUpdates.clear();
  // What remains is "All", "Updates" and "Events".
  EXPECT_EQ(NewsChipsAll(n).size(), 3u);
}

TEST(NewsEntries, FiltersAndTheirOrder) {
  protocol::NexonNews n;
  // Item a has the patch flag under another category, while b has "patch" as its category and no
  // flag, so the patch filter is tried both ways.
  n.items = {Item("a", "update", "2026-12-01T00:00:00Z", true), Item("b", "patch", "2026-12-03T00:00:00Z"),
             Item("c", "events", "2026-12-02T00:00:00Z")};
  // Shares its date with item c to try the tie.
  n.gameUpdates = {Update("9", "2026-12-02T00:00:00Z")};
  auto ids = [&](std::string_view filter) {
    std::vector<std::string> out;
    // An entry holds either an item or an update, so the update is read only when the item is
    // empty; the "g" tells the two apart in the expected lists.
    for (const NewsEntry& e : NewsEntries(filter, n)) out.push_back(e.item ? e.item->id : "g" + e.update->build);
    return out;
  };
  // Newest first; on one date the items before the updates.
  EXPECT_EQ(ids(""), (std::vector<std::string>{"b", "c", "g9", "a"}));
  EXPECT_EQ(ids("all"), ids(""));
  // b matches by category and a by flag; b leads because it is two days newer.
  EXPECT_EQ(ids("patch"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(ids("game"), (std::vector<std::string>{"g9"}));
  EXPECT_EQ(ids("events"), (std::vector<std::string>{"c"}));
}

TEST(NewsEntries, GameUpdateTitles) {
  EXPECT_EQ(GameUpdateTitle(Update("5", "")), "Game update \u00B7 build 5");
  // Neither key is in kKinds, so even positive counts add nothing.
  EXPECT_EQ(GameUpdateTitle(Update("5", "", {{"odd", 3}, {"cards", 2}})), "Game update \u00B7 build 5");
  // The zero for items is dropped along with its separator, leaving one dot between Maps and
  // Skills.
  EXPECT_EQ(GameUpdateTitle(Update("5", "", {{"skills", 2}, {"maps", 1}, {"items", 0}})),
            "Game update \u00B7 build 5 \u2014 Maps 1 \u00B7 Skills 2");
}

}  // namespace
}  // namespace bd::news
