#include "clientapp/shots.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <set>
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

// Sequence is every step of a whole run, in its order: the features' steps
// stage by stage, with the widget's own among them.
std::vector<feature::ShotStep> Sequence(const feature::Features& features, bool serverTab) {
  using feature::ShotStage;
  std::vector<feature::ShotStep> all;
  auto add = [&](ShotStage stage) {
    for (feature::ShotStep& s : features.Shots(stage)) all.push_back(std::move(s));
  };
  add(ShotStage::kFirstReading);
  // The widget in each of its tabs: its own EXP tab, the features' tabs,
  // then the Server tab where a local server shows it.
  all.push_back({.name = "tab-exp", .line = "the widget's EXP tab", .open = {widget::kExpTab},
                 .shows = "widget"});
  add(ShotStage::kTab);
  if (serverTab) {
    all.push_back({.name = "tab-server",
                   .line = "the widget's server tab",
                   .open = {widget::kServerTab},
                   .close = {widget::kClientTab},
                   .shows = "widget"});
  }
  // What the game shows read by a window, the windows over the game and
  // what comes to the player, each opened and closed again.
  add(ShotStage::kGame);
  add(ShotStage::kWindow);
  add(ShotStage::kNotice);
  // Minimal mode: the widget folded into its icon, and back.
  all.push_back({.name = "icon-bar",
                 .line = "minimal mode: the widget folded into its icon",
                 .open = {widget::kMinimal},
                 .close = {widget::kMinimal},
                 .shows = "iconbar"});
  add(ShotStage::kLook);
  // Signed out: the landing screen a player sees before signing in, then
  // signed in again with the landing's button, through the browser's
  // sign-in page, as a player does.
  auto landing = [](widget::Iface& w) { return w.WidgetView(w.ViewNow()).landing; };
  all.push_back({.name = "landing",
                 .line = "signed out: the landing screen before signing in",
                 .close = {widget::kLandingSignIn},
                 .act =
                     [](widget::Iface& w) {
                       if (const auto& signOut = w.widget().callbacks().onSignOut) signOut();
                     },
                 .ready = landing,
                 .settled = [landing](widget::Iface& w) { return !landing(w); },
                 .wait = 15s,
                 .shows = "widget"});
  // The widget's own looks: the connection editor open, then the widget in
  // a right-to-left language (mirrored).
  all.push_back({.name = "connection",
                 .line = "the widget's connection editor",
                 .open = {widget::kClientTab, widget::kConnection},
                 .close = {widget::kConnection},
                 .shows = "widget"});
  all.push_back({.name = "widget-ar", .line = "the widget in Arabic, mirrored", .language = "ar", .shows = "widget"});
  add(ShotStage::kLanguage);
  return all;
}

// TakeAll takes the run's pictures into taken, after naming them all in
// declared once the widget is up.
void TakeAll(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown,
             const feature::Features& features, std::vector<std::string>& declared, std::vector<std::string>& taken) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto shot = [&](const std::string& name, std::string_view what, const std::string& package) {
    if (!Shot(folder / fmt::format("shot-{:02}-{}.png", taken.size() + 1, name), name, what)) return;
    taken.push_back(name);
    // The package whose windows it shows: the picture is older than a
    // change of that package made after it.
    if (!package.empty()) std::printf("shot package: %s: %s\n", name.c_str(), package.c_str());
    std::fflush(stdout);
  };
  // One scripted click or call at a time, each given a second to be drawn.
  auto settle = [&] {
    std::this_thread::sleep_for(1s);
    return !st.stop_requested();
  };
  auto click = [&](widget::Control c) {
    shown.ClickControl(c);
    return settle();
  };
  auto call = [&](std::function<void()> f) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    shown.RunScripted([f = std::move(f), done] {
      f();
      *done = true;
    });
    if (!Wait(st, 10s, [&] { return done->load(); })) {
      applog::Errorf("shots: a scripted call was not run within 10 s");
      return false;
    }
    return settle();
  };
  auto language = [&](const std::string& code) {
    return call([&shown, code] { shown.SwitchLanguage(code); });
  };
  auto step = [&](const feature::ShotStep& s) {
    std::string before;
    if (!s.language.empty()) {
      before = shown.widget().Settings().language;
      if (!language(s.language)) return false;
    }
    for (int c : s.open) {
      if (!click(c)) return false;
    }
    if (s.act && !call([act = s.act, &shown] { act(shown); })) return false;
    bool ready = true;
    if (s.ready) {
      ready = Wait(st, s.wait, [&] { return s.ready(shown); });
      if (st.stop_requested()) return false;
    }
    if (!settle()) return false;
    shot(s.name, s.line, feature::ShotPackage(s));
    if (!ready) {
      std::printf("shot unready: %s\n", s.name.c_str());
      std::fflush(stdout);
    }
    if (s.undo && !call([undo = s.undo, &shown] { undo(shown); })) return false;
    for (int c : s.close) {
      if (!click(c)) return false;
    }
    if (s.settled && !Wait(st, s.wait, [&] { return s.settled(shown); })) {
      if (!st.stop_requested()) applog::Errorf("shots: {}: not back within {} s", s.name, s.wait.count() / 1000);
      return false;
    }
    if (!s.language.empty() && !language(before)) return false;
    return true;
  };
  // Start: once the widget's window is up and has been drawn.
  if (!Wait(st, 10s, [&] { return shown.Window() != platform::Handle::kNone; })) return;
  const bool serverTab = shown.WidgetView(shown.ViewNow()).serverTab;
  declared = DeclaredShots(features, serverTab);
  std::printf("shots declared: %s\n", fmt::format("{}", fmt::join(declared, " ")).c_str());
  std::fflush(stdout);
  std::this_thread::sleep_for(1s);
  shot("start", "the widget at start", "internal/widget");
  for (const feature::ShotStep& s : Sequence(features, serverTab)) {
    if (!step(s)) return;
  }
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
  for (const feature::ShotStep& s : Sequence(features, serverTab)) names.push_back(s.name);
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

std::vector<std::string> PictureProblems(const std::vector<std::pair<std::string, std::string>>& docs,
                                         std::string_view index, const std::vector<std::string>& declared) {
  // The index lists each picture as "[NAME.png](NAME.png)".
  static const std::regex listed(R"(\[([A-Za-z0-9_-]+)\.png\])");
  static const std::regex shown(R"(pictures/([A-Za-z0-9_-]+)\.png)");
  std::set<std::string> inIndex;
  const std::string text(index);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), listed); it != std::sregex_iterator(); ++it) {
    inIndex.insert((*it)[1].str());
  }
  std::vector<std::string> problems;
  for (const auto& [doc, body] : docs) {
    for (auto it = std::sregex_iterator(body.begin(), body.end(), shown); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].str();
      if (!inIndex.contains(name)) problems.push_back(fmt::format("{} shows {}.png, which the index does not list", doc, name));
    }
  }
  for (const std::string& name : declared) {
    if (!inIndex.contains(name)) problems.push_back(fmt::format("the shot {} has no picture in the index", name));
  }
  return problems;
}

}  // namespace bd::clientapp
