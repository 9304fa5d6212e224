// The "EXP Stats · All maps" window: a layered window over the world map,
// opened and closed by the island view's all-maps button, showing every map
// the player measured together in six tabs over a range of 30, 90 or 365
// days. Each opening asks for the whole history once; the answer arrives
// through SetAllStats, on the statistics controller's task, and wakes the
// UI thread (App+24), which syncs the window. It stands at an offset from
// the world map that the player may drag, and has a size the player may
// change with its grip (a double press restores the automatic size).
//
// Everything but SetAllStats runs on the UI thread; the history is a copy
// taken under the window's lock, the settings a copy taken under the
// widget's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/zone.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "statswin/allcontent.h"
#include "statswin/alllayout.h"
#include "statswin/api/expstats.h"
#include "ui/halo.h"
#include "ui/hints.h"
#include "ui/icon_cache.h"
#include "ui/present.h"
#include "ui/tooltip.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {

inline constexpr std::string_view kAllStatsClass = "BrannockdaleAllStats";
inline constexpr std::string_view kAllStatsTitle = "Brannockdale EXP Stats of all maps";
inline constexpr std::string_view kAllStatsUsage = "client:expstats";
inline constexpr int kAllStatsStackSlot = 5;
inline constexpr std::chrono::milliseconds kGripTwice{500};

// AllHooks are what the window uses of the world map, the widget and the
// statistics; every slot may be empty.
struct AllHooks {
  // The world map: open, open and shown, its window, a sync of it, a press
  // on a window of ours, and opening a map's own view.
  std::function<bool()> worldOpen;
  std::function<bool()> worldShown;
  std::function<platform::Handle()> worldWindow;
  std::function<void()> syncWorld;
  std::function<void()> pressed;
  std::function<void(const std::string& mapId)> openMap;
  // The per-map panel shares the range and the opacity: redrawn when they
  // change here.
  std::function<void()> redrawPanel;
  // The statistics: ask for the history; count a usage.
  std::function<void()> ask;
  std::function<void(const std::string&)> use;
  // The widget, as for the per-map panel.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  std::function<double()> scale;
  ui::Presenter* presenter = nullptr;
  std::function<void(platform::Handle)> stack;
  std::function<void(platform::Handle)> fade;
  std::function<ui::Tips*()> tips;
  std::function<int64_t()> nowMs;
  const Zone* zone = nullptr;
  // The program around the tabs: the map chosen on the world map, the
  // game's level and EXP as read now (any thread).
  std::function<std::string()> chosen;
  std::function<AllWorld()> world;
  // SendGoal sends a goal change to the account (level 0: none); any
  // thread.
  std::function<void(const std::string& character, int64_t level, const std::string& day)> sendGoal;
};

class AllStatsWindow {
 public:
  AllStatsWindow(platform::Platform& p, worldmap::StatsUI& ui, AllHooks hooks);
  ~AllStatsWindow();
  AllStatsWindow(const AllStatsWindow&) = delete;
  AllStatsWindow& operator=(const AllStatsWindow&) = delete;

  // SetAllStats stores the history, or the note of a failed read, and
  // wakes the UI thread through wake. Any thread.
  void SetAllStats(AllStatsAnswer answer);
  void SetWake(std::function<void()> wake);
  // SetExpGoal reconciles the account's goal of a character (none: it has
  // none) with the kept one, saves, sends the local goal when it must go up,
  // and wakes the UI thread. GoalSaved is the account taking a change: it
  // waits no more. Any thread.
  void SetExpGoal(std::string character, std::optional<protocol::ExpGoal> goal);
  void GoalSaved(const std::string& character);
  std::string GoalCharacter() const;
  // Clear forgets the history (the server or the account changed). Any
  // thread.
  void Clear();
  AllHistory History() const;

  // Toggle is the island view's button (and a map opened from a row).
  void Toggle();
  // Sync brings the window in line with the world map and the data.
  void Sync();
  void Place();
  void DrawNow();
  void Destroy();
  // ShowTab shows a tab as a press on it does.
  void ShowTab(int tab);

  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }
  const AllStatsLayout& Layout() const { return layout_; }
  const AllState& Content() const { return st_; }
  AllState& Content() { return st_; }
  int Draws() const { return draws_; }
  bool Held() const { return drag_ != Drag::kNone || st_.tables.held; }
  // ShowsData tells whether the last sync showed a read history; any thread.
  bool ShowsData() const { return showsData_.load(); }

 private:
  enum class Drag { kNone, kMove, kSlide, kSize };
  // Inputs is everything a drawing shows; a sync that finds them as drawn
  // last draws nothing.
  struct Inputs {
    AllStatsLayout layout;
    settingsfile::Settings s;
    uint64_t hist = 0;
    AllWorld world;
    std::string goalChar, lang;
    int scroll = 0, tipAt = -1;
    widget::GoalCal cal;
    ui::HotSpot hot;
    double scale = 0;
    int64_t minute = 0;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  Inputs inputs() const;
  struct Point {
    int x = 0, y = 0;
    AllHit kind = AllHit::kNone;
    int index = -1;
  };

  bool create();
  std::optional<int64_t> proc(const platform::Message& m);
  settingsfile::Settings settingsNow() const;
  double scale() const;
  void change(const std::function<void(settingsfile::Settings&)>& f) const;
  void saveNow() const;
  widget::TableStore store() const;
  Point at(platform::Point client) const;
  void draw(const gfx::Dc& dc, const settingsfile::Settings& s, const AllHistory& hist);
  void alphaAt(int x);
  void mouseMove(const platform::Message& m);
  void leftDown(const platform::Message& m);
  void leftUp();
  void captureLost();
  void wheel(int delta);
  void leave();
  void contentPress(const Point& pt);
  void goalPress(const std::string& key);
  void calPress(const std::string& key);
  void goalChanged(bool reset);
  AllWorld worldNow() const;
  int64_t nowMs() const;
  const Zone& zone() const;
  void savePlace();
  void keepSize();
  void resetSize();
  void hide();

  platform::Platform& p_;
  worldmap::StatsUI& ui_;
  AllHooks h_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;
  ui::IconCaches icons_;
  ui::HaloCache halos_;
  ui::WindowHints hints_{};

  mutable std::mutex mu_;
  AllHistory hist_;
  uint64_t histGen_ = 0;  // counts the changes of hist_
  std::function<void()> wake_;
  std::string goalChar_;

  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  bool tracking_ = false;
  bool asked_ = false;
  AllStatsLayout layout_{};
  ui::HotSpot hot_{};
  Drag drag_ = Drag::kNone;
  platform::Point dragFrom_{}, dragAt_{};
  std::pair<int, int> sizeAt_{}, size_{};
  std::optional<MonoTime> gripPress_;
  AllState st_;
  int draws_ = 0;
  std::optional<Inputs> drawn_;
  std::atomic<bool> showsData_{false};
};

}  // namespace bd::statswin
