// scene_png writes the screen of a desktop scenario to a PNG file, so that a
// person can look at the desktop a test or a run of the program sees.
//
//   scene_png [-capture] scene.json out.png
//
// Without -capture the picture is the screen as the user sees it; with it,
// as the capture paths see it (windows kept out of capture left out).
#include <cstdio>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "platform/sim/desktop.h"
#include "platform/sim/scenario.h"

namespace {

constexpr std::string_view kUsage = "usage: scene_png [-capture] scene.json out.png\n";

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
    fmt::print(stderr, "scene_png: {}\n", scenario.error());
    return 1;
  }
  bd::platform::sim::Desktop desktop;
  bd::platform::sim::Apply(desktop, *scenario);
  bd::img::Rect screen = desktop.ScreenBounds();
  bd::img::Image shot = desktop.Compose(screen, forCapture);
  if (auto written = bd::img::WritePNG(args[1], shot); !written) {
    fmt::print(stderr, "scene_png: {}\n", written.error());
    return 1;
  }
  fmt::print("{}: {}x{} screen from ({}, {}){}\n", args[1], shot.Width(), shot.Height(), screen.x0, screen.y0,
             forCapture ? ", as captured" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return Run(std::move(args));
}
