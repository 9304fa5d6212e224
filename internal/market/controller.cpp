/*
 * Asks the server for the Market's data and hands the results to the sink. Each public ask checks
 * the client under the lock, makes its server calls in a started task with the lock free, then
 * locks again to store and publish. Counters taken at the start decide whether an answer still
 * counts: gen_ for listings, itemGen_ for the item and epoch_ for the server itself. The sink is
 * mostly called with the lock held, so it must not call back into a method here that locks: the
 * mutex is not recursive.
 */
#include "market/controller.h"

#include <algorithm>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "market/lock_order.h"

namespace bd::market {
namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // UTF-8 text can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Rooms are the maps of a "free market" search whose room name says so.
std::vector<Room> RoomsOf(const protocol::MapSearchAnswer& found) {
  std::vector<Room> rooms;
  for (const protocol::MapRef& m : found.maps) {
    // The joined name is searched, so the words may stand in either part: street "Free Market"
    // with name "Room 1" gives "Free Market : Room 1".
    const std::string name = m.street.empty() ? m.name : m.street + " : " + m.name;
    if (Lower(name).find("free market") != std::string::npos) rooms.push_back({m.id, name});
  }
  return rooms;
}

}  // namespace

// The order check comes before the mutex is taken; lock through here and not on mu_ directly, or
// the check is skipped.
std::unique_lock<std::mutex> Controller::lock() const {
  lockorder::BeforeMarketLock();
  return std::unique_lock(mu_);
}

// Call with the lock held, as it changes the held state. The first client only gets remembered; a
// different one later resets everything, while a null one leaves it all as it was.
std::shared_ptr<const ctl::Client> Controller::current() {
  auto client = s_.server ? s_.server() : nullptr;
  if (client && client.get() != seen_) {
    if (seen_ != nullptr) {
      // Nothing of the old server may show or apply: its answers still in
      // flight carry older generations and are dropped.
      ++gen_;
      ++itemGen_;
      ++epoch_;
      info_ = Info{};
      item_ = ItemInfo{};
      live_ = false;
      if (s_.sink != nullptr) {
        s_.sink->SetMarket(info_);
        s_.sink->SetMarketItem(item_);
      }
    }
    seen_ = client.get();
  }
  return client;
}

// Returns a copy, which the caller may read after the lock is gone.
Info Controller::Held() const {
  auto l = lock();
  return info_;
}

ItemInfo Controller::HeldItem() const {
  auto l = lock();
  return item_;
}

void Controller::Opened(bool open) {
  if (!open || s_.sink == nullptr) return;
  std::shared_ptr<const ctl::Client> client;
  uint64_t epoch = 0;
  {
    auto l = lock();
    client = current();
    epoch = epoch_;
  }
  if (!client) {
    // A separate Info carries the notice, so the held info_ stays as it was.
    Info none;
    none.err = true;
    none.note = kNoteNotConnected;
    s_.sink->SetMarket(none);
    return;
  }
  // The task's own shared_ptr keeps the client alive through its calls, even if the server is
  // switched meanwhile. The controller is held by plain pointer and must outlive the task.
  s_.startTask("market", [this, client, epoch] {
    auto servers = client->MarketServers();
    if (!servers) applog::Errorf("client: market servers: {}", servers.error());
    auto maps = client->SearchMaps("free market", "", "");
    auto profile = client->ProfileRealm();
    if (!profile) applog::Logf("client: market realm: {}", profile.error());
    auto l = lock();
    // Compares epoch_ and not gen_, so that an Ask made while these calls run does not throw the
    // servers and rooms away.
    if (epoch != epoch_) return;  // the server changed meanwhile
    // A failed call keeps what is held: a re-open that half fails must not
    // empty a Market that was showing fine.
    if (servers) info_.servers = std::move(*servers);
    if (maps) info_.rooms = RoomsOf(*maps);
    if (profile) {
      const bool known = profile->region == "EU" || profile->region == "NA";
      // A region other than EU or NA empties the server too, so the two are never a mismatched
      // pair.
      info_.region = known ? profile->region : "";
      info_.server = known ? profile->server : "";
    }
    if (!servers && info_.page.items.empty()) {
      info_.err = true;
      info_.note = kNoteServersFailed;
    }
    // Handed over under the lock, as every answer is, so that an older copy
    // never lands after a newer one.
    s_.sink->SetMarket(info_);
  });
}

void Controller::Ask(const protocol::MarketQuery& query) {
  if (s_.sink == nullptr) return;
  std::shared_ptr<const ctl::Client> client;
  uint64_t gen = 0;
  {
    auto l = lock();
    client = current();
    if (!client) return;
    // A newer ask outdates the older: if two asks take 5 and 6, the answer to 5 is dropped even
    // when it arrives last.
    gen = ++gen_;
    info_.query = query;
    info_.loading = true;
    s_.sink->SetMarket(info_);
  }
  s_.startTask("market", [this, client, gen, query] {
    auto page = client->MarketListings(query);
    auto l = lock();
    if (gen != gen_) return;
    // Copied now and not when asked, so servers and rooms that Opened stored meanwhile survive. On
    // failure the old page stays beside the error note.
    Info next = info_;
    next.query = query;
    next.loading = next.err = next.live = false;
    next.note.clear();
    if (page) {
      next.page = std::move(*page);
    } else {
      applog::Logf("client: market page: {}", page.error());
      next.err = true;
      next.note = kNotePageFailed;
    }
    info_ = std::move(next);
    s_.sink->SetMarket(info_);
  });
}

void Controller::Live() {
  if (s_.sink == nullptr) return;
  std::shared_ptr<const ctl::Client> client;
  protocol::MarketQuery query;
  std::string stamp;
  uint64_t gen = 0;
  {
    auto l = lock();
    client = current();
    if (!client) return;
    query = info_.query;
    // Refreshes only a first page without search words, for a known realm, and one at a time.
    if (live_ || info_.loading || !query.cursor.empty() || !query.q.empty() || query.region.empty() ||
        query.server.empty()) {
      return;
    }
    stamp = info_.page.stamp;
    // Reads gen_ without raising it, so a refresh never outdates an Ask, while an Ask made
    // meanwhile outdates the refresh.
    gen = gen_;
    live_ = true;
  }
  s_.startTask("market", [this, client, query, stamp, gen] {
    // The flag goes on every way out, a fault of the task included.
    struct Clear {
      Controller* c;
      ~Clear() {
        auto l = c->lock();
        c->live_ = false;
      }
    } clear{this};
    auto now = client->MarketStamp(query.region, query.server);
    // The stamp is the cheap question: listings are fetched again only when it is there and
    // differs from the held page's.
    if (!now || now->empty() || *now == stamp) return;
    auto page = client->MarketListings(query);
    if (!page) return;
    // Declared after clear, so it is released first; the other way round Clear's destructor would
    // wait for a mutex its own thread holds.
    auto l = lock();
    if (gen != gen_) return;
    info_.page = std::move(*page);
    info_.err = false;
    info_.live = true;
    info_.note.clear();
    s_.sink->SetMarket(info_);
  });
}

void Controller::Find(const std::string& words) {
  if (s_.sink == nullptr || words.empty()) return;
  std::shared_ptr<const ctl::Client> client;
  {
    auto l = lock();
    client = current();
  }
  if (!client) return;
  s_.startTask("market", [this, client, words] {
    auto hits = client->FindWords("item", words);
    if (!hits) {
      applog::Logf("client: market find: {}", hits.error());
      return;
    }
    std::vector<Found> found;
    for (const protocol::Found& h : *hits) found.push_back({h.id, h.name, h.type, h.picture});
    // No counter here: the words go along with the hits, so the receiver can tell which ask they
    // answer.
    s_.sink->SetMarketFind(words, found);
  });
}

void Controller::Item(const std::string& id, const std::string& name, const std::string& region,
                      const std::string& server, const std::string& cursor) {
  if (s_.sink == nullptr || id.empty()) return;
  std::shared_ptr<const ctl::Client> client;
  uint64_t gen = 0;
  bool same = false;
  {
    auto l = lock();
    client = current();
    if (!client) return;
    same = item_.id == id && item_.region == region && item_.server == server;
    // A further page is taken only for the item held, at its current next cursor, with none under
    // way. Asking "c2" twice therefore appends its sales once: more stops the second ask at first,
    // and the changed next does so later.
    if (!cursor.empty() && (!same || cursor != item_.view.next || item_.more)) return;
    gen = ++itemGen_;
    ItemInfo next;
    next.id = id;
    next.name = name;
    next.region = region;
    next.server = server;
    next.loading = !same;
    // Asking for the same item again keeps its view on show while the new one loads; another item
    // starts empty with loading set.
    if (same) next.view = item_.view;
    next.more = !cursor.empty();
    item_ = std::move(next);
    s_.sink->SetMarketItem(item_);
  }
  s_.startTask("market item", [this, client, gen, same, id, region, server, cursor] {
    auto view = client->MarketItem(id, region, server, cursor);
    auto l = lock();
    if (gen != itemGen_) return;
    ItemInfo next = item_;
    next.loading = next.more = false;
    if (!view) {
      applog::Logf("client: market item {}: {}", id, view.error());
      // Only the first load of an item reports an error. A failed further page leaves next as it
      // was, so the same cursor can be asked again.
      if (cursor.empty() && !same) next.err = true;
    } else if (!cursor.empty()) {
      auto& sales = next.view.sales;
      sales.insert(sales.end(), view->sales.begin(), view->sales.end());
      // Only the sales and the cursor come from a further page; the rest of the view stays as the
      // first page gave it.
      next.view.next = view->next;
    } else {
      next.view = std::move(*view);
      next.err = false;
    }
    item_ = std::move(next);
    s_.sink->SetMarketItem(item_);
  });
}

}  // namespace bd::market
