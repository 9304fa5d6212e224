// Price lookups: one server lookup per price key, kept in a small cache.
// The caller gets at once what the cache holds; the answer arrives on a
// task and refreshes whatever still shows its key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "prices/api/hover.h"
#include "prices/info.h"
#include "protocol/prices.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::prices {

// The realm mark and PriceKey are the interface's (api/hover.h): the lists
// of other features key their hovered lines with them.
// SplitPriceKey gives a key's name and bonus parameter.
std::pair<std::string, std::string> SplitPriceKey(std::string_view key);
// PriceKeyRealm gives a key's region and server; both empty without a realm.
std::pair<std::string, std::string> PriceKeyRealm(std::string_view key);

// PriceEntry is one key's cached lookup.
struct PriceEntry {
  bool answered = false;  // an answer (good or failed) has arrived
  MonoTime at{};          // when the last one arrived
  bool pending = false;   // a lookup is in flight
  protocol::PriceLookup res{};
  std::string err{};  // the last answer's error; empty after a good one
};

// kNoPrices is the note of a failed lookup.
inline constexpr const char* kNoPrices = "Prices are not available right now";

// PriceInfoOf is the window's record for a key and its entry (none: not
// asked yet).
PriceInfo PriceInfoOf(std::string_view key, const std::optional<PriceEntry>& entry);

// PriceSink is where answers go: the Prices window and the drop price
// popup. Its setters take only the widget's lock and post; they are called
// under the price lock.
class PriceSink {
 public:
  virtual ~PriceSink() = default;
  virtual void SetPrices(const PriceInfo& info) = 0;
  virtual void SetDropPrice(const std::string& key, const PriceInfo& info) = 0;
};

// PriceBook is the cache with what the window shows. Any thread.
class PriceBook {
 public:
  struct Setup {
    PriceSink* sink = nullptr;  // none: nothing is shown
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string, std::function<void()>)> startTask;
    // character is the settled character's name a lookup sends.
    std::function<std::string()> character;
  };
  // Cache limits and how long answers stand.
  static constexpr size_t kMaxKeys = 256;
  static constexpr auto kGoodFor = std::chrono::minutes(10);
  static constexpr auto kFailedFor = std::chrono::seconds(30);
  static constexpr auto kGatheringFor = std::chrono::seconds(2);

  explicit PriceBook(Setup setup);

  // Lookup is a copy of key's entry (none for an empty key), starting a
  // lookup when one is due.
  std::optional<PriceEntry> Lookup(std::string_view key, MonoTime now);
  // Show hands the window the prices of key, or hides it.
  void Show(bool show, const std::string& key, MonoTime now);
  // Hide hides the window when it shows prices.
  void Hide();
  // DropHover shows the prices of a hovered drop or list line.
  void DropHover(const std::string& key, MonoTime now);
  // Cached is a copy of a key's entry without asking; none when absent.
  std::optional<PriceEntry> Cached(std::string_view key) const;
  // Forget drops a key's entry so the next lookup asks again.
  void Forget(std::string_view key);
  // Showing is the key the window shows; empty when hidden.
  std::string Showing() const;

 private:
  void Ask(std::string key, std::shared_ptr<const ctl::Client> server, uint64_t gen);
  void FollowServer(const std::shared_ptr<const ctl::Client>& server);
  // entryLocked is a copy of key's entry; mu_ held.
  std::optional<PriceEntry> entryLocked(std::string_view key) const;

  Setup setup_;
  mutable std::mutex mu_;  // before the widget's lock (lock_order.h)
  std::map<std::string, PriceEntry, std::less<>> cache_;
  std::shared_ptr<const ctl::Client> owner_;  // the server the cache belongs to
  uint64_t gen_ = 0;                     // bumped on a switch of server
  bool shown_ = false;
  std::string showing_;
  std::string dropHover_;
};

}  // namespace bd::prices
