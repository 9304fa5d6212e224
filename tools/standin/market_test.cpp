#include "market.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace bd::standin {
namespace {

constexpr int64_t kStart = 1'700'000'000'000;

void Load(World& w) {
  WorldOptions o;
  o.monsters = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json";
  o.pictures = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/pictures";
  ASSERT_TRUE(World::Load(w, o, kStart).has_value());
}

protocol::MarketPage Ask(const World& w, std::map<std::string, std::string> keys, int64_t now = kStart) {
  return MarketListingsAnswer(
      w, [&keys](const char* k) { return keys.contains(k) ? keys.at(k) : std::string(); }, now);
}

TEST(StandinMarket, ServersNameEveryRealm) {
  const protocol::MarketServers s = MarketServersAnswer();
  EXPECT_FALSE(s.eu.empty());
  EXPECT_FALSE(s.na.empty());
  for (const auto* list : {&s.eu, &s.na}) {
    for (const std::string& server : *list) EXPECT_TRUE(s.icons.contains(server)) << server;
  }
}

TEST(StandinMarket, ListingsPageByCursorAndFilter) {
  World w;
  Load(w);
  const protocol::MarketServers s = MarketServersAnswer();
  std::map<std::string, std::string> realm{{"region", "EU"}, {"server", s.eu.front()}, {"order", "price"}};
  const protocol::MarketPage first = Ask(w, realm);
  ASSERT_EQ(first.items.size(), 20u);
  ASSERT_FALSE(first.next.empty());
  for (size_t i = 1; i < first.items.size(); ++i) EXPECT_LE(first.items[i - 1].price, first.items[i].price);
  // Every page holds other listings; the pages together hold each once.
  std::set<int64_t> ids;
  std::string cursor;
  int pages = 0;
  do {
    auto keys = realm;
    keys["cursor"] = cursor;
    const protocol::MarketPage p = Ask(w, keys);
    for (const auto& l : p.items) EXPECT_TRUE(ids.insert(l.id).second) << l.id;
    cursor = p.next;
    ++pages;
  } while (!cursor.empty() && pages < 50);
  EXPECT_GT(pages, 1);
  // Words, type and the sold state filter.
  auto cape = realm;
  cape["q"] = "red CAPE";
  for (const auto& l : Ask(w, cape).items) EXPECT_EQ(l.name, "Red Cape");
  auto sold = realm;
  sold["sold"] = "1";
  for (const auto& l : Ask(w, sold).items) EXPECT_GT(l.soldAt, 0);
  for (const auto& l : first.items) EXPECT_EQ(l.soldAt, 0);
  // An unknown realm has no listings.
  EXPECT_TRUE(Ask(w, {{"region", "EU"}, {"server", "Nowhere"}}).items.empty());
}

TEST(StandinMarket, ANewListingAndAnotherStampEveryMinute) {
  World w;
  Load(w);
  std::map<std::string, std::string> realm{{"region", "NA"}, {"server", "Stand-in"}, {"order", "new"}};
  const protocol::MarketPage before = Ask(w, realm, kStart + 30'000);
  const protocol::MarketPage after = Ask(w, realm, kStart + 61'000);
  EXPECT_EQ(before.stamp, MarketStampAt(w, kStart));
  EXPECT_NE(after.stamp, before.stamp);
  ASSERT_FALSE(after.items.empty());
  EXPECT_EQ(after.items[0].listedAt, kStart + 60'000);
  EXPECT_NE(after.items[0].id, before.items[0].id);
}

TEST(StandinMarket, TheInventedEquipsAreFound) {
  const auto found = MarketGoodsFound("cAPe");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Red Cape");
  EXPECT_EQ(found[0].type, "item");
  EXPECT_TRUE(MarketGoodsFound("no such thing").empty());
}

}  // namespace
}  // namespace bd::standin
