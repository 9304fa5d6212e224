#include "worldmap_shots.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "base/clock.h"
#include "img/codec.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"
#include "standin_world.h"

namespace {

namespace fs = std::filesystem;
using namespace bd;
using namespace std::chrono_literals;

// StandIn is the game behind the map: sky, hills, a few platforms and the
// status bar along its bottom.
img::Image StandIn(int w, int h, int bar) {
  img::Image g(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    const uint8_t t = static_cast<uint8_t>(y * 120 / h);
    g.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(110 + t / 2), static_cast<uint8_t>(170 + t / 3), 230, 255});
  }
  g.Fill(img::Rect::XYWH(0, h * 2 / 3, w, h - bar - h * 2 / 3), {96, 150, 70, 255});
  for (int i = 0; i < 8; ++i) g.Fill(img::Rect::XYWH(40 + i * 170, 160 + (i % 3) * 110, 120, 12), {150, 110, 70, 255});
  g.Fill(img::Rect::XYWH(0, h - bar, w, bar), {34, 36, 48, 255});
  g.Fill(img::Rect::XYWH(20, h - bar + 14, w / 3, 14), {200, 60, 60, 255});
  g.Fill(img::Rect::XYWH(20, h - bar + 36, w / 4, 14), {60, 110, 220, 255});
  return g;
}

struct Shot {
  const char* name;
  bool light = false;
  double scale = 1;
  bool bare = false;
  std::function<void(worldmap::WorldMapInfo&)> edit{};
  std::string target{};
  int hover = -1, pinned = -1;
  // The control the pointer rests on (its glow), by the layout's rectangle.
  gfx::Rect worldmap::WorldLayout::* glow = nullptr;
};

// Render opens the world map over the stand-in game on the sim desktop as
// the program does and gives the screen around it.
std::optional<img::Image> Render(const Shot& shot, const worldmap::WorldMapInfo& world) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  // The Current map dot shows in the even half-seconds.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  if ((ms / 500) % 2 != 0) clock.Advance(500ms);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const int sw = shot.scale > 1 ? 2560 : 1920, sh = shot.scale > 1 ? 1440 : 1080;
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, sw, sh), img::Rect::XYWH(0, 0, sw, sh - 40), 96, true}});
  const int gw = shot.scale > 1 ? 1920 : 1366, gh = shot.scale > 1 ? 1080 : 768, bar = static_cast<int>(70 * shot.scale);
  const img::Rect game = img::Rect::XYWH((sw - gw) / 2, 60, gw, gh);
  platform::sim::NewWindow stand;
  stand.title = "Game";
  stand.className = "GameWindow";
  stand.window = game;
  stand.picture = StandIn(gw, gh, bar);
  const platform::Handle gameWindow = sim.SimDesktop().AddWindow(stand);

  settingsfile::Settings s;
  s.light = shot.light;
  s.Set(worldmap::kMapBare, shot.bare);
  worldmap::WorldMapWindow::Options o;
  o.scale = [&] { return shot.scale; };
  o.settings = [&] { return s; };
  o.game = [&] { return gameWindow; };
  o.navTarget = [&] { return shot.target; };
  worldmap::WorldMapWindow win(sim, o);
  worldmap::WorldMapInfo info = world;
  if (shot.edit) shot.edit(info);
  win.SetTravelHome(game, game.y1 - bar);
  win.SetWorldMap(info);
  win.Open();
  if (shot.hover >= 0 || shot.pinned >= 0) win.ShowCard(shot.hover, shot.pinned);
  while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  if (shot.glow) {
    const gfx::Rect c = win.Layout().*shot.glow;
    sim.SimWindows().MovePointer({win.At().x + static_cast<int>((c.x + c.w / 2) * shot.scale),
                                  win.At().y + static_cast<int>((c.y + c.h / 2) * shot.scale)});
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }
  auto at = sim.SimDesktop().Window(win.Handle());
  if (!at || !at->visible) return std::nullopt;
  // The window with a margin of the game around it, and the bar below it.
  const int margin = static_cast<int>(24 * shot.scale);
  img::Rect r{at->window.x0 - margin, at->window.y0 - margin, at->window.x1 + margin, at->window.y1 + margin};
  r = r.Intersect(game);
  return sim.SimDesktop().Compose(r, false);
}

}  // namespace

int WorldMapShots(const fs::path& folder) {
  auto world = bd::uishot::StandinWorldMap();
  if (!world) {
    std::fprintf(stderr, "uishot: the stand-in's world map cannot be read\n");
    return 1;
  }
  auto here = [](std::string id) { return [id](worldmap::WorldMapInfo& i) { i.here = i.lastHere = id; }; };
  const Shot shots[] = {
      {.name = "worldmap-island-dark.png", .edit = here("100000000")},
      {.name = "worldmap-island-light.png", .light = true, .edit = here("211010000")},
      {.name = "worldmap-island-1.5x.png", .scale = 1.5, .edit = here("230010000")},
      // Bramble Fields' three maps: the player on the last, the way leading
      // to the first; the card pinned.
      {.name = "worldmap-card.png", .edit = here("100030000"), .target = "100010000", .pinned = 1},
      {.name = "worldmap-missing-markers.png",
       .edit =
           [](worldmap::WorldMapInfo& i) {
             for (const char* m : worldmap::fixture::kMarkerNames) i.pictures.erase(m);
             i.here = "101000000";
           }},
      {.name = "worldmap-bare.png", .bare = true, .edit = here("100010000")},
      // The control under the pointer glows: mint for most, gold for the
      // all-maps EXP Stats button.
      {.name = "worldmap-glow-mint.png", .edit = here("211010000"), .glow = &worldmap::WorldLayout::here},
      {.name = "worldmap-glow-gold.png", .light = true, .edit = here("211010000"),
       .glow = &worldmap::WorldLayout::allStats},
      // The pulses: the player's map in red, the way's end in purple, over
      // their markers and beside their lines of the pinned card.
      {.name = "worldmap-pulses.png", .edit = here("100030000"), .target = "101020000", .pinned = 1},
  };
  int failed = 0;
  for (const Shot& shot : shots) {
    auto picture = Render(shot, *world);
    if (!picture) {
      std::fprintf(stderr, "uishot: %s: the world map did not show\n", shot.name);
      failed = 1;
      continue;
    }
    if (auto done = img::WritePNG(folder / shot.name, *picture); !done) {
      std::fprintf(stderr, "uishot: %s\n", done.error().Message().c_str());
      failed = 1;
      continue;
    }
    std::printf("uishot: wrote %s\n", (folder / shot.name).c_str());
  }
  // Loading: the world not come yet beside an island whose picture has not.
  auto empty = Render({.name = "loading"}, worldmap::WorldMapInfo{});
  auto noIsland = Render({.name = "loading island",
                          .edit = [](worldmap::WorldMapInfo& i) { i.pictures.erase(i.regions[0].picture); }},
                         *world);
  if (!empty || !noIsland) {
    std::fprintf(stderr, "uishot: worldmap-loading.png: the world map did not show\n");
    return 1;
  }
  img::Image both(img::Rect::XYWH(0, 0, empty->Width() + noIsland->Width() + 12, std::max(empty->Height(), noIsland->Height())));
  both.Fill(both.Bounds(), {34, 36, 48, 255});
  for (int y = 0; y < empty->Height(); ++y)
    for (int x = 0; x < empty->Width(); ++x) both.Set(x, y, empty->At(empty->Bounds().x0 + x, empty->Bounds().y0 + y));
  for (int y = 0; y < noIsland->Height(); ++y)
    for (int x = 0; x < noIsland->Width(); ++x)
      both.Set(empty->Width() + 12 + x, y, noIsland->At(noIsland->Bounds().x0 + x, noIsland->Bounds().y0 + y));
  if (auto done = img::WritePNG(folder / "worldmap-loading.png", both); !done) {
    std::fprintf(stderr, "uishot: %s\n", done.error().Message().c_str());
    return 1;
  }
  std::printf("uishot: wrote %s\n", (folder / "worldmap-loading.png").c_str());
  return failed;
}
