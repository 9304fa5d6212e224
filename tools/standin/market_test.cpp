#include "market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "trends.h"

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

// The listings agree with the query that asked them: ordered as asked, and
// every listing within the words, type, price and level bounds.
TEST(StandinMarket, ListingsAgreeWithTheirQuery) {
  World w;
  Load(w);
  const std::map<std::string, std::string> realm{{"region", "EU"}, {"server", "Aurora"}};
  struct Case {
    std::map<std::string, std::string> keys;
    std::function<bool(const protocol::MarketListing&, const protocol::MarketListing&)> inOrder;
  };
  const auto byPrice = [](const auto& a, const auto& b) { return a.price <= b.price; };
  const Case cases[] = {
      {{{"order", "price"}}, byPrice},
      {{{"order", "-price"}}, [](const auto& a, const auto& b) { return a.price >= b.price; }},
      {{{"order", "name"}}, [](const auto& a, const auto& b) { return a.name <= b.name; }},
      {{{"order", "new"}}, [](const auto& a, const auto& b) { return a.listedAt >= b.listedAt; }},
      {{{"order", "price"}, {"q", "claymore"}, {"lvmin", "30"}}, byPrice},
      {{{"order", "price"}, {"type", "use"}, {"min", "100"}, {"max", "5000"}}, byPrice},
      {{{"order", "price"}, {"lvmin", "20"}, {"lvmax", "40"}}, byPrice},
  };
  for (const Case& c : cases) {
    auto keys = realm;
    keys.insert(c.keys.begin(), c.keys.end());
    const protocol::MarketPage page = Ask(w, keys);
    SCOPED_TRACE(testing::PrintToString(c.keys));
    ASSERT_FALSE(page.items.empty());
    for (size_t i = 1; i < page.items.size(); ++i) EXPECT_TRUE(c.inOrder(page.items[i - 1], page.items[i])) << i;
    for (const auto& l : page.items) {
      if (keys.contains("q")) {
        EXPECT_EQ(l.name, "Maple Claymore");
      }
      if (keys.contains("type")) {
        EXPECT_EQ(l.type, keys["type"]);
      }
      if (keys.contains("min")) {
        EXPECT_GE(l.price, std::stoll(keys["min"]));
      }
      if (keys.contains("max")) {
        EXPECT_LE(l.price, std::stoll(keys["max"]));
      }
      if (keys.contains("lvmin")) {
        EXPECT_GE(l.reqLevel, std::stoll(keys["lvmin"])) << l.name;
      }
      if (keys.contains("lvmax")) {
        EXPECT_LE(l.reqLevel, std::stoll(keys["lvmax"])) << l.name;
      }
      // Only equips carry bonuses.
      if (l.type != "equip") {
        EXPECT_TRUE(l.extra.empty()) << l.name;
      }
    }
  }
}

// Each listing is the catalogue's item: its name, picture and kind, at a
// price near the usual one.
// Words in quotes find that name whole; without them, every name holding them.
TEST(StandinMarket, QuotedWordsFindTheNameWhole) {
  World w;
  Load(w);
  const std::map<std::string, std::string> realm{{"region", "EU"}, {"server", "Aurora"}};
  auto names = [&](const std::string& q) {
    auto keys = realm;
    keys["q"] = q;
    std::set<std::string> out;
    for (const auto& l : Ask(w, keys).items) out.insert(l.name);
    return out;
  };
  EXPECT_EQ(names("\"Snail Shell\""), std::set<std::string>{"Snail Shell"});
  EXPECT_EQ(names("\"snail shell\""), std::set<std::string>{"Snail Shell"});
  EXPECT_TRUE(names("snail shell").contains("Blue Snail Shell"));
  EXPECT_TRUE(names("\"Snail\"").empty());
}

TEST(StandinMarket, ListingsShowTheCataloguesItems) {
  World w;
  Load(w);
  for (const auto& l : Ask(w, {{"region", "NA"}, {"server", "Cobalt"}, {"order", "-price"}}).items) {
    const CatalogueItem* it = w.Item(l.itemId);
    ASSERT_NE(it, nullptr) << l.itemId;
    EXPECT_EQ(l.name, it->name);
    EXPECT_EQ(l.icon, "/images/item/" + it->id + ".png");
    EXPECT_EQ(l.type, it->type);
    EXPECT_GE(l.price, it->price / 2) << l.name;
    EXPECT_LE(l.price, it->price * 2) << l.name;
  }
}

// The item panel's typical price lies within the chart drawn from the
// item's days, and its sales are near it.
TEST(StandinMarket, TheTypicalPriceLiesWithinTheChart) {
  World w;
  Load(w);
  const int64_t now = 1'797'000'000'000;
  int charted = 0;
  for (const CatalogueItem& it : w.catalogue) {
    const protocol::MarketItemView v = MarketItemAnswer(w, it.id, "", now);
    SCOPED_TRACE(it.name);
    EXPECT_EQ(v.icon, it.Icon());
    ASSERT_GT(v.typical, 0);
    if (!v.days.empty()) {
      ++charted;
      const auto [lo, hi] = std::ranges::minmax(v.days, {}, &protocol::MarketItemDay::median);
      EXPECT_GE(v.typical, lo.median);
      EXPECT_LE(v.typical, hi.median);
    }
    for (const auto& sale : v.sales) {
      EXPECT_GE(sale.price, v.typical * 8 / 10);
      EXPECT_LE(sale.price, v.typical * 12 / 10);
    }
  }
  EXPECT_GT(charted, 0) << "some items have days to chart";
}

// Every item of the catalogue is on sale in every realm: a search for it
// finds at least one listing not sold yet, as the item panel's asks say.
TEST(StandinMarket, EveryItemIsOnSaleInEveryRealm) {
  World w;
  Load(w);
  for (const auto& [region, server] : {std::pair{"EU", "Aurora"}, {"EU", "Bellflower"}, {"NA", "Stand-in"},
                                       {"NA", "Cobalt"}}) {
    for (const CatalogueItem& it : w.catalogue) {
      int open = 0;
      std::string cursor;
      do {
        const protocol::MarketPage page =
            Ask(w, {{"region", region}, {"server", server}, {"q", it.name}, {"cursor", cursor}});
        open += static_cast<int>(std::ranges::count(page.items, it.name, &protocol::MarketListing::name));
        cursor = page.next;
      } while (!cursor.empty());
      EXPECT_GT(open, 0) << server << ": " << it.name;
    }
  }
}

// The Prices window, the item panel and the listings tell of one market:
// for every drop and catalogue item, the price lookup's offers are the
// listings for sale now (their number and the lowest), the item panel's
// lowest ask today is the same, the usual price is the panel's typical one
// and the day's low, median and high keep their order.
TEST(StandinMarket, ThePricesTheItemPanelAndTheListingsAgree) {
  World w;
  Load(w);
  const int64_t now = kStart + 5 * 60'000;
  std::set<std::string> names;
  for (const CatalogueItem& it : w.catalogue) names.insert(it.name);
  for (const auto& m : w.view.monsters) {
    for (const auto& d : m.drops) names.insert(d.name);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const protocol::PriceLookup p = PriceLookupAnswer(w, name, now);
    ASSERT_TRUE(p.found);
    std::vector<int64_t> listed;
    std::string cursor;
    do {
      const protocol::MarketPage page = Ask(
          w, {{"region", "NA"}, {"server", "Stand-in"}, {"q", "\"" + name + "\""}, {"cursor", cursor}}, now);
      for (const auto& l : page.items) listed.push_back(l.price);
      cursor = page.next;
    } while (!cursor.empty());
    ASSERT_TRUE(p.market.has_value());
    ASSERT_TRUE(p.velmadex.has_value());
    EXPECT_EQ(p.market->listings, static_cast<int64_t>(listed.size()));
    EXPECT_EQ(p.velmadex->forSale, static_cast<int64_t>(listed.size()));
    if (!listed.empty()) {
      EXPECT_EQ(p.market->lowest, std::ranges::min(listed));
      EXPECT_EQ(p.velmadex->cheapestSell, std::ranges::min(listed));
    }
    const protocol::MarketItemView v = MarketItemAnswer(w, p.itemId, "", now);
    EXPECT_EQ(p.velmadex->usual, v.typical);
    ASSERT_FALSE(v.days.empty());
    EXPECT_EQ(v.days.back().day, DayText(now));
    EXPECT_EQ(v.days.back().lowAsk, p.market->lowest);
    EXPECT_EQ(v.days.back().asks, p.market->listings);
    EXPECT_LE(p.velmadex->low24h, p.velmadex->median24h);
    EXPECT_LE(p.velmadex->median24h, p.velmadex->high24h);
  }
  EXPECT_FALSE(PriceLookupAnswer(w, "no such thing", now).found);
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

TEST(StandinMarket, TheCataloguesItemsAreFound) {
  World w;
  Load(w);
  const auto found = MarketGoodsFound(w, "red cAPe");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Red Cape");
  EXPECT_EQ(found[0].type, "item");
  EXPECT_EQ(MarketGoodsFound(w, "cape").size(), 2u) << "the red and the pink one";
  EXPECT_TRUE(MarketGoodsFound(w, "no such thing").empty());
}

}  // namespace
}  // namespace bd::standin
