/*
 * Carries store commands from the server's status to the local callbacks and posts the store's
 * state back. Follow compares the listed command ids with the highest one kept for the server and
 * account, saves each newly accepted id and then calls the matching callback. SendView sends a
 * view that carries this id, but only while the last status asked for the store, and with one post
 * under way at a time.
 */
#include "shop/storerelay.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "base/files.h"
#include "base/format.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "protocol/check.h"

namespace bd::shop {
namespace {

// The kept ids are a small map; a file larger than this is not ours.
constexpr std::size_t kMaxKeptBytes = 256 << 10;

}  // namespace

StoreRelay::StoreRelay(std::filesystem::path dir, Log info) : dir_(std::move(dir)), info_(std::move(info)) {}

// Leaves known_ false when the file is missing or unusable, or has no valid id for this key;
// Follow then takes the first commands it sees as history. A missing file is not logged.
void StoreRelay::load(const std::string& key) {
  key_ = key;
  known_ = false;
  acked_ = 0;
  if (dir_.empty()) return;
  auto text = ReadFile(dir_ / kStoreCommandsFile, kMaxKeptBytes);
  if (!text) {
    if (!text.error().Is(ErrNotExist())) info_(fmt::format("web store: {}", text.error()));
    return;
  }
  auto j = wire::ParseJSON(*text);
  if (!j || !j->is_object()) {
    info_(fmt::format("web store: {}: not a record of command ids", kStoreCommandsFile));
    return;
  }
  if (auto it = j->find(key); it != j->end() && it->is_number_integer() && it->get<int64_t>() >= 0) {
    acked_ = it->get<int64_t>();
    known_ = true;
  }
}

void StoreRelay::save(const std::string& key, int64_t id) {
  if (dir_.empty()) return;
  const std::filesystem::path path = dir_ / kStoreCommandsFile;
  nlohmann::json j = nlohmann::json::object();
  // Read again before writing, so that the ids kept under other keys survive; content that does
  // not parse is replaced by a fresh object.
  if (auto text = ReadFile(path, kMaxKeptBytes)) {
    if (auto old = wire::ParseJSON(*text); old && old->is_object()) j = *old;
  }
  j[key] = id;
  if (auto w = WriteFileAtomic(path, j.dump(), std::filesystem::perms(0600)); !w) {
    info_(fmt::format("web store: {}", w.error()));
  }
}

void StoreRelay::Follow(const protocol::ClientStatus& st, std::string_view origin, const StoreCommands& cmd) {
  wanted_ = st.storeWanted;
  // Held until Follow returns, so the callbacks run under this lock too.
  std::lock_guard l(mu_);
  // The ids are the server's, per account: another server or account
  // numbers its commands afresh.
  const std::string key = fmt::format("{} {}", origin, st.user);
  if (key != key_) load(key);
  if (st.storeCommands.empty()) return;
  if (!known_) {
    // Nothing kept for this server: what the page queued before this run
    // is history, not a request to act now.
    int64_t top = acked_;
    int seen = 0;
    // Ids 3, 4 and 5 with nothing kept give top 5 and seen 3; from then on only ids from 6 up are
    // applied.
    for (const protocol::LiveStoreCommand& c : st.storeCommands) {
      if (c.id > top) top = c.id, ++seen;
    }
    known_ = true;
    if (top > acked_) {
      acked_ = top;
      save(key, top);
    }
    info_(fmt::format("web store: {} earlier commands marked as seen, not applied", seen));
    return;
  }
  for (const protocol::LiveStoreCommand& c : st.storeCommands) {
    // With 5 acknowledged, a list of 4, 5, 6 applies only 6. Order matters: a lower id listed
    // after a higher one is skipped.
    if (c.id <= acked_) continue;
    if (!protocol::ValidStoreCommand(c)) {
      info_(fmt::format("store: web command {}: {} refused (slot {}, value {})", c.id, Quote(c.action), c.slot,
                        c.value));
      continue;
    }
    acked_ = c.id;
    // Kept before it acts, so that a crash never applies it twice.
    save(key, c.id);
    std::string what = c.action;
    if (c.action == "anon") what += fmt::format(" {}", c.value);
    if (c.action == "remove" || c.action == "rescan" || c.action == "restore") what += fmt::format(" {}", c.slot);
    info_(fmt::format("store: web command {}: {}", c.id, what));
    const auto call = [](const auto& f, auto... a) {
      // Calling an empty std::function throws, so an unset callback is skipped; its command still
      // counts as acknowledged.
      if (f) f(a...);
    };
    if (c.action == "on") call(cmd.liveStore, true);
    if (c.action == "off") call(cmd.liveStore, false);
    if (c.action == "anon") call(cmd.anonymous, c.value == 1);
    if (c.action == "push") call(cmd.push);
    if (c.action == "remove") call(cmd.remove, c.slot);
    if (c.action == "rescan") call(cmd.rescan, c.slot);
    if (c.action == "restore") call(cmd.restore, c.slot);
  }
}

void StoreRelay::SendView(WallTime now, const std::shared_ptr<const ctl::Client>& server,
                          const std::function<protocol::LiveStore(int64_t acked)>& view,
                          const std::function<void(std::function<void()>)>& run) {
  if (!wanted_) return;
  const int64_t ms = UnixMillis(now);
  if (ms - sentAt_ < kStoreViewEvery.count()) return;
  if (!server) return;
  bool idle = false;
  // Claims the single send slot. The time is noted only after that, so a call turned away here
  // does not use up the interval.
  if (!sending_.compare_exchange_strong(idle, true)) return;
  sentAt_ = ms;
  // The view is built before run gets the job, so the post works on a finished snapshot.
  auto body = std::make_shared<protocol::LiveStore>(view(acked_));
  run([this, server, body] {
    // Frees the slot however the job ends, even by an exception. Until run executes the job no
    // other view goes out, and the relay must outlive it.
    struct Clear {
      std::atomic<bool>& f;
      ~Clear() { f = false; }
    } done{sending_};
    if (auto r = server->PostStore(*body); !r) info_(fmt::format("web store: {}", r.error()));
  });
}

}  // namespace bd::shop
