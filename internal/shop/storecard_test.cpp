/*
 * Pins down what StoreRowCard makes of one store row and where CardPlace puts the finished card on
 * the screen. Each card test builds a row with Row, whose optional callback changes fields before
 * the row is handed over, and then checks the lines by position: title first, status second,
 * details after. The placement test needs no row, since CardPlace works on rectangles alone.
 */
#include "shop/storecard.h"

#include <gtest/gtest.h>

#include <functional>

#include "shop/storewin_test_support.h"

namespace bd::shop {
namespace {

using testing::Row;

TEST(StoreRowCard, StatsBonusesAndSlotsLeft) {
  ScanRow row = Row("Brown Work Gloves", [](ScanRow& r) {
    r.scanned = true;
    r.tier = 2;
    r.total = 3;
    r.plus = 3;
  });
  // The second number is the shown value and the last one the signed bonus beside it: 17 with 2
  // reads "17 (+2)", while 5 with 0 gets no brackets. Two of the names come out changed, as
  // "Evasion" and "Slots left".
  row.stats = {{"Weapon Attack", 17, 15, 2}, {"Avoidability", 3, 4, -1}, {"Remaining Enhancements", 5, 5, 0}};
  const auto lines = StoreRowCard(row);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].label, "Brown Work Gloves");
  EXPECT_TRUE(lines[0].title);
  EXPECT_EQ(lines[0].rarity, 2);
  EXPECT_EQ(lines[0].pill, "+3");
  EXPECT_EQ(lines[1].label, "Scanned, waiting for Push");
  EXPECT_EQ(lines[1].kind, gfx::kSegDim);
  EXPECT_EQ(lines[2].label, "Weapon Attack");
  EXPECT_EQ(lines[2].segs, (std::vector<gfx::Seg>{{"17", gfx::kSegText}, {" (+2)", gfx::kSegBonus}}));
  EXPECT_EQ(lines[2].value, "17 (+2)");
  EXPECT_EQ(lines[3].label, "Evasion");
  // The malus is written with U+2212, the true minus sign, so an ASCII hyphen here would fail the
  // comparison.
  EXPECT_EQ(lines[3].segs, (std::vector<gfx::Seg>{{"3", gfx::kSegText}, {" (\u22121)", gfx::kSegMalus}}));
  EXPECT_EQ(lines[4].label, "Slots left");
  EXPECT_EQ(lines[4].value, "5");
  // 120 in all: each of the four lines under the title adds 19.
  EXPECT_EQ(CardHeight(lines), 20 + 24 + 4 * 19);
}

TEST(StoreRowCard, LaterSlotsStatWinsAndNegativeIsHidden) {
  ScanRow row = Row("Cape");
  // Entries of the same name share one line and the later value replaces the earlier, so 7 gives
  // way to 2 and the card has three lines, not four.
  row.stats = {{"Remaining Enhancements", 7, 0, 0}, {"Remaining Enhancements", 2, 0, 0}};
  auto lines = StoreRowCard(row);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].value, "2");
  row.stats = {{"Remaining Enhancements", -1, 0, 0}};
  EXPECT_EQ(StoreRowCard(row).size(), 2u);
}

TEST(StoreRowCard, TitlePill) {
  struct Case {
    int tier;
    int64_t total;
    int plus;
    std::string pill;
  };
  // The pill needs tier, total and plus all nonzero, but its number is the total: a plus of -1
  // with a total of 5 still reads "+5".
  const Case cases[] = {{2, 5, 5, "+5"}, {0, 5, 5, ""}, {2, 0, 5, ""}, {2, 5, 0, ""}, {2, 5, -1, "+5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StoreRowCard(Row("x",
                               [&](ScanRow& r) {
                                 r.tier = c.tier;
                                 r.total = c.total;
                                 r.plus = c.plus;
                               }))[0]
                  .pill,
              c.pill)
        << c.tier << " " << c.total << " " << c.plus;
  }
}

TEST(StoreRowCard, StatusFirstMatch) {
  struct Case {
    ScanRow row;
    std::string status;
  };
  // Rows set two flags where order matters: removed, sold and rescanning each win over pushed,
  // pushed over scanned, and scanned over noScan.
  const Case cases[] = {
      {Row("a", [](ScanRow& r) { r.pushed = r.removed = true; }), "Taken off the list: + puts it back"},
      {Row("a", [](ScanRow& r) { r.pushed = r.sold = true; }), "Sold"},
      {Row("a", [](ScanRow& r) { r.pushed = r.rescanning = true; }), "Hover it in the game to read it again"},
      {Row("a", [](ScanRow& r) { r.scanned = r.pushed = true; }), "On the market"},
      {Row("a", [](ScanRow& r) { r.scanned = r.noScan = true; }), "Scanned, waiting for Push"},
      {Row("a", [](ScanRow& r) { r.noScan = true; }), "On the market · nothing to scan"},
      {Row("a"), "Not scanned yet: hover it in your store"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreRowCard(c.row)[1].label, c.status);
}

TEST(StoreRowCard, PriceAndQuantity) {
  struct Case {
    int64_t price, qty, bundle;
    std::vector<std::pair<std::string, std::string>> tail;  // label, value after the status
  };
  // A price of zero or less gets no line. A quantity of 0 counts as 1 once the bundle is above 1,
  // so 0 and 20 give "1 × 20"; a single item in a bundle of 1 gets no line.
  const Case cases[] = {
      {1234567, 1, 100, {{"Price", "1,234,567 mesos"}, {"Quantity", "1 × 100"}}},
      {0, 5, 1, {{"Quantity", "5"}}},
      {0, 1, 1, {}},
      {0, 0, 0, {}},
      {0, 0, 20, {{"Quantity", "1 × 20"}}},
      {-5, 3, 2, {{"Quantity", "3 × 2"}}},
  };
  for (const Case& c : cases) {
    const auto lines = StoreRowCard(Row("Potion", [&](ScanRow& r) {
      r.price = c.price;
      r.qty = c.qty;
      r.bundle = c.bundle;
    }));
    std::vector<std::pair<std::string, std::string>> tail;
    // Starts at 2 to skip the title and the status.
    for (size_t i = 2; i < lines.size(); ++i) tail.emplace_back(lines[i].label, lines[i].value);
    EXPECT_EQ(tail, c.tail) << c.price << " " << c.qty << " " << c.bundle;
  }
  const auto both = StoreRowCard(Row("Potion", [](ScanRow& r) {
    r.price = 5;
    r.qty = 2;
  }));
  EXPECT_EQ(both[2].kind, gfx::kSegPrice);
  EXPECT_EQ(both[3].kind, gfx::kSegQty);
}

TEST(StoreCardPlace, RightOfTheListElseLeftAndInsideTheWorkArea) {
  const platform::Rect work{0, 0, 1920, 1040};
  struct Case {
    platform::Rect list;
    int rowTop, height;
    platform::Point want;
  };
  // One pixel decides the side: a list ending at 1613 would need 1613 + 8 + 300 = 1921, so the
  // card goes left to 1301 - 8 - 300 = 993. The bottom limit gives 1040 - 200 = 840; for a height
  // of 2000 that would be -960, and the top edge wins with 0.
  const Case cases[] = {
      {{100, 300, 472, 500}, 320, 200, {480, 320}},     // room on the right
      {{1500, 300, 1872, 500}, 320, 200, {1192, 320}},  // at the right edge: left, 8 px away
      {{1300, 300, 1612, 500}, 320, 200, {1620, 320}},  // exactly fits: 1612 + 8 + 300 = 1920
      {{1301, 300, 1613, 500}, 320, 200, {993, 320}},   //
      {{100, 900, 472, 1000}, 980, 200, {480, 840}},    // pushed up to end on the work area
      {{100, 0, 472, 100}, 10, 2000, {480, 0}},         // never above the top
      {{100, 300, 472, 500}, -50, 200, {480, 0}},       //
      {{200, 300, 1700, 500}, 320, 200, {0, 320}},      // no room either side: the left edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardPlace(c.list, c.rowTop, work, 300, c.height, 8), c.want) << c.list.x0 << "," << c.rowTop;
  }
}

}  // namespace
}  // namespace bd::shop
