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

// The Market's pictures are the picture store's own: every listing's icon
// and map, and every server's icon, is a file the stand-in serves.
TEST(StandinMarket, PicturesAreServed) {
  World w;
  Load(w);
  const std::filesystem::path pictures = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/pictures";
  auto served = [&pictures](const std::string& path) {
    for (std::string_view folder : {"/images/", "/maps/"}) {
      if (!path.starts_with(folder)) continue;
      const std::string file = folder == "/maps/" ? path.substr(1) : path.substr(folder.size());
      return std::filesystem::is_regular_file(pictures / file);
    }
    return false;
  };
  const protocol::MarketServers s = MarketServersAnswer();
  for (const auto& [server, icon] : s.icons) EXPECT_TRUE(served(icon)) << server << " " << icon;
  int placed = 0, total = 0;
  for (const std::string& server : s.eu) {
    for (const auto& l : Ask(w, {{"region", "EU"}, {"server", server}}).items) {
      EXPECT_TRUE(served(l.icon)) << l.name << " " << l.icon;
      EXPECT_TRUE(served(l.minimap)) << l.mapName << " " << l.minimap;
      ++total;
      if (l.posX && l.posY) {
        ++placed;
        EXPECT_GE(*l.posX, 0.0);
        EXPECT_LE(*l.posX, 1.0);
        EXPECT_GE(*l.posY, 0.0);
        EXPECT_LE(*l.posY, 1.0);
      }
    }
  }
  EXPECT_GT(placed, 0) << "most stores stand somewhere on the map";
  EXPECT_LT(placed, total) << "and some do not tell where";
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
