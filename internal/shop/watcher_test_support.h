// A scripted sight, environment and keeper for the store watcher's tests,
// and a rig that steps the watcher through looks on a fake clock.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shop/live_test_support.h"
#include "shop/watcher.h"

namespace bd::shop::testing {

// A store of three potions, and the same with the first sold.
inline const std::vector<tooltips::Item> kPots = {R(0, "Red Potion", 1, 50), R(1, "Blue Potion", 1, 120),
                                        R(2, "Elixir", 1, 900)};
inline const std::vector<tooltips::Item> kRedSold = {R(0, "Red Potion", 1, 50, "s"), R(1, "Blue Potion", 1, 120),
                                           R(2, "Elixir", 1, 900)};

// FakeSight shows one store window (or none) and answers reads from what a
// test put in it, counting every read.
class FakeSight : public StoreSight {
 public:
  using Win = tooltips::Window;
  std::optional<Win> window = Win{{200, 150}, 1.0, false};
  bool shown = true;
  uint64_t areaHash = 1;
  tooltips::Store read;
  std::optional<Error> readFails;
  std::vector<img::Point> dots;
  uint64_t tipHash = 0;
  std::function<Result<tooltips::Tooltip>(img::Point)> tip;
  uint64_t mesoHash = 1;
  std::optional<int64_t> meso;
  uint64_t soldHash = 1;
  bool soldOpen = false;
  std::optional<tooltips::SoldTotals> sold;
  std::optional<MapPlace> place;
  int storeReads = 0, tipReads = 0, mesoReads = 0, soldReads = 0;
  std::vector<img::Rect> lastCovers;

  uint64_t AreaHash(const Win&) const override { return areaHash; }
  std::vector<img::Point> Dots(const Win&) const override { return dots; }
  uint64_t MesoHash(const Win&) const override { return mesoHash; }
  std::optional<MapPlace> Place(std::string_view) const override { return place; }
  Result<std::optional<int64_t>> ReadMeso(const Win&) override {
    ++mesoReads;
    return meso;
  }
  Result<std::optional<tooltips::SoldTotals>> ReadSold(const Win&) override {
    ++soldReads;
    return sold;
  }
  Result<tooltips::Store> ReadStore(const Win& w, const tooltips::ReadOpts& opts) override {
    ++storeReads;
    lastCovers = opts.covers;
    if (readFails) return std::unexpected(*readFails);
    tooltips::Store s = read;
    s.window = w;
    return s;
  }
  Result<tooltips::Tooltip> ReadTip(img::Point dot) override {
    ++tipReads;
    if (!tip) return Failf("no tooltip");
    return tip(dot);
  }
  double Scale() const override { return window ? window->scale : 1.0; }
  uint64_t SoldHash(const Win&) const override { return soldHash; }
  bool SoldOpen(const Win&) const override { return soldOpen; }
  uint64_t TipHash(img::Point) const override { return tipHash; }
  std::optional<Win> Window() const override { return shown ? window : std::nullopt; }
  std::optional<Win> WindowAt(const Win&) const override {
    return shown ? window : std::nullopt;
  }
};

// FakeEnv answers from its fields; heartbeats wait in tasks until a test
// runs them, each answered by reply (an empty answer when unset).
class FakeEnv : public StoreEnv {
 public:
  int channel = 0;
  std::string character = "Brannock";
  std::string account = "eu|me";
  std::string mapID = "100000000";
  std::string tracking;
  std::function<Result<protocol::StoreReply>(const protocol::StoreHeartbeat&)> reply;
  std::vector<protocol::StoreHeartbeat> sent;
  std::vector<WallTime> sentAt;  // the rig's time at each send
  const WallTime* now = nullptr;
  std::deque<std::function<void()>> tasks;
  std::vector<std::string> logs, infos;

  int Channel() const override { return channel; }
  std::string Character() const override { return character; }
  std::string Account() const override { return account; }
  std::string MapID() const override { return mapID; }
  std::string Tracking() const override { return tracking; }
  Result<protocol::StoreReply> SendStore(const protocol::StoreHeartbeat& hb) override {
    sent.push_back(hb);
    sentAt.push_back(now ? *now : WallTime{});
    if (reply) return reply(hb);
    return protocol::StoreReply{};
  }
  void Run(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  void Logf(std::string_view line) override { logs.emplace_back(line); }
  void Infof(std::string_view line) override { infos.emplace_back(line); }

  // RunTasks carries out every heartbeat started so far.
  void RunTasks() {
    while (!tasks.empty()) {
      auto t = std::move(tasks.front());
      tasks.pop_front();
      t();
    }
  }
};

// MemKeeper keeps the record in memory.
class MemKeeper : public StoreKeeper {
 public:
  std::optional<KeptStore> kept;
  int saves = 0, clears = 0;
  std::optional<KeptStore> Load() override { return kept; }
  void Save(const KeptStore& k) override {
    kept = k;
    ++saves;
  }
  void Clear() override {
    kept.reset();
    ++clears;
  }
};

// Rig runs the watcher as the tick would: a look when due, then the
// heartbeat tasks carried out at once unless hold is set.
struct Rig {
  FakeEnv env;
  FakeSight sight;
  MemKeeper keeper;
  StoreWatch watch{env, &keeper};
  StoreLook look;
  WallTime now = kT0;
  bool hold = false;

  Rig() {
    look.sight = &sight;
    env.now = &now;
    watch.SetOn(true);
    watch.LiveStore().SetSaleIds([n = int64_t{5001}]() mutable { return n++; });
  }
  // Tick is one capture tick at now: Due, then the look when due.
  bool Tick() {
    bool looked = watch.Due(now);
    if (looked) watch.Look(&look, now);
    if (!hold) env.RunTasks();
    return looked;
  }
  // Run ticks once a second for n seconds.
  void Run(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      now += std::chrono::seconds(1);
      Tick();
    }
  }
  void Step(std::chrono::milliseconds d) { now += d; }
  void Show(tooltips::State s, std::vector<tooltips::Item> rows, std::string title = "") {
    sight.shown = true;
    sight.read = Read(s, std::move(rows), {}, 0, std::move(title));
    ++sight.areaHash;
  }
  // Over is a rectangle over the store window's place.
  img::Rect Over() const { return sight.window->WholeArea(); }
  // Gaps are the seconds between heartbeats from the first-th on.
  std::vector<int> Gaps(std::size_t first = 0) const {
    std::vector<int> out;
    for (std::size_t i = first + 1; i < env.sentAt.size(); ++i)
      out.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(env.sentAt[i] - env.sentAt[i - 1]).count()));
    return out;
  }
  int Sent() const { return static_cast<int>(env.sent.size()); }
  const protocol::StoreHeartbeat& Last() const { return env.sent.back(); }
};

}  // namespace bd::shop::testing
