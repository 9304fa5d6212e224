#include "clientapp/shots.h"

#include <cstdio>
#include <string_view>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "applog/log.h"
#include "base/clock.h"
#include "img/codec.h"
#include "platform/platform.h"
#include "widget/controls.h"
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

// Shot writes the whole desktop to path; false when it could not.
bool Shot(const std::filesystem::path& path, std::string_view name, std::string_view what) {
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
    return false;
  }
  if (auto r = img::WritePNG(path, *screen); !r) {
    applog::Errorf("shots: {}", r.error());
    return false;
  }
  std::printf("shot: %s: %s: %s\n", std::string(name).c_str(), std::string(what).c_str(), path.string().c_str());
  std::fflush(stdout);
  return true;
}

// TakeAll takes the run's pictures into taken, after naming them all in
// declared once the widget is up.
void TakeAll(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown,
             const feature::Features& features, std::vector<std::string>& declared, std::vector<std::string>& taken) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto shot = [&](const std::string& name, std::string_view what) {
    if (Shot(folder / fmt::format("shot-{:02}-{}.png", taken.size() + 1, name), name, what)) taken.push_back(name);
  };
  // One scripted click at a time, each given a second to be drawn.
  auto click = [&](widget::Control c) {
    shown.ClickControl(c);
    std::this_thread::sleep_for(1s);
    return !st.stop_requested();
  };
  auto step = [&](const feature::ShotStep& s) {
    for (int c : s.open) {
      if (!click(c)) return false;
    }
    if (s.ready) {
      (void)Wait(st, 30s, [&] { return s.ready(shown); });
      if (st.stop_requested()) return false;
    }
    std::this_thread::sleep_for(1s);
    if (st.stop_requested()) return false;
    shot(s.name, s.line);
    for (int c : s.close) {
      if (!click(c)) return false;
    }
    return true;
  };
  auto steps = [&](feature::ShotStage stage) {
    for (const feature::ShotStep& s : features.Shots(stage)) {
      if (!step(s)) return false;
    }
    return true;
  };
  // Start: once the widget's window is up and has been drawn.
  if (!Wait(st, 10s, [&] { return shown.Window() != platform::Handle::kNone; })) return;
  const bool serverTab = shown.WidgetView(shown.ViewNow()).serverTab;
  declared = DeclaredShots(features, serverTab);
  std::printf("shots declared: %s\n", fmt::format("{}", fmt::join(declared, " ")).c_str());
  std::fflush(stdout);
  std::this_thread::sleep_for(1s);
  shot("start", "the widget at start");
  if (!steps(feature::ShotStage::kFirstReading)) return;
  // The widget in each of its tabs: its own EXP tab, the features' tabs,
  // then the Server tab where a local server shows it.
  if (!step({.name = "tab-exp", .line = "the widget's EXP tab", .open = {widget::kExpTab}})) return;
  if (!steps(feature::ShotStage::kTab)) return;
  if (serverTab &&
      !step({.name = "tab-server",
             .line = "the widget's server tab",
             .open = {widget::kServerTab},
             .close = {widget::kClientTab}})) {
    return;
  }
  // The windows over the game, each opened and closed again.
  if (!steps(feature::ShotStage::kWindow)) return;
  // Minimal mode last: the icon bar in the widget's place.
  (void)step({.name = "icon-bar", .line = "minimal mode: the icon bar", .open = {widget::kMinimal}});
}

}  // namespace

std::vector<std::string> TakeShots(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown,
                                   const feature::Features& features) {
  std::vector<std::string> declared;
  std::vector<std::string> taken;
  TakeAll(st, folder, shown, features, declared, taken);
  if (!declared.empty()) {
    std::printf("%s\n", ShotsSummary(declared, taken).c_str());
    std::fflush(stdout);
  }
  return taken;
}

std::vector<std::string> DeclaredShots(const feature::Features& features, bool serverTab) {
  std::vector<std::string> names{"start"};
  auto add = [&](feature::ShotStage stage) {
    for (const feature::ShotStep& s : features.Shots(stage)) names.push_back(s.name);
  };
  add(feature::ShotStage::kFirstReading);
  names.push_back("tab-exp");
  add(feature::ShotStage::kTab);
  if (serverTab) names.push_back("tab-server");
  add(feature::ShotStage::kWindow);
  names.push_back("icon-bar");
  return names;
}

std::string ShotsSummary(const std::vector<std::string>& declared, const std::vector<std::string>& taken) {
  std::vector<std::string> missing;
  for (const std::string& d : declared) {
    if (std::find(taken.begin(), taken.end(), d) == taken.end()) missing.push_back(d);
  }
  if (missing.empty()) return fmt::format("shots: all {} taken", taken.size());
  return fmt::format("shots: stopped after {} of {}: {}; not taken: {}", taken.size(), declared.size(),
                     fmt::join(taken, " "), fmt::join(missing, " "));
}

}  // namespace bd::clientapp
