#include "market.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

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

// Goods are what the stores sell: the map's drops and a few equips.
struct Good {
  std::string id, name, type, icon, job;
  int64_t base = 0;  // a usual price
  int64_t reqLevel = 0;
  nlohmann::json extra = nlohmann::json::array();  // [stat, bonus] pairs
  int64_t cleanSlots = 0;
};

// The equips every realm sells, whatever the map drops.
std::vector<Good> Equips() {
  return {
      {"1102001", "Red Cape", "equip", "/images/item/1102001.png", "", 180'000, 30,
       nlohmann::json::parse(R"([["DEX",2],["LUK",3],["Weapon Attack",1]])"), 7},
      {"1332001", "Steel Dagger", "equip", "/images/item/1332001.png", "Thief", 450'000, 40,
       nlohmann::json::parse(R"([["LUK",4],["Avoidability",-2]])"), 7},
      {"1382001", "Wooden Staff", "equip", "/images/item/1382001.png", "Magician", 90'000, 10,
       nlohmann::json::parse(R"([["INT",1]])"), 7},
  };
}

std::vector<Good> Goods(const World& w) {
  std::vector<Good> goods = Equips();
  std::set<std::string> seen;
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
  // One listing in eight sold a while ago.
  if ((seed >> 28) % 8 == 0) l.soldAt = at + 30 * kMinuteMs;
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

std::vector<protocol::Found> MarketGoodsFound(std::string_view q) {
  std::vector<protocol::Found> out;
  const std::string want = Lower(std::string(q));
  for (const Good& g : Equips()) {
    if (Lower(g.name).find(want) == std::string::npos) continue;
    protocol::Found f;
    f.id = g.id;
    f.name = g.name;
    f.type = "item";
    f.picture = g.icon;
    f.cat = g.type;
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
  const std::string q = Lower(param("q")), in = param("in"), type = param("type"), order = param("order");
  const int64_t min = Number(param("min")), max = Number(param("max"));
  const bool sold = param("sold") == "1";
  std::vector<protocol::MarketListing> hits;
  for (auto& l : AllListings(w, realm, nowMs)) {
    const std::string& text = in == "owner" ? l.seller : in == "store" ? l.title : l.name;
    if (!q.empty() && Lower(text).find(q) == std::string::npos) continue;
    if (!type.empty() && l.type != type) continue;
    if ((min > 0 && l.price < min) || (max > 0 && l.price > max)) continue;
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
