// desktop_demo writes the sim desktop with the program's own windows on it to
// a PNG file: a scenario's foreign windows (the game) and, made through the
// platform's window system, a widget with a caption strip and rounded
// corners, a topmost tool window and a click-through veil owned by the game.
// It shows what the composition does with z-order, per-pixel and constant
// alpha, regions and capture exclusion.
//
//   desktop_demo [-capture] scene.json out.png
#include <cstdio>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "platform/platform.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_platform.h"

namespace {

using bd::platform::Bitmap;
using bd::platform::Handle;
using bd::platform::Rect;

constexpr std::string_view kUsage = "usage: desktop_demo [-capture] scene.json out.png\n";

// Paint fills rectangle r of a premultiplied bitmap with a straight colour.
void Paint(Bitmap& b, Rect r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, b.height); ++y) {
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, b.width); ++x) {
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(blue * alpha / 255);
      p[1] = static_cast<uint8_t>(green * alpha / 255);
      p[2] = static_cast<uint8_t>(red * alpha / 255);
      p[3] = alpha;
    }
  }
}

Bitmap Blank(int w, int h) { return Bitmap{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)}; }

// Own puts the demo's own windows on the desktop; the game is the scenario's
// window whose class is MapleStoryClass, if any.
bd::Result<void> Own() {
  bd::platform::Windows& ws = bd::platform::Get().Windows();
  BD_TRY(ws.RegisterClass({"DemoWindow", [](const bd::platform::Message&) { return std::nullopt; }}));
  const Handle game = ws.Find("MapleStoryClass", "");

  // The widget: a dark panel with a caption strip, three section buttons and
  // an EXP bar, its corners rounded by a region.
  Handle widget = BD_TRY(
      ws.Create({"DemoWindow", "Brannockdale", Rect::XYWH(260, 170, 320, 150), {.layered = true, .toolWindow = true}}));
  Bitmap panel = Blank(320, 150);
  Paint(panel, Rect::XYWH(0, 0, 320, 150), 24, 28, 40, 235);
  Paint(panel, Rect::XYWH(0, 0, 320, 28), 70, 110, 190, 255);
  for (int i = 0; i < 3; ++i) Paint(panel, Rect::XYWH(16 + i * 100, 44, 88, 40), 50, 60, 84, 255);
  Paint(panel, Rect::XYWH(16, 104, 288, 20), 40, 40, 40, 255);
  Paint(panel, Rect::XYWH(16, 104, 190, 20), 240, 200, 60, 255);
  BD_TRY(ws.UpdateLayered(widget, panel, 240));
  BD_TRY(ws.SetRegion(widget, bd::platform::Region{Rect::XYWH(0, 0, 320, 150), 24, 24}));
  BD_TRY(ws.Show(widget, bd::platform::ShowCommand::kShowNoActivate));
  BD_TRY(bd::platform::Get().Desktop().SetDisplayAffinity(widget, bd::platform::Affinity::kExcludeFromCapture));

  // A topmost tool window (a notice), fully opaque.
  Handle notice = BD_TRY(ws.Create({"DemoWindow",
                                    "Notice",
                                    Rect::XYWH(1360, 60, 260, 70),
                                    {.layered = true, .topmost = true, .toolWindow = true, .noActivate = true}}));
  Bitmap card = Blank(260, 70);
  Paint(card, Rect::XYWH(0, 0, 260, 70), 250, 236, 170, 255);
  Paint(card, Rect::XYWH(0, 0, 8, 70), 220, 120, 30, 255);
  BD_TRY(ws.UpdateLayered(notice, card, 255));
  BD_TRY(ws.Show(notice, bd::platform::ShowCommand::kShowNoActivate));

  // A click-through veil owned by the game, faded by its constant alpha.
  Handle veil = BD_TRY(ws.Create({"DemoWindow",
                                  "Veil",
                                  Rect::XYWH(208, 820, 1366, 79),
                                  {.transparent = true, .layered = true, .toolWindow = true},
                                  game}));
  Bitmap band = Blank(1366, 79);
  Paint(band, Rect::XYWH(0, 0, 1366, 79), 200, 30, 30, 255);
  BD_TRY(ws.UpdateLayered(veil, band, 90));
  BD_TRY(ws.Show(veil, bd::platform::ShowCommand::kShowNoActivate));
  return bd::Ok();
}

int Run(std::vector<std::string_view> args) {
  bool forCapture = false;
  if (!args.empty() && (args[0] == "-capture" || args[0] == "--capture")) {
    forCapture = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  auto scenario = bd::platform::sim::ReadScenario(args[0]);
  if (!scenario) {
    fmt::print(stderr, "desktop_demo: {}\n", scenario.error());
    return 1;
  }
  bd::platform::sim::SimPlatform sim;
  bd::platform::ScopedPlatform scope(sim);
  bd::platform::sim::Apply(sim.SimDesktop(), *scenario);
  if (auto made = Own(); !made) {
    fmt::print(stderr, "desktop_demo: {}\n", made.error());
    return 1;
  }
  const Rect screen = sim.SimDesktop().ScreenBounds();
  const bd::img::Image shot = sim.SimDesktop().Compose(screen, forCapture);
  if (auto written = bd::img::WritePNG(args[1], shot); !written) {
    fmt::print(stderr, "desktop_demo: {}\n", written.error());
    return 1;
  }
  fmt::print("{}: {}x{} screen{}\n", args[1], shot.Width(), shot.Height(), forCapture ? ", as captured" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return Run(std::move(args));
}
