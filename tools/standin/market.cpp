#include "market.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "trends.h"

namespace bd::standin {
namespace {

constexpr int64_t kPageSize = 20;
constexpr int64_t kMinuteMs = 60'000;
// New listings stop coming after this many minutes, so a long try-out keeps
// a page of a sensible size.
constexpr int64_t kMaxNew = 60;

struct Realm {
  const char* region;
  const char* server;
};
constexpr std::array<Realm, 4> kRealms{{{"EU", "Aurora"}, {"EU", "Bellflower"}, {"NA", "Stand-in"}, {"NA", "Cobalt"}}};

constexpr std::array<const char*, 6> kSellers{"Mira", "Oskar", "Tamsin", "", "Yuki", "Bram"};
constexpr std::array<const char*, 4> kTitles{"Cheap and cheerful", "Capes & more", "", "Everything must go"};
constexpr std::array<const char*, 3> kRooms{"Free Market 1", "Free Market 2", "Free Market Entrance"};

// Goods are what the stores sell: every item of the catalogue at its usual
// price; a drop of the map the catalogue lacks at four times its shop price.
struct Good {
  std::string id, name, type, icon, job;
  int64_t base = 0;  // a usual price
  int64_t reqLevel = 0;
  nlohmann::json extra = nlohmann::json::array();  // [stat, bonus] pairs
  int64_t cleanSlots = 0;
};

Good GoodOf(const CatalogueItem& it) {
  Good g{it.id, it.name, it.type, it.Icon(), it.job, std::max<int64_t>(it.price, 1), it.level, nlohmann::json::array(),
         it.slots};
  for (const auto& [stat, bonus] : it.stats) g.extra.push_back(nlohmann::json::array({stat, bonus}));
  return g;
}

std::vector<Good> Goods(const World& w) {
  std::vector<Good> goods;
  std::set<std::string> seen;
  for (const CatalogueItem& it : w.catalogue) {
    if (seen.insert(it.id).second) goods.push_back(GoodOf(it));
  }
  for (const auto* list : {&w.view.monsters, &w.view.joined}) {
    for (const auto& m : *list) {
      for (const auto& d : m.drops) {
        if (d.id.empty() || !seen.insert(d.id).second) continue;
        goods.push_back({d.id, d.name, d.type.empty() ? "etc" : d.type, d.iconUrl, "", std::max<int64_t>(d.sell, 1) * 4,
                         0, nlohmann::json::array(), 0});
      }
    }
  }
  return goods;
}

// Pick is a fixed pseudo-random number from a few integers (the same
// answer on every run).
uint64_t Pick(uint64_t a, uint64_t b, uint64_t c = 0) {
  uint64_t h = 1469598103934665603ull;
  for (uint64_t v : {a, b, c}) {
    h ^= v + 0x9e3779b97f4a7c15ull;
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

int64_t Number(const std::string& text) {
  int64_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

protocol::MarketListing Listing(const Good& g, int64_t id, int realm, uint64_t seed, int64_t at) {
  protocol::MarketListing l;
  l.id = id;
  l.itemId = g.id;
  l.name = g.name;
  l.type = g.type;
  l.icon = g.icon;
  l.job = g.job;
  l.reqLevel = g.reqLevel;
  l.price = g.base * static_cast<int64_t>(70 + seed % 80) / 100;
  l.qty = g.type == "equip" ? 1 : static_cast<int64_t>(1 + seed % 50);
  l.bundle = g.type == "equip" || seed % 3 != 0 ? 1 : 10;
  l.listedAt = at;
  l.mapId = std::to_string(910000001 + seed % kRooms.size());
  l.mapName = kRooms[seed % kRooms.size()];
  // The room's minimap, and where in it the store stands.
  l.minimap = "/maps/" + l.mapId + ".png";
  if ((seed >> 4) % 5 != 0) {
    l.posX = static_cast<double>(10 + (seed >> 32) % 81) / 100;
    l.posY = static_cast<double>(25 + (seed >> 40) % 60) / 100;
  }
  l.channel = static_cast<int64_t>(1 + (seed >> 8) % 20);
  l.seller = kSellers[(seed >> 12) % kSellers.size()];
  l.title = kTitles[(seed >> 16) % kTitles.size()];
  l.storeId = 1000 + static_cast<int64_t>((seed >> 20) % 40) + realm * 100;
  l.storeOpen = true;
  l.storeState = "open";
  switch ((seed >> 24) % 10) {
    case 0:
      l.storeState = "closing";
      l.storeUntil = at + 25 * kMinuteMs;
      break;
    case 1:
      l.storeState = "phantom";
      l.storeSince = at - 40 * kMinuteMs;
      break;
    default:
      break;
  }
  if (g.type == "equip") {
    l.extra.assign(g.extra.begin(), g.extra.end());
    l.cleanSlots = g.cleanSlots;
    l.upgradesLeft = g.cleanSlots - static_cast<int64_t>(seed % 3);
    l.rarity = static_cast<int64_t>(seed % 4);
    for (const auto& e : g.extra) l.bonusTotal += std::max<int64_t>(0, e[1].get<int64_t>());
    l.stats = nlohmann::json{{"source", "standin"}};
  } else {
    l.upgradesLeft = -1;
  }
  // One listing in eight sold a while ago. The seed's bits are mixed first:
  // the seeds of one item's copies share their high bits, and taken
  // straight they sold every copy of some items and none of others.
  uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  if ((z ^ (z >> 31)) % 8 == 0) l.soldAt = at + 30 * kMinuteMs;
  return l;
}

std::vector<protocol::MarketListing> AllListings(const World& w, int realm, int64_t nowMs) {
  const std::vector<Good> goods = Goods(w);
  std::vector<protocol::MarketListing> out;
  int64_t id = 1 + realm * 100'000;
  for (size_t g = 0; g < goods.size(); ++g) {
    const int copies = static_cast<int>(3 + Pick(realm, g) % 4);
    for (int k = 0; k < copies; ++k) {
      const uint64_t seed = Pick(realm, g, static_cast<uint64_t>(k) + 1);
      const int64_t at = w.startedMs - static_cast<int64_t>(seed % (48 * 60)) * kMinuteMs;
      out.push_back(Listing(goods[g], id++, realm, seed, at));
    }
  }
  // One new listing a minute since the start.
  const int64_t minutes = std::clamp<int64_t>((nowMs - w.startedMs) / kMinuteMs, 0, kMaxNew);
  for (int64_t m = 1; m <= minutes && !goods.empty(); ++m) {
    const uint64_t seed = Pick(realm, 7'000 + static_cast<uint64_t>(m));
    protocol::MarketListing l =
        Listing(goods[seed % goods.size()], 90'000 + m + realm * 100'000, realm, seed, w.startedMs + m * kMinuteMs);
    l.soldAt = 0;
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

std::vector<protocol::Found> MarketGoodsFound(const World& w, std::string_view q) {
  std::vector<protocol::Found> out;
  const std::string want = Lower(std::string(q));
  for (const CatalogueItem& it : w.catalogue) {
    if (w.Drop(it.id) != nullptr || Lower(it.name).find(want) == std::string::npos) continue;
    protocol::Found f;
    f.id = it.id;
    f.name = it.name;
    f.type = "item";
    f.picture = it.Icon();
    f.cat = it.type;
    out.push_back(std::move(f));
  }
  return out;
}

protocol::MarketServers MarketServersAnswer() {
  protocol::MarketServers s;
  for (const Realm& r : kRealms) {
    (std::string_view(r.region) == "EU" ? s.eu : s.na).emplace_back(r.server);
    s.icons[r.server] = "/images/world/" + Lower(r.server) + ".png";
  }
  s.stats = {"STR", "DEX", "INT", "LUK", "Weapon Attack", "Magic Attack", "Avoidability", "Speed", "Jump"};
  s.categories = {{1, "Capes"}, {2, "Daggers"}, {3, "Staffs"}, {4, "Monster drops"}};
  s.refreshSec = 300;
  return s;
}

std::string MarketStampAt(const World& w, int64_t nowMs) {
  const int64_t minutes = std::clamp<int64_t>((nowMs - w.startedMs) / kMinuteMs, 0, kMaxNew);
  return "standin-m" + std::to_string(minutes);
}

protocol::MarketPage MarketListingsAnswer(const World& w, const std::function<std::string(const char*)>& param,
                                          int64_t nowMs) {
  protocol::MarketPage page;
  page.stamp = MarketStampAt(w, nowMs);
  int realm = -1;
  for (size_t i = 0; i < kRealms.size(); ++i) {
    if (param("region") == kRealms[i].region && param("server") == kRealms[i].server) realm = static_cast<int>(i);
  }
  if (realm < 0) return page;
  std::string q = Lower(param("q"));
  const std::string in = param("in"), type = param("type"), order = param("order");
  // Words in double quotes ask for that name whole (the item picked from
  // a listing or a suggestion), not for names that contain it.
  const bool whole = q.size() >= 2 && q.front() == '"' && q.back() == '"';
  if (whole) q = q.substr(1, q.size() - 2);
  const int64_t min = Number(param("min")), max = Number(param("max"));
  const int64_t lvMin = Number(param("lvmin"));
  const std::string lvMaxText = param("lvmax");
  const int64_t lvMax = lvMaxText.empty() ? -1 : Number(lvMaxText);
  const bool sold = param("sold") == "1", clean = param("clean") == "1";
  std::vector<protocol::MarketListing> hits;
  for (auto& l : AllListings(w, realm, nowMs)) {
    const std::string& text = in == "owner" ? l.seller : in == "store" ? l.title : l.name;
    if (!q.empty() && (whole ? Lower(text) != q : Lower(text).find(q) == std::string::npos)) continue;
    if (!type.empty() && l.type != type) continue;
    if ((min > 0 && l.price < min) || (max > 0 && l.price > max)) continue;
    // The level bounds ask for equips of those levels.
    if ((lvMin > 0 || lvMax >= 0) && (l.type != "equip" || l.reqLevel < lvMin || (lvMax >= 0 && l.reqLevel > lvMax))) {
      continue;
    }
    if (clean && (l.type != "equip" || l.upgradesLeft < l.cleanSlots)) continue;
    if ((l.soldAt > 0) != sold) continue;
    hits.push_back(std::move(l));
  }
  auto by = [&order](const protocol::MarketListing& a, const protocol::MarketListing& b) {
    if (order == "-price") return a.price > b.price;
    if (order == "new") return a.listedAt > b.listedAt;
    if (order == "name") return a.name < b.name;
    if (order == "-name") return a.name > b.name;
    return a.price < b.price;
  };
  std::stable_sort(hits.begin(), hits.end(), by);
  const int64_t from = std::clamp<int64_t>(Number(param("cursor")), 0, static_cast<int64_t>(hits.size()));
  const int64_t to = std::min<int64_t>(from + kPageSize, static_cast<int64_t>(hits.size()));
  page.items.assign(hits.begin() + from, hits.begin() + to);
  if (to < static_cast<int64_t>(hits.size())) page.next = std::to_string(to);
  return page;
}

}  // namespace bd::standin

namespace bd::standin {

int RealmOf(const std::string& region, const std::string& server) {
  for (size_t i = 0; i < kRealms.size(); ++i) {
    if (region == kRealms[i].region && server == kRealms[i].server) return static_cast<int>(i);
  }
  return -1;
}

MarketAsks MarketAsksNow(const World& w, const std::string& region, const std::string& server,
                         const std::string& itemId, int64_t nowMs) {
  MarketAsks a;
  const int realm = RealmOf(region, server);
  if (realm < 0) return a;
  std::vector<int64_t> prices;
  for (const protocol::MarketListing& l : AllListings(w, realm, nowMs)) {
    if (l.itemId == itemId && l.soldAt == 0) prices.push_back(l.price);
  }
  if (prices.empty()) return a;
  std::ranges::sort(prices);
  a.count = static_cast<int64_t>(prices.size());
  a.lowest = prices.front();
  a.median = prices[prices.size() / 2];
  return a;
}

protocol::MarketItemView MarketItemAnswer(const World& w, const std::string& itemId, const std::string& cursor,
                                          int64_t nowMs, const std::string& region, const std::string& server) {
  protocol::MarketItemView v;
  v.itemId = itemId;
  int64_t usual = 100;
  if (const CatalogueItem* it = w.Item(itemId)) {
    v.icon = it->Icon();
    usual = std::max<int64_t>(it->price, 1);
  } else if (const protocol::VistrelDrop* d = w.Drop(itemId)) {
    v.icon = d->iconUrl;
    usual = std::max<int64_t>(d->sell * 4, 1);
  }
  // The typical price is the median of the last 14 days' medians when the
  // item has days, so that it lies within the chart drawn from them.
  constexpr int64_t kDayMs = 86'400'000;
  int64_t sales14 = 0;
  std::vector<int64_t> medians;
  if (auto days = TrendsItemDays(TrendsFile(), itemId, nowMs)) {
    v.days = std::move(*days);
    for (const protocol::MarketItemDay& d : v.days) {
      const std::string day = d.day;
      // Days are "YYYY-MM-DD"; the last 14 before now count.
      if (day >= DayText(nowMs - 14 * kDayMs)) {
        medians.push_back(d.median);
        sales14 += d.sales;
      }
    }
  }
  if (!medians.empty()) {
    std::ranges::sort(medians);
    v.typical = medians[medians.size() / 2];
  } else {
    v.typical = usual;
  }
  // Today's asks are the listings for sale now, as the Market lists them;
  // an item without a day today gets one of a few sales at its typical
  // price, so that the panel's chart, tiles and the Prices window agree.
  const MarketAsks asks = MarketAsksNow(w, region, server, itemId, nowMs);
  const std::string today = DayText(nowMs);
  if (v.days.empty() || v.days.back().day != today) {
    v.days.push_back({.day = today, .sales = 3, .units = 3, .mesos = v.typical * 3, .median = v.typical,
                      .min = v.typical * 9 / 10, .max = v.typical * 11 / 10, .lowAsk = 0, .asks = 0,
                      .newListings = 0, .open = v.typical, .close = v.typical});
  }
  v.days.back().lowAsk = asks.lowest;
  v.days.back().asks = asks.count;
  // Invented sales of the last days around the typical price, 20 a page,
  // and an outside source with its page, so that the item panel shows
  // tiles, sales and paging.
  constexpr int kSales = 45, kPage = 20;
  v.sales14 = sales14 > 0 ? sales14 : kSales;
  const int from = std::clamp(static_cast<int>(Number(cursor)), 0, kSales);
  for (int i = from; i < std::min(from + kPage, kSales); ++i) {
    const int64_t units = i % 4 == 0 ? 10 : 1;
    const int64_t price = std::max<int64_t>(1, v.typical * (85 + (i * 37) % 31) / 100);
    v.sales.push_back({.soldAt = nowMs - int64_t{i} * 7'300'000 - 60'000, .price = price, .bundle = units,
                       .units = units, .total = price * units, .rarity = 0, .extra = {}});
  }
  if (from + kPage < kSales) v.next = std::to_string(from + kPage);
  v.outside.push_back({.source = "mapleledger", .title = "Maple Ledger",
                       .link = "https://mapleledger.example/items/" + v.itemId, .kind = "", .days = {},
                       .latest = v.typical * 21 / 20});
  return v;
}

protocol::PriceLookup PriceLookupAnswer(const World& w, const std::string& name, int64_t nowMs,
                                        const std::string& region, const std::string& server) {
  protocol::PriceLookup p;
  p.name = name;
  p.realm = Lower(region) + " " + server;
  std::string id;
  // A drop's shop price is known; the catalogue's other items have none.
  if (const protocol::VistrelDrop* d = w.Drop(name)) {
    id = d->id;
    p.sellPrice = d->sell;
    p.sellSource = "shop";
  } else {
    for (const CatalogueItem& it : w.catalogue) {
      if (Lower(it.name) == Lower(name)) {
        id = it.id;
        break;
      }
    }
  }
  if (id.empty()) return p;
  p.found = true;
  p.itemId = id;
  const protocol::MarketItemView v = MarketItemAnswer(w, id, "", nowMs, region, server);
  const MarketAsks asks = MarketAsksNow(w, region, server, id, nowMs);
  // Today's and yesterday's days when the item has them; else the typical
  // price stands for both, so every figure agrees with the item panel.
  const std::string today = DayText(nowMs), yesterday = DayText(nowMs - 86'400'000);
  const protocol::MarketItemDay* day = nullptr;
  const protocol::MarketItemDay* before = nullptr;
  std::vector<int64_t> week;
  for (const protocol::MarketItemDay& d : v.days) {
    if (d.median <= 0) continue;
    if (d.day == today) day = &d;
    if (d.day == yesterday) before = &d;
    if (d.day >= DayText(nowMs - 7 * 86'400'000)) week.push_back(d.median);
  }
  std::ranges::sort(week);
  const int64_t median24h = day ? day->median : v.typical;
  const int64_t prev = before ? before->median : v.typical;
  protocol::PriceSummary s;
  s.usual = v.typical;
  s.median24h = median24h;
  s.prevMedian24h = prev;
  s.low24h = day && day->min > 0 ? day->min : median24h * 9 / 10;
  s.high24h = day && day->max > 0 ? day->max : median24h * 11 / 10;
  s.changePct24h = prev > 0 ? std::round(1000.0 * static_cast<double>(median24h - prev) / static_cast<double>(prev)) / 10
                            : 0;
  s.median7d = week.empty() ? v.typical : week[week.size() / 2];
  s.cheapestSell = asks.lowest;
  s.bestBuy = v.typical * 85 / 100;
  s.forSale = asks.count;
  s.sold = day ? day->sales : 0;
  p.velmadex = s;
  p.market = protocol::MarketQuote{.listings = asks.count, .lowest = asks.lowest, .median = asks.median};
  p.best = protocol::BestPrice{.price = {.value = v.typical, .title = server + " market", .status = "ok", .ageSec = 1200}};
  return p;
}

}  // namespace bd::standin
