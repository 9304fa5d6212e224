#include "clientapp/shots.h"

#include <cstdio>
#include <thread>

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

void Shot(const std::filesystem::path& path) {
  platform::Platform& p = platform::Get();
  platform::Rect all;
  for (const platform::Monitor& m : p.Desktop().Monitors()) {
    all = all.Empty() ? m.bounds
                      : platform::Rect{std::min(all.x0, m.bounds.x0), std::min(all.y0, m.bounds.y0),
                                       std::max(all.x1, m.bounds.x1), std::max(all.y1, m.bounds.y1)};
  }
  auto screen = p.Capture().CopyScreen(all);
  if (!screen) {
    applog::Errorf("shots: copy the screen: {}", screen.error());
    return;
  }
  if (auto r = img::WritePNG(path, *screen); !r) {
    applog::Errorf("shots: {}", r.error());
    return;
  }
  std::printf("shot: %s\n", path.string().c_str());
  std::fflush(stdout);
}

}  // namespace

void TakeShots(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Start: once the widget's window is up and has been drawn.
  if (!Wait(st, 10s, [&] { return shown.Window() != platform::Handle::kNone; })) return;
  std::this_thread::sleep_for(1s);
  Shot(folder / "shot-1-start.png");
  // After the first reading of the game.
  (void)Wait(st, 30s, [&] { return shown.ViewNow().client.expOK; });
  if (st.stop_requested()) return;
  std::this_thread::sleep_for(500ms);
  Shot(folder / "shot-2-first-reading.png");
  // A scripted click on a tab: the Server half of the switch when a local
  // server shows it, else the EXP tab button.
  const widget::View v = shown.WidgetView(shown.ViewNow());
  shown.ClickControl(v.serverTab ? 4 : 63);
  std::this_thread::sleep_for(1s);
  if (st.stop_requested()) return;
  Shot(folder / "shot-3-after-tab-click.png");
  // The notifications inbox opened from its control, then minimal mode with
  // the icon bar in the widget's place.
  shown.ClickControl(197);
  std::this_thread::sleep_for(1s);
  if (st.stop_requested()) return;
  Shot(folder / "shot-4-inbox.png");
  shown.ClickControl(197);
  std::this_thread::sleep_for(500ms);  // one scripted click at a time
  shown.ClickControl(26);
  std::this_thread::sleep_for(1s);
  if (st.stop_requested()) return;
  Shot(folder / "shot-5-minimal.png");
}

}  // namespace bd::clientapp
