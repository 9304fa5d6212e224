#include "clientapp/shots.h"

#include <cstdio>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "img/codec.h"
#include "platform/platform.h"
#include <algorithm>

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;

// Wait waits up to limit for done, looking every 100 ms; false when stopped
// or out of time.
template <class F>
bool Wait(std::stop_token st, std::chrono::milliseconds limit, F done) {
  for (auto waited = 0ms; waited < limit; waited += 100ms) {
    if (st.stop_requested()) return false;
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

void Shot(const std::filesystem::path& path, std::string_view what) {
  platform::Platform& p = platform::Get();
  platform::Rect all;
  for (const platform::Monitor& m : p.Desktop().Monitors()) {
    all = all.Empty() ? m.bounds
                      : platform::Rect{std::min(all.x0, m.bounds.x0), std::min(all.y0, m.bounds.y0),
                                       std::max(all.x1, m.bounds.x1), std::max(all.y1, m.bounds.y1)};
  }
  auto screen = p.Capture().ScreenAsShown(all);
  if (!screen) {
    applog::Errorf("shots: copy the screen: {}", screen.error());
    return;
  }
  if (auto r = img::WritePNG(path, *screen); !r) {
    applog::Errorf("shots: {}", r.error());
    return;
  }
  std::printf("shot: %s: %s\n", std::string(what).c_str(), path.string().c_str());
  std::fflush(stdout);
}

// The widget's tabs in the order the shots visit them, by the control of
// each tab's button; a tab whose feature is not built takes no click, and
// its shot shows the tab before it.
struct TabShot {
  widget::Control button;
  const char* name;
};
constexpr TabShot kTabShots[] = {
    {63, "exp"}, {33, "vistrel"}, {59, "store"}, {155, "shades"}, {191, "notices"}, {189, "general"},
};

}  // namespace

void TakeShots(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int n = 0;
  auto shot = [&](std::string_view name, std::string_view what) {
    Shot(folder / fmt::format("shot-{:02}-{}.png", ++n, name), what);
  };
  // One scripted click at a time, each given a second to be drawn.
  auto click = [&](widget::Control c) {
    shown.ClickControl(c);
    std::this_thread::sleep_for(1s);
    return !st.stop_requested();
  };
  // Start: once the widget's window is up and has been drawn.
  if (!Wait(st, 10s, [&] { return shown.Window() != platform::Handle::kNone; })) return;
  std::this_thread::sleep_for(1s);
  shot("start", "the widget at start");
  // After the first reading of the game, when the monsters of the map have
  // come and their window shows beside the widget.
  (void)Wait(st, 30s, [&] { return shown.ViewNow().client.expOK; });
  if (st.stop_requested()) return;
  std::this_thread::sleep_for(2s);
  shot("monsters", "the monsters window after the first reading");
  // The widget in each of its tabs, then the Server tab where a local
  // server shows it.
  for (const TabShot& t : kTabShots) {
    if (!click(t.button)) return;
    shot(fmt::format("tab-{}", t.name), fmt::format("the widget's {} tab", t.name));
  }
  if (shown.WidgetView(shown.ViewNow()).serverTab) {
    if (!click(4)) return;
    shot("tab-server", "the widget's server tab");
    if (!click(3)) return;  // back to the client's tabs
  }
  // The Market over the game, above its status bar, and the world map, each
  // opened and closed by its button.
  if (!click(148)) return;
  std::this_thread::sleep_for(1s);
  shot("market", "the Market over the game");
  if (!click(148)) return;
  if (!click(106)) return;
  std::this_thread::sleep_for(1s);
  shot("world-map", "the world map over the game");
  if (!click(106)) return;
  // The notifications inbox opened from its control, then minimal mode with
  // the icon bar in the widget's place.
  if (!click(197)) return;
  shot("inbox", "the notifications inbox");
  if (!click(197)) return;
  if (!click(26)) return;
  shot("icon-bar", "minimal mode: the icon bar");
}

}  // namespace bd::clientapp
