// The store's web relay: while a web page of the configured server shows
// the live store, the client posts the store's web view at most every 2 s,
// one post at a time, and carries out the store commands the page queued in
// the status. A command acts once: the id of the last one applied is kept
// per server and account in the data folder, so a command the status lists
// again after a restart does not act twice.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "protocol/live.h"
#include "protocol/status.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::shop {

// The live store is posted at most this often.
inline constexpr std::chrono::milliseconds kStoreViewEvery{2000};
// The file of the applied commands' ids, beside "client.json".
inline constexpr std::string_view kStoreCommandsFile = "store-commands.json";

// StoreCommands are what the web page's commands do to the store.
struct StoreCommands {
  std::function<void(bool on)> liveStore;
  std::function<void(bool on)> anonymous;
  std::function<void()> push;
  std::function<void(int64_t slot)> remove;
  std::function<void(int64_t slot)> rescan;
  std::function<void(int64_t slot)> restore;
};

class StoreRelay {
 public:
  using Log = std::function<void(std::string_view)>;
  // dir is the data folder (empty: nothing is kept); info logs information
  // lines.
  StoreRelay(std::filesystem::path dir, Log info);

  // Follow takes the page's wish and commands from a good status of the
  // server at origin (poll task).
  void Follow(const protocol::ClientStatus& st, std::string_view origin, const StoreCommands& cmd);

  // SendView posts view() on run's task while a page wants it, at most every
  // kStoreViewEvery and one post at a time (capture thread).
  void SendView(WallTime now, const std::shared_ptr<const ctl::Client>& server,
                const std::function<protocol::LiveStore(int64_t acked)>& view,
                const std::function<void(std::function<void()>)>& run);

  bool Wanted() const { return wanted_.load(); }
  int64_t Acked() const { return acked_.load(); }

 private:
  void load(const std::string& key);
  void save(const std::string& key, int64_t id);

  std::filesystem::path dir_;
  Log info_;
  std::atomic<bool> wanted_{false}, sending_{false};
  std::atomic<int64_t> sentAt_{0}, acked_{0};
  std::mutex mu_;    // the poll task's; guards key_
  std::string key_;  // the server and account whose ids acked_ holds
  bool known_ = false;  // a kept id was found for key_
};

}  // namespace bd::shop
