/*
 * Runs the real navigation window on a simulated desktop and saves what that desktop shows around
 * it. For each row of its table NavShots calls Render, which sets up a fake clock, a platform and
 * a game window, feeds the window one navigation state and cuts the picture out of the composed
 * desktop. Sheet needs no window: it blends the navigation pictures and spinner frames straight
 * onto two backgrounds. A shot that fails is reported and the next one still runs.
 */
#include "nav_shots.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "base/clock.h"
#include "cards/navpics.h"
#include "img/codec.h"
#include "img/scale.h"
#include "mapnav/nav_keys.h"
#include "mapnav/navwin.h"
#include "platform/sim/sim_platform.h"

namespace {

namespace fs = std::filesystem;
using namespace bd;
using namespace std::chrono_literals;

// Sky is the game behind the window: a sky over hills and a platform.
img::Image Sky(int w, int h) {
  img::Image g(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    // Runs from 0 at the top to 99 at the bottom, so red climbs from 110 to 159 and green from 170
    // to 203, well inside a byte.
    const uint8_t t = static_cast<uint8_t>(y * 100 / h);
    g.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(110 + t / 2), static_cast<uint8_t>(170 + t / 3), 230, 255});
  }
  // Painted over the gradient, so it must come after the loop. At a height of 500 the ground
  // starts at 375 and the platform at 250.
  g.Fill(img::Rect::XYWH(0, h * 3 / 4, w, h / 4), {96, 150, 70, 255});
  g.Fill(img::Rect::XYWH(60, h / 2, 200, 12), {150, 110, 70, 255});
  return g;
}

// edit changes the navigation state and look the settings, before the window sees either; an empty
// function leaves the defaults of Render.
struct Shot {
  const char* name;
  bool light = false;
  double scale = 1;
  std::function<void(mapnav::NavInfo&)> edit{};
  std::function<void(settingsfile::Settings&)> look{};
};

// Returns nothing when the window is missing or hidden after Sync. The order of the locals
// matters: the window is declared last of the objects it leans on, so it is destroyed before the
// settings, the platform and the clock.
std::optional<img::Image> Render(const Shot& shot) {
  FakeClock clock;
  // In place before shot.edit runs, because the edits take Now() and subtract an age from it.
  // Nothing here moves the clock, so the fades come out at the same stage on each run.
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 1920, 1080), img::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
  platform::sim::NewWindow stand;
  stand.title = "Game";
  stand.className = "GameWindow";
  stand.window = img::Rect::XYWH(100, 100, 800, 500);
  stand.picture = Sky(800, 500);
  (void)sim.SimDesktop().AddWindow(stand);

  settingsfile::Settings s;
  s.light = shot.light;
  if (shot.look) shot.look(s);
  mapnav::NavWindow::Options o;
  // The callbacks refer to shot and s rather than copying them; both outlive the window.
  o.scale = [&] { return shot.scale; };
  o.settings = [&] { return s; };
  // A fixed spot inside the game window, which spans 100 to 900 across and 100 to 600 down, so the
  // game shows behind.
  o.beside = [](int, int) { return platform::Point{140, 160}; };
  mapnav::NavWindow win(sim, o);
  // The guiding state that the shots start from. An edit either changes single fields or begins
  // with n = {} and drops all of this.
  mapnav::NavInfo n;
  n.active = true;
  n.target = "Lantern Woods : Deep Lantern Woods";
  n.targetId = "101020000";
  n.next = "Bramble Fields : Bramble Hill";
  n.line = "Portal: East gate";
  n.dir = 1;
  n.left = 5;
  if (shot.edit) shot.edit(n);
  win.SetNav(n);
  win.Sync();
  auto at = sim.SimDesktop().Window(win.Handle());
  if (!at || !at->visible) return std::nullopt;
  const int margin = 24;
  // Grows the cut by 24 pixels on each side: a window from 140 to 340 gives 116 to 364.
  const img::Rect r{at->window.x0 - margin, at->window.y0 - margin, at->window.x1 + margin, at->window.y1 + margin};
  return sim.SimDesktop().Compose(r, false);
}

// Sheet lays the fourteen pictures in a row and the 24 spinner frames in
// two rows below, in cells of 100, on a dark and a light band.
img::Image Sheet() {
  constexpr int kCell = 100, kCols = 14;
  img::Image sheet(img::Rect::XYWH(0, 0, kCols * kCell, 6 * kCell));
  auto place = [&](const img::Image& pic, int col, int row) {
    // The smaller ratio keeps the whole picture within 92 and may also enlarge it. A picture of 46
    // by 23 gets min(2, 4) = 2, becomes 92 by 46 and is placed 4 from the left and 27 from the
    // top.
    const double k = std::min(1.0 * (kCell - 8) / pic.Width(), 1.0 * (kCell - 8) / pic.Height());
    const int w = std::max(1, static_cast<int>(pic.Width() * k)), h = std::max(1, static_cast<int>(pic.Height() * k));
    const img::Image small = img::ScaleBilinear(pic, w, h);
    const int x0 = col * kCell + (kCell - w) / 2, y0 = row * kCell + (kCell - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const img::RGBA c = small.At(small.Bounds().x0 + x, small.Bounds().y0 + y);
        const img::RGBA b = sheet.At(x0 + x, y0 + y);
        // Blends by the picture's alpha: 200 at alpha 128 over 24 gives (25600 + 3048) / 255 =
        // 112. The background has to be filled first, as it is read back here.
        auto mix = [&](uint8_t f, uint8_t g) { return static_cast<uint8_t>((f * c.a + g * (255 - c.a)) / 255); };
        sheet.Set(x0 + x, y0 + y, {mix(c.r, b.r), mix(c.g, b.g), mix(c.b, b.b), 255});
      }
    }
  };
  for (int band = 0; band < 2; ++band) {
    const img::RGBA bg = band == 0 ? img::RGBA{24, 34, 30, 255} : img::RGBA{236, 242, 239, 255};
    sheet.Fill(img::Rect::XYWH(0, band * 3 * kCell, kCols * kCell, 3 * kCell), bg);
    for (size_t i = 0; i < cards::kNavPictures.size(); ++i) {
      // A picture that cannot be had leaves its cell empty; the others keep their columns.
      if (auto pic = cards::NavPicture(cards::kNavPictures[i])) place(*pic, static_cast<int>(i), band * 3);
    }
    const auto& frames = cards::SpinFrames();
    // Twelve frames to a row under the pictures: frame 13 goes to column 1 of the band's third
    // row.
    for (size_t i = 0; i < frames.size(); ++i) place(*frames[i], static_cast<int>(i % 12), band * 3 + 1 + static_cast<int>(i / 12));
  }
  return sheet;
}

}  // namespace

int NavShots(const fs::path& folder) {
  const Shot shots[] = {
      {.name = "nav-guiding-dark.png"},
      {.name = "nav-guiding-light.png", .light = true},
      {.name = "nav-asking.png",
       .edit =
           [](mapnav::NavInfo& n) {
             n.busy = true;
             n.dir = -1;
             n.line = "Finding the way\u2026";
             n.next.clear();
             n.left = 0;
           }},
      {.name = "nav-arrived-fade.png",
       .edit =
           [](mapnav::NavInfo& n) {
             n = {};
             // Taken after the reset, so the arrival is the one thing this state holds, 3.5
             // seconds old.
             n.arrived = Now() - 3500ms;
           }},
      {.name = "nav-noway.png",
       .edit =
           [](mapnav::NavInfo& n) {
             n = {};
             n.noWay = Now() - 1s;
             n.noWayNote = "Get out of the special map and try again.";
             n.noWayFade = 5s;
           }},
      {.name = "nav-text-hidden.png", .look = [](settingsfile::Settings& s) { s.Set(mapnav::kNavHideText, true); }},
      {.name = "nav-guiding-1.5x.png",
       .scale = 1.5,
       .edit =
           [](mapnav::NavInfo& n) {
             n.near = true;
             n.left = 12;
           },
       .look =
           [](settingsfile::Settings& s) {
             s.Set(mapnav::kNavTranslucent, true);
             s.Set(mapnav::kNavSolidText, true);
             s.Set(mapnav::kNavTextOpacity, int64_t{60});
           }},
  };
  int failed = 0;
  for (const Shot& shot : shots) {
    auto picture = Render(shot);
    if (!picture) {
      std::fprintf(stderr, "uishot: %s: the navigation window did not show\n", shot.name);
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
  // Written even when shots failed. If this one fails the answer is 1; otherwise it is whatever
  // the shots gave.
  if (auto done = img::WritePNG(folder / "navpics.png", Sheet()); !done) {
    std::fprintf(stderr, "uishot: %s\n", done.error().Message().c_str());
    return 1;
  }
  std::printf("uishot: wrote %s\n", (folder / "navpics.png").c_str());
  return failed;
}
