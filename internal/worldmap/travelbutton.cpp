#include "worldmap/travelbutton.h"

#include "applog/log.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "worldmap/navpics.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

namespace msg = platform::msg;

namespace {

bool TravelMouse(platform::MessageId id) {
  return id == msg::kMouseMove || id == msg::kLeftDown || id == msg::kLeftUp || id == msg::kMouseLeave ||
         id == msg::kRightUp;
}

constexpr const char* kTravelTip =
    "World map: open or close it. Drag the button anywhere; its size is on the Travel tab.\n"
    "Right-click: open it on your current map.";

// The button stands this far below the control widget's top when nothing
// else places it.
constexpr int kTravelOffset = 40;

}  // namespace

int TravelStep(int64_t setting) {
  for (int step : settingsfile::kSizeSteps) {
    if (setting == step) return step;
  }
  return 100;
}

double TravelFactor(const settingsfile::Settings& s, double widgetScale) {
  return TravelStep(s.Get(kTravelSize)) * widgetScale / 100.0;
}

img::Point TravelSize(const settingsfile::Settings& s, double widgetScale) {
  const double f = TravelFactor(s, widgetScale);
  return {static_cast<int>(kTravelW * f), static_cast<int>(kTravelH * f)};
}

gfx::Pixels TravelButtonPixels(int width, int height, bool hover, double f) {
  const auto picture = NavPicture("worldmap-button");
  gfx::GlowSpec glow;
  if (hover) {
    glow.r = kTravelGlowR;
    glow.g = kTravelGlowG;
    glow.b = kTravelGlowB;
    glow.blur = static_cast<int>(7 * f);
    glow.strength = 0.95;
  }
  gfx::Pixels out = gfx::GlowPicture(picture.get(), width, height, static_cast<int>(7 * f), false, glow);
  for (size_t i = 3; i < out.size(); i += 4) {
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

TravelButton::TravelButton(platform::Platform& p, platform::Handle owner, TravelHooks hooks)
    : p_(p), owner_(owner), h_(std::move(hooks)) {}

TravelButton::~TravelButton() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
}

bool TravelButton::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = kTravelClass;
  params.title = kTravelTitle;
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // No button; the next sync tries again.
    applog::Errorf("widget: the world map button could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

void TravelButton::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
}

platform::Point TravelButton::place(const settingsfile::Settings& s, img::Point size, double scale) const {
  const img::Rect saved =
      img::Rect::XYWH(static_cast<int>(s.Get(kTravelX)), static_cast<int>(s.Get(kTravelY)), size.x, size.y);
  // A place on a monitor that is gone is kept for when it comes back.
  if (s.Get(kTravelPlaced) && ui::OnScreen(p_, saved)) return {saved.x0, saved.y0};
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
  return ui::BesideWidget(widget, work, size.x, size.y, kTravelOffset, scale);
}

void TravelButton::Sync() {
  const settingsfile::Settings s = h_.settings ? h_.settings() : settingsfile::Defaults();
  if (!s.Get(kTravelButton) || (h_.hidden && h_.hidden())) {
    hide();
    return;
  }
  if (!create()) return;
  const double scale = h_.scale ? h_.scale() : 1.0;
  const img::Point size = TravelSize(s, scale);
  const platform::Point at = place(s, size, scale);
  const Drawn now{size, press_.hover, at};
  if (!drawn_ || !(*drawn_ == now)) {
    const platform::Bitmap bitmap{size.x, size.y,
                                  TravelButtonPixels(size.x, size.y, press_.hover, TravelFactor(s, scale))};
    if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, at); !r) {
      applog::Errorf("widget: the world map button could not be drawn: {}", r.error());
    }
    drawn_ = now;
  }
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->ButtonHint(hints_, hwnd_, size.x, size.y, kTravelTip);
  if (!shown_) {
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

std::optional<int64_t> TravelButton::proc(const platform::Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  if (TravelMouse(m.id)) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  ui::FloatHandlers h;
  h.pinned = [this] { return h_.settings && h_.settings().Get(kTravelPin); };
  h.click = [this] {
    if (h_.click) h_.click();
  };
  h.hoverStart = [this] { Sync(); };
  h.hoverEnd = [this] { Sync(); };
  h.moved = [this](int left, int top) {
    if (drawn_) drawn_->at = {left, top};
    if (!h_.keep) return;
    h_.keep([&](settingsfile::Settings& s) {
      s.Set(kTravelX, int64_t{left});
      s.Set(kTravelY, int64_t{top});
      s.Set(kTravelPlaced, true);
    });
  };
  h.rightClick = [this] {
    if (h_.rightClick) h_.rightClick();
  };
  h.pressed = [this] {
    if (h_.pressed) h_.pressed();
  };
  h.scale = h_.scale ? h_.scale() : 1.0;
  return ui::FloatMessage(p_, press_, h, m);
}

}  // namespace bd::worldmap
