/*
 * Runs the real world map window with its statistics panel, or with the all-maps window, on the
 * simulated desktop and photographs the result. PanelRig and AllRig build the desktop, the game
 * window and the hooks that tie the windows to shared settings; a shot function changes settings,
 * calls Open, clicks through the simulated pointer, composes a picture and passes it to
 * WritePanel. A rig is built afresh for each picture, so the language is the one thing that
 * carries over and is set back. Time is fixed at kShotNow for the windows and the invented history
 * alike.
 */
#include "statspanel_shots.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/zone.h"
#include "expstats/models.h"
#include "history.h"
#include "i18n/i18n.h"
#include "img/codec.h"
#include "mapstats/mapstats.h"
#include "platform/sim/sim_platform.h"
#include "standin_world.h"
#include "run_language.h"
#include "statswin/allwin.h"
#include "statswin/keys.h"
#include "statswin/panel.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

// 2025-06-10 12:00 UTC: the history's last day.
constexpr int64_t kShotNow = 1'749'556'800'000;

// StatsGame is the game behind the map: sky over grass and the status bar.
img::Image StatsGame(int w, int h, int bar) {
  img::Image g(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    // Runs from 0 at the top to 99 at the bottom, so red goes from 120 to 169 and green from 176
    // to 209 without leaving a byte's range.
    const uint8_t t = static_cast<uint8_t>(y * 100 / h);
    g.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(120 + t / 2), static_cast<uint8_t>(176 + t / 3), 228, 255});
  }
  // Grass covers the sky from two thirds down to the bar: with h 960 and bar 70 it starts at 640,
  // is 250 high and meets the bar at 890.
  g.Fill(img::Rect::XYWH(0, h * 2 / 3, w, h - bar - h * 2 / 3), {90, 146, 66, 255});
  g.Fill(img::Rect::XYWH(0, h - bar, w, bar), {34, 36, 48, 255});
  return g;
}

// PanelRig is the stand-in's world map showing its status's map, with the
// statistics of that map over it, on the sim desktop.
struct PanelRig {
  // The order of the members matters: they are built from the top and destroyed from the bottom,
  // so the clock and the platform exist before the scopes that refer to them and before the
  // windows, and outlast both.
  FakeClock clock;
  ScopedClock clockScope{clock};
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope{sim};
  std::unique_ptr<Zone> zone = LoadZone("UTC");
  settingsfile::Settings s;
  double scale;
  std::string home;
  worldmap::ViewPanel view;
  mapstats::MapStats stats{{}};
  worldmap::StatsUI ui;
  std::unique_ptr<worldmap::WorldMapWindow> win;
  std::unique_ptr<statswin::StatsPanel> panel;

  PanelRig(bool light, double sc) : scale(sc) {
    // One monitor at 96 dpi whose working area ends 40 pixels above its lower edge.
    sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 1920, 1080), img::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    const img::Rect game = img::Rect::XYWH(180, 40, 1560, 960);
    platform::sim::NewWindow stand;
    stand.title = "Game";
    stand.className = "GameWindow";
    stand.window = game;
    stand.picture = StatsGame(game.Dx(), game.Dy(), 70);
    const platform::Handle gameWindow = sim.SimDesktop().AddWindow(stand);
    s.light = light;
    const standin::World* w = StandinWorld();
    // Without a world an id is still needed for the member, though Open then returns false and no
    // picture comes of it.
    home = w != nullptr ? w->o.mapId : "100000000";
    if (auto v = StandinMapView()) {
      view.mapId = v->mapId;
      view.mapName = v->mapName;
      view.picture = StandinPicture(v->picture);
    }
    worldmap::WorldMapWindow::Options o;
    // The hooks capture this and read s and scale at the time of the call. A shot can therefore
    // change rig.s after the constructor and before Open, and a rig must stay at its address.
    o.settings = [this] { return s; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    o.game = [gameWindow] { return gameWindow; };
    o.scale = [this] { return scale; };
    o.view.panel = [this] { return view; };
    o.view.statsShown = [this](const std::string& id) { return stats.StatsShownFor(id); };
    // win is still null while this hook is being made; it is read when the hook runs, after the
    // assignment below.
    o.view.toggleStats = [this] { stats.ToggleStats(ui, win->Chosen()); };
    o.view.statsOn = [this] { return ui.statsOn; };
    win = std::make_unique<worldmap::WorldMapWindow>(sim, o);
    statswin::PanelHooks h;
    h.worldShown = [this] { return win->IsOpen() && win->Shown(); };
    h.mapView = [this] { return win->MapView(); };
    h.chosen = [this] { return win->Chosen(); };
    h.chosenName = [this] { return view.mapName; };
    h.worldWindow = [this] { return win->Handle(); };
    h.settings = [this] { return s; };
    h.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    h.scale = [this] { return scale; };
    h.nowMs = [] { return kShotNow; };
    // A bare pointer into the rig's own zone, which is declared above the panel and so outlives
    // it.
    h.zone = zone.get();
    panel = std::make_unique<statswin::StatsPanel>(sim, stats, ui, std::move(h));
    // The window and the panel call each other, so this link is made once both exist. The test
    // covers the teardown, when the panel goes first and its pointer is already null.
    win->SetStats(
        [this] {
          if (panel) panel->Sync();
        },
        {}, {});
    // The second value is the screen line where the painted status bar begins: the game ends at 40
    // + 960 = 1000, less 70 is 930.
    win->SetTravelHome(game, game.y1 - 70);
  }
  ~PanelRig() {
    // The panel's hooks call into win, so the panel has to go before it.
    panel.reset();
    win.reset();
  }
  // Handles messages until the queue is empty, including those that handlers post on the way. The
  // simulated desktop has no loop of its own here, so a step takes effect when Pump is called
  // after it.
  void Pump() {
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }
  // Open shows the home map's view with its statistics panel on.
  bool Open() {
    // Brings the rig to the state the shots start from. The order follows the windows' needs: the
    // map list before the map window opens, the map view before the statistics are toggled for its
    // chosen map, and the data last. False means that the world is missing or that the panel shows
    // no data.
    auto world = StandinWorldMap();
    if (!world || !StandinWorld()) return false;
    world->here = world->lastHere = home;
    const std::string live = StandinWorld()->o.character;
    const std::vector<std::string> characters = standin::InventedCharacters(live);
    // The numbers in chars are places in the characters list passed along with it.
    std::vector<protocol::StatsMapItem> listed{{.id = home, .chars = {0, 1, 2}}};
    stats.SetStatsMaps(live, characters, listed);
    win->SetWorldMap(*world);
    win->Open();
    Pump();
    win->ShowMapView(home);
    Pump();
    stats.ToggleStats(ui, win->Chosen());
    win->Sync();
    // Four maps: the home map holds a quarter of the year's runs.
    const auto rows = standin::InventedHistory(4, kShotNow);
    stats.SetMapStats(standin::InventedBundle(home, view.mapName, 0, live, rows, kShotNow, true, {}), "");
    // SetMapStats changes the model; this call has the panel take it up before its state is asked
    // for.
    panel->Sync();
    Pump();
    return panel->Shown() && panel->ShowsData();
  }
  // At is a point of the panel's layout on the screen, mirrored in a
  // right-to-left language as the drawing is.
  platform::Point At(int x, int y) {
    // Layout units become screen pixels by the scale plus the window's corner: 100 units at 1.5
    // lie 150 pixels in. Mirroring happens in units, before scaling, so in a layout 400 wide x 0
    // becomes 399. The panel's window must exist.
    auto info = sim.SimDesktop().Window(panel->Handle());
    if (i18n::RTL()) x = panel->Layout().w - 1 - x;
    return {info->window.x0 + static_cast<int>(x * scale), info->window.y0 + static_cast<int>(y * scale)};
  }
  // Pumping between the steps lets the panel see the move before the press and the press before
  // the release. A click can change the layout, so callers ask for Layout() or Content() again
  // before the next one.
  void Click(gfx::Rect r) {
    sim.SimWindows().MovePointer(At(r.x + r.w / 2, r.y + r.h / 2));
    Pump();
    sim.SimWindows().Press(platform::key::kLeftButton);
    Pump();
    sim.SimWindows().Release(platform::key::kLeftButton);
    Pump();
  }
  // Fold opens a content's "Data" switch by its key.
  void Fold(std::string_view key) {
    // Without a matching hit nothing is clicked, and the picture shows the table closed.
    for (const statswin::ContentHit& h : panel->Content().hits) {
      if (h.kind == statswin::kHitFold && h.key == key) {
        Click(h.r);
        return;
      }
    }
  }
  img::Image PanelShot() {
    auto info = sim.SimDesktop().Window(panel->Handle());
    return sim.SimDesktop().Compose(info ? info->window : img::Rect{}, false);
  }
  img::Image DeskShot() {
    auto map = sim.SimDesktop().Window(win->Handle());
    img::Rect r = map ? map->window : img::Rect::XYWH(0, 0, 1920, 1080);
    // A margin of 16 pixels around the map window, cut at the monitor's edges. Without a map
    // window the whole monitor is taken.
    r = img::Rect{r.x0 - 16, r.y0 - 16, r.x1 + 16, r.y1 + 16}.Intersect(img::Rect::XYWH(0, 0, 1920, 1080));
    return sim.SimDesktop().Compose(r, false);
  }
};

int WritePanel(const fs::path& out, const img::Image& picture) {
  // An empty picture is also how the shot functions report a rig that did not open: they pass {}
  // and get the message and the non-zero result from here.
  if (picture.Empty()) {
    std::fprintf(stderr, "uishot: %s: nothing shown\n", out.c_str());
    return 1;
  }
  if (auto done = img::WritePNG(out, picture); !done) {
    std::fprintf(stderr, "uishot: %s: %s\n", out.c_str(), done.error().Message().c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}

// RecordsShot is the Records tab with every character, its second page.
int RecordsShot(const fs::path& out, double scale) {
  PanelRig rig(false, scale);
  if (!rig.Open()) return WritePanel(out, {});
  rig.Click(rig.panel->Layout().who[1]);
  return WritePanel(out, rig.PanelShot());
}

// TrendShot is the Trend tab over 30 days with the pointer on a bar.
int TrendShot(const fs::path& out, bool light, const char* language) {
  // Set before the rig is built, because the drawing and At both follow the current language. On
  // the usual path the inner block ends the rig before the run's language returns.
  i18n::Set(bd::uishot::StateLanguage(language));
  int failed = 0;
  {
    PanelRig rig(light, 1.5);
    if (!rig.Open()) {
      // The early way out has to restore the language as well, or the pictures after it would be
      // drawn in this one.
      i18n::Set(bd::uishot::RunLanguage());
      return WritePanel(out, {});
    }
    rig.Click(rig.panel->Layout().tabs[1]);
    // The pointer on the bucket four before the last one played.
    const std::vector<gfx::Rect> cols = rig.panel->Content().cols;
    const statswin::Selection sel = statswin::StatsSelect(false, rig.stats.Data().bundle);
    // Computed with the days, time and zone meant to match the panel's, so that an index into
    // Rates is also an index into cols.
    const auto trend = expstats::TrendOf(sel.rows, 30, kShotNow, *rig.zone);
    int k = -1, played = 0;
    // Walks back from the newest bucket and stops at the fourth with a rate above 0, the newest
    // played one included. With rates 5, 0, 3, 2, 0, 4 that is index 0. Fewer than four leave k at
    // -1 and the pointer where the last click put it.
    for (int i = trend ? static_cast<int>(trend->Rates.size()) - 1 : -1; i >= 0; --i) {
      if (trend->Rates[static_cast<size_t>(i)] > 0 && ++played == 4) {
        k = i;
        break;
      }
    }
    if (k >= 0 && static_cast<size_t>(k) < cols.size()) {
      const gfx::Rect c = cols[static_cast<size_t>(k)];
      rig.sim.SimWindows().MovePointer(rig.At(c.x + c.w / 2, c.y + c.h - 6));
      rig.Pump();
    }
    failed = WritePanel(out, rig.PanelShot());
  }
  i18n::Set(bd::uishot::RunLanguage());
  return failed;
}

// PartyShot is Party & level over the last year, its party table open.
int PartyShot(const fs::path& out, double scale) {
  PanelRig rig(false, scale);
  if (!rig.Open()) return WritePanel(out, {});
  rig.Click(rig.panel->Layout().tabs[2]);
  // Layout() is read anew here, after the click on the tab, since another tab may place its ranges
  // differently.
  rig.Click(rig.panel->Layout().ranges[2]);
  rig.Fold("party");
  return WritePanel(out, rig.PanelShot());
}

// BareShot is the panel over a frameless world map: no header.
int BareShot(const fs::path& out) {
  PanelRig rig(true, 1.5);
  // Has to come before Open, which is when the map window is first shown and reads its settings
  // through the hook.
  rig.s.Set(worldmap::kMapBare, true);
  if (!rig.Open()) return WritePanel(out, {});
  return WritePanel(out, rig.PanelShot());
}

// OverMapShot is the desktop: the game, the world map's view of the map,
// the panel over its right part.
int OverMapShot(const fs::path& out) {
  // At 1× and a larger world map the panel stands over its right part.
  PanelRig rig(false, 1.0);
  rig.s.Set(worldmap::kMapSize, 1.5);
  if (!rig.Open()) return WritePanel(out, {});
  rig.Click(rig.panel->Layout().tabs[1]);
  return WritePanel(out, rig.DeskShot());
}

// AllRig is the stand-in's world map on its island view with the all-maps
// window over it, answered with the stand-in's year of history.
struct AllRig {
  // As in PanelRig, the order of the members keeps the clock, the platform and the zone alive for
  // longer than the windows that use them.
  FakeClock clock;
  ScopedClock clockScope{clock};
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope{sim};
  std::unique_ptr<Zone> zone = LoadZone("UTC");
  settingsfile::Settings s;
  double scale;
  worldmap::StatsUI ui;
  std::unique_ptr<worldmap::WorldMapWindow> win;
  std::unique_ptr<statswin::AllStatsWindow> all;

  AllRig(bool light, double sc, int monitorW = 1920, int monitorH = 1080) : scale(sc) {
    sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, monitorW, monitorH),
                                   img::Rect::XYWH(0, 0, monitorW, monitorH - 40), 96, true}});
    // The game window follows the monitor: 1800 by 980 on the usual one, 1160 by 620 on one of
    // 1280 by 720.
    const img::Rect game = img::Rect::XYWH(60, 20, monitorW - 120, monitorH - 100);
    platform::sim::NewWindow stand;
    stand.title = "Game";
    stand.className = "GameWindow";
    stand.window = game;
    stand.picture = StatsGame(game.Dx(), game.Dy(), 70);
    const platform::Handle gameWindow = sim.SimDesktop().AddWindow(stand);
    s.light = light;
    worldmap::WorldMapWindow::Options o;
    o.settings = [this] { return s; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    o.game = [gameWindow] { return gameWindow; };
    o.scale = [this] { return scale; };
    win = std::make_unique<worldmap::WorldMapWindow>(sim, o);
    statswin::AllHooks h;
    h.worldOpen = [this] { return win->IsOpen(); };
    h.worldShown = [this] { return win->IsOpen() && win->Shown(); };
    h.worldWindow = [this] { return win->Handle(); };
    // Lets the all-maps window refresh the world map, which is left alone while it is closed.
    h.syncWorld = [this] {
      if (win->IsOpen()) win->Sync();
    };
    h.settings = [this] { return s; };
    h.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    h.scale = [this] { return scale; };
    h.nowMs = [] { return kShotNow; };
    h.zone = zone.get();
    h.chosen = [] { return StandinWorld() != nullptr ? StandinWorld()->o.mapId : std::string(); };
    h.world = [] { return statswin::AllWorld{.chosen = "", .level = 0, .pct = 0, .expOK = false}; };
    all = std::make_unique<statswin::AllStatsWindow>(sim, ui, std::move(h));
    // Three hooks for the map window: one syncs the all-maps window along with it, one toggles
    // that window and one tells whether it is on. They are set last because they reach for all,
    // which is made just above.
    win->SetStats(
        [this] {
          if (all) all->Sync();
        },
        [this] { all->Toggle(); }, [this] { return ui.allOn; });
    win->SetTravelHome(game, game.y1 - 70);
  }
  ~AllRig() {
    // The all-maps window's hooks use win, so it is destroyed first; the map window's sync hook
    // then finds a null pointer and does nothing.
    all.reset();
    win.reset();
  }
  void Pump() {
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }
  // Opens the map on its island view, then toggles the all-maps window over it and hands it an
  // answer built here. The answer covers the 365 days before kShotNow, so it begins on 10 June
  // 2024 at 12:00 UTC.
  bool Open() {
    auto world = StandinWorldMap();
    const standin::World* w = StandinWorld();
    if (!world || w == nullptr) return false;
    world->here = world->lastHere = w->o.mapId;
    win->SetWorldMap(*world);
    win->Open();
    Pump();
    all->Toggle();
    // The stand-in's answer: its maps, the status's first, over a year.
    statswin::AllStatsAnswer a{.note = "", .character = w->o.character, .since = kShotNow - 365 * 86'400'000LL,
                               .maps = {}, .rows = {}};
    // The status's map takes the first place, so the loops below leave its id out.
    a.maps.push_back({.id = w->o.mapId, .name = w->o.mapName});
    for (const protocol::MapTitle& t : w->titles)
      if (t.id != w->o.mapId) a.maps.push_back({.id = t.id, .name = t.name});
    // And the maps of the stand-in's islands, a dozen in all.
    for (const auto& region : world->regions)
      for (const auto& spot : region.spots)
        for (const auto& m : spot.maps)
          if (a.maps.size() < 12 && m.id != w->o.mapId && !m.name.empty()) a.maps.push_back({.id = m.id, .name = m.name});
    // The history is made for as many maps as the list now holds, so the list has to be complete
    // at this point.
    a.rows = standin::InventedHistory(static_cast<int>(a.maps.size()), kShotNow);
    all->SetAllStats(std::move(a));
    all->Sync();
    Pump();
    return all->Shown() && all->ShowsData();
  }
  platform::Point At(int x, int y) {
    auto info = sim.SimDesktop().Window(all->Handle());
    // Mirrored in layout units before the scaling, as in PanelRig; the window must exist.
    if (i18n::RTL()) x = all->Layout().w - 1 - x;
    return {info->window.x0 + static_cast<int>(x * scale), info->window.y0 + static_cast<int>(y * scale)};
  }
  img::Image WindowShot() {
    auto info = sim.SimDesktop().Window(all->Handle());
    return sim.SimDesktop().Compose(info ? info->window : img::Rect{}, false);
  }
  img::Image DeskShot() {
    auto map = sim.SimDesktop().Window(win->Handle());
    img::Rect r = map ? map->window : img::Rect{};
    // The limit of 4000 lies beyond both monitor sizes used here, so in effect the cut removes
    // what would fall left of or above the desktop.
    r = img::Rect{r.x0 - 16, r.y0 - 16, r.x1 + 16, r.y1 + 16}.Intersect(
        img::Rect::XYWH(0, 0, 4000, 4000));
    return sim.SimDesktop().Compose(r, false);
  }
  // Click presses a rectangle of the window's layout.
  void Click(gfx::Rect r) {
    sim.SimWindows().MovePointer(At(r.x + r.w / 2, r.y + r.h / 2));
    Pump();
    sim.SimWindows().Press(platform::key::kLeftButton);
    Pump();
    sim.SimWindows().Release(platform::key::kLeftButton);
    Pump();
  }
  void Tab(int i) { Click(all->Layout().tabs[static_cast<size_t>(i)]); }
  // Hit presses the content's hot rectangle of a kind and key.
  void Hit(std::string_view kind, std::string_view key) {
    // Both kind and key have to match, since a key alone need not be unique among the kinds. The
    // first match is clicked; without one nothing happens.
    for (const statswin::ContentHit& h : all->Content().hits) {
      if (h.kind == kind && h.key == key) {
        Click(h.r);
        return;
      }
    }
  }
  // HoverRow puts the pointer on the table's row of rank k (its tip shows).
  void HoverRow(size_t k) {
    // Tips are taken by their place in the content, counted from 0. A place past the end leaves
    // the pointer where it is, so the picture is still made, without that tip.
    std::vector<statswin::AllTip> tips = all->Content().tips;
    if (k >= tips.size()) return;
    const gfx::Rect r = tips[k].r;
    // Up to 60 units in from the left, but no further than the middle: a row 400 wide is met at
    // 60, a bar 10 wide at 5.
    sim.SimWindows().MovePointer(At(r.x + std::min(60, r.w / 2), r.y + r.h / 2));
    Pump();
  }
};

int AllMapsShot(const fs::path& out, bool light, double scale, const char* language, bool hover) {
  // The language comes before the rig and goes back after the rig's block has ended, whether or
  // not the rig opened.
  i18n::Set(bd::uishot::StateLanguage(language));
  int failed = 0;
  {
    AllRig rig(light, scale);
    if (rig.Open()) {
      if (hover) rig.HoverRow(1);
      failed = WritePanel(out, rig.WindowShot());
    } else {
      failed = WritePanel(out, {});
    }
  }
  i18n::Set(bd::uishot::RunLanguage());
  return failed;
}

// AllTabShot is one of the other tabs: over a range, its table open, the
// pointer on a tip when asked.
int AllTabShot(const fs::path& out, int tab, bool light, double scale, int days, const char* fold, int hover,
               const char* language = "en", bool calendar = false) {
  i18n::Set(bd::uishot::StateLanguage(language));
  int failed = 0;
  {
    AllRig rig(light, scale);
    // The range and the goal's level go into the settings before Open, so the window finds them
    // there when it first shows.
    rig.s.Set(statswin::kStatsRange, int64_t{days});
    if (tab == statswin::kAllTabGoal) rig.s.Set(statswin::kGoalLevel, int64_t{72});
    if (!rig.Open()) {
      i18n::Set(bd::uishot::RunLanguage());
      return WritePanel(out, {});
    }
    // The tab comes first because the hits and tips belong to its content. Hovering comes last
    // because a click moves the pointer to the thing clicked and would take the tip away.
    rig.Tab(tab);
    if (fold != nullptr) rig.Hit(statswin::kHitFold, fold);
    if (calendar) rig.Hit("goal", "date");
    if (hover >= 0) rig.HoverRow(static_cast<size_t>(hover));
    failed = WritePanel(out, rig.WindowShot());
  }
  i18n::Set(bd::uishot::RunLanguage());
  return failed;
}

// AllMinShot is the window at its least size, 584 × 360: a kept size
// below it, on a small screen.
int AllMinShot(const fs::path& out) {
  AllRig rig(false, 1.0, 1280, 720);
  // Both kept sizes lie below the least size, so the picture shows the window holding to its
  // limit.
  rig.s.Set(statswin::kAllStatsW, int64_t{300});
  rig.s.Set(statswin::kAllStatsH, int64_t{200});
  if (!rig.Open()) return WritePanel(out, {});
  return WritePanel(out, rig.WindowShot());
}

// AllOverMapShot is the desktop: the game, the world map's island and the
// window at its first place over it.
int AllOverMapShot(const fs::path& out) {
  AllRig rig(false, 1.0);
  // Enlarges the world map before it opens, so that it can be seen around the window in the
  // picture of the desktop.
  rig.s.Set(worldmap::kMapSize, 1.4);
  if (!rig.Open()) return WritePanel(out, {});
  return WritePanel(out, rig.DeskShot());
}

}  // namespace

// Each picture is tried even when an earlier one failed, and the joined result is non-zero if one
// did. In the AllTabShot calls the numbers after the scale are the days of the range and, after
// the table's key, the tip to hover, with -1 for none; nullptr leaves the tables closed.
int StatsPanelShots(const fs::path& folder) {
  int failed = 0;
  failed |= RecordsShot(folder / "statspanel-records-dark.png", 1.5);
  failed |= RecordsShot(folder / "statspanel-records-1x.png", 1);
  failed |= TrendShot(folder / "statspanel-trend-light.png", true, "en");
  failed |= PartyShot(folder / "statspanel-party.png", 1.5);
  failed |= PartyShot(folder / "statspanel-party-1x.png", 1);
  failed |= BareShot(folder / "statspanel-bare.png");
  failed |= OverMapShot(folder / "statspanel-over-map.png");
  failed |= TrendShot(folder / "statspanel-trend-he.png", false, "he");
  failed |= AllMapsShot(folder / "allstats-maps-dark.png", false, 1.0, "en", true);
  failed |= AllMapsShot(folder / "allstats-maps-light.png", true, 1.0, "en", false);
  failed |= AllMapsShot(folder / "allstats-maps-1.5x.png", false, 1.5, "en", true);
  failed |= AllMinShot(folder / "allstats-min-584x360.png");
  failed |= AllOverMapShot(folder / "allstats-over-world-map.png");
  failed |= AllMapsShot(folder / "allstats-maps-ar.png", false, 1.0, "ar", false);
  failed |= AllTabShot(folder / "allstats-overtime-dark.png", 1, false, 1.0, 30, "time", 26);
  failed |= AllTabShot(folder / "allstats-overtime-1.5x.png", 1, false, 1.5, 90, nullptr, -1);
  failed |= AllTabShot(folder / "allstats-bestmaps.png", 2, false, 1.0, 365, "best", 1);
  failed |= AllTabShot(folder / "allstats-besthours-light.png", 3, true, 1.0, 90, nullptr, 10);
  failed |= AllTabShot(folder / "allstats-levels.png", 4, false, 1.0, 30, "levels", 2);
  failed |= AllTabShot(folder / "allstats-goal-calendar.png", 5, false, 1.0, 30, nullptr, -1, "en", true);
  failed |= AllTabShot(folder / "allstats-goal-1.5x.png", 5, true, 1.5, 30, nullptr, -1);
  failed |= AllTabShot(folder / "allstats-goal-1x.png", 5, false, 1.0, 30, nullptr, -1);
  failed |= AllTabShot(folder / "allstats-goal-calendar-he.png", 5, false, 1.0, 30, nullptr, -1, "he", true);
  return failed;
}

}  // namespace bd::uishot
