#include "widget/widget.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/format.h"
#include "hotkeys/owners.h"
#include "settingsfile/file.h"
#include "ui/pump.h"
#include "ui/theme.h"
#include "base/zone.h"
#include "widget/controls.h"
#include "widget/sized_place.h"

namespace bd::widget {

namespace msg = platform::msg;

namespace {

// The most of the settings record the start's log line shows: every setting
// of a real file fits, a board or table widths of hundreds of KB do not.
constexpr std::size_t kSettingsLogBytes = 16 << 10;

}  // namespace

Widget::Widget(std::filesystem::path settingsPath, feature::Callbacks callbacks, platform::Platform& p,
               settingsfile::Loaded loaded)
    : platform_(p),
      cb_(std::move(callbacks)),
      settingsPath_(std::move(settingsPath)),
      settings_(std::make_shared<const settingsfile::Settings>(std::move(loaded.settings))),
      lastSaved_(settings_),
      stacking_(
          p,
          [this] {
            ui::StackedWindows w = plugs_.Stacked(hwnd_);
            if (extras_.tooltip) w.tooltip = extras_.tooltip();
            return w;
          },
          [this] {
            if (extras_.raiseDialog) extras_.raiseDialog();
          },
          [this] {
            if (extras_.raiseHint) extras_.raiseHint();
          }),
      saver_(settingsPath_, loaded.unreadable) {}

void Widget::Stack(platform::Handle h) {
  if (h == platform::Handle::kNone) return;
  if (stacking_.HeadsGroup(h) && !stacking_.OnScreen(h)) stacking_.Opened(h);
  stacking_.Place(h, Settings().onTop);
}

namespace {

// SceneOf is the scene every window the widget places keeps clear of, for
// the widget w whose window is hwnd; widgetAsk gets the widget's own ask
// while the player never placed it.
ui::PlaceScene SceneOf(const Widget& w, platform::Platform& platform_, platform::Handle hwnd_,
                       std::optional<ui::PlaceAsk>& widgetAsk) {
  ui::PlaceScene scene;
  const Widget::Home home = w.GameHome();
  scene.game = home.game;
  scene.hud = home.hud;
  const double scale = w.Scale();
  scene.gap = static_cast<int>(8 * scale);
  const auto info = platform_.Desktop().Window(hwnd_);
  if (info) scene.widget = info->window;
  // The screen the game is on, else the widget's.
  std::optional<platform::Monitor> m;
  if (!home.game.Empty()) {
    const platform::Point centre{(home.game.x0 + home.game.x1) / 2, (home.game.y0 + home.game.y1) / 2};
    for (const platform::Monitor& each : platform_.Desktop().Monitors()) {
      if (each.bounds.Contains(centre)) m = each;
    }
  }
  if (!m) m = platform_.Desktop().MonitorOf(hwnd_);
  if (!m) {
    const auto all = platform_.Desktop().Monitors();
    if (!all.empty()) m = all.front();
  }
  scene.work = m ? m->work : platform::Rect{0, 0, 1920, 1080};
  widgetAsk.reset();
  if (info && !w.Settings().placed) {
    // The widget's size at its scale, as tall as its tallest tab: its window
    // may not have its size yet, and a tab of the player's choosing never
    // moves it.
    widgetAsk = ui::PlaceAsk{ui::PlaceKind::kWidget, {static_cast<int>(kWidgetWidth * scale),
                                                      static_cast<int>(kWidgetHeight * scale)}};
  }
  return scene;
}

}  // namespace

ui::PlaceScene Widget::besideScene(std::optional<ui::PlaceAsk>& widgetAsk) {
  return SceneOf(*this, platform_, hwnd_, widgetAsk);
}

namespace {

// WidgetPlace is the widget's place among asks (the widget's first). The
// places are a function of what comes in, and the beat asks once a second
// with the same scene while nothing moved: the last answer is kept for it.
img::Point WidgetPlace(const ui::PlaceScene& scene, const std::vector<ui::PlaceAsk>& asks) {
  struct Last {
    ui::PlaceScene scene;
    std::vector<ui::PlaceAsk> asks;
    img::Point at;
  };
  thread_local std::optional<Last> last;
  if (last && last->scene == scene && last->asks == asks) return last->at;
  const img::Point at = ui::PlaceAll(scene, asks).front();
  last = Last{scene, asks, at};
  return at;
}

// AddBesides puts every window the widget places into the places worked
// out together: one standing where the player put it is kept clear of, one
// beside the widget asks its place, a large window on screen keeps its place
// (or the one it is moving to, movingTo) for the large windows after it.
// The window named asks at size (a large one last of all, tried first at
// `at`). names gets each added ask's step name. The index of the named
// window's ask; none when no step has that name.
std::optional<size_t> AddBesides(const Plugs& plugs, ui::PlaceScene& scene, std::vector<ui::PlaceAsk>& asks,
                                 std::vector<std::string_view>& names, std::string_view name, img::Point size,
                                 std::optional<img::Point> at = {},
                                 const std::function<std::optional<img::Point>(std::string_view)>& movingTo = {}) {
  std::optional<size_t> mine;
  std::optional<ui::PlaceAsk> last;
  std::string_view lastName;
  for (const BesideStep* step : plugs.Besides()) {
    if (!name.empty() && step->name == name) {
      if (step->kind == ui::PlaceKind::kOverGame) {
        last = ui::PlaceAsk{.kind = step->kind, .size = size, .at = at};
        lastName = step->name;
        continue;
      }
      mine = asks.size();
      asks.push_back({step->kind, size});
      names.push_back(step->name);
      continue;
    }
    const BesideNow now = step->now ? step->now() : BesideNow{};
    if (now.stands) {
      scene.taken.push_back(*now.stands);
    } else if (step->kind == ui::PlaceKind::kOverGame) {
      if (now.shows) {
        const std::optional<img::Point> going = movingTo ? movingTo(step->name) : std::nullopt;
        asks.push_back({.kind = step->kind,
                        .size = {now.shows->Dx(), now.shows->Dy()},
                        .at = going.value_or(img::Point{now.shows->x0, now.shows->y0}),
                        .fixed = true});
        names.push_back(step->name);
      }
    } else if (now.size) {
      asks.push_back({step->kind, *now.size});
      names.push_back(step->name);
    }
  }
  if (last) {
    mine = asks.size();
    asks.push_back(*last);
    names.push_back(lastName);
  }
  return mine;
}

img::Rect At(img::Point at, img::Point size) { return img::Rect::XYWH(at.x, at.y, size.x, size.y); }

}  // namespace

void Widget::FollowGame(platform::Handle h, std::string_view name, bool placed) {
  const BesideNow now = OverGameNow(platform(), h, placed);
  if (!now.shows) return;
  if (auto at = PlaceBeside(name, {now.shows->Dx(), now.shows->Dy()})) {
    (void)platform().Windows().SetPosition(h, {}, img::Rect::XYWH(at->x, at->y, 0, 0),
                                           {.noSize = true, .noZOrder = true, .noActivate = true});
  }
}

std::optional<platform::Point> Widget::PlaceBeside(std::string_view name, img::Point size) {
  if (hwnd_ == platform::Handle::kNone) return std::nullopt;
  std::optional<ui::PlaceAsk> widgetAsk;
  ui::PlaceScene scene = besideScene(widgetAsk);
  // Places worked out over a game that has moved since are no one's, nor
  // those of windows closed before they followed.
  std::erase_if(moving_, [&](const auto& kv) { return kv.second.game != scene.game; });
  for (const BesideStep* step : plugs_.Besides()) {
    if (!moving_.contains(step->name)) continue;
    if (!(step->now ? step->now() : BesideNow{}).shows) moving_.erase(step->name);
  }
  // A large window that shows where it was placed for the game as it stands
  // stays there while nothing came in its way; once the game has moved it
  // is placed afresh, over the game where it is now.
  std::optional<img::Point> at;
  bool overGame = false;
  for (const BesideStep* step : plugs_.Besides()) {
    if (step->name != name || step->kind != ui::PlaceKind::kOverGame) continue;
    overGame = true;
    const BesideNow now = step->now ? step->now() : BesideNow{};
    auto was = placedOn_.find(std::string(name));
    if (now.shows && was != placedOn_.end() && was->second == scene.game) at = img::Point{now.shows->x0, now.shows->y0};
    placedOn_[std::string(name)] = scene.game;
  }
  // One given a new place when the large windows were placed anew together
  // goes there.
  bool following = false;
  if (auto it = moving_.find(name); it != moving_.end()) {
    at = it->second.at;
    following = true;
    moving_.erase(it);
  }
  const auto movingTo = [this](std::string_view n) -> std::optional<img::Point> {
    auto it = moving_.find(n);
    if (it == moving_.end()) return std::nullopt;
    return it->second.at;
  };
  std::vector<ui::PlaceAsk> asks;
  std::vector<std::string_view> names;
  // While a window stands in for the hidden widget (the icon bar), what
  // stands beside the widget stands beside that window: the hidden window's
  // place is no place a player sees.
  if (const std::optional<img::Rect> standIn = plugs_.StandIn()) {
    scene.widget = *standIn;
    widgetAsk.reset();
  }
  if (widgetAsk) {
    asks.push_back(*widgetAsk);
    names.emplace_back();
  }
  std::optional<size_t> mine = AddBesides(plugs_, scene, asks, names, name, size, at, movingTo);
  if (!mine) return std::nullopt;
  if (widgetAsk) {
    // The widget's place is found for its tallest tab, but what stands
    // beside it keeps to the widget as it shows: as high as its window is
    // now (the connection editor open makes it taller than any tab), so
    // nothing waits below a bottom it does not have nor lies on one it has.
    const img::Point widgetAt = ui::PlaceAll(scene, asks).front();
    const int shown = scene.widget.Empty() ? widgetAsk->size.y : scene.widget.Dy();
    scene.widget = img::Rect::XYWH(widgetAt.x, widgetAt.y, widgetAsk->size.x, shown);
    asks.erase(asks.begin());
    names.erase(names.begin());
    *mine -= 1;
  }
  const std::vector<img::Point> places = ui::PlaceAll(scene, asks);
  const size_t i = *mine;
  if (!overGame) {
    const img::Rect mineAt = At(places[i], size);
    given_[std::string(name)] = mineAt;
    // Each one displaced is told once: its given place becomes the one it is
    // to follow to. One that does not place itself again (a button hidden
    // while the Market is open) would otherwise be told at every placing of
    // this window, and this window, following the notice, places itself
    // again: the two would keep the UI thread busy for good.
    bool displaced = false;
    for (size_t j = 0; j < asks.size(); ++j) {
      if (j == i || asks[j].kind == ui::PlaceKind::kOverGame) continue;
      const auto was = given_.find(names[j]);
      if (was == given_.end() || !was->second.Overlaps(mineAt)) continue;
      const img::Rect now = At(places[j], asks[j].size);
      if (now == was->second) continue;
      was->second = now;
      displaced = true;
    }
    if (displaced) {
      applog::Logf("widget: the {} takes a place another of ours was given: they follow", name);
      Post(kAppWidgetMoved);
    }
  }
  if (!overGame || following) return places[i];
  // A large window that finds no free place while the large windows on
  // screen stand where they are (one opened first took the middle of the
  // game) would lie on one of them: those the widget placed and this one
  // are placed anew together, and the others follow to their new places.
  std::vector<img::Rect> fixed = scene.taken;
  if (!scene.widget.Empty()) fixed.push_back(scene.widget);
  std::vector<size_t> movable;
  for (size_t j = 0; j < asks.size(); ++j) {
    if (j == i) continue;
    if (asks[j].kind == ui::PlaceKind::kOverGame && asks[j].fixed) {
      movable.push_back(j);
    } else {
      fixed.push_back(At(places[j], asks[j].size));
    }
  }
  const img::Rect mineAt = At(places[i], size);
  const bool clear = std::ranges::none_of(fixed, [&](img::Rect r) { return r.Overlaps(mineAt); }) &&
                     std::ranges::none_of(movable, [&](size_t j) { return At(places[j], asks[j].size).Overlaps(mineAt); });
  // One clear of ours but on the game's minimap or status bar is placed
  // anew with the others too, when they all fit off the HUD that way.
  const auto onHud = [&](img::Rect r) { return std::ranges::any_of(scene.hud, [&](img::Rect h) { return h.Overlaps(r); }); };
  if (movable.empty() || (clear && !onHud(mineAt))) return places[i];
  std::vector<img::Point> sizes;
  for (size_t j : movable) sizes.push_back(asks[j].size);
  sizes.push_back(size);
  const std::optional<std::vector<img::Point>> packed = ui::PackAll(scene, sizes, fixed);
  if (!packed) {
    if (!clear) applog::Logf("widget: no free place for the {} ({}x{}), even with the large windows placed anew", name, size.x, size.y);
    return places[i];
  }
  if (clear) {
    for (size_t k = 0; k < sizes.size(); ++k) {
      if (onHud(At((*packed)[k], sizes[k]))) return places[i];
    }
  }
  for (size_t k = 0; k < movable.size(); ++k) {
    const size_t j = movable[k];
    if ((*packed)[k] != places[j]) moving_[std::string(names[j])] = Moving{(*packed)[k], scene.game};
  }
  applog::Logf("widget: the large windows placed anew for the {} at {},{}: {} follow", name, packed->back().x,
               packed->back().y, moving_.size());
  if (!moving_.empty()) Post(kAppWidgetMoved);
  return packed->back();
}

namespace {

// OffHudFor tells whether the large window the step name declared finds a
// place at size clear of our windows and off the game's minimap and status
// bar, as Widget::PlaceBeside works it out: where the windows on screen
// stand, or with the large ones the widget placed placed anew together. It
// only looks: nothing is placed.
bool OffHudFor(Widget& w, std::string_view name, img::Point size) {
  const platform::Handle self = w.Window();
  if (self == platform::Handle::kNone) return false;
  std::optional<ui::PlaceAsk> widgetAsk;
  ui::PlaceScene scene = SceneOf(w, w.platform(), self, widgetAsk);
  std::vector<ui::PlaceAsk> asks;
  std::vector<std::string_view> names;
  if (const std::optional<img::Rect> standIn = w.plugs().StandIn()) {
    scene.widget = *standIn;
    widgetAsk.reset();
  }
  if (widgetAsk) {
    asks.push_back(*widgetAsk);
    names.emplace_back();
  }
  std::optional<size_t> mine = AddBesides(w.plugs(), scene, asks, names, name, size);
  if (!mine) return false;
  if (widgetAsk) {
    const img::Point widgetAt = ui::PlaceAll(scene, asks).front();
    const int shown = scene.widget.Empty() ? widgetAsk->size.y : scene.widget.Dy();
    scene.widget = img::Rect::XYWH(widgetAt.x, widgetAt.y, widgetAsk->size.x, shown);
    asks.erase(asks.begin());
    *mine -= 1;
  }
  const size_t i = *mine;
  const std::vector<img::Point> places = ui::PlaceAll(scene, asks);
  const auto onHud = [&](img::Rect r) { return std::ranges::any_of(scene.hud, [&](img::Rect h) { return h.Overlaps(r); }); };
  std::vector<img::Rect> fixed = scene.taken;
  if (!scene.widget.Empty()) fixed.push_back(scene.widget);
  std::vector<img::Rect> others;
  std::vector<img::Point> sizes;
  for (size_t j = 0; j < asks.size(); ++j) {
    if (j == i) continue;
    if (asks[j].kind == ui::PlaceKind::kOverGame && asks[j].fixed) {
      others.push_back(At(places[j], asks[j].size));
      sizes.push_back(asks[j].size);
    } else {
      fixed.push_back(At(places[j], asks[j].size));
    }
  }
  const img::Rect mineAt = At(places[i], size);
  const bool clear = std::ranges::none_of(fixed, [&](img::Rect r) { return r.Overlaps(mineAt); }) &&
                     std::ranges::none_of(others, [&](img::Rect r) { return r.Overlaps(mineAt); });
  if (clear && !onHud(mineAt)) return true;
  if (sizes.empty()) return false;
  sizes.push_back(size);
  // PackAll packs them off the HUD whenever that can be done.
  const std::optional<std::vector<img::Point>> packed = ui::PackAll(scene, sizes, fixed);
  if (!packed) return false;
  for (size_t k = 0; k < sizes.size(); ++k) {
    if (onHud(At((*packed)[k], sizes[k]))) return false;
  }
  return true;
}

}  // namespace

std::optional<SizedPlace> PlaceBesideSized(Widget& w, std::string_view name, const std::vector<img::Point>& sizes) {
  for (size_t k = 0; k < sizes.size(); ++k) {
    // The smallest is placed whatever it finds, as a window of one size.
    if (k + 1 < sizes.size() && !OffHudFor(w, name, sizes[k])) continue;
    const std::optional<platform::Point> at = w.PlaceBeside(name, sizes[k]);
    if (!at) return std::nullopt;
    return SizedPlace{*at, k};
  }
  return std::nullopt;
}

std::vector<img::Rect> Widget::KeepClearOf(platform::Handle self) {
  std::vector<img::Rect> out = GameHome().hud;
  std::vector<platform::Handle> shown = stacking_.Shown();
  if (std::ranges::find(shown, hwnd_) == shown.end()) shown.push_back(hwnd_);
  for (const platform::Handle h : shown) {
    if (h == self || h == platform::Handle::kNone) continue;
    const auto info = platform_.Desktop().Window(h);
    // Windows that take no click (tips, the veil) are no place a player
    // reads beside: they give way rather than being given way to.
    if (!info || !info->visible || info->minimized || info->window.Empty()) continue;
    if (info->style.transparent || info->style.inputOnly) continue;
    out.push_back(info->window);
  }
  return out;
}

void Widget::rehome() {
  if (hwnd_ == platform::Handle::kNone || inSizeMove_) return;
  std::optional<ui::PlaceAsk> widgetAsk;
  ui::PlaceScene scene = besideScene(widgetAsk);
  if (!widgetAsk) return;
  // The widget's place among the same windows its neighbours are placed
  // with: one the player put down keeps the widget off it, so the places
  // beside the widget are where the widget really stands.
  std::vector<ui::PlaceAsk> asks{*widgetAsk};
  std::vector<std::string_view> names{{}};
  (void)AddBesides(plugs_, scene, asks, names, {}, {});
  const platform::Point at = WidgetPlace(scene, asks);
  if (at.x == scene.widget.x0 && at.y == scene.widget.y0) return;
  (void)platform_.Windows().SetPosition(hwnd_, {},
                                        platform::Rect::XYWH(at.x, at.y, scene.widget.Dx(), scene.widget.Dy()),
                                        {.noSize = true, .noZOrder = true, .noActivate = true});
  // The windows beside the widget follow it as after a change of its size.
  Post(kAppWidgetMoved);
}

void Widget::RaiseExtras() const {
  if (extras_.raiseDialog) extras_.raiseDialog();
  if (extras_.raiseHint) extras_.raiseHint();
}

Widget::~Widget() = default;

std::unique_ptr<Widget> Widget::New(std::filesystem::path settingsPath, feature::Callbacks callbacks,
                                    platform::Platform& p) {
  // What every window needs once per process, before the first one: the
  // clock's time zone.
  NewYork();
  settingsfile::Loaded loaded = settingsfile::LoadSettings(settingsPath);
  std::unique_ptr<Widget> w(new Widget(settingsPath, std::move(callbacks), p, std::move(loaded)));
  const settingsfile::Settings& s = *w->settings_;
  // Cut: values kept for other features (a board, column widths) can make
  // the record hundreds of KB, and one line of the log is no place for them.
  applog::Notef("settings at start ({}): {}", w->settingsPath_.filename().string(),
                Clip{settingsfile::EncodeSettings(s, false), kSettingsLogBytes});
  if (s.tab != 1) w->clientSection_ = static_cast<int>(s.tab);
  applog::SetDebug(s.debugLog);
  w->plugOwn();
  return w;
}

void Widget::Plug(const Plugin& plugin) { plugin(tables_, *this); }

void Widget::plugOwn() {
  // The widget's own controls are claimed first: a feature that takes one
  // of their numbers is the one refused.
  plugs_.Claim("widget", FrameControls());
  tables_.OnApp(kAppClose, "close the control widget", [this] { (void)platform_.Windows().Destroy(hwnd_); });
  (void)tables_.OnTimer(kTimerBeat, "beat", [this] {
    ui::CountMessage();
    // A close the system refused to queue is not lost.
    if (closeAsked_.load()) {
      (void)platform_.Windows().Destroy(hwnd_);
      return;
    }
    // The game shows up or moves between two beats.
    rehome();
    if (cb_.onBeat) cb_.onBeat();
  });
  (void)tables_.OnTimer(kTimerDisplay, "screens settled", [this] {
    (void)platform_.Windows().KillTimer(hwnd_, kTimerDisplay);
    rescaleIfMoved();
  });
  (void)tables_.OnSystem(msg::kDestroy, "closing sequence", [this](const platform::Message&) {
    closing();
    return std::optional<int64_t>(0);
  });
  // A pressed shortcut goes to the first feature that owns its id.
  (void)tables_.OnSystem(msg::kHotkey, "shortcut", [this](const platform::Message& m) {
    (void)plugs_.Hotkey(m.wParam);
    return std::optional<int64_t>(0);
  });
  (void)tables_.OnSystem(msg::kDisplayChange, "monitors changed", [this](const platform::Message&) {
    (void)platform_.Windows().SetTimer(hwnd_, kTimerDisplay, std::chrono::milliseconds(800));
    return std::optional<int64_t>(0);
  });
  (void)tables_.OnSystem(msg::kDpiChanged, "DPI changed", [this](const platform::Message&) {
    rescaleIfMoved();
    return std::optional<int64_t>(0);
  });
  (void)tables_.OnSystem(msg::kEnterSizeMove, "drag begins", [this](const platform::Message&) {
    inSizeMove_ = true;
    return std::optional<int64_t>(0);
  });
  (void)tables_.OnSystem(msg::kExitSizeMove, "drag ends", [this](const platform::Message&) {
    inSizeMove_ = false;
    savePosition();
    rescaleIfMoved();
    return std::optional<int64_t>(0);
  });
}

Result<void> Widget::Run() {
  // Two owners of one control number would each take the other's clicks:
  // the widget does not start with such a bug.
  if (auto refused = plugs_.Refused()) {
    finish(false);
    return std::unexpected(*refused);
  }
  // Nor with two owners of one shortcut's key or hotkey id.
  if (auto refused = hotkeys::OwnersRefused()) {
    finish(false);
    return std::unexpected(*refused);
  }
  ui::SetUiThread();
  if (cb_.onBeat) ui::SetBeatHook(cb_.onBeat);
  platform::Windows& windows = platform_.Windows();

  auto show = windows.RegisterMessage(kShowMessage);
  if (show) showMessage_ = *show;
  if (auto r = windows.RegisterClass({kClassName, [this](const platform::Message& m) { return procedure(m); }}); !r) {
    finish(false);
    return Failf("widget: register the window class: {}", r.error());
  }

  // Saved places move onto the desktop as it is now.
  bool saveAtEnd = false;
  const settingsfile::ScreenRect desktop = ui::VirtualScreen(platform_);
  Update([&](settingsfile::Settings& live) { saveAtEnd = live.RemapPlaces(desktop); });
  const std::shared_ptr<const settingsfile::Settings> now = Snapshot();
  const settingsfile::Settings& s = *now;

  // The saved place when a strip of the widget's top would be on a monitor.
  platform::Point at{40, 40};
  if (s.placed) {
    const platform::Rect strip = platform::Rect::XYWH(static_cast<int>(s.x), static_cast<int>(s.y), 400, 40);
    if (ui::OnScreen(platform_, strip)) at = {static_cast<int>(s.x), static_cast<int>(s.y)};
  }
  platform::WindowParams params;
  params.className = kClassName;
  params.title = "Brannockdale";
  params.rect = platform::Rect::XYWH(at.x, at.y, kWidgetWidth, kWidgetHeight);
  params.style = {.layered = true, .topmost = s.onTop, .appWindow = true};
  auto made = windows.Create(params);
  if (!made) {
    finish(saveAtEnd);
    return Failf("widget: create the window: {}", made.error());
  }
  hwnd_ = *made;
  uiHidden_ = s.uiHidden;
  // The scale is in place before other threads see the window.
  applyDpi();
  lastMonitor_ = platform_.Desktop().MonitorOf(hwnd_);
  {
    // What was posted while there was no window is posted now, in the order
    // asked; a post from now on goes to the window itself.
    std::lock_guard lock(postMu_);
    shared_.store(hwnd_);
    for (const uint32_t n : std::exchange(early_, {})) (void)windows.Post(hwnd_, msg::kApp + n);
  }
  // Questions asked before the window existed are asked now.
  Post(kAppQuestions);
  (void)windows.WatchEvents(hwnd_);
  // The features' windows are owned by the control widget's, so they are
  // made once it exists, on this thread.
  plugs_.Start(hwnd_);
  rehome();
  // A player already in the game keeps the keyboard there: the widget comes
  // up beside it without taking it.
  // The beat is armed before the window shows: whoever sees the widget up
  // may count on its next beat (nothing is pumped before the loop below).
  (void)windows.SetTimer(hwnd_, kTimerBeat, std::chrono::seconds(1));
  const bool gameInFront = cb_.gameInFront && cb_.gameInFront();
  (void)windows.Show(hwnd_, gameInFront ? platform::ShowCommand::kShowNoActivate : platform::ShowCommand::kShow);

  ui::Pump(platform_);
  plugs_.Stop();  // when the loop ended without the window going
  finish(saveAtEnd);
  return Ok();
}

void Widget::finish(bool save) {
  // The beat belongs to this run of the UI thread.
  if (cb_.onBeat) ui::SetBeatHook({});
  ui::ClearUiThread();
  {
    std::lock_guard lock(postMu_);
    postsOver_ = true;
    early_.clear();
  }
  if (save) SaveSettings();
  (void)saver_.Flush();
  {
    std::lock_guard lock(doneMu_);
    done_ = true;
  }
  doneCv_.notify_all();
}

std::optional<int64_t> Widget::procedure(const platform::Message& m) {
  // Messages sent while the window is being made belong to it too.
  if (hwnd_ != platform::Handle::kNone && m.window != hwnd_) return std::nullopt;
  if (showMessage_ != 0 && m.id == showMessage_) {
    // Only a second start of the program sends it: the log tells that
    // start's wake arrived and whether the widget came to the front.
    applog::Logf("widget: shown for a second start (in front: {})", show());
    return 0;
  }
  plugs_.Watch(m);
  return tables_.Dispatch(m);
}

void Widget::savePosition() {
  auto info = platform_.Desktop().Window(hwnd_);
  if (!info || info->minimized) return;
  Update([&](settingsfile::Settings& s) {
    s.x = info->window.x0;
    s.y = info->window.y0;
    s.placed = true;
  });
  SaveSettings();
}

bool Widget::show() {
  (void)platform_.Windows().Show(hwnd_, platform::ShowCommand::kShow);
  const bool front = platform_.Input().SetForeground(hwnd_).has_value();
  Post(kAppBroughtBack);
  return front;
}

void Widget::applyDpi() {
  const std::shared_ptr<const settingsfile::Settings> s = Snapshot();
  const auto monitor = platform_.Desktop().MonitorOf(hwnd_);
  const int dpi = monitor ? monitor->dpi : 0;
  const int height = monitor ? monitor->bounds.Dy() : 0;
  const double scale = ui::WidgetScale(dpi, height, s->uiScaleWindows, s->uiScalePct);
  scale_ = scale;
  ui::SetTheme(s->light);
  painters_.Rebuild(scale);
}

void Widget::rescaleIfMoved() {
  if (rescaling_) return;
  rescaling_ = true;
  lastMonitor_ = platform_.Desktop().MonitorOf(hwnd_);
  applyDpi();
  rescaling_ = false;
}

void Widget::closing() {
  // The features' windows go first; they may save a place or a size.
  plugs_.Stop();
  SaveSettings();
  painters_.Release();
  platform_.Windows().PostQuit(0);
}

void Widget::Post(uint32_t n) const {
  platform::Handle h = platform::Handle::kNone;
  {
    std::lock_guard lock(postMu_);
    h = shared_.load();
    if (h == platform::Handle::kNone) {
      if (!postsOver_ && std::ranges::find(early_, n) == early_.end()) early_.push_back(n);
      return;
    }
  }
  // A failed post (the window went, a full queue) loses only the nudge: the
  // data stays under its lock, and a close is kept apart (closeAsked_).
  (void)platform_.Windows().Post(h, msg::kApp + n);
}

void Widget::Close() const {
  closeAsked_ = true;
  Post(kAppClose);
}

void Widget::WaitDone() const {
  std::unique_lock lock(doneMu_);
  doneCv_.wait(lock, [this] { return done_; });
}

bool Widget::Done() const {
  std::lock_guard lock(doneMu_);
  return done_;
}

std::string Widget::ExitReason() const {
  auto why = exitWhy_.load();
  return why ? *why : std::string();
}

void Widget::SetExitWhy(std::string why) {
  std::shared_ptr<const std::string> none;
  exitWhy_.compare_exchange_strong(none, std::make_shared<const std::string>(std::move(why)));
}

std::shared_ptr<const settingsfile::Settings> Widget::Snapshot() const {
  std::lock_guard lock(mu_);
  return settings_;
}

settingsfile::Settings Widget::Settings() const { return *Snapshot(); }

void Widget::Update(const std::function<void(settingsfile::Settings&)>& change) {
  std::lock_guard lock(mu_);
  auto next = std::make_shared<settingsfile::Settings>(*settings_);
  change(*next);
  settings_ = std::move(next);
}

bool Widget::SlideSetting(Control c, const View& v,
                          const std::function<bool(settingsfile::Settings&, const Rect&)>& set) {
  const Controls m = Layout(v);
  auto it = m.find(c);
  if (it == m.end()) return false;
  bool changed = false;
  Update([&](settingsfile::Settings& s) { changed = set(s, it->second); });
  return changed;
}

void Widget::SaveSettings() {
  std::shared_ptr<const settingsfile::Settings> now;
  std::shared_ptr<const settingsfile::Settings> before;
  {
    std::lock_guard lock(mu_);
    now = settings_;
    // A click that changed nothing writes nothing.
    if (now == lastSaved_ || *now == *lastSaved_) return;
    before = std::exchange(lastSaved_, now);
    // The saver orders the writes; handing over under the lock keeps that
    // order the order of the changes.
    saver_.Save(now);
  }
  // Both snapshots stay as they are, so the changes are listed without
  // holding the lock.
  const std::vector<std::string> changes = settingsfile::SettingsChanges(*before, *now);
  if (!changes.empty()) {
    std::string line;
    for (const std::string& c : changes) line += (line.empty() ? "" : "; ") + c;
    applog::Logf("settings: {}", line);
  }
  applog::SetDebug(now->debugLog);
}

Result<void> Widget::FlushSaves() { return saver_.Flush(); }

bool ShowRunning(platform::Platform& p) {
  const platform::Handle h = p.Windows().Find(kClassName, "");
  if (h == platform::Handle::kNone) return false;
  auto id = p.Windows().RegisterMessage(kShowMessage);
  if (!id) return false;
  return p.Windows().Post(h, *id).has_value();
}

}  // namespace bd::widget
