#include "worldmap/backdrop.h"

#include "applog/log.h"
#include "ui/routes.h"

namespace bd::worldmap {

namespace msg = platform::msg;

// How many of our click-through windows above the game are looked past.
constexpr int kThroughWalk = 8;

Backdrop::~Backdrop() {
  if (hwnd_ != platform::Handle::kNone) ui::DestroyRouted(p_, hwnd_);
}

bool Backdrop::Create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = std::string(kBackdropClass);
  params.title = std::string(kBackdropTitle);
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.toolWindow = true, .noActivate = true, .inputOnly = true};
  params.owner = h_.owner;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    applog::Errorf("widget: world map: the backdrop could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

bool Backdrop::Show(platform::Rect game, platform::Rect fallback, platform::Handle gameWindow) {
  if (!Create()) return false;
  // Shown first: showing may raise it, and the place below sets its rank.
  if (!shown_) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
  const bool overGame = game.x0 < game.x1 && game.y0 < game.y1;
  const platform::Rect r = overGame ? game : fallback;
  platform::ZPlace z{platform::ZPlace::kTop, platform::Handle::kNone};
  bool keepZ = false;
  if (gameWindow != platform::Handle::kNone) {
    // Our own click-through windows right above the game (the Shades veil)
    // take no press: the backdrop lies right above the game over them, and
    // above them, so that the veil, which belongs right above the game as
    // well (right below the window over it: the backdrop), is not pushed
    // aside at every look, nor pushes the backdrop aside.
    const uint32_t self = p_.System().ProcessId();
    platform::Handle above = gameWindow;
    bool seen = false, throughOver = false;
    for (int step = 0; step < kThroughWalk; ++step) {
      above = p_.Desktop().Above(above);
      if (above == platform::Handle::kNone) break;
      if (above == hwnd_) {
        seen = true;
        continue;
      }
      auto info = p_.Desktop().Window(above);
      if (!info || info->pid != self || !info->style.layered || !info->style.transparent) break;
      throughOver = throughOver || seen;
    }
    if (seen && !throughOver) {
      keepZ = true;
    } else if (above != platform::Handle::kNone) {
      z = {platform::ZPlace::kAfter, above};
    } else {
      // Nothing but ours over the game: right above it is the top.
      z = {platform::ZPlace::kTop, platform::Handle::kNone};
    }
  }
  // Already right above the game, over all of it: nothing to ask.
  if (keepZ && placed_ == r) return overGame;
  if (auto s = p_.Windows().SetPosition(hwnd_, z, r, {.noZOrder = keepZ, .noActivate = true}); !s) {
    applog::Errorf("widget: world map: the backdrop could not be placed: {}", s.error());
    placed_.reset();
    return false;
  }
  placed_ = r;
  return false;
}

void Backdrop::Hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
  placed_.reset();
}

std::optional<int64_t> Backdrop::proc(const platform::Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kLeftDown:
    case msg::kRightDown:
      if (h_.close) h_.close();
      return 0;
    default:
      return std::nullopt;
  }
}

void GiveMapKeyboardBack(platform::Platform& p, platform::Handle map, platform::Handle search,
                         platform::Handle game) {
  if (map != platform::Handle::kNone) {
    if (auto info = p.Desktop().Window(map)) {
      platform::ExStyle style = info->style;
      if (!style.noActivate) {
        style.noActivate = true;
        (void)p.Windows().SetStyle(map, style);
      }
    }
  }
  const platform::Handle front = p.Desktop().Foreground();
  if (game == platform::Handle::kNone || front == platform::Handle::kNone) return;
  if (front == map || (search != platform::Handle::kNone && front == search)) {
    (void)p.Input().SetForeground(game);
  }
}

}  // namespace bd::worldmap
