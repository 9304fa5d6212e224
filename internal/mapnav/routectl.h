// The navigation controller: leads the player from the map the game shows to
// a chosen map. It asks the server for the route (one request in flight, not
// again from the same map within 30 s once an answer is held), keeps it for
// the current target, and every 500 ms of reading ticks works out whether the
// player has arrived, where on the route the player stands and where the next
// portal lies from the minimap's dot; the record for the navigation window
// goes out only when it changed. It also closes the window that started the
// navigation once a way is known.
//
// Threads: Begin runs on the UI thread or a quests task, Stop on the UI
// thread or the capture thread, Check on the capture thread, the answer on
// the task "route". The state changes only under the one lock, which is
// taken alone: the window side's calls (NavSink) are made after releasing it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/clock.h"
#include "img/image.h"
#include "mapnav/nav.h"
#include "mapnav/routefollow.h"
#include "navigate/navigate.h"
#include "protocol/world.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::mapnav {

// MinimapFit fits a map's picture into the minimap's rectangle of a frame
// (the world map's band of kept map pictures is one); without a picture the
// whole picture with a failed fit.
class MinimapFit {
 public:
  virtual ~MinimapFit() = default;
  virtual navigate::FitResult Of(const img::Image& frame, img::Rect minimap, std::string_view mapId,
                                 WallTime now) const = 0;
};

// NavLauncher is the window that started a navigation.
enum class NavLauncher : uint8_t { kNone = 0, kWorldMap = 1, kQuests = 2 };

// The step is worked out at most this often; a route is not asked again
// from the same map this soon once an answer is held; the special-map note
// fades after this long.
inline constexpr std::chrono::milliseconds kNavStepEvery{500};
inline constexpr std::chrono::seconds kRouteAskAgain{30};
inline constexpr std::chrono::seconds kNavNoteFade{5};

// NavSink is the window side as the navigation sees it; an empty member is a
// window not built here. Any thread.
struct NavSink {
  // The navigation window's record (stored, then App+13).
  std::function<void(NavInfo)> setNav{};
  // Whether the world map is open, and the requests to close it (App+12)
  // and the Quests window (App+97).
  std::function<bool()> worldOpen{};
  std::function<void()> closeWorldMap{};
  std::function<void()> closeQuests{};
};

// NavTick is what one reading tick tells the navigation.
struct NavTick {
  WallTime now{};
  MonoTime mono{};
  // The server's map; empty when it names none, "unknown" or a "?" map.
  std::string mapId{};
  // The map title as read this tick, expanded (two lines) and minimized.
  std::string expanded{}, minimized{};
  // Frame is the tick's whole-client picture (empty: none); scale the
  // interface scale measured this tick.
  std::function<img::Image()> frame{};
  double scale = 1;
};

class Navigation {
 public:
  struct Hooks {
    std::function<std::shared_ptr<const ctl::Client>()> server;         // null: not connected
    std::function<void(std::string, std::function<void()>)> startTask;  // a one-shot named task
    std::function<std::string()> hereNow;                               // the world data's current map
  };
  // band fits a map's picture into the minimap (null: never fitted); ui
  // tells that the run has windows (without them nothing is shown or closed).
  Navigation(Hooks hooks, const MinimapFit* band, NavSink sink, bool ui);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Begin starts navigating to target, whose display name is name. route is
  // an answer the caller already holds, asked from startMap; without one a
  // route is asked from the player's map. Nothing while the game is away.
  void Begin(std::string target, std::string name, std::optional<protocol::Route> route, std::string startMap,
             NavLauncher launcher);
  // Navigate is the world map's Navigate button.
  void Navigate(std::string mapId, std::string name) {
    Begin(std::move(mapId), std::move(name), {}, {}, NavLauncher::kWorldMap);
  }
  // Stop ends navigating and shows the empty record.
  void Stop();
  // Check is one reading tick (capture thread).
  void Check(const NavTick& t);
  // SetGameGone tells whether the game window was missing on the last tick.
  void SetGameGone(bool gone) { gameGone_.store(gone); }

  // AskRoute asks for a route from startMap unless one is in flight or a
  // recent answer from that map is held.
  void AskRoute(const std::string& startMap, MonoTime now);

  // What the state holds, for the feature and tests.
  std::string Target() const;
  NavInfo Shown() const;
  bool Asking() const;

 private:
  struct State;

  void TakeRoute(const std::shared_ptr<const ctl::Client>& client, const std::string& target,
                 const std::string& startMap, uint64_t gen);
  void ShowNav(NavInfo n);
  void CloseLauncher(NavLauncher launcher, const std::string& target);

  Hooks hooks_;
  const MinimapFit* band_;
  NavSink sink_;
  bool ui_;
  std::atomic<bool> gameGone_{false};

  mutable std::mutex mu_;
  std::unique_ptr<State> st_;  // guarded by mu_

  // The capture thread's own: when the step was last worked out, and the
  // status's map with the title first read on it.
  std::optional<MonoTime> checked_;
  std::string seenMap_, seenTitle_;
};

}  // namespace bd::mapnav
