// The controller's half of the trends data: one conditional request per
// realm (region "|" server) with its entity tag, a generation that drops
// stale answers, a busy flag so that one request per realm is in flight,
// and the market history of the price charts' items (at most three
// requests per call, fresh for 60 s, at most 200 items held). Every answer
// reaches the window as a whole record through its setter.
//
// Lock order: mu_, then the window's box lock (every task hands the record
// over while it still holds mu_, so only the newest is ever stored).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "protocol/market.h"
#include "protocol/trends.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::trends {

inline constexpr std::chrono::seconds kItemFresh{60};
inline constexpr int kItemsPerCall = 3;
inline constexpr std::size_t kItemsHeld = 200;

// RealmKey is region "|" server.
std::string RealmKey(std::string_view region, std::string_view server);

// MarketTrends is the trends data of one realm as the window sees it.
struct MarketTrends {
  std::string region{}, server{};
  protocol::MarketTrends view{};  // the last good answer; empty until one came
  std::map<std::string, protocol::MarketItemView> items{};  // the chart items' histories
  bool have = false;     // view holds a good answer of this realm
  bool loading = false;  // a request for a new realm started
  bool err = false;      // the last request of this realm failed
  std::string Realm() const { return RealmKey(region, server); }
};

// TrendsSink is the window's setter. Any thread.
class TrendsSink {
 public:
  virtual ~TrendsSink() = default;
  virtual void SetMarketTrends(const MarketTrends& t) = 0;
};

class TrendsData {
 public:
  struct Setup {
    TrendsSink* sink = nullptr;  // null: no window, nothing is asked
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string name, std::function<void()> fn)> startTask;
    // boardDue gives the account board's fetch its turn on every ask.
    std::function<void(const std::shared_ptr<const ctl::Client>&)> boardDue;
  };
  explicit TrendsData(Setup s) : s_(std::move(s)) {}

  // Ask starts a trends request of a realm (the window's OnMarketTrends).
  void Ask(const std::string& region, const std::string& server);
  // AskItems starts the history requests of chart items that are due.
  void AskItems(const std::vector<std::string>& ids, const std::string& region, const std::string& server);

  // State for tests.
  MarketTrends Held();
  std::string Tag();
  bool Busy();
  std::size_t ItemsHeld();

 private:
  struct ItemHeld {
    std::string realm;
    protocol::MarketItemView view;
    MonoTime at;
    uint64_t used = 0;  // the use stamp of the least-recently-used rule
  };
  // note sees a switch of server client and drops what it held. Under mu_.
  void note(const std::shared_ptr<const ctl::Client>& client);
  std::map<std::string, protocol::MarketItemView> itemsOf(const std::string& realm);  // under mu_

  Setup s_;
  std::mutex mu_;
  MarketTrends held_;
  std::string etag_;
  uint64_t gen_ = 0;
  bool busy_ = false;
  std::map<std::string, ItemHeld> items_;
  std::set<std::string> asking_;
  uint64_t stamp_ = 0;
  uint64_t epoch_ = 0;
  std::shared_ptr<const ctl::Client> seen_;
};

}  // namespace bd::trends
