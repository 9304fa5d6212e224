#include "prices/lookup.h"

#include "applog/log.h"
#include "base/format.h"
#include "base/url.h"
#include "base/utf8.h"
#include "ctl/ctl.h"
#include "kb/kb.h"
#include "prices/lock_order.h"
#include "protocol/caps.h"

namespace bd::prices {

namespace {

std::unique_lock<std::mutex> TakePriceLock(std::mutex& mu) {
  lockorder::BeforePriceLock();
  return std::unique_lock(mu);
}

BestCell CellOf(const protocol::PriceCell& c) {
  return BestCell{.value = c.value, .source = c.title, .metric = c.metric, .samples = c.samples,
                  .ageSec = c.ageSec, .degraded = c.status == "degraded"};
}

// Unnamed is an error text without the character's name: the server
// client writes the whole request into its errors, and the name a lookup
// sends is never logged.
std::string Unnamed(std::string text, std::string_view character) {
  if (character.empty()) return text;
  url::Values v;
  v.Set("character", character);
  const std::string sent = v.Encode();
  for (size_t at = text.find(sent); at != std::string::npos; at = text.find(sent, at)) {
    text.replace(at, sent.size(), "character=(hidden)");
    at += 18;
  }
  return text;
}

}  // namespace

std::string PriceKey(std::string_view name, std::string_view bonus, std::string_view region,
                     std::string_view server) {
  // A name is asked for in the lookup's address and kept as the cache's key:
  // no real item's name is longer than a line.
  std::string key(CutUtf8(name, protocol::kLineBytes));
  if (!bonus.empty()) key.append("|").append(bonus);
  if (!region.empty() || !server.empty()) key.append(1, kRealmMark).append(region).append("|").append(server);
  return key;
}

std::pair<std::string, std::string> SplitPriceKey(std::string_view key) {
  std::string_view item = key.substr(0, key.find(kRealmMark));
  size_t bar = item.find('|');
  if (bar == std::string_view::npos) return {std::string(item), ""};
  return {std::string(item.substr(0, bar)), std::string(item.substr(bar + 1))};
}

std::pair<std::string, std::string> PriceKeyRealm(std::string_view key) {
  size_t mark = key.find(kRealmMark);
  if (mark == std::string_view::npos) return {"", ""};
  std::string_view realm = key.substr(mark + 1);
  size_t bar = realm.find('|');
  if (bar == std::string_view::npos) return {std::string(realm), ""};
  return {std::string(realm.substr(0, bar)), std::string(realm.substr(bar + 1))};
}

PriceInfo PriceInfoOf(std::string_view key, const std::optional<PriceEntry>& entry) {
  PriceInfo p;
  p.show = true;
  auto [name, bonus] = SplitPriceKey(key);
  if (name.empty()) return p;
  if (!entry || (entry->pending && !entry->answered)) {
    p.pending = true;
    return p;
  }
  if (!entry->err.empty()) {
    p.err = kNoPrices;
    return p;
  }
  const protocol::PriceLookup& r = entry->res;
  if (!r.found && !r.market) {
    p.notFound = true;
    return p;
  }
  kb::Upgrade up = kb::SplitUpgrade(name);
  p.item = r.name.empty() ? name : r.name + up.suffix;
  p.found = r.found;
  p.vendor = r.sellPrice;
  p.vendorPending = r.pending && r.sellPrice == 0;
  p.vendorOwn = !r.sellSource.empty();
  if (r.velmadex) {
    const protocol::PriceSummary& v = *r.velmadex;
    p.velmadex = VelmadexPrices{.saved = v.savedAt != 0, .known = true, .day = v.median24h, .fortnight = v.usual,
                                .week = v.median7d, .prevDay = v.prevMedian24h, .low = v.low24h, .high = v.high24h,
                                .changePct = v.changePct24h, .lowestOffer = v.cheapestSell, .bestBuy = v.bestBuy,
                                .forSale = v.forSale, .sold = v.sold};
  }
  if (r.best) p.best = BestPrices{CellOf(r.best->price), CellOf(r.best->lowestAsk)};
  p.market.realm = r.realm;
  if (r.market) {
    p.market.listings = r.market->listings;
    p.market.lowest = r.market->lowest;
    p.market.median = r.market->median;
  }
  if (!bonus.empty() || !up.suffix.empty()) {
    p.estimate.wanted = true;
    p.estimate.clean = r.clean;
    p.estimate.total = r.estimate;
    for (const protocol::BonusPrice& b : r.bonuses) {
      p.estimate.bonuses.push_back({.stat = b.stat, .bonus = b.bonus, .median = b.median, .added = b.added,
                                    .count = b.count, .estimated = b.estimated});
    }
  }
  return p;
}

PriceBook::PriceBook(Setup setup) : setup_(std::move(setup)) {}

void PriceBook::FollowServer(const std::shared_ptr<const ctl::Client>& server) {
  // The cache belongs to one server: a switch empties it, and the answers
  // still on their way from the old one are dropped by the generation.
  if (server == owner_) return;
  owner_ = server;
  cache_.clear();
  ++gen_;
}

std::optional<PriceEntry> PriceBook::Lookup(std::string_view key, MonoTime now) {
  if (key.empty()) return std::nullopt;
  std::shared_ptr<const ctl::Client> server = setup_.server ? setup_.server() : nullptr;
  auto lock = TakePriceLock(mu_);
  FollowServer(server);
  // Starting afresh instead of evicting keeps the cache trivially small.
  if (cache_.size() >= kMaxKeys) cache_.clear();
  auto it = cache_.find(key);
  bool due = it == cache_.end();
  if (!due && !it->second.pending) {
    const PriceEntry& e = it->second;
    auto age = now - e.at;
    due = !e.answered || age >= kGoodFor || (!e.err.empty() && age >= kFailedFor) ||
          (e.res.pending && age >= kGatheringFor);
  }
  if (due && server && setup_.startTask) {
    if (it == cache_.end()) it = cache_.emplace(std::string(key), PriceEntry{}).first;
    it->second.pending = true;
    std::string k(key);
    uint64_t gen = gen_;
    setup_.startTask("price lookup", [this, k, server, gen] { Ask(k, server, gen); });
  }
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

void PriceBook::Ask(std::string key, std::shared_ptr<const ctl::Client> server, uint64_t gen) {
  auto [name, bonus] = SplitPriceKey(key);
  auto [region, serverName] = PriceKeyRealm(key);
  // The character's name goes with every lookup (the server prices by the
  // character's realm); it is never logged.
  std::string character = setup_.character ? setup_.character() : "";
  Result<protocol::PriceLookup> got = server->PriceLookupIn(name, character, bonus, region, serverName);
  if (!got) applog::Errorf("client: price lookup {}: {}", QClip{key}, Clip{Unnamed(got.error().Message(), character)});
  MonoTime now = Mono();
  auto lock = TakePriceLock(mu_);
  if (gen != gen_) return;
  auto it = cache_.find(key);
  if (it == cache_.end()) return;  // the cache started afresh meanwhile
  PriceEntry& e = it->second;
  e.answered = true;
  e.at = now;
  e.pending = false;
  e.res = got ? *got : protocol::PriceLookup{};
  e.err = got ? "" : got.error().Message();
  if (!setup_.sink) return;
  if (shown_ && showing_ == key) setup_.sink->SetPrices(PriceInfoOf(key, e));
  if (dropHover_ == key) setup_.sink->SetDropPrice(key, PriceInfoOf(key, e));
}

void PriceBook::Show(bool show, const std::string& key, MonoTime now) {
  if (!show) {
    Hide();
    return;
  }
  (void)Lookup(key, now);
  // As for a drop hover: the window is handed the entry as it is under the
  // answer's lock, so a quick answer is never hidden by "pending".
  auto lock = TakePriceLock(mu_);
  if (setup_.sink) setup_.sink->SetPrices(PriceInfoOf(key, entryLocked(key)));
  shown_ = true;
  showing_ = key;
}

void PriceBook::Hide() {
  auto lock = TakePriceLock(mu_);
  if (shown_ && setup_.sink) setup_.sink->SetPrices(PriceInfo{});
  shown_ = false;
  showing_.clear();
}

void PriceBook::DropHover(const std::string& key, MonoTime now) {
  if (key.empty() || !setup_.sink) return;
  if (!setup_.server || !setup_.server()) {
    setup_.sink->SetDropPrice(key, PriceInfo{.show = true, .err = "Not connected to the server"});
    return;
  }
  {
    auto lock = TakePriceLock(mu_);
    dropHover_ = key;
  }
  (void)Lookup(key, now);
  // The entry is read again under the lock its answer takes: an answer that
  // came while the lookup started is shown, never followed by the "pending"
  // seen before it.
  auto lock = TakePriceLock(mu_);
  setup_.sink->SetDropPrice(key, PriceInfoOf(key, entryLocked(key)));
}

std::optional<PriceEntry> PriceBook::entryLocked(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

std::optional<PriceEntry> PriceBook::Cached(std::string_view key) const {
  auto lock = TakePriceLock(mu_);
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

void PriceBook::Forget(std::string_view key) {
  auto lock = TakePriceLock(mu_);
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
}

std::string PriceBook::Showing() const {
  auto lock = TakePriceLock(mu_);
  return showing_;
}

}  // namespace bd::prices
