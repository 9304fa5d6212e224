/*
 * Asks the server for one realm's trends and for the histories of chart items, and hands the
 * window a whole record each time. Both paths note the client under mu_, make the request in a
 * task without the lock, then take mu_ again and check that the answer still counts before storing
 * it. A trends answer must match generation and epoch, an item answer only the epoch, so a newer
 * trends request does not discard item histories.
 */
#include "trends/data.h"

#include <algorithm>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "trends/onexit.h"

namespace bd::trends {

std::string RealmKey(std::string_view region, std::string_view server) {
  return std::string(region) + "|" + std::string(server);
}

void TrendsData::note(const std::shared_ptr<const ctl::Client>& client) {
  // Comparing addresses is enough because seen_ keeps the old client alive, so a new one cannot
  // have its address.
  if (client == seen_) return;
  if (seen_ != nullptr) {
    // Nothing of the old server or account may show: its answers in flight
    // carry older generations and epochs and are dropped.
    ++gen_;
    ++epoch_;
    busy_ = false;
    held_ = MarketTrends{};
    etag_.clear();
    items_.clear();
    // Tasks of an older epoch no longer erase their ids, so an id left here would never be asked
    // for again.
    asking_.clear();
  }
  seen_ = client;
}

std::map<std::string, protocol::MarketItemView> TrendsData::itemsOf(const std::string& realm) {
  std::map<std::string, protocol::MarketItemView> out;
  for (const auto& [id, h] : items_) {
    if (h.realm == realm) out.emplace(id, h.view);
  }
  return out;
}

void TrendsData::Ask(const std::string& region, const std::string& server) {
  if (s_.sink == nullptr || region.empty() || server.empty()) return;
  auto client = s_.server ? s_.server() : nullptr;
  if (!client) return;
  // Called before mu_ is taken, and also when the trends request below is skipped as busy.
  if (s_.boardDue) s_.boardDue(client);
  uint64_t gen = 0, epoch = 0;
  std::string tag;
  bool fresh = false;
  MarketTrends start;
  {
    std::lock_guard l(mu_);
    note(client);
    const bool same = held_.region == region && held_.server == server;
    if (same && busy_) return;  // the request in flight serves
    gen = ++gen_;
    epoch = epoch_;
    if (!same) {
      held_ = MarketTrends{.region = region, .server = server, .loading = true};
      // The tag belongs to the former realm's answer; sent for this one, it could bring back "not
      // changed" with no view to show.
      etag_.clear();
      fresh = true;
      start = held_;
    }
    tag = etag_;
    busy_ = true;
  }
  if (fresh) s_.sink->SetMarketTrends(start);
  if (!s_.startTask) return;
  s_.startTask("market trends", [this, client, region, server, tag, gen, epoch] {
    // A failure inside never leaves the realm busy for good.
    OnExit ended([&] {
      std::lock_guard l(mu_);
      if (gen == gen_ && epoch == epoch_) busy_ = false;
    });
    auto got = client->MarketTrends(region, server, tag);
    // Declared after ended, so it is released first on return; ended locks mu_ itself and would
    // otherwise deadlock.
    std::lock_guard l(mu_);
    if (gen != gen_ || epoch != epoch_) return;  // a newer request answers in its place
    busy_ = false;
    MarketTrends t = held_;
    t.loading = false;
    if (!got) {
      applog::Logf("client: market trends {} {}: {}", region, server, got.error());
      // view and have are left alone, so the window keeps the last good answer beside the error.
      t.err = true;
    } else if (got->changed) {
      t.view = std::move(got->board);
      t.have = true;
      t.err = false;
      etag_ = got->tag;
    } else {
      // Not changed: the held view and its tag still stand, and an earlier error is cleared.
      t.err = false;
    }
    t.items = itemsOf(RealmKey(region, server));
    held_ = t;
    s_.sink->SetMarketTrends(held_);
  });
}

void TrendsData::AskItems(const std::vector<std::string>& ids, const std::string& region,
                          const std::string& server) {
  if (s_.sink == nullptr || region.empty() || server.empty()) return;
  auto client = s_.server ? s_.server() : nullptr;
  if (!client) return;
  const std::string realm = RealmKey(region, server);
  std::vector<std::string> picked;
  uint64_t epoch = 0;
  {
    std::lock_guard l(mu_);
    note(client);
    epoch = epoch_;
    const MonoTime now = Mono();
    for (const std::string& id : ids) {
      // Only ids picked count here: of five due ids three are asked for now, the others on a later
      // call.
      if (static_cast<int>(picked.size()) >= kItemsPerCall) break;
      auto it = items_.find(id);
      const bool due = it == items_.end() || it->second.realm != realm || now - it->second.at >= kItemFresh;
      if (it != items_.end()) it->second.used = ++stamp_;  // asked for: in use
      if (!due || asking_.contains(id)) continue;
      asking_.insert(id);
      picked.push_back(id);
    }
  }
  if (!s_.startTask) return;
  for (const std::string& id : picked) {
    s_.startTask("market trends item", [this, client, id, region, server, realm, epoch] {
      OnExit ended([&] {
        std::lock_guard l(mu_);
        if (epoch == epoch_) asking_.erase(id);
      });
      auto got = client->MarketItem(id, region, server, "");
      std::unique_lock l(mu_);
      if (epoch != epoch_) return;
      asking_.erase(id);
      // Nothing is stored on failure, so the item stays due and the next AskItems tries it again.
      if (!got) {
        l.unlock();
        applog::Logf("client: market trends item {}: {}", id, got.error());
        return;
      }
      // The id alone is the key, so an item fetched for another realm replaces the former realm's
      // history. Its new stamp is the highest, which keeps it from being the one removed below.
      items_[id] = ItemHeld{realm, std::move(*got), Mono(), ++stamp_};
      // The least recently used item goes when the store is full.
      while (items_.size() > kItemsHeld) {
        auto oldest = std::min_element(items_.begin(), items_.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        items_.erase(oldest);
      }
      // The window has moved to another realm; the history stays stored for a return to this one.
      if (held_.Realm() != realm) return;
      held_.items = itemsOf(realm);
      // Handed over under mu_, as the trends answer is: two item answers
      // handing over after unlocking could store the older record last.
      s_.sink->SetMarketTrends(held_);
    });
  }
}

MarketTrends TrendsData::Held() {
  std::lock_guard l(mu_);
  return held_;
}

std::string TrendsData::Tag() {
  std::lock_guard l(mu_);
  return etag_;
}

bool TrendsData::Busy() {
  std::lock_guard l(mu_);
  return busy_;
}

std::size_t TrendsData::ItemsHeld() {
  std::lock_guard l(mu_);
  return items_.size();
}

}  // namespace bd::trends
