#include "first_start_shots.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "base/files.h"
#include "base/proc.h"
#include "base/wire.h"
#include "follow/plug.h"
#include "standin_world.h"
#include "img/codec.h"
#include "notices/plug.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_platform.h"
#include "protocol/vistrel.h"
#include "shades/plug.h"
#include "ui/scale.h"
#include "vistrel/keys.h"
#include "vistrel/plug.h"
#include "widget/iface.h"

namespace {

using namespace bd;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Until waits up to five seconds for done, looking every 20 ms: the widget
// runs on a thread of its own, as in the program.
bool Until(const std::function<bool()>& done) {
  for (int i = 0; i < 250; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

bool Shown(platform::Platform& p, std::string_view cls) {
  for (platform::Handle h : p.Desktop().Windows()) {
    auto info = p.Desktop().Window(h);
    if (info && info->visible && info->className == cls) return true;
  }
  return false;
}

int Shot(const fs::path& out, bool monstersOff) {
  const fs::path root(BD_SOURCE_ROOT);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  auto scenario = platform::sim::ReadScenario(root / "testdata/standin/desktop.json");
  if (!scenario) {
    std::fprintf(stderr, "uishot: %s: %s\n", out.c_str(), scenario.error().Message().c_str());
    return 1;
  }
  if (scenario->background) sim.SimDesktop().SetBackground(*scenario->background);
  if (!scenario->monitors.empty()) sim.SimDesktop().SetMonitors(scenario->monitors);
  const auto ids = platform::sim::Apply(sim.SimDesktop(), *scenario);
  const platform::Handle game = ids.contains("game") ? ids.at("game") : platform::Handle::kNone;

  // A first start: the settings file is written from the defaults, placed
  // for this screen, as the program does before its widget is made.
  const fs::path dir = fs::temp_directory_path() / fmt::format("uishot-first-start-{}", bd::ProcessId());
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (auto seeded = ui::SeedSettings(sim, dir / "widget.json", root / "resources/defaults/widget.json");
      !seeded || !*seeded) {
    std::fprintf(stderr, "uishot: %s: the first start's settings were not written\n", out.c_str());
    return 1;
  }
  int failed = 0;
  {
    widget::Iface face(widget::Widget::New(dir / "widget.json", {}, sim));
    if (monstersOff) face.widget().Update([](settingsfile::Settings& s) { s.Set(vistrel::kVistrelOff, true); });
    auto late = std::make_shared<vistrel::LateWindow>();
    (void)follow::PlugInto(face);
    (void)shades::PlugInto(face);
    notices::PlugInto(face, std::make_shared<notices::Board>(), {});
    (void)vistrel::PlugInto(face, late, {});
    face.SetGameWindow(game);
    // The version the program is built with, in the footer as the try-out
    // shows it (the widget drew none).
    face.SetVersion("0.1.123");
    std::jthread ui([&face] { (void)face.Run(); });
    const bool up = Until([&] { return face.Window() != platform::Handle::kNone && late->Exists(); });
    face.SetServer({});
    if (auto forest = bd::uishot::StandinMap(38); up && forest) late->SetVistrel(*forest);
    const char* stands = monstersOff ? "BrannockdaleWindowButton" : "BrannockdaleVistrel";
    const bool shown =
        up && Until([&] {
          return Shown(sim, stands) && Shown(sim, "BrannockdaleShadesButton") && Shown(sim, "BrannockdaleBell");
        });
    // The inbox opens from the bell, as a click on it opens it.
    face.ClickControl(197);
    const bool inbox = shown && Until([&] { return Shown(sim, "BrannockdaleNotifications"); });
    // The windows have settled where they stand (the inbox's slide ended).
    std::this_thread::sleep_for(700ms);
    if (!inbox) {
      std::fprintf(stderr, "uishot: %s: not every window showed\n", out.c_str());
      failed = 1;
    } else {
      const img::Image screen = sim.SimDesktop().Compose(img::Rect::XYWH(0, 0, 1920, 1080), false);
      auto png = img::EncodePNG(screen);
      using std::filesystem::perms;
      if (!png || !WriteFileAtomic(out, *png,
                                   perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)) {
        std::fprintf(stderr, "uishot: %s: not written\n", out.c_str());
        failed = 1;
      } else {
        std::printf("%s\n", out.c_str());
      }
    }
    face.Close();
  }
  fs::remove_all(dir);
  return failed;
}

}  // namespace

int FirstStartShots(const std::filesystem::path& folder) {
  int failed = Shot(folder / "first-start.png", false);
  failed |= Shot(folder / "first-start-monsters-off.png", true);
  return failed;
}
