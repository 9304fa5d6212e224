// The map panel's choice of a map on the UI thread: the panel built from the
// kept view and the decoded pictures in memory before the call returns.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "mappanel/controller.h"
#include "mappanel/draw.h"
#include "mappanel/model.h"
#include "mappanel/panel_view.h"
#include "platform/sim/sim_platform.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "worldsearch/draw.h"
#include "worldsearch/view.h"

namespace {

using namespace bd;

// Counts the panels handed over, so the work cannot be optimised away.
struct Sink final : mappanel::PanelWindow {
  size_t monsters = 0;
  void SetWorldPanel(const mappanel::WorldPanel& p) override { monsters += p.Clone().monsters.size(); }
  void SetWorldPanelCombat(const mappanel::PanelCombat&) override {}
};

// BigView is a map of 60 monsters with 200 drops among them, every
// monster and item with its own picture.
protocol::VistrelView BigView() {
  protocol::VistrelView v;
  v.mapId = "big";
  v.mapName = "Big Map";
  v.known = true;
  v.picture = "/maps/big.png";
  int drop = 0;
  for (int i = 0; i < 60; ++i) {
    protocol::VistrelMonster m;
    m.id = "m" + std::to_string(i);
    m.name = "Monster " + std::to_string(i);
    m.imageUrl = "/images/mob/" + m.id + ".png";
    m.level = 10 + i;
    m.exp = 20 * i;
    m.mesoMax = 100 * i;
    m.spawns = i % 7;
    const int n = i < 20 ? 4 : 3;  // 20 × 4 + 40 × 3 = 200
    for (int k = 0; k < n; ++k, ++drop) {
      // Built by appending: g++ 12 warns falsely (-Wrestrict) on "i" + string.
      std::string id = "i";
      id += std::to_string(drop % 150);
      m.drops.push_back({.id = id, .name = "Item " + id, .iconUrl = "/images/item/" + id + ".png",
                         .rate = std::to_string(drop % 9) + "%", .type = "etc"});
    }
    v.monsters.push_back(std::move(m));
  }
  return v;
}

void BM_WorldMapChoseFromMemory(benchmark::State& state) {
  worldmap::World world({}, nullptr, {});
  world.SetOpen(true);
  worldmap::MapViews views({}, nullptr, {});
  auto cache = std::make_shared<piclib::Cache>();
  piclib::Store store({}, nullptr);
  const protocol::VistrelView view = BigView();
  views.Put("big", {.view = view, .ver = "v1", .checked = Now(), .used = Now(), .unknown = false});
  img::Image pic(img::Rect::XYWH(0, 0, 40, 40));
  pic.Fill(pic.Bounds(), {200, 120, 40, 255});
  const auto paths = mappanel::PanelPictureURLs(view);
  for (const std::string& p : paths) {
    piclib::Picture entry;
    entry.img = pic;
    cache->Put(p, std::move(entry));
  }
  Sink sink;
  mappanel::Controller ctl({.world = &world,
                            .views = &views,
                            .cache = cache,
                            .store = &store,
                            .window = &sink,
                            .server = {},
                            // The task's work is not the UI thread's: it is left out here.
                            .startTask = [](std::string, std::function<void()>) {},
                            .redrawMonsters = {},
                            .tryView = {},
                            .tryCached = {}});
  for (auto _ : state) ctl.WorldMapChose("big");
  if (sink.monsters != 60 * static_cast<size_t>(state.iterations())) state.SkipWithError("panel not built from memory");
  state.counters["pictures"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_WorldMapChoseFromMemory)->Unit(benchmark::kMicrosecond);

// The lines the window rebuilds on every draw from the stored panel.
void BM_PanelLines(benchmark::State& state) {
  const mappanel::WorldPanel p = mappanel::WorldPanelFrom("big", "", BigView());
  for (auto _ : state) {
    auto mons = mappanel::MonsterRowsGrouped("", true, "m3", false, p);
    auto items = mappanel::ItemRowsFolded("", "", true, "", true, {}, p);
    benchmark::DoNotOptimize(mons);
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_PanelLines)->Unit(benchmark::kMicrosecond);

// One frame of a slide: the panel's whole drawing, 600 × 900, is handed to
// its layered window with only the part that has slid out (half of it)
// presented, as the sim backend takes it. No drawing.
void BM_SlideFramePresentsThePart(benchmark::State& state) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  platform::WindowParams params{"BenchSide", "side", img::Rect::XYWH(0, 0, 16, 16), {}, platform::Handle::kNone};
  params.style.layered = true;
  const platform::Handle h =
      ui::CreateRouted(sim, params, [](const platform::Message&) { return std::nullopt; }).value();
  platform::Bitmap b{600, 900, std::vector<uint8_t>(600 * 900 * 4, 0)};
  for (size_t i = 0; i < b.bgra.size(); i += 4) b.bgra[i] = b.bgra[i + 3] = 255;
  int x = 0;
  for (auto _ : state) {
    x = (x + 17) % 300;
    if (!sim.Windows().UpdateLayered(h, b, 255, img::Point{100, 100}, img::Rect::XYWH(x, 0, 600 - x, 900))) {
      state.SkipWithError("not presented");
    }
  }
  ui::DestroyRouted(sim, h);
}
BENCHMARK(BM_SlideFramePresentsThePart)->Unit(benchmark::kMicrosecond);

// One whole drawing of the panel at 600 × 900 (scale 1): 60 monsters, items
// by monster, one monster open.
void BM_PanelDrawing(benchmark::State& state) {
  const mappanel::WorldPanel p = mappanel::WorldPanelFrom("big", "", BigView());
  settingsfile::Settings s;
  mappanel::PanelView view({.settings = [&s] { return s; }, .height = [] { return 900; }});
  view.SetWorldPanel(p);
  view.ChooseFrom("big", false, false);
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(600, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  const mappanel::PanelLayout l = mappanel::LayoutPanel(0, 0, 600, 900);
  for (auto _ : state) {
    int mon = 0, item = 0;
    mappanel::DrawWorldPanel(dc, mappanel::SceneOf(view, view.Shown()), l, mon, item);
    canvas.Flush();
  }
}
BENCHMARK(BM_PanelDrawing)->Unit(benchmark::kMicrosecond);

// One whole drawing of the search panel at 290 × 900 (scale 1) over an
// answer of 300 names, scrolled one line further on every drawing, as a
// wheel notch draws it.
void BM_SearchDrawing300(benchmark::State& state) {
  settingsfile::Settings s;
  worldsearch::SearchView view({.settings = [&s] { return s; }, .height = [] { return 900; }});
  view.SearchPanelOn("monster", "");
  worldsearch::WorldSearch a;
  a.mode = "monster";
  a.key = view.AskNow(false, "", 0).key;
  a.total = 300;
  for (int i = 0; i < 300; ++i) {
    a.names.push_back({.id = std::to_string(i), .name = "Monster " + std::to_string(i), .sub = "Lv 30 \u00B7 120 EXP",
                       .picture = {}, .phase = 0, .level = 10 + i % 90, .boss = i % 50 == 0});
  }
  view.SetWorldSearch(a);
  auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(290, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  int step = 0;
  for (auto _ : state) {
    view.Scroll() = step++ % 250;
    worldsearch::DrawWorldSearch(dc, view, {0, 0, 290, 900}, {});
    canvas.Flush();
  }
  if (view.LinesNow().size() != 300) state.SkipWithError("not the 300 names");
}
BENCHMARK(BM_SearchDrawing300)->Unit(benchmark::kMicrosecond);

}  // namespace
