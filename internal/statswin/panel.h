// The per-map EXP Stats panel: a layered window standing over the right part
// of the world map while the world map shows one map, with its header, the
// tabs Records, Trend and Party & level, the choice between the current
// character and all of the account's, the day range of the Trend and Party
// & level tabs, the opacity slider, a subject line and the scrolling
// content. The world map owns its switch (worldmap::StatsUI::statsOn, the
// view's statistics button); it syncs the panel whenever it redraws, moves
// or closes, and again when the statistics arrive. The panel asks for a map's
// statistics as the map comes, opens on the current character when that
// character played the map and on all characters otherwise, and keeps a
// choice made with its buttons until the map changes.
//
// Everything runs on the UI thread. The statistics and the settings are
// copies taken under their locks; the panel writes its settings through the
// hooks, which take the widget's lock, and saves after.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/zone.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "protocol/stats.h"
#include "settingsfile/settings.h"
#include "statswin/content.h"
#include "statswin/layout.h"
#include "ui/halo.h"
#include "ui/hints.h"
#include "ui/icon_cache.h"
#include "ui/present.h"
#include "ui/tooltip.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {

// The window class and title, and the wheel's step.
inline constexpr std::string_view kStatsClass = "BrannockdaleExpStats";
inline constexpr std::string_view kStatsTitle = "Brannockdale EXP Stats";
inline constexpr int kStatsWheelStep = 66;
// The panel's place among the windows' groups: after the world map's.
inline constexpr int kStatsStackSlot = 4;

// StatsLiveIndex is the current character's index among the bundle's
// characters; -1 when it is unknown or not among them.
int StatsLiveIndex(const protocol::MapStatsBundle& b);
// StatsLiveHas tells whether the current character has runs or history on
// the bundle's map.
bool StatsLiveHas(const protocol::MapStatsBundle& b);
// StatsSelect is what the chosen characters have on the map: all of them,
// or the current character only.
Selection StatsSelect(bool all, const protocol::MapStatsBundle& b);
// StatsSubject is the subject line: the map's name (the bundle's, else the
// map panel's, else "this map"), then the characters shown.
std::string StatsSubject(const protocol::MapStatsBundle& b, std::string_view chosenName, bool all, int merged);
// StatsOpacityNow is the panel's opacity in per cent: its own, else the
// world map's, else the widget's; StatsLook is the settings as its surface
// sees them.
int StatsOpacityNow(const settingsfile::Settings& s);
settingsfile::Settings StatsLook(settingsfile::Settings s);

// PanelHooks are what the panel uses of the world map and the widget;
// every slot may be empty.
struct PanelHooks {
  // The world map: open and shown, in its single-map view, its chosen map
  // and the map panel's name of it, its window, a redraw of it, and a
  // press on a window of ours (no press on the game).
  std::function<bool()> worldShown;
  std::function<bool()> mapView;
  std::function<std::string()> chosen;
  std::function<std::string()> chosenName;
  std::function<platform::Handle()> worldWindow;
  std::function<void()> syncWorld;
  std::function<void()> pressed;
  // The widget: its settings (a copy), a change of them under its lock, a
  // save of the file, its scale, the presenter, the stacking, the opening
  // fade and the tooltips.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  std::function<double()> scale;
  ui::Presenter* presenter = nullptr;
  std::function<void(platform::Handle)> stack;
  std::function<void(platform::Handle)> fade;
  std::function<ui::Tips*()> tips;
  // The clock of the figures (Unix ms) and the player's zone; empty: the
  // base clock and LocalZone.
  std::function<int64_t()> nowMs;
  const Zone* zone = nullptr;
};

class StatsPanel {
 public:
  StatsPanel(platform::Platform& p, worldmap::StatsRecord& stats, worldmap::StatsUI& ui, PanelHooks hooks);
  ~StatsPanel();
  StatsPanel(const StatsPanel&) = delete;
  StatsPanel& operator=(const StatsPanel&) = delete;

  // Sync brings the panel in line with the world map: shown, made, sized,
  // laid out, placed and drawn, or hidden.
  void Sync();
  // Place moves the panel to its place beside the world map (not while it
  // is dragged).
  void Place();
  // DrawNow redraws the panel at its layout.
  void DrawNow();
  // Close turns the panel off and redraws the world map.
  void Close();
  // Destroy ends the window (the widget's window goes).
  void Destroy();

  // What the panel holds, for its owner, tests and pictures.
  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }
  bool All() const { return st_.all; }
  bool Picked() const { return picked_; }
  const StatsWinLayout& Layout() const { return layout_; }
  const ContentState& Content() const { return st_; }
  ContentState& Content() { return st_; }
  gfx::Rect Hot() const { return hot_.r; }
  bool Held() const { return drag_ != Drag::kNone || st_.tables.held; }
  // ShowsData tells whether the last drawing showed the map's statistics;
  // any thread (the try-out waits for it).
  bool ShowsData() const { return showsData_.load(); }
  // Draws counts the presentations, so a test sees that a move changing
  // nothing drew nothing.
  int Draws() const { return draws_; }

 private:
  enum class Drag { kNone, kMove, kSlide };
  // Inputs is everything a drawing shows; a sync that finds them as drawn
  // last draws nothing.
  struct Inputs {
    StatsWinLayout layout;
    settingsfile::Settings s;
    worldmap::StatsData data;
    std::string map, chosenName, lang;
    bool all = false;
    int page = 0, scroll = 0, hoverCol = -1;
    ui::HotSpot hot;
    double scale = 0;
    int64_t minute = 0;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  Inputs inputs() const;

  bool create();
  std::optional<int64_t> proc(const platform::Message& m);
  settingsfile::Settings settingsNow() const;
  double scale() const;
  void change(const std::function<void(settingsfile::Settings&)>& f) const;
  void saveNow() const;
  widget::TableStore store() const;
  // At is a point of the window in logical pixels and what it hits.
  struct Point {
    int x = 0, y = 0;
    StatsHit kind = StatsHit::kNone;
    int index = -1;
  };
  Point at(platform::Point client) const;
  void draw(const gfx::Dc& dc, const settingsfile::Settings& s, const worldmap::StatsData& data);
  void drawAlpha(const gfx::Dc& dc, const settingsfile::Settings& s);
  void alphaAt(int x);
  void mouseMove(const platform::Message& m);
  void leftDown(const platform::Message& m);
  void leftUp();
  void captureLost();
  void wheel(int delta);
  void leave();
  void savePlace();
  void hide();

  platform::Platform& p_;
  worldmap::StatsRecord& stats_;
  worldmap::StatsUI& ui_;
  PanelHooks h_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;
  ui::IconCaches icons_;
  ui::HaloCache halos_;
  ui::WindowHints hints_{};

  platform::Handle hwnd_ = platform::Handle::kNone;
  bool classTried_ = false;
  bool shown_ = false;
  bool tracking_ = false;
  bool picked_ = false;
  StatsWinLayout layout_{};
  ui::HotSpot hot_{};
  Drag drag_ = Drag::kNone;
  platform::Point dragFrom_{}, dragAt_{};
  ContentState st_;
  int draws_ = 0;
  std::optional<Inputs> drawn_;
  std::atomic<bool> showsData_{false};
};

}  // namespace bd::statswin
