#include "winbuttons/button.h"

#include "applog/log.h"
#include "gfx/pictures.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "vistrel/keys.h"

namespace bd::winbuttons {

namespace msg = platform::msg;
using namespace std::chrono_literals;

namespace {

constexpr platform::PositionFlags kMoveOnly{.noSize = true, .noZOrder = true, .noActivate = true};

bool IsMouse(platform::MessageId id) {
  return id == msg::kMouseMove || id == msg::kLeftDown || id == msg::kLeftUp || id == msg::kMouseLeave;
}

}  // namespace

img::Point VistrelButtonSize(const settingsfile::Settings& s, double scale) {
  const auto picture = gfx::HeaderPicture(LookOf(kVistrel).picture);
  if (!picture) return {0, 0};
  return ButtonSize(kVistrel, picture->Width(), picture->Height(), s.Get(vistrel::kVistrelButtonSize), scale);
}

gfx::Pixels VistrelButtonPixels(const settingsfile::Settings& s, double scale, bool hover, img::Point size) {
  const Look& look = LookOf(kVistrel);
  const auto picture = gfx::HeaderPicture(look.picture);
  const int radius = GlowRadius(s.Get(vistrel::kVistrelButtonSize), scale);
  const double glow = Glow(kVistrel, s, hover, false);
  gfx::GlowSpec shine;
  if (glow > 0) {
    shine.r = static_cast<uint8_t>(look.glow >> 16);
    shine.g = static_cast<uint8_t>(look.glow >> 8);
    shine.b = static_cast<uint8_t>(look.glow);
    shine.blur = radius;
    shine.strength = glow;
  }
  gfx::Pixels out = gfx::GlowPicture(picture.get(), size.x, size.y, radius, false, shine);
  // Clear pixels would let the pointer through to the game: the whole
  // button takes clicks and hover, as its one tooltip covers all of it.
  for (size_t i = 3; i < out.size(); i += 4) {
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

VistrelButton::VistrelButton(platform::Platform& p, platform::Handle owner, ButtonHooks hooks)
    : p_(p), owner_(owner), h_(std::move(hooks)) {}

VistrelButton::~VistrelButton() {
  (void)p_.Windows().KillTimer(owner_, kVistrelAgainTimer);
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
}

bool VistrelButton::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = kButtonClass;
  params.title = std::string(LookOf(kVistrel).title);
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    applog::Errorf("window button: the monsters button could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

void VistrelButton::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
}

int VistrelButton::closedWidth(const settingsfile::Settings& s, int buttonWidth) const {
  if (s.Get(vistrel::kVistrelAtW) > 0) return static_cast<int>(s.Get(vistrel::kVistrelAtW));
  if (const int last = h_.windowWidth ? h_.windowWidth() : 0; last > 0) return last;
  return buttonWidth;
}

platform::Point VistrelButton::beside(img::Point size, double scale) const {
  if (h_.beside) {
    if (auto at = h_.beside(size)) return *at;
  }
  platform::Rect widget, work;
  if (auto info = p_.Desktop().Window(owner_)) widget = info->window;
  if (auto m = p_.Desktop().MonitorOf(owner_)) {
    work = m->work;
  } else if (auto all = p_.Desktop().Monitors(); !all.empty()) {
    work = all.front().work;
  }
  return ui::BesideWidget(widget, work, size.x, size.y, LookOf(kVistrel).besideWidget, scale);
}

void VistrelButton::Sync() {
  // The window's going is noted whatever the button does now: the wait
  // counts from the moment it went.
  const bool windowShown = h_.windowShown && h_.windowShown();
  if (windowWas_ && !windowShown) windowWent_ = Mono();
  windowWas_ = windowShown;

  if (h_.hidden().Any()) {
    hide();
    return;
  }
  const settingsfile::Settings s = h_.settings();
  // A window that never went counts as gone long ago.
  const auto since = windowWent_ ? std::chrono::duration_cast<std::chrono::milliseconds>(Mono() - *windowWent_)
                                 : std::chrono::milliseconds(std::chrono::hours(1));
  const Wanted want = WantVistrel(s, windowShown, since);
  if (want.again) (void)p_.Windows().SetTimer(owner_, kVistrelAgainTimer, *want.again);
  if (!want.show) {
    hide();
    return;
  }
  const double scale = h_.scale();
  const img::Point size = VistrelButtonSize(s, scale);
  if (size.x < 1 || size.y < 1) {
    hide();
    return;
  }
  if (!create()) return;

  const Stored stored = StoredPlace(kVistrel, s);
  const auto at = ButtonAt(stored, closedWidth(s, size.x), size, [&](img::Rect r) { return ui::OnScreen(p_, r); });
  const platform::Point place = at ? *at : beside(size, scale);
  const Drawn now{size.x, size.y, GlowRadius(s.Get(vistrel::kVistrelButtonSize), scale),
                  Glow(kVistrel, s, press_.hover, false), place};
  if (!drawn_ || !(*drawn_ == now)) {
    const bool moveOnly = drawn_ && drawn_->width == now.width && drawn_->height == now.height &&
                          drawn_->radius == now.radius && drawn_->glow == now.glow;
    if (moveOnly) {
      (void)p_.Windows().SetPosition(hwnd_, {}, platform::Rect::XYWH(place.x, place.y, size.x, size.y), kMoveOnly);
    } else {
      const platform::Bitmap bitmap{size.x, size.y, VistrelButtonPixels(s, scale, press_.hover, size)};
      if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, place); !r) {
        applog::Errorf("window button: the monsters button could not be drawn: {}", r.error());
      }
    }
    drawn_ = now;
  }
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
    tips->ButtonHint(hints_, hwnd_, size.x, size.y, std::string(Tip(kVistrel, s, false)));
  }
  if (!shown_) {
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

void VistrelButton::AgainDue() {
  (void)p_.Windows().KillTimer(owner_, kVistrelAgainTimer);
  Sync();
}

void VistrelButton::moved() {
  auto info = p_.Desktop().Window(hwnd_);
  if (!info) return;
  const settingsfile::Settings s = h_.settings();
  const img::Point place =
      PlaceAfterMove(info->window, s.Get(vistrel::kVistrelButtonRight), closedWidth(s, info->window.Dx()));
  // The button now stands where it was dropped; the sync after the save
  // must not move it back.
  if (drawn_) drawn_->at = {info->window.x0, info->window.y0};
  h_.keep([&](settingsfile::Settings& to) {
    to.Set(vistrel::kVistrelX, place.x);
    to.Set(vistrel::kVistrelY, place.y);
    to.Set(vistrel::kVistrelPlaced, true);
  });
}

std::optional<int64_t> VistrelButton::proc(const platform::Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  if (IsMouse(m.id)) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  ui::FloatHandlers h;
  h.pinned = [this] { return h_.settings().Get(vistrel::kVistrelPin); };
  h.click = [this] {
    press_.hover = false;
    if (h_.click) h_.click();
    Sync();
  };
  h.hoverStart = [this] { Sync(); };
  h.hoverEnd = [this] { Sync(); };
  h.moved = [this](int, int) { moved(); };
  h.pressed = h_.pressed;
  h.scale = h_.scale();
  return ui::FloatMessage(p_, press_, h, m);
}

}  // namespace bd::winbuttons
