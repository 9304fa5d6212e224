// The controller's seams to the parts of the client that later work fills in:
// the widget and its windows, and each feature controller. The tick, the main
// loop and the callbacks call only these; each later feature replaces its own
// seam in place and leaves the tick's order alone.
//
// Every seam below ships as its "Unbuilt" implementation, which does nothing
// and says so: nothing pretends to work before the feature exists.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "img/image.h"
#include "platform/types.h"
#include "protocol/status.h"
#include "reader/meter_display.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::clientapp {

struct Loop;
struct Callbacks;

// ClientInfo is what the widget shows of one tick: the meter's part plus the
// capture and sign-in state.
struct ClientInfo : reader::MeterDisplay {
  std::string Link;     // the sender's link state text
  int ReadAccuracy = 0;
  bool MeterPaused = false;
  bool GameFound = false;
  bool SignIn = false;
  std::string User;
  bool StaySignedIn = false;
  bool Paused = false;      // paused by the user
  bool AutoPaused = false;  // paused because the game cannot be looked at
  std::string Capture;      // the capture line
  bool SafeMap = false;
  std::string Map;          // the server's map name
  int PartyOnMap = 0;
  int PartyTotal = 0;
  bool OutsideMap = false;
};

// ServerInfo is what the control widget shows of the server after a poll.
struct ServerInfo {
  bool Local = false;      // the server runs on this PC
  bool Seen = false;       // the poll reached it since the poll task started
  bool Reachable = false;  // the last poll reached it
  bool Paused = false;
  bool Closed = false;
  std::string MapID;
  std::string Map;
  int64_t UptimeSec = 0;
  int64_t MapRuns = 0;      // EXP runs stored for the map
  double MapPerHour = 0;    // the map's EXP per hour
  int64_t CaptureMs = 0;
  int64_t UIRefreshMs = 0;

  bool operator==(const ServerInfo&) const = default;
};

// Widget is the control widget and its windows, reached by the tick's setters.
class Widget {
 public:
  virtual ~Widget() = default;
  // Exists tells whether a widget runs; without one the client runs as with
  // "-nogui" and the tick skips the widget's steps.
  virtual bool Exists() const = 0;
  virtual void SetClient(const ClientInfo& info) = 0;
  virtual void SetGameWindow(platform::Handle h) = 0;
  virtual void SetGameFront(bool front) = 0;
  virtual void SetGameAway(bool away) = 0;
  // Notify shows a tray notice with title and text (already translated).
  virtual void Notify(std::string_view title, std::string_view text) = 0;

  // What the server poll hands the widget. Until the widget's windows are
  // built these do nothing.
  virtual void SetServer(const ServerInfo&) {}
  // SetBellCount gives the notification bell its unread count and revision.
  virtual void SetBellCount(int64_t /*unread*/, int64_t /*rev*/) {}
  // The account's settings as the server holds them, absent values included.
  virtual void SetAccountLanguage(std::string_view /*code*/) {}
  virtual void SetAccountPriceSource(std::optional<int64_t>) {}
  virtual void SetAccountJoinPhases(std::optional<bool>) {}
  virtual void SetAccountMapGroups(std::optional<bool>) {}

  // The update run's calls. Ask blocks the calling task until the user
  // chooses a button and returns its index from 0, or -1 when the question
  // cannot be shown: without windows there is nobody to ask.
  virtual int Ask(std::string_view /*text*/, const std::vector<std::string>& /*buttons*/) { return -1; }
  // SetUpdateNote shows an update note in the given tone (0 progress, 1 good
  // news, 2 a problem) for the given time.
  virtual void SetUpdateNote(std::string_view /*text*/, int /*tone*/, std::chrono::milliseconds /*shown*/) {}
  // Close asks the widget to close, which ends the main loop.
  virtual void Close() {}
};

// NoWidget is the client without windows ("-nogui"; also the widget run
// until the windows are built).
class NoWidget : public Widget {
 public:
  bool Exists() const override { return false; }
  void SetClient(const ClientInfo&) override {}
  void SetGameWindow(platform::Handle) override {}
  void SetGameFront(bool) override {}
  void SetGameAway(bool) override {}
  void Notify(std::string_view, std::string_view) override {}
};

// VistrelFacts are what the monsters window's step learns of one tick.
struct VistrelFacts {
  WallTime now;
  bool signedOut = false;
  bool windowFound = false;
  bool allCovered = false;
  bool barGone = false;
  bool blind = false;
  std::shared_ptr<const protocol::ClientStatus> status;
  int level = 0;
  bool outsideMap = false;
  bool scanned = false;
};

// Monsters is the monsters window's controller.
class Monsters {
 public:
  virtual ~Monsters() = default;
  virtual void Step(const VistrelFacts&) {}
  virtual void SetHome(img::Rect, const std::array<img::Rect, 6>&) {}
  // StatsTaken tells that the server took new character stats: the monster
  // view is asked for again and the cards rebuilt. Called on the send task.
  virtual void StatsTaken() {}
};
class UnbuiltMonsters : public Monsters {};

// The checks a reading tick hands the game to, each keeping its own pace.
struct CheckArgs {
  platform::Handle game = platform::Handle::kNone;
  img::Rect client;
  WallTime now;
};

// Store is the player-store tracking: what the tick asks of it when the game
// cannot be looked at, its per-tick check and its part of the client info.
class Store {
 public:
  virtual ~Store() = default;
  virtual void GameClosed(WallTime) {}
  virtual void KeepAlive(std::string_view /*reason*/, WallTime) {}
  // DisplayAway is why the game's display cannot be read, empty when it can.
  virtual std::string DisplayAway(platform::Handle) { return {}; }
  // Open tells whether the own store is open, which pauses the meter.
  virtual bool Open() const { return false; }
  virtual void Check(const CheckArgs&) {}
  virtual void Hold(WallTime, bool /*gameFound*/, bool /*signedOut*/, std::string_view /*reason*/) {}
  virtual void Fill(ClientInfo&) {}
  virtual void SendView(WallTime) {}
  // FollowStatus takes the web pages' store wishes and commands from a good
  // status and carries the commands out through the callbacks' store slots.
  virtual void FollowStatus(const protocol::ClientStatus&, const Callbacks&) {}
};
class UnbuiltStore : public Store {};

// Prices is the prices-over-the-game feature.
class Prices {
 public:
  virtual ~Prices() = default;
  virtual void Hide() {}
  virtual void Missed(WallTime) {}
};
class UnbuiltPrices : public Prices {};

// World is the world map and travel: its checks and the navigation arrow.
class World {
 public:
  virtual ~World() = default;
  virtual void StopNavigation() {}
  virtual void CheckWorldMap(const CheckArgs&, std::string_view /*mapId*/, std::string_view /*group*/) {}
  virtual void CheckNavigate(const CheckArgs&, std::string_view /*mapId*/, std::string_view /*expanded*/,
                             std::string_view /*minimized*/) {}
  // FollowDataRev gives the kept map views the server's game-data revision;
  // true when it changed, so the views are checked again as they are used.
  virtual bool FollowDataRev(std::string_view /*rev*/) { return false; }
};
class UnbuiltWorld : public World {};

// Quests is the quests and skills feature's checks.
class Quests {
 public:
  virtual ~Quests() = default;
  virtual void CheckSkills(const CheckArgs&, int /*level*/, std::string_view /*job*/) {}
  virtual void CheckQuestWindow(const CheckArgs&) {}
  virtual void HideSkill() {}
  // FollowDataRev records the server's game-data revision for the skills and
  // the quests.
  virtual void FollowDataRev(std::string_view /*rev*/) {}
};
class UnbuiltQuests : public Quests {};

// Readers are the tick's checks of the game picture beyond the status bar:
// the party count, the channel watch and the character stats, and the
// recalibration of the reading. The controller's own readers (readers.h)
// fill all but the character stats, which stay a do-nothing step here until
// their checker is wired.
class Readers {
 public:
  virtual ~Readers() = default;
  virtual void CheckParty(const CheckArgs&) {}
  virtual void CheckChannel(const CheckArgs&) {}
  virtual void CheckCharStats(const CheckArgs&, std::string_view /*name*/, std::string_view /*job*/) {}
  // Recalibrate forgets what the reading learnt and measures the layout
  // afresh.
  virtual void Recalibrate(WallTime) {}
  // BarMissing tells whether the status bar is still unmeasured long after
  // the first look.
  virtual bool BarMissing(WallTime) { return false; }
};
class UnbuiltReaders : public Readers {};

// Stats is the EXP statistics cache: a stored run makes it stale.
class Stats {
 public:
  virtual ~Stats() = default;
  virtual void Changed() {}
};
class UnbuiltStats : public Stats {};

// News is What's New and the game news: the game maker's newest patch notes
// and the read marks, both from the server poll.
class News {
 public:
  virtual ~News() = default;
  // FollowNexon follows the game maker's newest patch-notes mark.
  virtual void FollowNexon(std::string_view /*mark*/) {}
  // ReadNow asks srv for the news read marks; runs on a task of its own.
  virtual void ReadNow(const ctl::Client& /*srv*/) {}
};
class UnbuiltNews : public News {};

// Seams holds one seam per later part; every one starts unbuilt.
struct Seams {
  std::unique_ptr<Widget> widget = std::make_unique<NoWidget>();
  std::unique_ptr<Monsters> monsters = std::make_unique<UnbuiltMonsters>();
  std::unique_ptr<Store> store = std::make_unique<UnbuiltStore>();
  std::unique_ptr<Prices> prices = std::make_unique<UnbuiltPrices>();
  std::unique_ptr<World> world = std::make_unique<UnbuiltWorld>();
  std::unique_ptr<Quests> quests = std::make_unique<UnbuiltQuests>();
  std::unique_ptr<Readers> readers = std::make_unique<UnbuiltReaders>();
  std::unique_ptr<Stats> stats = std::make_unique<UnbuiltStats>();
  std::unique_ptr<News> news = std::make_unique<UnbuiltNews>();
};

}  // namespace bd::clientapp
