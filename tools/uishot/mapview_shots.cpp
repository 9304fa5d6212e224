/*
 * Runs the world map window on a simulated desktop and saves what that desktop shows: the
 * single-map view in several states, then the spot preview. Each picture gets a Rig of its own,
 * with its own clock, platform, settings and window, so no state passes from one to the next. The
 * usual path is to open the window, choose a map, fill the panel, Sync, move the pointer, pump the
 * messages and take the shot. The window reads the rig through callbacks, so changes to the rig
 * must come before the Sync or Pump that should show them.
 */
#include "mapview_shots.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/clock.h"
#include "img/codec.h"
#include "mappanel/controller.h"
#include "mappanel/side.h"
#include "mapview/marks.h"
#include "mapview/view_keys.h"
#include "platform/sim/sim_platform.h"
#include "standin_world.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"

namespace {

namespace fs = std::filesystem;
using namespace bd;
using namespace std::chrono_literals;

// Backdrop is the game behind the map: sky over grass and the status bar.
img::Image Backdrop(int w, int h, int bar) {
  img::Image g(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    // Runs from 0 at the top to 99 at the bottom. Halfway down it is 50, which gives red 145 and
    // green 192 and so a paler sky.
    const uint8_t t = static_cast<uint8_t>(y * 100 / h);
    g.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(120 + t / 2), static_cast<uint8_t>(176 + t / 3), 228, 255});
  }
  // Painted over the sky, which covers the full height first. With h 768 and bar 70 the grass
  // takes rows 512 to 697 and the bar the last 70.
  g.Fill(img::Rect::XYWH(0, h * 2 / 3, w, h - bar - h * 2 / 3), {90, 146, 66, 255});
  g.Fill(img::Rect::XYWH(0, h - bar, w, bar), {34, 36, 48, 255});
  return g;
}

// PanelOf is a map of the stand-in's world as the single-map view shows it:
// its picture, and the portals, spawns and NPCs the stand-in answers, the
// way the map panel hands them to the view.
worldmap::ViewPanel PanelOf(const std::string& id) {
  worldmap::ViewPanel v;
  const standin::World* w = bd::uishot::StandinWorld();
  if (w == nullptr) return v;
  auto it = w->views.find(id);
  if (it == w->views.end()) return v;
  const mappanel::WorldPanel p = mappanel::WorldPanelFrom(id, w->o.mapId, it->second);
  v.mapId = p.mapId;
  v.mapName = p.mapName;
  v.picture = bd::uishot::StandinPicture(it->second.picture);
  for (const auto& x : p.portals) v.marks.portals.push_back({x.name, x.target, x.toName, x.x, x.y});
  for (const auto& x : p.spawns) v.marks.spawns.push_back({x.monster, x.x, x.y});
  for (const auto& x : p.npcs) v.marks.npcs.push_back({x.name, x.x, x.y, {}});
  v.marks.unplaced = p.unplaced;
  return v;
}

// Crumb is a map's entry in the trail.
worldmap::WorldCrumb Crumb(const std::string& id) {
  const standin::World* w = bd::uishot::StandinWorld();
  // The decltype is not evaluated, so a null w is not followed here. The blank iterator it makes
  // is not compared either, since the next line tests w first and falls back to the id as the
  // name.
  auto it = w == nullptr ? decltype(w->views.end()){} : w->views.find(id);
  return {id, w != nullptr && it != w->views.end() ? it->second.mapName : id};
}

// The map the view shows: Bramble Hill, its first map of a field with
// NPCs, portals to its neighbours and a hidden street.
constexpr const char* kShown = "100010000";

// One simulated desktop with a game window and a world map window over it. The order of the
// members matters: clock and platform are installed before the window is made, and the window is
// destroyed before them and before the fields its callbacks read. Those callbacks hold this, so a
// Rig must stay where it was built.
struct Rig {
  FakeClock clock;
  ScopedClock clockScope{clock};
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope{sim};
  settingsfile::Settings s;
  worldmap::ViewPanel panel;
  std::vector<worldmap::WorldCrumb> trail;
  img::Rect game;
  platform::Handle gameWindow = platform::Handle::kNone;
  std::unique_ptr<worldmap::WorldMapWindow> win;
  std::map<std::string, std::shared_ptr<const img::Image>> pictures;

  explicit Rig(bool light, double scale = 1.0) {
    sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 1920, 1080), img::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    // Centred across the monitor: (1920 - 1366) / 2 is 277. The backdrop below has the same size
    // as this window.
    game = img::Rect::XYWH(277, 60, 1366, 768);
    platform::sim::NewWindow stand;
    stand.title = "Game";
    stand.className = "GameWindow";
    stand.window = game;
    stand.picture = Backdrop(1366, 768, 70);
    gameWindow = sim.SimDesktop().AddWindow(stand);
    s.light = light;
    // Wide enough for the crumbs.
    s.Set(worldmap::kMapSize, 1.5);
    worldmap::WorldMapWindow::Options o;
    o.settings = [this] { return s; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); };
    o.game = [this] { return gameWindow; };
    o.scale = [scale] { return scale; };
    // Panel and trail are read afresh at each call, so a shot can fill them in after the window is
    // open.
    o.view.panel = [this] { return panel; };
    o.view.trail = [this] { return trail; };
    o.view.star = [](const std::string&, bool) {};
    // Just the shown map counts as a favourite, and pressing the star changes nothing.
    o.view.favourite = [](const std::string& id) { return id == kShown; };
    win = std::make_unique<worldmap::WorldMapWindow>(sim, o);
  }
  // Handles messages until none is left. Call it after opening or moving the pointer, or the shot
  // may be taken before the window has reacted.
  void Pump() {
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }
  // Opens the window with the player on the map here, set in a copy so that the caller's world can
  // be used again. The 70 is the height of the backdrop's status bar, so travel home ends at the
  // bar's top, y 758. Returns whether the window is shown.
  bool Open(const worldmap::WorldMapInfo& world, const std::string& here) {
    worldmap::WorldMapInfo info = world;
    info.here = info.lastHere = here;
    win->SetTravelHome(game, game.y1 - 70);
    win->SetWorldMap(info);
    win->Open();
    Pump();
    return win->Shown();
  }
  // Adds the window's corner and nothing more, so it fits a rig at scale 1. The glow shots, which
  // also run at 1.5, do their own conversion.
  platform::Point Screen(int x, int y) const { return {win->At().x + x, win->At().y + y}; }
  img::Image Shot(img::Rect extra = {}) {
    auto at = sim.SimDesktop().Window(win->Handle());
    img::Rect r = at ? at->window : game;
    if (!extra.Empty()) {
      // Grows the picture to take in a second window, such as the list below the map.
      r = {std::min(r.x0, extra.x0), std::min(r.y0, extra.y0), std::max(r.x1, extra.x1), std::max(r.y1, extra.y1)};
    }
    // A margin of 16 on each side, cut off at the monitor's edge.
    r = img::Rect{r.x0 - 16, r.y0 - 16, r.x1 + 16, r.y1 + 16}.Intersect(img::Rect::XYWH(0, 0, 1920, 1080));
    return sim.SimDesktop().Compose(r, false);
  }
};

int Write(const fs::path& out, const img::Image& picture) {
  if (auto done = img::WritePNG(out, picture); !done) {
    std::fprintf(stderr, "uishot: %s: %s\n", out.c_str(), done.error().Message().c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}

int ViewShots(const fs::path& folder, const worldmap::WorldMapInfo& world) {
  int failed = 0;
  const std::string home = bd::uishot::StandinWorld()->o.mapId;
  {
    // Dark: marks, the last portal's label under the pointer, the bar with
    // Navigate.
    Rig rig(false);
    rig.trail = {Crumb(home), Crumb("100020000")};
    if (!rig.Open(world, home)) return 1;
    // The map is chosen first and its data comes after, as a separate step; Sync then makes the
    // window take up the new panel.
    rig.win->ShowMapView(kShown);
    rig.panel = PanelOf(kShown);
    rig.win->Sync();
    if (rig.panel.marks.portals.empty()) return 1;
    const mapview::MapViewLayout& l = rig.win->ViewLayout();
    const mapview::MarkDims d = mapview::MarkSizes(l);
    const worldmap::MarkPortal& last = rig.panel.marks.portals[rig.panel.marks.portals.size() - 2];
    const gfx::Point a = mapview::PortalAt(l, d, last.x, last.y);
    rig.sim.SimWindows().MovePointer(rig.Screen(a.x, a.y));
    rig.Pump();
    failed |= Write(folder / "mapview-dark.png", rig.Shot());
  }
  {
    // Light, zoomed in at the middle from the filled view it opens at, the
    // marks larger, a spawn lit.
    Rig rig(true);
    rig.s.Set(mapview::kMapMarks, int64_t{150});
    if (!rig.Open(world, kShown)) return 1;
    rig.win->ShowMapView(kShown);
    rig.panel = PanelOf(kShown);
    rig.win->Sync();
    // Copied before zooming and read again into z afterwards, so the spawn below is found by the
    // layout that is drawn and not by the old one.
    const mapview::MapViewLayout l = rig.win->ViewLayout();
    const gfx::Point at = mapview::Mark(l, 0.45, 0.6);
    rig.win->ZoomView(at.x, at.y, l.zoom + 0.5);
    const mapview::MapViewLayout z = rig.win->ViewLayout();
    if (!rig.panel.marks.spawns.empty()) {
      // Takes the spawn in the middle of the list: the fourth of seven, or the sole one if there
      // is just one.
      const worldmap::MarkSpawn& sp0 = rig.panel.marks.spawns[rig.panel.marks.spawns.size() / 2];
      const gfx::Point sp = mapview::SpawnAt(z, mapview::MarkSizes(z), sp0.x, sp0.y);
      rig.sim.SimWindows().MovePointer(rig.Screen(sp.x, sp.y));
    }
    rig.Pump();
    failed |= Write(folder / "mapview-zoomed-light.png", rig.Shot());
  }
  // The view's glows at both scales: the pointer on the favourite star (a
  // gold halo), and on another map than the player's the Navigate button
  // glowing purple.
  for (const auto& [name, scale] : {std::pair{"mapview-glow-1x.png", 1.0}, {"mapview-glow-1.5x.png", 1.5}}) {
    Rig rig(false, scale);
    if (!rig.Open(world, home)) return 1;
    rig.win->ShowMapView(kShown);
    rig.panel = PanelOf(kShown);
    rig.win->Sync();
    const mapview::MapViewLayout& l = rig.win->ViewLayout();
    // Turns the middle of a layout rectangle into a point on the desktop. At scale 1.5 a rectangle
    // at 100, 20 of size 40 by 20 gives 180, 45 from the window's corner.
    const auto at = [&](worldmap::Rect r) {
      return platform::Point{rig.win->At().x + static_cast<int>((r.x + r.w / 2) * scale),
                             rig.win->At().y + static_cast<int>((r.y + r.h / 2) * scale)};
    };
    // The pointer rests elsewhere in the view first and each move is pumped by itself, so the
    // window sees it arrive on the star.
    rig.sim.SimWindows().MovePointer(at(l.portals));
    rig.Pump();
    rig.sim.SimWindows().MovePointer(at(l.star));
    rig.Pump();
    failed |= Write(folder / name, rig.Shot());
  }
  {
    // The map chosen, its data not here yet.
    Rig rig(false);
    rig.trail = {Crumb(home)};
    if (!rig.Open(world, home)) return 1;
    // The rig's panel is left empty on purpose here, which is what the view meets while a map's
    // data is on its way.
    rig.win->ShowMapView(kShown);
    rig.Pump();
    failed |= Write(folder / "mapview-loading.png", rig.Shot());
  }
  {
    // The NPC and portal list out below the map, an NPC's row lit.
    Rig rig(false);
    if (!rig.Open(world, home)) return 1;
    rig.win->ShowMapView(kShown);
    rig.panel = PanelOf(kShown);
    rig.win->Sync();
    mappanel::SideWindows::Options o;
    worldmap::WorldMapWindow* win = rig.win.get();
    o.map = [win] { return win->Handle(); };
    o.mapOpen = [] { return true; };
    o.mapWidth = [win] { return win->Layout().w; };
    o.scale = [] { return 1.0; };
    o.settings = [&rig] { return rig.s; };
    o.content[mappanel::kSideBottom].draw = [win](const gfx::Dc& dc, int w, int h) { win->DrawMapList(dc, w, h); };
    mappanel::SideWindows sides(rig.sim, o);
    // The pointer's place in the list is given before the list is brought out, so the row is
    // already lit when it is drawn.
    win->MapListMouse(40, 60);
    // Jump puts the list fully out at once; the fake clock stands still here, so a slide would not
    // get anywhere.
    sides.Jump(mappanel::kSideBottom, true);
    sides.Sync();
    auto below = rig.sim.SimDesktop().Window(sides.At(mappanel::kSideBottom).hwnd);
    // If the list window is not found, the empty rectangle leaves just the map window in the shot.
    failed |= Write(folder / "mapview-list.png", rig.Shot(below ? below->window : img::Rect{}));
  }
  return failed;
}

// The preview shots: the stand-in's spot of most maps with their pictures,
// its list wheeled; a map whose picture is on its way; one that never came.
int PreviewShots(const fs::path& folder, worldmap::WorldMapInfo world) {
  auto& spots = world.regions[0].spots;
  size_t at = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    // A strict comparison, so the first of equals wins: sizes 3, 5, 5 choose index 1.
    if (spots[i].maps.size() > spots[at].maps.size()) at = i;
  }
  const protocol::WorldSpot spot = spots[at];
  std::map<std::string, std::shared_ptr<const img::Image>> held;
  for (const auto& e : spot.maps) {
    if (auto it = world.pictures.find(e.image); it != world.pictures.end()) {
      // Copied into held before the erase, which makes the iterator invalid. With the spot's
      // pictures out of the world, each case starts without them and the first one hands them
      // back.
      held.insert(*it);
      world.pictures.erase(it);
    }
  }
  int failed = 0;
  struct Case {
    const char* name;
    bool picture;
    int asks;  // half-minutes passed with the picture missing
    int wheel;
  } cases[] = {{"preview-dark.png", true, 0, 2}, {"preview-waiting.png", false, 0, 0}, {"preview-unavailable.png", false, 5, 0}};
  for (const Case& c : cases) {
    Rig rig(false);
    const std::string here = spot.maps.back().id;
    if (!rig.Open(world, here)) return 1;
    if (c.picture) rig.win->SetWorldPictures(held);
    rig.win->Preview().OpenAt(static_cast<int>(at));
    rig.Pump();
    // Five steps of 31 seconds, not one of 155, so that the window gets a Sync after each
    // half-minute.
    for (int i = 0; i < c.asks; ++i) {
      rig.clock.Advance(31s);
      rig.win->Sync();
    }
    auto pv = rig.sim.SimDesktop().Window(rig.win->Preview().Handle());
    if (!pv) return 1;
    for (int i = 0; i < c.wheel; ++i) {
      rig.sim.SimWindows().MovePointer({pv->window.x0 + 100, pv->window.y0 + 300});
      rig.Pump();
      rig.sim.SimWindows().Wheel(-120);
      rig.Pump();
    }
    // Looked up again because the preview's rectangle was read before the wheel turned.
    pv = rig.sim.SimDesktop().Window(rig.win->Preview().Handle());
    const img::Rect r{pv->window.x0 - 16, pv->window.y0 - 16, pv->window.x1 + 16, pv->window.y1 + 16};
    failed |= Write(folder / c.name, rig.sim.SimDesktop().Compose(r.Intersect(img::Rect::XYWH(0, 0, 1920, 1080)), false));
  }
  return failed;
}

}  // namespace

int MapViewShots(const fs::path& folder) {
  auto world = bd::uishot::StandinWorldMap();
  if (!world) {
    std::fprintf(stderr, "uishot: the stand-in's world map cannot be read\n");
    return 1;
  }
  int failed = ViewShots(folder, *world);
  // Runs even if the view shots failed, so one group's failure does not cost the other its
  // pictures.
  failed |= PreviewShots(folder, *world);
  return failed;
}
