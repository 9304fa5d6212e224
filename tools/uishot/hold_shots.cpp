#include "hold_shots.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/wire.h"
#include "standin_world.h"
#include "img/codec.h"
#include "platform/sim/sim_platform.h"
#include "protocol/vistrel.h"
#include "vistrel/keys.h"
#include "vistrel/monsters_window.h"

namespace {

using namespace bd;

}  // namespace

int HoldShots(const std::filesystem::path& folder) {
  const auto out = folder / "monsters-hold-fade.png";
  auto forest = bd::uishot::StandinMap(38);
  if (!forest) {
    std::fprintf(stderr, "uishot: %s: no fixture\n", out.c_str());
    return 1;
  }
  platform::sim::SimPlatform sim;
  // Declared after sim, so it is destroyed before the platform it refers to.
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 1280, 800), img::Rect::XYWH(0, 0, 1280, 800), 96, true}});
  // A striped game so the see-through steps show.
  img::Image game(img::Rect::XYWH(0, 0, 1280, 800));
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) {
      // Diagonal bands 24 pixels wide along a row: (0, 0) gives 0 and is cream, (24, 0) gives 1
      // and is blue.
      game.Set(x, y, ((x + y) / 24) % 2 ? img::RGBA{96, 160, 220, 255} : img::RGBA{236, 226, 190, 255});
    }
  }
  sim.SimDesktop().AddWindow({.exe = "MapleStory.exe",
                              .title = "MapleStory",
                              .className = "MapleStoryClass",
                              .window = img::Rect::XYWH(0, 0, 1280, 800),
                              .picture = game});
  settingsfile::Settings s;
  s.Set(vistrel::kVistrelHold, true);
  s.Set(vistrel::kVistrelKey, {settingsfile::kModAlt, 192});
  s.Set(vistrel::kVistrelStayS, 3);
  s.Set(vistrel::kVistrelPlaced, true);
  s.Set(vistrel::kVistrelX, 20);
  s.Set(vistrel::kVistrelY, 20);
  vistrel::MonstersWindow::Options o;
  o.settings = s;
  auto window = vistrel::MonstersWindow::New(sim, o);
  if (!window) {
    std::fprintf(stderr, "uishot: %s: no window\n", out.c_str());
    return 1;
  }
  window->SetHome(img::Rect::XYWH(0, 0, 1280, 800));
  window->SetVistrel(*forest);
  // Peeks again after each dispatch, so messages posted by a handler are taken in the same call.
  auto pump = [&] {
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  };
  pump();
  // Held, in the stay after the keys were let go, then two steps of the fade.
  const std::vector<uint8_t> alphas = {255, 160, 64};
  // The frame size below is read once, from the window as it stands after this first call, and
  // serves all the frames.
  window->SetHold(true, alphas.front());
  pump();
  auto placed = sim.SimDesktop().Window(window->Handle());
  if (!placed) {
    std::fprintf(stderr, "uishot: %s: the window is not on the desktop\n", out.c_str());
    return 1;
  }
  // Each frame is the window with a margin of the game around it.
  const int kFrameW = placed->window.x1 + 20, kFrameH = placed->window.y1 + 20;
  img::Image sheet(img::Rect::XYWH(0, 0, kFrameW * static_cast<int>(alphas.size()), kFrameH));
  for (size_t i = 0; i < alphas.size(); ++i) {
    window->SetHold(true, alphas[i]);
    pump();
    const img::Image frame = sim.SimDesktop().Compose(img::Rect::XYWH(0, 0, kFrameW, kFrameH), false);
    for (int y = 0; y < kFrameH; ++y) {
      for (int x = 0; x < kFrameW; ++x) sheet.Set(static_cast<int>(i) * kFrameW + x, y, frame.At(x, y));
    }
  }
  window.reset();
  auto png = img::EncodePNG(sheet);
  using std::filesystem::perms;
  // The test of png comes first, so a failed encoding is never dereferenced.
  if (!png || !WriteFileAtomic(out, *png, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)) {
    std::fprintf(stderr, "uishot: %s: not written\n", out.c_str());
    return 1;
  }
  return 0;
}
