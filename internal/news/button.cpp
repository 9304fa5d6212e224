/*
 * Keeps the floating News button's window in line with the settings, the unread state and the
 * mouse. Sync does the work: it makes the window when needed, works out size, place and glow,
 * redraws when one of these changed, then shows it. Mouse messages go through proc to the shared
 * floating-button handling, whose click and hover callbacks lead back into Sync. Once the window
 * is destroyed, gone_ turns later Syncs into no-ops.
 */
#include "news/button.h"

#include "applog/log.h"
#include "news/keys.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "winbuttons/winbuttons.h"

namespace bd::news {

namespace msg = platform::msg;

// The size step is a percentage: a step of 200 at a widget scale of 1.5 gives 1.5 × 200 / 100 =
// 3.0.
double NewsButtonScale(const settingsfile::Settings& s, double widgetScale) {
  return widgetScale * winbuttons::SizeStep(s.Get(kNewsSize)) / 100.0;
}

int NewsButtonSide(const settingsfile::Settings& s, double widgetScale) {
  // The cast drops the fraction: scale 3.0 gives 204, scale 1.1 gives 74 from 74.8. A tiny scale
  // can give 0, which Sync answers by hiding the button.
  return static_cast<int>(68 * NewsButtonScale(s, widgetScale));
}

NewsGlow NewsGlowOf(bool hot, bool unread, double s) {
  const int radius = static_cast<int>(7 * s);
  // Unread is tested before hot, so the mouse over an unread button keeps the red and only lifts
  // its strength from 0.85 to 1.0.
  if (unread) return {229, 83, 75, radius, hot ? 1.0 : 0.85};
  if (hot) return {214, 218, 222, radius, 0.9};
  return {};
}

gfx::Pixels NewsButtonPixels(int w, int h, bool hot, bool unread, double s) {
  const NewsGlow glow = NewsGlowOf(hot, unread, s);
  gfx::GlowLook look;
  if (glow.strength > 0) {
    look.r = glow.r;
    look.g = glow.g;
    look.b = glow.b;
    look.blur = glow.radius;
    look.strength = glow.strength;
  }
  const auto picture = gfx::HeaderPicture("menu_news");
  // The margin is the same truncated 7 × s as the glow's radius: 7 pixels at scale 1.0, 21 at 3.0.
  gfx::Pixels out = gfx::GlowPicture(picture.get(), w, h, static_cast<int>(7 * s), false, look);
  // No pixel fully clear: the whole square takes clicks and hover.
  for (size_t i = 3; i < out.size(); i += 4) {
    // Alpha is the fourth byte of each pixel, hence the start at 3. Only 0 is raised, so the drawn
    // pixels keep their values.
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

std::string_view NewsButtonTip(bool unread) {
  return unread ? "What's New: something you have not read yet (it glows red until you do). Click to open; drag to "
                  "move it."
                : "What's New: Brannockdale's updates and Nexon's news. Click to open; drag to move it.";
}

NewsButton::NewsButton(platform::Platform& p, platform::Handle owner, NewsButtonHooks hooks)
    : p_(p), owner_(owner), h_(std::move(hooks)) {}

NewsButton::~NewsButton() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
}

bool NewsButton::create() {
  // hwnd_ is set once and not cleared, so one object makes at most one window.
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = std::string(kButtonClass);
  params.title = std::string(kButtonTitle);
  // Only a placeholder: Sync gives the real size and place with the picture, before the window is
  // first shown.
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // No button; the next sync tries again.
    applog::Errorf("news: the News button could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

void NewsButton::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_ && !gone_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  // drawn_ is kept, so a button shown again with nothing changed needs no new picture.
  shown_ = false;
}

void NewsButton::Sync() {
  if (gone_) return;
  // Asked before create, so a button that stays hidden gets no window at all.
  if (h_.hidden && h_.hidden()) {
    hide();
    return;
  }
  if (!create()) return;
  const settingsfile::Settings s = h_.settings ? h_.settings() : settingsfile::Settings{};
  const double widgetScale = h_.scale ? h_.scale() : 1.0;
  const double bs = NewsButtonScale(s, widgetScale);
  const int side = NewsButtonSide(s, widgetScale);
  if (side < 1) {
    hide();
    return;
  }
  platform::Point at{};
  const platform::Rect saved =
      platform::Rect::XYWH(static_cast<int>(s.Get(kNewsX)), static_cast<int>(s.Get(kNewsY)), side, side);
  // A saved place that is no longer on a screen is passed over but not erased; the button then
  // goes beside the widget.
  if (s.Get(kNewsPlaced) && ui::OnScreen(p_, saved)) {
    at = {saved.x0, saved.y0};
  } else if (auto beside = h_.beside ? h_.beside({side, side}) : std::nullopt) {
    at = *beside;
  } else {
    platform::Rect widget, work;
    if (auto info = p_.Desktop().Window(owner_)) widget = info->window;
    if (auto m = p_.Desktop().MonitorOf(owner_)) work = m->work;
    at = ui::BesideWidget(widget, work, side, side, 240, widgetScale);
  }
  const bool unread = h_.unread && h_.unread();
  // All that decides the picture and its place; the hover state counts through the glow's
  // strength.
  const Drawn now{side, NewsGlowOf(press_.hover, unread, bs), at};
  if (!drawn_ || !(*drawn_ == now)) {
    const platform::Bitmap bitmap{side, side, NewsButtonPixels(side, side, press_.hover, unread, bs)};
    if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, at); !r) {
      applog::Errorf("news: the News button could not be drawn: {}", r.error());
    }
    ++presents_;
    drawn_ = now;
  }
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
    tips->ButtonHint(hints_, hwnd_, side, side, std::string(NewsButtonTip(unread)));
  }
  // Comes after the drawing, so the window has its picture before it appears. The stack hook runs
  // only on the step from hidden to shown.
  if (!shown_) {
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

std::optional<int64_t> NewsButton::proc(const platform::Message& m) {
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
  if (m.id == msg::kMouseMove || m.id == msg::kLeftDown || m.id == msg::kLeftUp || m.id == msg::kMouseLeave) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  ui::FloatHandlers fh;
  fh.pinned = [this] { return h_.settings && h_.settings().Get(kNewsPin); };
  fh.click = [this] {
    // Cleared before the hook, which may hide the button: it should not come back with the hover
    // glow still on.
    press_.hover = false;
    if (h_.click) h_.click();
    Sync();
  };
  fh.hoverStart = [this] { Sync(); };
  fh.hoverEnd = [this] { Sync(); };
  fh.moved = [this](int, int) {
    auto info = p_.Desktop().Window(hwnd_);
    if (!info) return;
    const platform::Point at{info->window.x0, info->window.y0};
    // The drag has already moved the window. Without this the next Sync would see a changed place
    // and draw the same picture again.
    if (drawn_) drawn_->at = at;
    if (h_.keep) {
      h_.keep([at](settingsfile::Settings& s) {
        s.Set(kNewsX, int64_t{at.x});
        s.Set(kNewsY, int64_t{at.y});
        // Makes Sync prefer the saved coordinates to the place beside the widget.
        s.Set(kNewsPlaced, true);
      });
    }
  };
  fh.pressed = h_.pressed;
  fh.scale = h_.scale ? h_.scale() : 1.0;
  return ui::FloatMessage(p_, press_, fh, m);
}

}  // namespace bd::news
