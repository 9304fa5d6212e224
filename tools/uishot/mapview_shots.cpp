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
#include "mappanel/side.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/fixture.h"
#include "worldmap/marks.h"
#include "worldmap/view_keys.h"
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
    const uint8_t t = static_cast<uint8_t>(y * 100 / h);
    g.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(120 + t / 2), static_cast<uint8_t>(176 + t / 3), 228, 255});
  }
  g.Fill(img::Rect::XYWH(0, h * 2 / 3, w, h - bar - h * 2 / 3), {90, 146, 66, 255});
  g.Fill(img::Rect::XYWH(0, h - bar, w, bar), {34, 36, 48, 255});
  return g;
}

// FieldMap is an invented map picture, 480 × 270: dusk sky, a far ridge,
// three ledges, a ladder and grass.
std::shared_ptr<const img::Image> FieldMap() {
  constexpr int w = 480, h = 270;
  auto m = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    const uint8_t t = static_cast<uint8_t>(y * 80 / h);
    m->Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(150 + t), static_cast<uint8_t>(120 + t), 190, 255});
  }
  for (int x = 0; x < w; ++x) {
    const int top = 150 - static_cast<int>(30 * std::sin(x / 60.0)) - (x % 97) / 8;
    m->Fill(img::Rect::XYWH(x, top, 1, h - top), {96, 92, 140, 255});
  }
  m->Fill(img::Rect::XYWH(0, 220, w, 50), {84, 140, 62, 255});
  m->Fill(img::Rect::XYWH(0, 220, w, 5), {118, 180, 80, 255});
  for (const img::Rect& p : {img::Rect::XYWH(40, 170, 130, 9), img::Rect::XYWH(220, 130, 140, 9), img::Rect::XYWH(330, 80, 110, 9)}) {
    m->Fill(p, {146, 100, 60, 255});
    m->Fill(img::Rect::XYWH(p.x0, p.y0, p.Dx(), 3), {110, 170, 70, 255});
  }
  m->Fill(img::Rect::XYWH(300, 139, 3, 81), {172, 130, 80, 255});
  return m;
}

// Minimap is a small minimap picture of w × h, ground and two ledges.
std::shared_ptr<const img::Image> Minimap(int w, int h) {
  auto m = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, w, h));
  m->Fill(m->Bounds(), {70, 96, 130, 255});
  m->Fill(img::Rect::XYWH(0, h * 3 / 4, w, h / 4), {96, 140, 80, 255});
  m->Fill(img::Rect::XYWH(w / 6, h / 2, w / 3, 3), {220, 220, 200, 255});
  m->Fill(img::Rect::XYWH(w / 2, h / 3, w / 3, 3), {220, 220, 200, 255});
  return m;
}

worldmap::ViewPanel FieldPanel(const std::string& id) {
  worldmap::ViewPanel p;
  p.mapId = id;
  p.mapName = "Larkmoor : Heather Slopes";
  p.picture = FieldMap();
  p.marks.portals = {{.name = "Harbour gate", .target = "1000", .toName = "Larkmoor : Brindle Harbour", .x = 0.04, .y = 0.78},
                     {.name = "Old Mill", .target = "1020", .toName = "Larkmoor : Old Mill", .x = 0.96, .y = 0.78},
                     {.name = "Hidden street", .x = 0.62, .y = 0.44}};
  p.marks.spawns = {{.monster = "Moor Snail", .x = 0.25, .y = 0.78}, {.monster = "Moor Snail", .x = 0.45, .y = 0.78},
                    {.monster = "Heather Stump", .x = 0.58, .y = 0.45}, {.monster = "Kite", .x = 0.8, .y = 0.26}};
  p.marks.npcs = {{.name = "Warden Ilse", .x = 0.18, .y = 0.6}, {.name = "Tinker Bram", .x = 0.75, .y = 0.26}};
  return p;
}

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
    o.view.panel = [this] { return panel; };
    o.view.trail = [this] { return trail; };
    o.view.star = [](const std::string&, bool) {};
    o.view.favourite = [](const std::string& id) { return id == "1010"; };
    win = std::make_unique<worldmap::WorldMapWindow>(sim, o);
  }
  void Pump() {
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }
  bool Open(const worldmap::WorldMapInfo& world, const std::string& here) {
    worldmap::WorldMapInfo info = world;
    info.here = info.lastHere = here;
    win->SetTravelHome(game, game.y1 - 70);
    win->SetWorldMap(info);
    win->Open();
    Pump();
    return win->Shown();
  }
  platform::Point Screen(int x, int y) const { return {win->At().x + x, win->At().y + y}; }
  img::Image Shot(img::Rect extra = {}) {
    auto at = sim.SimDesktop().Window(win->Handle());
    img::Rect r = at ? at->window : game;
    if (!extra.Empty()) {
      r = {std::min(r.x0, extra.x0), std::min(r.y0, extra.y0), std::max(r.x1, extra.x1), std::max(r.y1, extra.y1)};
    }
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
  {
    // Dark: marks, a portal's label under the pointer, the bar with Navigate.
    Rig rig(false);
    rig.trail = {{"1000", "Larkmoor : Brindle Harbour"}, {"1020", "Larkmoor : Old Mill"}};
    if (!rig.Open(world, "1000")) return 1;
    rig.win->ShowMapView("1010");
    rig.panel = FieldPanel("1010");
    rig.win->Sync();
    const worldmap::MapViewLayout& l = rig.win->ViewLayout();
    const worldmap::MarkDims d = worldmap::MarkSizes(l);
    const gfx::Point a = worldmap::PortalAt(l, d, 0.96, 0.78);
    rig.sim.SimWindows().MovePointer(rig.Screen(a.x, a.y));
    rig.Pump();
    failed |= Write(folder / "mapview-dark.png", rig.Shot());
  }
  {
    // Light, zoomed twice at the ladder, the marks larger, a spawn lit.
    Rig rig(true);
    rig.s.Set(worldmap::kMapMarks, int64_t{150});
    if (!rig.Open(world, "1010")) return 1;
    rig.win->ShowMapView("1010");
    rig.panel = FieldPanel("1010");
    rig.win->Sync();
    const worldmap::MapViewLayout l = rig.win->ViewLayout();
    const gfx::Point at = worldmap::Mark(l, 0.62, 0.6);
    rig.win->ZoomView(at.x, at.y, 2);
    const worldmap::MapViewLayout z = rig.win->ViewLayout();
    const gfx::Point sp = worldmap::SpawnAt(z, worldmap::MarkSizes(z), 0.58, 0.45);
    rig.sim.SimWindows().MovePointer(rig.Screen(sp.x, sp.y));
    rig.Pump();
    failed |= Write(folder / "mapview-zoomed-light.png", rig.Shot());
  }
  // The view's glows at both scales: the pointer on the favourite star (a
  // gold halo), and on another map than the player's the Navigate button
  // glowing purple.
  for (const auto& [name, scale] : {std::pair{"mapview-glow-1x.png", 1.0}, {"mapview-glow-1.5x.png", 1.5}}) {
    Rig rig(false, scale);
    if (!rig.Open(world, "1000")) return 1;
    rig.win->ShowMapView("1010");
    rig.panel = FieldPanel("1010");
    rig.win->Sync();
    const worldmap::MapViewLayout& l = rig.win->ViewLayout();
    const auto at = [&](worldmap::Rect r) {
      return platform::Point{rig.win->At().x + static_cast<int>((r.x + r.w / 2) * scale),
                             rig.win->At().y + static_cast<int>((r.y + r.h / 2) * scale)};
    };
    rig.sim.SimWindows().MovePointer(at(l.portals));
    rig.Pump();
    rig.sim.SimWindows().MovePointer(at(l.star));
    rig.Pump();
    failed |= Write(folder / name, rig.Shot());
  }
  {
    // The map chosen, its data not here yet.
    Rig rig(false);
    rig.trail = {{"1000", "Larkmoor : Brindle Harbour"}};
    if (!rig.Open(world, "1000")) return 1;
    rig.win->ShowMapView("1010");
    rig.Pump();
    failed |= Write(folder / "mapview-loading.png", rig.Shot());
  }
  {
    // The NPC and portal list out below the map, an NPC's row lit.
    Rig rig(false);
    if (!rig.Open(world, "1000")) return 1;
    rig.win->ShowMapView("1010");
    rig.panel = FieldPanel("1010");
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
    win->MapListMouse(40, 60);
    sides.Jump(mappanel::kSideBottom, true);
    sides.Sync();
    auto below = rig.sim.SimDesktop().Window(sides.At(mappanel::kSideBottom).hwnd);
    failed |= Write(folder / "mapview-list.png", rig.Shot(below ? below->window : img::Rect{}));
  }
  return failed;
}

// The preview shots: a point of nine maps, its list scrolled; a map whose
// minimap is on its way; one that never came.
int PreviewShots(const fs::path& folder, worldmap::WorldMapInfo world) {
  auto& spots = world.regions[0].spots;
  size_t at = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (spots[i].maps.size() >= 2) {
      at = i;
      break;
    }
  }
  protocol::WorldSpot& spot = spots[at];
  spot.title = "Heather Slopes";
  spot.type = 3;
  spot.town = false;
  spot.levelMin = 30;
  spot.levelMax = 35;
  spot.maps.clear();
  const char* names[] = {"Slope Path", "Windy Ridge", "Shepherd's Rest", "Bracken Hollow", "Old Cairn",
                         "Stone Stair", "Heather Top", "Mist Gully", "Far Fold"};
  for (int i = 0; i < 9; ++i) {
    protocol::WorldEntry e;
    e.id = std::to_string(1010 + i);
    e.name = std::string("Heather Slopes : ") + names[i];
    e.kind = i == 8 ? 0 : 1;
    e.image = "mini-" + e.id;
    e.w = 180;
    e.h = 90;
    e.portals = {{8, 74}, {92, 74}, {55, 30, 1}};
    spot.maps.push_back(e);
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
    const std::string here = spot.maps[3].id;
    if (!rig.Open(world, here)) return 1;
    if (c.picture) {
      for (const auto& e : spot.maps) rig.win->SetWorldPictures({{e.image, Minimap(180, 90)}});
    }
    rig.win->Preview().OpenAt(static_cast<int>(at));
    rig.Pump();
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
    pv = rig.sim.SimDesktop().Window(rig.win->Preview().Handle());
    const img::Rect r{pv->window.x0 - 16, pv->window.y0 - 16, pv->window.x1 + 16, pv->window.y1 + 16};
    failed |= Write(folder / c.name, rig.sim.SimDesktop().Compose(r.Intersect(img::Rect::XYWH(0, 0, 1920, 1080)), false));
  }
  return failed;
}

}  // namespace

int MapViewShots(const fs::path& folder) {
  auto world = worldmap::fixture::Load(fs::path(BD_SOURCE_ROOT) / "testdata" / "worldmap");
  if (!world) {
    std::fprintf(stderr, "uishot: the invented world (testdata/worldmap) cannot be read\n");
    return 1;
  }
  int failed = ViewShots(folder, *world);
  failed |= PreviewShots(folder, *world);
  return failed;
}
