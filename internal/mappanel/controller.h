// The map panel's controller: turns a map chosen on the world map into
// panel data as fast as the data allows (at once from memory, then from the
// kept map views on disk, then from the server, polling while the server
// reads a map it did not know), fetches the pictures the panel needs, keeps
// the combat figures for a minute, and refreshes the kept views around a
// map the player has just arrived on. Answers of a choice reach the window
// only while it is the latest choice and the world map is open.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "mappanel/model.h"
#include "mappanel/window.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "protocol/vistrel.h"
#include "worldmap/api/beside.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::mappanel {

// The notes a panel shows in place of its lists (English; the drawing
// translates them).
inline constexpr std::string_view kNoteLoading = "Loading the map…";
inline constexpr std::string_view kNoteOffline = "Not connected to the server.";
inline constexpr std::string_view kNoteFailed = "The map could not be loaded. Choose it again in a minute.";
inline constexpr std::string_view kNoteReading = "Reading this map from Velmadex…";
inline constexpr std::string_view kNoteUnknown = "This map is not known yet.";

// While the server reads a map it is asked again this often, this many
// more times after the first answer.
inline constexpr std::chrono::seconds kPollEvery{3};
inline constexpr int kPollAgain = 20;
// Combat figures younger than this are shown again without asking.
inline constexpr std::chrono::seconds kCombatAge{60};

// WorldPanelFrom is the panel of a view, without pictures; id is the map
// as chosen, here the player's map.
WorldPanel WorldPanelFrom(std::string_view id, std::string_view here, const protocol::VistrelView& view);
// WorldPanelPictures are the pictures the rows need: monsters', then drops',
// each once. Only paths of the server's picture store with a safe file name.
std::vector<std::string> WorldPanelPictures(const protocol::VistrelView& view);
// PanelPictureURLs are the rows' pictures, then the map's and the NPCs'.
std::vector<std::string> PanelPictureURLs(const protocol::VistrelView& view);
// KeptPanelWith is WorldPanelFrom with the pictures of set.
WorldPanel KeptPanelWith(std::string_view id, std::string_view here, const piclib::Pictures& set,
                         const protocol::VistrelView& view);
// WorldPanelWaits tells whether the server is still reading the map.
bool WorldPanelWaits(const protocol::VistrelView& view);

// PanelCombatCache keeps the combat figures of each map for a minute. Its
// lock is never held together with another.
class PanelCombatCache {
 public:
  // Fresh is the map's figures when fetched less than kCombatAge ago.
  std::optional<protocol::CombatView> Fresh(std::string_view mapId, MonoTime now) const;
  // Keep stores figures fetched now and drops the stale ones.
  void Keep(const std::string& mapId, MonoTime now, protocol::CombatView view);
  size_t Size() const;

 private:
  struct Entry {
    protocol::CombatView v;
    MonoTime at;
  };
  mutable std::mutex mu_;
  std::map<std::string, Entry, std::less<>> m_;
};

class Controller {
 public:
  struct Setup {
    worldmap::MapChoice* world = nullptr;
    worldmap::KeptViews* views = nullptr;
    std::shared_ptr<piclib::Cache> cache;
    const piclib::Store* store = nullptr;  // the game pictures' folder
    PanelWindow* window = nullptr;         // null: a run without windows
    std::function<std::shared_ptr<const ctl::Client>()> server;
    // Starts a named one-shot task that logs its failure.
    std::function<void(std::string name, std::function<void()> fn)> startTask;
    // Asks the monsters window to show its map's data again.
    std::function<void()> redrawMonsters;
    // The lookups the UI thread may make: each gives up at once when its
    // lock is held elsewhere. Empty: the kept views' and the cache's own.
    std::function<std::optional<protocol::VistrelView>(std::string_view id, WallTime now)> tryView;
    std::function<std::optional<piclib::Pictures>(const std::vector<std::string>& paths)> tryCached;
  };

  explicit Controller(Setup setup);

  // WorldMapChose is the world map's choice of a map, or "" when the choice
  // is cleared (UI thread). It returns at once, having shown the panel when
  // memory holds all of it.
  void WorldMapChose(const std::string& id);
  // MapArrived refreshes the kept views of the player's new map and its
  // near maps, then redraws the monsters window (capture loop).
  void MapArrived(const std::string& id);
  // Stop ends the waits of running tasks; nothing more reaches the window.
  void Stop();

  PanelCombatCache& Combat() { return combat_; }

 private:
  std::optional<WorldPanel> KeptPanelAtHand(const std::string& id, const std::string& here);
  WorldPanel KeptPanel(const std::string& id, const std::string& here, const protocol::VistrelView& view);
  bool ShowKeptPanel(const std::string& id, int64_t g, const std::string& here);
  void RefreshWorldPanel(const std::shared_ptr<const ctl::Client>& client, const std::string& id, int64_t g);
  void LoadWorldPanel(const std::shared_ptr<const ctl::Client>& client, const std::string& id, int64_t g);
  void PanelCombat(const std::shared_ptr<const ctl::Client>& client, const std::string& id, int64_t g);
  bool Current(int64_t g) const;
  // Show hands p to the window while g is current.
  void Show(int64_t g, const WorldPanel& p);
  // Wait waits d on the base clock; false when stopped or g was superseded.
  bool Wait(int64_t g, std::chrono::nanoseconds d);

  Setup setup_;
  PanelCombatCache combat_;
  std::stop_source stop_;
  std::mutex waitMu_;  // before the world's lock
  std::condition_variable_any wake_;
};

}  // namespace bd::mappanel
