/*
 * Checks the width fitting with tables of small numbers that can be worked out by hand, and the
 * saved widths by reading the settings back after each change. The tables cover the plain fit, the
 * minimum pass, the fit with fixed columns and the drag. The settings tests mainly guard two
 * rules: a copy taken earlier never changes, and no empty map is left behind.
 */
#include "widget/columns.h"

#include <gtest/gtest.h>

#include "settingsfile/file.h"

namespace bd::widget {
namespace {

// Matched to the defaults by position, so defaults[0] belongs to "a".
const std::vector<std::string> kAbc = {"a", "b", "c"};

TEST(ColumnsTest, FitTable) {
  // The wanted widths add up to the defaults in each row, which is the rule to keep when adding
  // one.
  struct Case {
    std::string name;
    std::vector<int> defaults;
    ColumnMap saved;
    std::vector<int> want;
  } cases[] = {
      {"saved share their defaults' room", {100, 100, 100}, {{"a", 50}, {"b", 150}}, {50, 150, 100}},
      {"unknown keys ignored", {100, 100, 100}, {{"a", 50}, {"b", 150}, {"zz", 999}}, {50, 150, 100}},
      {"zero and negative are unsaved", {100, 100, 100}, {{"a", 0}, {"b", -5}}, {100, 100, 100}},
      {"nothing saved", {100, 100, 100}, {}, {100, 100, 100}},
      {"scaled to the table", {100, 100, 100}, {{"a", 100}, {"b", 300}}, {50, 150, 100}},
      {"total kept, rest to the first", {100, 100, 101}, {{"a", 1}, {"b", 2}, {"c", 2}}, {61, 120, 120}},
      {"raised to the minimum from the widest", {100, 100, 100}, {{"a", 5}, {"b", 295}}, {28, 172, 100}},
      {"too narrow a table keeps its fit", {20, 20, 20}, {{"a", 10}, {"b", 30}}, {10, 30, 20}},
      {"empty defaults", {0, 0, 0}, {{"a", 10}}, {0, 0, 0}},
  };
  // In the minimum row the fit first gives 4, 196 and 100, then 24 pixels move from the second
  // column to the first. The narrow table has 60 pixels where three columns need 84, so its 10
  // stays.
  for (const Case& c : cases) EXPECT_EQ(ColFit(kAbc, c.defaults, c.saved), c.want) << c.name;
  // Keys and defaults of different counts give the defaults back.
  EXPECT_EQ(ColFit(std::vector<std::string>{"a", "b"}, std::vector<int>{10, 20, 30}, {{"a", 5}}),
            (std::vector<int>{10, 20, 30}));
}

TEST(ColumnsTest, KeepMinTable) {
  // Both narrow columns take 18 from the last, which goes from 100 to 64.
  EXPECT_EQ(ColKeepMin({10, 10, 100}), (std::vector<int>{28, 28, 64}));
  // The first of equal widest gives.
  EXPECT_EQ(ColKeepMin({10, 50, 50}), (std::vector<int>{28, 32, 50}));
  // The widest gives only down to the minimum.
  EXPECT_EQ(ColKeepMin({20, 30, 40}), (std::vector<int>{28, 30, 32}));
  // One donor is not enough here: the first column takes 12, 12 and then 4 from the three others
  // in turn.
  EXPECT_EQ(ColKeepMin({0, 40, 40, 40}), (std::vector<int>{28, 28, 28, 36}));
  // Below 28 a column on average: unchanged.
  EXPECT_EQ(ColKeepMin({10, 10, 60}), (std::vector<int>{10, 10, 60}));
}

TEST(ColumnsTest, FitFixedTable) {
  const std::vector<std::string> keys = {"name", "price", "qty"};
  // Leaves "name" as the one flexible column, so it gets whatever room remains and its own saved
  // width makes no difference.
  auto fixed = [](std::string_view k) { return k == "price" || k == "qty"; };
  struct Case {
    std::string name;
    std::vector<int> defaults;
    ColumnMap saved;
    std::vector<int> want;
  } cases[] = {
      {"fixed keep their width, the rest shares", {200, 80, 60}, {{"price", 100}, {"name", 300}}, {180, 100, 60}},
      {"a fixed column is at least the minimum", {200, 80, 60}, {{"price", 5}}, {252, 28, 60}},
      {"fixed shrink toward their floors", {100, 50, 50}, {{"price", 150}, {"qty", 40}}, {29, 131, 40}},
      {"both shrink in proportion", {100, 50, 50}, {{"price", 60}, {"qty", 200}}, {29, 54, 117}},
      {"no room even shrunk: plain fit", {10, 50, 50}, {{"price", 55}, {"qty", 55}}, {28, 32, 50}},
      {"nothing saved", {200, 80, 60}, {}, {200, 80, 60}},
  };
  // In the first shrinking row the fixed columns want 190 of 200, which is 18 too much to leave
  // 28. Price alone is above its floor and drops from 150 to 131, leaving 29. In the row without
  // room the excess is 10 against a shortfall of 28, so the plain fit runs and the first column
  // takes 18 from price.
  for (const Case& c : cases) EXPECT_EQ(ColFitFixed(keys, c.defaults, c.saved, fixed), c.want) << c.name;
  // With every column fixed the result is the plain fit.
  const ColumnMap saved = {{"a", 50}, {"b", 150}};
  const std::vector<int> defaults = {100, 100, 100};
  // Compared with ColFit itself rather than with numbers, so the two must agree even if the fit
  // changes.
  EXPECT_EQ(ColFitFixed(kAbc, defaults, saved, [](std::string_view) { return true; }),
            ColFit(kAbc, defaults, saved));
}

TEST(ColumnsTest, SetColWNeverChangesACopyTakenBefore) {
  settingsfile::Settings s;
  SetColW(s, "market", ColumnMap{{"name", 120}});
  SetColW(s, "insights.w1", ColumnMap{{"x", 40}});
  // Taken between two writes: a change made in place in a shared map would show up in this copy.
  const settingsfile::Settings before = s;
  SetColW(s, "market", ColumnMap{{"name", 90}, {"price", 60}});
  EXPECT_EQ(before.colW->at("market"), (ColumnMap{{"name", 120}}));
  EXPECT_EQ(s.colW->at("market"), (ColumnMap{{"name", 90}, {"price", 60}}));
  // Replacing the whole map must still carry over the tables that were not named.
  EXPECT_EQ(s.colW->at("insights.w1"), (ColumnMap{{"x", 40}}));
  // Empty or absent resets the table; the last one gone leaves no map.
  SetColW(s, "market", ColumnMap{});
  EXPECT_FALSE(s.colW->contains("market"));
  SetColW(s, "insights.w1", std::nullopt);
  EXPECT_FALSE(s.colW.has_value());
  // The quoted name is searched for in the encoded text, where npos means the key is left out. The
  // last check below shows that the same search does find it once a width is saved.
  EXPECT_EQ(settingsfile::EncodeSettings(s).find("\"colW\""), std::string::npos);
  SetColW(s, "market", ColumnMap{{"name", 1}});
  EXPECT_NE(settingsfile::EncodeSettings(s).find("\"colW\""), std::string::npos);
}

TEST(ColumnsTest, DropGoneInsightsKeepsOtherTables) {
  settingsfile::Settings s;
  for (const char* k : {"market", "stats.map", "insights.w1", "insights.w2", "insights.w10"})
    SetColW(s, k, ColumnMap{{"c", 50}});
  // Ids close to the saved ones: "w1x" must keep neither "insights.w1" nor "insights.w10", so
  // matching by prefix would fail here.
  const std::vector<std::string> board = {"w2", "w1x"};
  DropGoneInsights(s, board);
  std::vector<std::string> left;
  for (const auto& [k, v] : *s.colW) left.push_back(k);
  // The map is walked in key order, so the names are listed alphabetically and not in the order
  // they were saved.
  EXPECT_EQ(left, (std::vector<std::string>{"insights.w2", "market", "stats.map"}));
  settingsfile::Settings none;
  // Settings without saved widths must come back without them, not with an empty map.
  DropGoneInsights(none, board);
  EXPECT_FALSE(none.colW.has_value());
}

TEST(ColumnsTest, CloneAndMerge) {
  settingsfile::ColWidths c = std::map<std::string, ColumnMap>{{"market", {{"a", 1}}}};
  settingsfile::ColWidths copy = CloneColW(c);
  // Changes the original after the copy was made, so a copy still tied to the same widths would
  // read 2.
  c.Edit()["market"]["a"] = 2;
  EXPECT_EQ(copy->at("market").at("a"), 1);
  EXPECT_FALSE(CloneColW(std::nullopt).has_value());
  // Shows the three cases at once: a key only in the base, one in both where the overlay wins, and
  // one only in the overlay.
  EXPECT_EQ(ColMerged(ColumnMap{{"a", 1}, {"b", 2}}, {{"b", 5}, {"c", 6}}), (ColumnMap{{"a", 1}, {"b", 5}, {"c", 6}}));
  EXPECT_EQ(ColMerged(std::nullopt, {{"c", 6}}), (ColumnMap{{"c", 6}}));
}

TEST(ColumnsTest, DragTable) {
  struct Case {
    std::string name;
    std::vector<int> widths;
    int edge, dx;
    std::vector<int> want;
  } cases[] = {
      {"the right column stops at the minimum", {100, 60, 50}, 0, 100, {132, 28, 50}},
      {"the left column stops at the minimum", {100, 60, 50}, 0, -100, {28, 132, 50}},
      {"within bounds the sum is shared", {100, 60, 50}, 1, 10, {100, 70, 40}},
      {"together under twice the minimum: no move", {30, 25, 50}, 0, 10, {30, 25, 50}},
      {"exactly twice the minimum: pinned in place", {28, 28, 50}, 0, 10, {28, 28, 50}},
      {"an edge past the last column", {100, 60}, 1, 10, {100, 60}},
      {"a negative edge", {100, 60}, -1, 10, {100, 60}},
  };
  // The first pair shares 160 pixels, so it can go no further than 132 and 28 either way. With 28
  // and 28 both limits are 0, while 30 and 25 fall under 56 and return before the clamp.
  for (const Case& c : cases) EXPECT_EQ(ColDrag(c.widths, c.edge, c.dx), c.want) << c.name;
}

TEST(ColumnsTest, MovedOnlyPastTheDeadZone) {
  // Exactly 2 pixels is still a click and 3 is a drag, checked to both sides because the distance
  // is tested separately for each.
  EXPECT_FALSE(ColMoved(100, 102));
  EXPECT_FALSE(ColMoved(100, 98));
  EXPECT_TRUE(ColMoved(100, 103));
  EXPECT_TRUE(ColMoved(100, 97));
}

}  // namespace
}  // namespace bd::widget
