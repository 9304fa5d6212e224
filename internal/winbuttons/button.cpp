/*
 * Keeps one layered button window in step with the settings, the hooks and the window it stands in
 * for. Sync is the centre: it decides whether to show, works out size, look and place, compares
 * them with drawn_, then moves, repaints or leaves the window alone. Window messages enter through
 * proc, which hands them to ui::FloatMessage; clicks and hover changes lead back to Sync, drags to
 * moved. The window is made only once a Sync wants it shown, and after its destruction gone_ stops
 * every later Sync.
 */
#include "winbuttons/button.h"

#include "applog/log.h"
#include "ui/routes.h"
#include "ui/scale.h"

namespace bd::winbuttons {

namespace msg = platform::msg;
using namespace std::chrono_literals;

namespace {

constexpr platform::PositionFlags kMoveOnly{.noSize = true, .noZOrder = true, .noActivate = true};

bool IsMouse(platform::MessageId id) {
  return id == msg::kMouseMove || id == msg::kLeftDown || id == msg::kLeftUp || id == msg::kMouseLeave ||
         id == msg::kRightUp;
}

// A null key reads as T{}, so a corner without a width key gives closedWidth a 0 and it goes on to
// its next source.
template <class T>
T Get(const settingsfile::Settings& s, const settingsfile::Key<T>* key) {
  return key ? s.Get(*key) : T{};
}

}  // namespace

gfx::Pixels GlowPixels(const img::Image* picture, img::Point size, int radius, Glow glow) {
  gfx::GlowLook shine;
  if (glow.strength > 0) {
    // The casts keep the low eight bits: 0xE240C4 gives 0xE2, 0x40 and 0xC4.
    shine.r = static_cast<uint8_t>(glow.colour >> 16);
    shine.g = static_cast<uint8_t>(glow.colour >> 8);
    shine.b = static_cast<uint8_t>(glow.colour);
    shine.blur = radius;
    shine.strength = glow.strength;
  }
  gfx::Pixels out = gfx::GlowPicture(picture, size.x, size.y, radius, false, shine);
  // Byte 3 of each pixel is its alpha. A layered window lets clicks through where alpha is 0, so
  // 0,0,0,0 becomes 0,0,0,1, too faint to notice.
  for (size_t i = 3; i < out.size(); i += 4) {
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

gfx::Pixels ButtonPixels(const Floating& f, const settingsfile::Settings& s, double scale, bool hover,
                         img::Point size) {
  const auto picture = f.picture ? f.picture() : nullptr;
  const int radius = f.radius ? f.radius(s, scale) : 0;
  return GlowPixels(picture.get(), size, radius, {f.glowColour, f.glow ? f.glow(s, hover) : 0});
}

// The declaration is held by reference and must outlive the button. No window exists until Sync
// calls create.
FloatButton::FloatButton(platform::Platform& p, platform::Handle owner, const Floating& f, ButtonHooks hooks,
                         Acts acts)
    : p_(p), owner_(owner), f_(f), h_(std::move(hooks)), a_(std::move(acts)) {}

FloatButton::~FloatButton() {
  // The timer sits on the owner's window, not the button's, so destroying the button would not end
  // it.
  if (f_.againTimer != 0) (void)p_.Windows().KillTimer(owner_, f_.againTimer);
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
}

bool FloatButton::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = std::string(f_.windowClass);
  params.title = std::string(f_.title);
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // No button; the next sync tries again.
    applog::Errorf("{} could not be made: {}", f_.log, made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// Leaves drawn_ as it is, so a button that comes back with the same look and place is shown
// without a repaint.
void FloatButton::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_ && !gone_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
}

// Sync and moved both take the width from here, so a place saved against the right corner is read
// back against the same rule. A saved 320 wins over a last width of 300; with 0 saved, 300 is
// used; with neither, the button's own width.
int FloatButton::closedWidth(const settingsfile::Settings& s, int buttonWidth) const {
  if (const int64_t saved = Get(s, f_.corner.width); saved > 0) return static_cast<int>(saved);
  if (const int last = a_.windowWidth ? a_.windowWidth() : 0; last > 0) return last;
  return buttonWidth;
}

platform::Point FloatButton::beside(img::Point size, double scale) const {
  if (h_.beside) {
    if (auto at = h_.beside(size)) return *at;
  }
  platform::Rect widget, work;
  if (auto info = p_.Desktop().Window(owner_)) widget = info->window;
  // With no monitor for the owner, the first listed one gives the work area; with none at all it
  // stays empty.
  if (auto m = p_.Desktop().MonitorOf(owner_)) {
    work = m->work;
  } else if (auto all = p_.Desktop().Monitors(); !all.empty()) {
    work = all.front().work;
  }
  return ui::BesideWidget(widget, work, size.x, size.y, f_.besideOffset, scale);
}

Glow FloatButton::glow(const settingsfile::Settings& s) const {
  if (h_.glow) return h_.glow(press_.hover);
  return {f_.glowColour, f_.glow ? f_.glow(s, press_.hover) : 0};
}

void FloatButton::Sync() {
  if (gone_) return;
  // The window's going is noted whatever the button does now: the wait
  // counts from the moment it went.
  const bool windowShown = a_.windowShown && a_.windowShown();
  // Only the step from shown to not shown sets the time; later syncs with the window still closed
  // leave it, so the wait is not restarted.
  if (windowWas_ && !windowShown) windowWent_ = Mono();
  windowWas_ = windowShown;

  if (h_.hidden && h_.hidden().Any()) {
    hide();
    return;
  }
  // One copy serves the whole sync, so size, place and glow come from the same settings.
  const settingsfile::Settings s = h_.settings();
  // A window that never went counts as gone long ago.
  const auto since = windowWent_ ? std::chrono::duration_cast<std::chrono::milliseconds>(Mono() - *windowWent_)
                                 : std::chrono::milliseconds(std::chrono::hours(1));
  const Wanted want = Want(f_.shows ? f_.shows(s) : Shows::kAlways, windowShown, since);
  // The wait is not over yet: the owner's timer will call AgainDue, which syncs again.
  if (want.again && f_.againTimer != 0) (void)p_.Windows().SetTimer(owner_, f_.againTimer, *want.again);
  if (!want.show) {
    hide();
    return;
  }
  const double scale = h_.scale ? h_.scale() : 1.0;
  const img::Point size = f_.size ? f_.size(s, scale) : img::Point{};
  if (size.x < 1 || size.y < 1) {
    hide();
    return;
  }
  if (!create()) return;

  const Stored stored{f_.corner.X(s), f_.corner.Y(s), f_.corner.Placed(s), f_.corner.Right(s)};
  const auto at = ButtonAt(stored, closedWidth(s, size.x), size, [&](img::Rect r) { return ui::OnScreen(p_, r); });
  // No usable stored place puts the button beside the widget.
  const platform::Point place = at ? *at : beside(size, scale);
  const Drawn now{size.x, size.y, f_.radius ? f_.radius(s, scale) : 0, glow(s), place};
  if (!drawn_ || !(*drawn_ == now)) {
    // Following the widget changes only the place, so the window is moved and keeps its picture. A
    // hover that changes the glow from 0 to 0.95 needs a new picture.
    const bool moveOnly = drawn_ && drawn_->width == now.width && drawn_->height == now.height &&
                          drawn_->radius == now.radius && drawn_->glow == now.glow;
    if (moveOnly) {
      (void)p_.Windows().SetPosition(hwnd_, {}, platform::Rect::XYWH(place.x, place.y, size.x, size.y), kMoveOnly);
    } else {
      const auto picture = f_.picture ? f_.picture() : nullptr;
      const platform::Bitmap bitmap{size.x, size.y, GlowPixels(picture.get(), size, now.radius, now.glow)};
      if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, place); !r) {
        applog::Errorf("{} could not be drawn: {}", f_.log, r.error());
      }
      ++presents_;
    }
    drawn_ = now;
  }
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr; tips && (h_.tip || f_.tip)) {
    tips->ButtonHint(hints_, hwnd_, size.x, size.y, h_.tip ? h_.tip() : f_.tip(s));
  }
  if (!shown_) {
    // Stacked before it is shown, so it does not appear first at the wrong depth. This runs only
    // on the change from hidden to shown.
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

// The timer would go on firing, so it is stopped first; Sync sets it anew if there is still time
// to wait.
void FloatButton::AgainDue() {
  if (f_.againTimer != 0) (void)p_.Windows().KillTimer(owner_, f_.againTimer);
  Sync();
}

void FloatButton::moved() {
  auto info = p_.Desktop().Window(hwnd_);
  if (!info) return;
  const settingsfile::Settings s = h_.settings();
  // The stored place is derived from where the window really stands now, with the corner rule and
  // the closed width.
  const img::Point place = PlaceAfterMove(info->window, f_.corner.Right(s), closedWidth(s, info->window.Dx()));
  // The button now stands where it was dropped; the sync after the save
  // must not move it back.
  if (drawn_) drawn_->at = {info->window.x0, info->window.y0};
  // Without keep nothing is saved, so the moved act, which tells of a saved place, does not run
  // either.
  if (!h_.keep) return;
  h_.keep([&](settingsfile::Settings& to) { f_.corner.SetPlace(to, place.x, place.y); });
  if (a_.moved) a_.moved();
}

std::optional<int64_t> FloatButton::proc(const platform::Message& m) {
  // Messages sent while the window is being created arrive before hwnd_ is set and are left
  // unhandled here.
  if (m.window != hwnd_) return std::nullopt;
  if (m.id == msg::kDestroy) {
    // Destroyed with the widget, which owns it: a later sync (the closing
    // sequence still runs the features) must not draw on a window that is
    // no more.
    gone_ = true;
    shown_ = false;
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
    return std::nullopt;
  }
  // The right button's release reaches the tooltip only when the button has a right-click act.
  if (IsMouse(m.id) && (m.id != msg::kRightUp || a_.rightClick)) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  // The handlers are built afresh for each message; what must last from one to the next, such as
  // the hover, lives in press_.
  ui::FloatHandlers h;
  h.pinned = [this] { return f_.corner.Pinned(h_.settings()); };
  h.click = [this] {
    // Cleared before Sync, which reads press_.hover for the glow.
    if (f_.clickEndsHover) press_.hover = false;
    if (a_.click) a_.click();
    Sync();
  };
  h.hoverStart = [this] { Sync(); };
  h.hoverEnd = [this] { Sync(); };
  h.moved = [this](int, int) { moved(); };
  if (a_.rightClick) h.rightClick = a_.rightClick;
  h.pressed = a_.pressed;
  h.scale = h_.scale ? h_.scale() : 1.0;
  return ui::FloatMessage(p_, press_, h, m);
}

}  // namespace bd::winbuttons
