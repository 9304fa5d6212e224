// The world map's look at every reading tick (where the game sits, the
// player's map, and the HP watch while the world map or the Market is open),
// on an unchanged 1366 × 768 frame; and the minimap band: the fit of a map's
// picture into the minimap, and the player's place on the whole map; and one
// step of following a route on that frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "img/codec.h"
#include "mapnav/routectl.h"
#include "mapnav/routefollow.h"
#include "mapview/viewdraw.h"
#include "testkit/frame.h"
#include "testkit/frame_minimapband.h"
#include "testkit/tempdir.h"
#include "worldmap/band.h"
#include "worldmap/hpwatch.h"

namespace bd::worldmap {

using gfx::Rect;
using mapnav::ArrivedByTitle;
using mapnav::kNavStepEvery;
using mapnav::Navigation;
using mapnav::NavInfo;
using mapnav::NavLauncher;
using mapnav::NavSink;
using mapnav::NavTick;
using mapnav::TitleMoved;
using mapview::CrumbRect;
using mapview::DrawMapView;
using mapview::MapViewScene;
using mapview::MapViewUI;
using mapview::ViewIcon;

namespace {

const img::Rect kClient = img::Rect::XYWH(0, 0, 1366, 768);

const img::Image& GameFrame() {
  static const img::Image frame = [] {
    auto f = testkit::DrawFrame(testkit::FrameLook{});
    if (!f) {
      std::fprintf(stderr, "%s\n", f.error().Message().c_str());
      std::abort();
    }
    return f->image;
  }();
  return frame;
}

// One reading tick on the same frame; arg 1: the world map is open (the HP
// bar is read), 0: both windows closed.
void BM_CheckWorldMap(benchmark::State& state) {
  const bool open = state.range(0) != 0;
  World world({}, nullptr, {});
  world.SetOpen(open);
  WorldSink sink{.setWorldMap = [](WorldMapInfo) {},
                 .setWorldHere = [](std::string, std::string, std::string, std::string) {},
                 .setTravelHome = [](img::Rect, int) {},
                 .setFavourites = {},
                 .closeWorldMap = [] {},
                 .closeMarket = [] {},
                 .marketOpen = [] { return false; }};
  Watcher watcher(world, sink, [](const std::string&) {});
  const img::Image& frame = GameFrame();
  const Reading r{.client = kClient, .layout = roi::DefaultLayout(kClient), .ocrScale = 3, .mapId = "100000000",
                  .group = "Victoria Road", .frame = [&frame] { return std::optional<Sight>(Sight{frame, {}}); }};
  for (auto _ : state) watcher.Check(r);
}
BENCHMARK(BM_CheckWorldMap)->ArgName("open")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A map picture of textured ground, as wide as the stand-in's widest maps.
img::Image Textured(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  uint32_t seed = 4242;
  double v = 100;
  for (int x = 0; x < w; ++x) {
    seed = seed * 1664525 + 1013904223;
    v = std::clamp(v + double(seed >> 24) / 255.0 * 40 - 20, 40.0, 180.0);
    for (int y = 0; y < h; ++y) {
      const double b = std::clamp(v + 30 * std::sin(y * 0.2 + x * 0.05), 30.0, 200.0);
      im.Set(x, y, {uint8_t(b * 0.9), uint8_t(b), uint8_t(b * 0.7), 255});
    }
  }
  return im;
}

struct BandRig {
  testkit::TempDir dir;
  MapViews views{{}, [] { return std::string(); }, {}};
  piclib::Cache cache;
  piclib::Store store{dir.path, nullptr};
  Band band{views, cache, store};
  testkit::MinimapBandFrame frame;

  BandRig() {
    const img::Image pic = Textured(960, 270);
    protocol::VistrelView v;
    v.mapId = "m";
    v.known = true;
    v.picture = "/maps/m.png";
    views.Put("m", {.view = v, .ver = "1", .checked = Now(), .used = Now(), .unknown = false});
    if (!img::WritePNG(dir.path / "m.png", pic)) std::abort();
    testkit::MinimapBandFrameLook frameLook;
    frameLook.band = {pic, 0.4};
    auto f = testkit::DrawMinimapBandFrame(frameLook);
    if (!f) std::abort();
    frame = std::move(*f);
  }
};

// The band of a map on the minimap: its picture from the kept view through
// the cache, and the fit.
void BM_BandFit(benchmark::State& state) {
  BandRig rig;
  const WallTime now = Now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.band.Of(rig.frame.image, rig.frame.geometry.area, "m", now));
  }
}
BENCHMARK(BM_BandFit)->Unit(benchmark::kMicrosecond);

// The fit alone, on the same picture, to tell the band's own cost from the
// look-up of the map's picture.
void BM_FitOnly(benchmark::State& state) {
  BandRig rig;
  const img::Image pic = *rig.band.Picture("m", Now());
  for (auto _ : state) {
    benchmark::DoNotOptimize(navigate::FitBandScored(rig.frame.image, rig.frame.geometry.area, &pic));
  }
}
BENCHMARK(BM_FitOnly)->Unit(benchmark::kMicrosecond);

// The player's place on the whole map: the minimap and its dot found in the
// frame, then the band.
void BM_PlaceOnMap(benchmark::State& state) {
  BandRig rig;
  const WallTime now = Now();
  for (auto _ : state) benchmark::DoNotOptimize(rig.band.PlaceOnMap(rig.frame.image, 1, "m", now));
}
BENCHMARK(BM_PlaceOnMap)->Unit(benchmark::kMicrosecond);

// One step of following a route on a reading tick: the titles tested for
// arrival and for a map left, the minimap and the dot found in the frame,
// the band fitted (the fit's scaled picture cached) and the arrow worked
// out. arg 1: the step is due (every 500 ms), 0: a tick between two steps.
void BM_NavigationStep(benchmark::State& state) {
  const bool due = state.range(0) != 0;
  BandRig rig;
  protocol::Route route{.from = "m", .to = "t", .found = true};
  route.steps = {{.mapId = "m", .mapName = "Alpha", .portal = "east", .x = 0.9, .y = 0.5, .placed = true},
                 {.mapId = "t", .mapName = "Echo"}};
  int posts = 0;
  Navigation nav({}, &rig.band, NavSink{.setNav = [&posts](NavInfo) { ++posts; }}, true);
  nav.Begin("t", "Victoria Road : Echo", route, "m", NavLauncher::kNone);
  const img::Image& frame = rig.frame.image;
  NavTick t{.now = Now(),
            .mono = Mono(),
            .mapId = "m",
            .expanded = "Victoria Road\nAlpha",
            .minimized = "Victoria Road : Alpha",
            .frame = [&frame] { return frame; }};
  nav.Check(t);
  for (auto _ : state) {
    if (due) t.mono += kNavStepEvery;
    nav.Check(t);
  }
  if (nav.Shown().dir != 2) state.SkipWithError("the arrow does not point east");
}
BENCHMARK(BM_NavigationStep)->ArgName("due")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The title tests alone: arrival by the two titles and a map left.
void BM_NavigationTitles(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ArrivedByTitle("Victoria Road\nHenesys Market", "Victoria Road : Henesys Market",
                                            "Victoria Road : Henesys"));
    benchmark::DoNotOptimize(TitleMoved("Victoria Road\nHenesys", "Victoria Road\nHenesys Market"));
  }
}
BENCHMARK(BM_NavigationTitles)->Unit(benchmark::kMicrosecond);

// ViewScene is the single-map view of a 960 × 540 map in a 1200 × 800
// stage, with a portal to each side, spawn points and two NPCs.
ViewPanel BenchPanel() {
  ViewPanel p;
  p.mapId = "1";
  p.mapName = "Road : Bench Field";
  auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 960, 540));
  for (int y = 0; y < 540; ++y) {
    for (int x = 0; x < 960; ++x) {
      im->Set(x, y, {static_cast<uint8_t>(x * 255 / 960), static_cast<uint8_t>(y * 255 / 540), 120, 255});
    }
  }
  p.picture = im;
  for (int i = 0; i < 6; ++i) {
    p.marks.portals.push_back({.name = "Portal", .target = "2", .toName = "Next", .x = 0.1 + 0.15 * i, .y = 0.8});
    p.marks.spawns.push_back({.monster = "Snail", .x = 0.12 + 0.14 * i, .y = 0.6});
  }
  p.marks.npcs = {{.name = "Mai", .x = 0.3, .y = 0.4}, {.name = "Rain", .x = 0.7, .y = 0.4}};
  return p;
}

// One repaint of the view: arg 0 with the picture's icon reused (a hover),
// arg 1 after a zoom step each time, which makes the icon again.
void BM_MapViewRepaint(benchmark::State& state) {
  const bool zoomStep = state.range(0) == 1;
  const ViewPanel panel = BenchPanel();
  const Rect stage{10, 80, 1200, 800};
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(1220, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  ui::IconCache icons(1);
  ViewIcon icon;
  std::vector<CrumbRect> crumbs;
  MapViewUI ui;
  MapViewScene scene;
  scene.stage = stage;
  scene.panel = &panel;
  scene.nav = {true, "To Bench Field"};
  int n = 0;
  for (auto _ : state) {
    ui.zoom = zoomStep && (++n % 2 == 1) ? 1.1 : 1.0;
    scene.layout = MapViewNow(stage, panel, 0, {.nav = true, .star = true}, ui);
    DrawMapView(dc, scene, icon, icons, crumbs);
    benchmark::DoNotOptimize(icon.made);
  }
  state.counters["icons made"] = static_cast<double>(icon.made);
}
BENCHMARK(BM_MapViewRepaint)->ArgName("zoom step")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::worldmap
