/*
 * Draws the store window's opening fade by running the window's own drawing and presenting code on
 * a simulated desktop with a fake clock. For each theme a game window goes onto the desktop, the
 * store window is presented over it, and the fade is stepped by hand in 16 ms ticks. At four
 * moments the desktop is composed into an image, which Paste copies onto one wide canvas under a
 * label with the time and the window's alpha. The fake clock and the simulated platform are
 * installed first and stay in scope for the whole run.
 */
#include "storewin_shots.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "platform/sim/sim_platform.h"
#include "shop/storewin.h"
#include "shop/storetab.h"
#include "shop/storewin_draw.h"
#include "ui/effects.h"
#include "ui/present.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The painters, the presenter's job and the effects' scale callback all take this value, so they
// agree; it also turns the window's geometry into screen pixels.
constexpr double kScale = 1.25;

// The store view's section as the control widget lays it out for a window
// 400 wide.
const shop::ControlLayout kSection = {{76, {78, 86, 24, 24}},
                                      {77, {144, 86, 24, 24}},
                                      {79, {302, 86, 84, 24}},
                                      {62, {14, 118, 372, 28}},
                                      {205, {364, 4, 26, 24}}};

// Game is a stand-in for the game's frame: sky, ground and a few
// platforms, so what shows through the fading window can be told apart.
img::Image Game(int w, int h) {
  img::Image g(img::Rect::XYWH(0, 0, w, h));
  g.Fill(img::Rect::XYWH(0, 0, w, h), {88, 150, 210, 255});
  // The ground takes what the sky leaves, so integer division opens no gap: for h = 501 it starts
  // at 375 and is 126 high.
  g.Fill(img::Rect::XYWH(0, h * 3 / 4, w, h - h * 3 / 4), {110, 80, 50, 255});
  // The tops run 60, 150, 240 and then repeat, while the left edges step by 110 from 20.
  for (int i = 0; i < 6; ++i) g.Fill(img::Rect::XYWH(20 + i * 110, 60 + (i % 3) * 90, 80, 10), {235, 235, 235, 255});
  return g;
}

// Paste draws a straight-alpha picture onto the canvas at (x, y).
void Paste(const gfx::Canvas& canvas, const img::Image& pic, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.Width(), pic.Height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int row = 0; row < pic.Height(); ++row) {
    for (int col = 0; col < pic.Width(); ++col) {
      // The picture's bounds need not start at (0, 0), so its own origin is added to each row and
      // column.
      const img::RGBA c = pic.At(pic.Bounds().x0 + col, pic.Bounds().y0 + row);
      unsigned char* p = data + row * stride + col * 4;
      // Cairo's ARGB32 holds colour premultiplied by alpha in a native 32-bit word, so on a
      // little-endian machine the bytes run blue, green, red, alpha. A red of 200 at alpha 128 is
      // stored as 200 * 128 / 255 = 100.
      p[0] = static_cast<unsigned char>(c.b * c.a / 255);
      p[1] = static_cast<unsigned char>(c.g * c.a / 255);
      p[2] = static_cast<unsigned char>(c.r * c.a / 255);
      p[3] = c.a;
    }
  }
  // Cairo has to be told that the pixels were written directly, or it may paint from stale data.
  cairo_surface_mark_dirty(s);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// FadeShot opens the store window over the game on the sim desktop through
// the presenter and the opening fade, and puts the screen side by side at
// four moments of the fade (frames of the effects on the fake clock).
int FadeShot(const fs::path& out, bool light) {
  // Locals are destroyed in reverse order, so the clock and the platform outlive the effects and
  // the presenter that run on them.
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  ui::SetTheme(light);
  const gfx::Theme& t = ui::CurrentTheme();

  shop::StoreWinList list;
  for (const char* name : {"Brown Work Gloves", "Red Potion", "Yellow Umbrella", "Green Headband"}) {
    shop::ScanRow r;
    r.name = name;
    r.scanned = true;
    list.rows.push_back(r);
  }
  const shop::StoreWinGeometry g = shop::Geometry(list);
  const int pw = static_cast<int>(g.width * kScale), ph = static_cast<int>(g.height * kScale);
  const int margin = 40;
  const int gw = pw + 2 * margin, gh = ph + 2 * margin;

  platform::sim::NewWindow game;
  game.title = "Game";
  game.className = "GameWindow";
  game.window = platform::Rect::XYWH(0, 0, gw, gh);
  game.picture = Game(gw, gh);
  (void)sim.SimDesktop().AddWindow(game);
  (void)sim.Windows().RegisterClass({"BrannockdaleStore", [](const platform::Message&) { return std::nullopt; }});
  // The 16 by 16 size is only a start: the width and height to draw come with the job below.
  platform::WindowParams params{"BrannockdaleStore", "Brannockdale Store", platform::Rect::XYWH(margin, margin, 16, 16)};
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  auto made = sim.Windows().Create(params);
  if (!made) return 1;
  const platform::Handle h = *made;

  ui::Painters painters;
  painters.Rebuild(kScale);
  ui::Effects fx(sim, [] { return true; }, [](platform::Handle) { return kScale; }, [] { return 0x3388FFu; });
  ui::Presenter presenter(sim, &fx);
  const shop::ControlLayout layout = shop::StoreWinLayout(list, kSection, 205, g);
  // The top section as the program draws it: the minimal store line.
  shop::StoreTab line;
  line.data.storeMode = line.data.storeOpen = line.data.liveStore = true;
  line.data.status = "Store open · listed on the market";
  // These counts are written by hand and have to follow the number of names in the list above, as
  // does unpushed below.
  line.data.items = "4 items · 0 sold · 4 of 4 scanned";
  line.data.channel = 12;
  line.data.rows = list.rows;
  line.data.unpushed = 4;
  line.data.push = true;
  // The frame points at list, and its callback refers to layout and line, so all three must live
  // until the window has been painted.
  shop::StoreWinFrame frame{&list, g, layout, 0, 0, [&](const gfx::Dc& dc) {
                              shop::DrawMinimalStore(dc, layout, line, shop::kStoreSectionOffset);
                            }};
  ui::IconCache icons(kScale);
  frame.icons = &icons;
  ui::Layered job;
  job.window = h;
  job.width = g.width;
  job.height = g.height;
  job.scale = kScale;
  job.paint = [&](const gfx::Dc& dc) { shop::DrawStoreWin(dc, frame); };
  settingsfile::Settings settings;
  if (auto done = presenter.Present(job, settings, t, painters.At(kScale)); !done) {
    std::fprintf(stderr, "uishot: %s\n", done.error().Message().c_str());
    return 1;
  }
  fx.Show(h);

  const int label = 26;
  // Four screens with three gaps of 10 between them, and a strip above for the labels.
  gfx::Canvas canvas(4 * gw + 3 * 10, gh + label);
  // The composed screens are already in pixels, so the labels around them are drawn at scale 1.
  auto& painter = painters.At(1);
  {
    const gfx::Dc dc(canvas, painter, t, bd::uishot::RunMirrored());
    dc.Fill({0, 0, canvas.Width(), canvas.Height()}, t[gfx::kBg], 0, t[gfx::kBg]);
  }
  std::chrono::milliseconds at{0};
  int i = 0;
  for (std::chrono::milliseconds moment : {0ms, 48ms, 96ms, 192ms}) {
    // Each moment is a multiple of 16 ms, so the clock lands on it exactly, after 0, 3, 6 and 12
    // ticks in all. The clock moves before Tick, so that the effects see the new time.
    while (at < moment) {
      clock.Advance(16ms);
      at += 16ms;
      fx.Tick();
    }
    const img::Image screen = sim.SimDesktop().Compose(platform::Rect::XYWH(0, 0, gw, gh), false);
    const int x = i * (gw + 10);
    Paste(canvas, screen, x, label);
    const gfx::Dc dc(canvas, painter, t, bd::uishot::RunMirrored());
    // A window with no alpha set is labelled as fully opaque.
    const int alpha = sim.Desktop().Window(h)->alpha.value_or(255);
    dc.Text(std::to_string(moment.count()) + " ms · alpha " + std::to_string(alpha), {x + 4, 2, gw - 8, label - 4},
            t[gfx::kText], gfx::Font::kBody);
    ++i;
  }
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

int StoreWinShots(const fs::path& folder) {
  int failed = 0;
  // The |= lets the second theme be drawn even when the first one failed.
  for (bool light : {false, true}) failed |= FadeShot(folder / (std::string("storewin-fade-") + (light ? "light" : "dark") + ".png"), light);
  return failed;
}

}  // namespace bd::uishot
