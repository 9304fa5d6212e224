/*
 * Checks the JSON form of the market, store, price and item records in both directions. Sample
 * messages are decoded, spot-checked and written back; an oversized message shows the caps at
 * work; empty records pin down which keys are still written; and two more tests cover a board
 * layout kept verbatim and keys that match without case. The tests share no state. Written JSON is
 * compared as whole strings, so moving a written field in a record's table breaks them just as a
 * renamed key would.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "protocol/caps.h"
#include "protocol/fixture_test.h"
#include "protocol/item.h"
#include "protocol/market.h"
#include "protocol/prices.h"
#include "protocol/store.h"
#include "protocol/trends.h"

namespace bd::protocol {
namespace {

using testing::FixtureWritesBack;
using testing::WritesBack;

TEST(Market, ListingPageDecodes) {
  const MarketPage page = FixtureWritesBack<MarketPage>("market_page.json");
  ASSERT_EQ(page.items.size(), 2u);
  const MarketListing& gloves = page.items[0];
  // The id and the price exceed 32 bits (88123456789 against a limit of 4294967295), so a narrower
  // member type would fail here.
  EXPECT_EQ(gloves.id, 88123456789);
  EXPECT_EQ(gloves.price, 12000000000);
  // wdef comes before dex, which sorted keys would reverse, so the raw value must keep the order
  // sent; the é must come back unescaped.
  EXPECT_EQ(wire::Marshal(gloves.stats), R"({"wdef":2,"dex":3,"slots":[5,7],"note":"cleané"})")
      << "raw stats keep their keys and order";
  ASSERT_EQ(gloves.extra.size(), 3u);
  EXPECT_EQ(wire::Marshal(gloves.extra[0]), R"({"k":"owner","v":null})");
  EXPECT_EQ(gloves.posY, std::optional<double>(0.88));
  EXPECT_EQ(gloves.plus, std::optional<int64_t>(5));
  ASSERT_EQ(gloves.rows.size(), 2u);
  EXPECT_EQ(gloves.rows[0].clean, std::optional<int64_t>(0)) << "a clean value of 0 is there";
  const MarketListing& potion = page.items[1];
  // The second listing covers absent values: its raw stats read as null, and its place is an unset
  // optional, not 0.
  EXPECT_TRUE(potion.stats.is_null());
  EXPECT_FALSE(potion.posX.has_value());
  EXPECT_EQ(page.next, "eyJpZCI6ODgxMjM0NTY3OTB9");
}

// A hostile page of listings is bounded as it is decoded: a 4 MiB name, a
// tooltip's 2,500 stat rows, 200,000 further details and a store place and
// times out of range once stalled the Market for seconds per message, sized
// its tooltip past what can be drawn and overflowed its arithmetic.
TEST(Market, AListingIsBoundedAsItIsDecoded) {
  // Row i carries value i, so the last kept row shows which end was cut. The extra elements are
  // plain numbers, enough to test the count.
  std::string rows, extra;
  for (int i = 0; i < 2'500; ++i) rows += fmt::format(R"({}{{"stat":"STR","value":{}}})", i ? "," : "", i);
  for (int i = 0; i < 200'000; ++i) extra += i ? ",1" : "1";
  // Doubled braces are literal ones in fmt; the five single pairs take name, seller, note, extra
  // and rows, in the order of the arguments. The four numbers lie beyond both ends of their
  // ranges, the two times being the int64_t limits.
  const std::string text = fmt::format(
      R"({{"items":[{{"name":"{}","seller":"{}","stats":{{"note":"{}"}},"extra":[{}],"rows":[{}],)"
      R"("posX":1e300,"posY":-3,"listedAt":-9223372036854775808,"soldAt":9223372036854775807}}],"next":"c"}})",
      std::string(4 << 20, 'n'), std::string(100'000, 's'), std::string(10'000, 'x'), extra, rows);
  wire::Bounded cut;
  // Decoding succeeds despite the excess: it trims the values and tallies the trims in cut.
  auto page = wire::UnmarshalCapped<MarketPage>(text, {}, &cut);
  ASSERT_TRUE(page.has_value()) << page.error().Message();
  ASSERT_EQ(page->items.size(), 1u);
  const MarketListing& l = page->items[0];
  EXPECT_EQ(l.name.size(), kLineBytes);
  EXPECT_EQ(l.seller.size(), kLineBytes);
  // The cap on stats reaches texts inside the raw value: the 10,000-byte note is cut to a line's
  // length.
  EXPECT_EQ(l.stats["note"].get<std::string>().size(), kLineBytes);
  EXPECT_EQ(l.extra.size(), 64u);
  EXPECT_EQ(l.rows.size(), 64u);
  // 64 rows numbered from 0 end at 63, so the front of the list is kept and the tail dropped.
  EXPECT_EQ(l.rows.back().value, std::optional<int64_t>(63));
  EXPECT_EQ(l.posX, std::optional<double>(1));
  EXPECT_EQ(l.posY, std::optional<double>(0));
  EXPECT_EQ(l.listedAt, 0);
  EXPECT_EQ(l.soldAt, static_cast<int64_t>(kLastUnixMs));
  // The texts are name, seller and the note inside stats; the lists are extra and rows; the
  // numbers are posX, posY, listedAt and soldAt. A list counts once, however many entries it
  // loses.
  EXPECT_EQ(cut, (wire::Bounded{.texts = 3, .lists = 2, .numbers = 4}));
}

TEST(Market, TrendsBoardDecodes) {
  const MarketTrends t = FixtureWritesBack<MarketTrends>("market_trends.json");
  EXPECT_EQ(t.today.mesos, 184467440737095);
  EXPECT_EQ(t.today.newListings, 930);
  ASSERT_EQ(t.today.cats.count("equip"), 1u);
  EXPECT_EQ(t.today.cats.at("use")[0].newListings, 610);
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].name, "Chaos Scroll 60%");
  EXPECT_EQ(t.items[0].now, 99000000);
  EXPECT_EQ(t.items[0].mesos7, 27000000000);
  EXPECT_EQ(t.items[1].change, std::optional<double>(0)) << "a change of 0 is not a missing change";
  ASSERT_EQ(t.index.size(), 1u);
  // Gaps are nulls inside the list, not skipped entries, so each figure keeps its position.
  EXPECT_EQ(t.index[0].index, (std::vector<std::optional<double>>{100, std::nullopt, 103.5, std::nullopt}));
  ASSERT_EQ(t.deals.size(), 1u);
  EXPECT_EQ(t.deals[0].listingId, 88123457000);
  EXPECT_EQ(t.deals[0].below, 46.7);
  ASSERT_EQ(t.outside.size(), 1u);
}

TEST(Market, OtherAnswersAndBodiesWriteBackEveryKey) {
  const MarketItemView view = FixtureWritesBack<MarketItemView>("market_item_view.json");
  ASSERT_EQ(view.days.size(), 1u);
  EXPECT_EQ(view.days[0].max, 120000000);
  const MarketServers servers = FixtureWritesBack<MarketServers>("market_servers.json");
  EXPECT_EQ(servers.eu, (std::vector<std::string>{"Scania", "Bera"}));
  EXPECT_EQ(servers.icons.at("Bera"), "/images/worlds/bera.png");
  const StoreHeartbeat hb = FixtureWritesBack<StoreHeartbeat>("store_heartbeat.json");
  EXPECT_EQ(hb.earned, std::optional<int64_t>(0));
  ASSERT_EQ(hb.sold.size(), 1u);
  ASSERT_TRUE(hb.sold[0].item.has_value());
  EXPECT_EQ(hb.sold[0].item->name, "Red Potion");
  FixtureWritesBack<StoreReply>("store_reply.json");
  const PriceLookup p = FixtureWritesBack<PriceLookup>("price_lookup.json");
  ASSERT_TRUE(p.best.has_value());
  PriceCell none;
  none.status = "none";
  // Comparing with a cell that has just a status checks that each other member holds its default.
  EXPECT_EQ(p.best->lowestAsk, none);
  EXPECT_EQ(p.velmadex->sold, 0);

  WritesBack<ProfileAnswer>(R"({"profile":{"region":"NA","server":"Khaini"}})", "profile");
  WritesBack<MarketStampAnswer>(R"({"stamp":"4411"})", "stamp");
  WritesBack<VendorPriceReport>(R"({"itemId":"2000000","price":50})", "vendor price");
  WritesBack<ItemBase>(R"({"id":"1082002","name":"Work Gloves","stats":[{"label":"Weapon Def.","value":"2"}]})",
                       "item base");
}

TEST(Market, EmptyRecordsWriteOnlyTheirAlwaysKeys) {
  MarketTrendsItem snail;
  snail.id = "4000019";
  snail.name = "Snail Shell";
  StoreHeartbeat earnedNothing;
  // Once set to 0, earned is written; the default heartbeat leaves it out.
  earnedNothing.earned = 0;
  MarketTrendsIndex gap;
  gap.index = {1.5, std::nullopt};
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // got is built while the table is initialised; want is exact, key order included. A null list
  // marks a key that stays when empty, an absent key one that is dropped.
  const Case cases[] = {
      {"trends row with only id and name", wire::Marshal(snail), R"({"id":"4000019","n":"Snail Shell"})"},
      {"heartbeat without items", wire::Marshal(StoreHeartbeat{}),
       R"({"character":"","mapId":"","state":"","items":null})"},
      {"heartbeat with nothing earned", wire::Marshal(earnedNothing),
       R"({"character":"","mapId":"","state":"","earned":0,"items":null})"},
      {"page", wire::Marshal(MarketPage{}), R"({"items":null})"},
      {"listing", wire::Marshal(MarketListing{}),
       R"({"id":0,"itemId":"","name":"","type":"","rarity":0,"price":0,"qty":0,"bundle":0,"listedAt":0,)"
       R"("mapId":"","channel":0,"storeId":0,"storeOpen":false,"upgradesLeft":0})"},
      {"item view", wire::Marshal(MarketItemView{}), R"({"itemId":"","sales":null,"sales14":0})"},
      {"servers", wire::Marshal(MarketServers{}),
       R"({"EU":null,"NA":null,"stats":null,"categories":null,"refreshSec":0})"},
      {"trends", wire::Marshal(MarketTrends{}),
       R"({"region":"","server":"","builtAt":0,"feedAt":0,"today":{"sales":0,"units":0,"mesos":0,"items":0,)"
       R"("listed":0,"new":0,"stores":0,"days":null},"items":null,"index":null,"deals":null,"feed":null,"sold":null})"},
      {"index", wire::Marshal(gap),
       R"({"name":"","items":0,"sales":0,"index":[1.5,null]})"},
      {"no board", wire::Marshal(MarketBoardBody{}), R"({"board":null})"},
      {"store reply", wire::Marshal(StoreReply{}), R"({"storeId":0})"},
      {"sale", wire::Marshal(StoreSale{}), R"({"slot":0,"qty":0})"},
      {"store item", wire::Marshal(StoreItem{}), R"({"slot":0,"itemId":"","name":"","type":"","price":0,"qty":0})"},
      {"price lookup", wire::Marshal(PriceLookup{}), R"({"name":"","found":false})"},
      {"price cell", wire::Marshal(PriceCell{}), R"({"status":""})"},
      {"summary", wire::Marshal(PriceSummary{}), R"({"usual":0,"forSale":0,"sold":0})"},
      {"item base", wire::Marshal(ItemBase{}), R"({"id":"","name":""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Market, BoardIsKeptAsSent) {
  auto none = wire::Unmarshal<MarketBoardBody>(R"({"board":null})");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(wire::Marshal(none->board), "null");

  // The second tile puts id before hidden, which sorting would swap, and 1.25 is exact in binary,
  // so the text can return byte for byte.
  const char* layout = R"({"board":{"cols":3,"tiles":[{"id":"deals","w":2},{"id":"index","hidden":true}],"v":1.25}})";
  auto b = wire::Unmarshal<MarketBoardBody>(layout);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(wire::Marshal(*b), layout);
}

TEST(Market, KeysMatchWithoutCaseAndUnknownKeysAreIgnored) {
  // Region, TODAY, ID and WU differ from the written keys in case; surprise, x and nextVersionKey
  // must be skipped. WU also shows that a short key can map to a longer member, here units7.
  auto t = wire::Unmarshal<MarketTrends>(
      R"({"Region":"EU","TODAY":{"New":5,"surprise":[]},"Items":[{"ID":"1","N":"Snail Shell","WU":3,"x":9}],)"
      R"("Deals":[{"ID":42,"Below":1.5}],"nextVersionKey":{"a":1}})");
  ASSERT_TRUE(t.has_value()) << t.error().Message();
  EXPECT_EQ(t->region, "EU");
  EXPECT_EQ(t->today.newListings, 5);
  ASSERT_EQ(t->items.size(), 1u);
  EXPECT_EQ(t->items[0].id, "1");
  EXPECT_EQ(t->items[0].name, "Snail Shell");
  EXPECT_EQ(t->items[0].units7, 3);
  ASSERT_EQ(t->deals.size(), 1u);
  EXPECT_EQ(t->deals[0].listingId, 42);

  // "EU" and "NA" are the only upper-case keys of the market; lower-case ones reach them too.
  auto s = wire::Unmarshal<MarketServers>(R"({"eu":["Bera"],"Na":["Khaini"]})");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->eu, std::vector<std::string>{"Bera"});
  EXPECT_EQ(s->na, std::vector<std::string>{"Khaini"});
}

}  // namespace
}  // namespace bd::protocol
