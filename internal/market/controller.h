// The Market's requests: the window never talks to the server itself. It
// calls these methods on its UI thread; each returns at once and does its
// server work on a one-shot task, and the answers go to the window's
// setters (Sink). Generations drop stale answers: only the newest listings
// request and the newest item request apply, and a live check applies only
// when no listings request came after it.
//
// Lock order: mu_ (the market lock) before the window's lock; see
// lock_order.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "market/records.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::market {

// The notes the window shows.
inline constexpr const char* kNoteNotConnected = "Not connected to the server.";
inline constexpr const char* kNoteServersFailed = "The Market could not be loaded. Try again in a minute.";
inline constexpr const char* kNotePageFailed = "The Market could not be loaded. It is tried again in a minute.";

class Controller {
 public:
  struct Setup {
    Sink* sink = nullptr;  // null: no widget, nothing is asked
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string name, std::function<void()> fn)> startTask;
  };
  explicit Controller(Setup s) : s_(std::move(s)) {}

  // Opened: the window opened (true) or closed. Opening loads the servers,
  // the Free Market rooms and the account's realm; a call that fails keeps
  // what is held.
  void Opened(bool open);
  // Ask asks a listings page; the window keeps its last page while loading
  // and after a failure.
  void Ask(const protocol::MarketQuery& query);
  // Live checks whether the market changed since page 1 was made and, when
  // it did, fetches page 1 again as a live page.
  void Live();
  // Find asks item suggestions for words.
  void Find(const std::string& words);
  // Item asks one item's market history; a cursor asks its next page of
  // sales, one such request at a time.
  void Item(const std::string& id, const std::string& name, const std::string& region, const std::string& server,
            const std::string& cursor);

  // Held and HeldItem are copies of what the controller holds (tests, the
  // window's first sync).
  Info Held() const;
  ItemInfo HeldItem() const;

 private:
  // current reads the server client; a switch of server or account since
  // the last call drops everything held of the old one. Under mu_.
  std::shared_ptr<const ctl::Client> current();
  std::unique_lock<std::mutex> lock() const;

  Setup s_;
  mutable std::mutex mu_;
  Info info_;
  uint64_t gen_ = 0;    // listings requests
  uint64_t epoch_ = 0;  // switches of server or account
  bool live_ = false;   // a live check runs
  ItemInfo item_;
  uint64_t itemGen_ = 0;
  const ctl::Client* seen_ = nullptr;  // the client of the last call (compared, never used)
};

}  // namespace bd::market
