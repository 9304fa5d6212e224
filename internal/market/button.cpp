#include "market/button.h"

#include "applog/log.h"
#include "market/keys.h"
#include "ui/routes.h"
#include "ui/scale.h"

namespace bd::market {

namespace msg = platform::msg;

namespace {

bool IsMouse(platform::MessageId id) {
  return id == msg::kMouseMove || id == msg::kLeftDown || id == msg::kLeftUp || id == msg::kMouseLeave ||
         id == msg::kRightUp;
}

constexpr const char* kTip =
    "Market: open or close it. Drag to move the button; its size and shortcut are on the Market tab.\n"
    "Right-click: open it on Insights.";

}  // namespace

int ButtonStep(int64_t setting) {
  for (int step : settingsfile::kSizeSteps) {
    if (setting == step) return step;
  }
  return 100;
}

double ButtonScale(const settingsfile::Settings& s, double widgetScale) {
  return ButtonStep(s.Get(kMarketSize)) * widgetScale / 100.0;
}

img::Point ButtonSize(const settingsfile::Settings& s, double widgetScale) {
  const double b = ButtonScale(s, widgetScale);
  return {static_cast<int>(74 * b), static_cast<int>(68 * b)};
}

gfx::Pixels ButtonPixels(int width, int height, bool hover, double b) {
  const auto picture = gfx::HeaderPicture("menu_market");
  gfx::GlowSpec shine;
  if (hover) {
    shine.r = kGlowR;
    shine.g = kGlowG;
    shine.b = kGlowB;
    shine.blur = static_cast<int>(7 * b);
    shine.strength = 0.95;
  }
  gfx::Pixels out = gfx::GlowPicture(picture.get(), width, height, static_cast<int>(7 * b), false, shine);
  for (size_t i = 3; i < out.size(); i += 4) {
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

MarketButton::MarketButton(platform::Platform& p, platform::Handle owner, ButtonHooks hooks)
    : p_(p), owner_(owner), h_(std::move(hooks)) {}

MarketButton::~MarketButton() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
}

bool MarketButton::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = kButtonClass;
  params.title = "Brannockdale Market";
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    applog::Errorf("market: the Market button could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

void MarketButton::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
}

platform::Point MarketButton::place(const settingsfile::Settings& s, img::Point size, double scale) const {
  const img::Rect saved =
      img::Rect::XYWH(static_cast<int>(s.Get(kMarketX)), static_cast<int>(s.Get(kMarketY)), size.x, size.y);
  // A place on a monitor that is gone is kept for when it comes back.
  if (s.Get(kMarketPlaced) && ui::OnScreen(p_, saved)) return {saved.x0, saved.y0};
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
  return ui::BesideWidget(widget, work, size.x, size.y, kBesideOffset, scale);
}

void MarketButton::Sync() {
  const settingsfile::Settings s = h_.settings();
  if (!s.Get(kMarketButton) || (h_.hidden && h_.hidden())) {
    hide();
    return;
  }
  if (!create()) return;
  const double scale = h_.scale ? h_.scale() : 1.0;
  const img::Point size = ButtonSize(s, scale);
  const platform::Point at = place(s, size, scale);
  const Drawn now{size, press_.hover, at};
  if (!drawn_ || !(*drawn_ == now)) {
    const platform::Bitmap bitmap{size.x, size.y, ButtonPixels(size.x, size.y, press_.hover, ButtonScale(s, scale))};
    if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, at); !r) {
      applog::Errorf("market: the Market button could not be drawn: {}", r.error());
    }
    drawn_ = now;
  }
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->ButtonHint(hints_, hwnd_, size.x, size.y, kTip);
  if (!shown_) {
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

std::optional<int64_t> MarketButton::proc(const platform::Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  if (IsMouse(m.id)) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  ui::FloatHandlers h;
  h.pinned = [this] { return h_.settings().Get(kMarketPin); };
  h.click = [this] {
    if (h_.click) h_.click();
  };
  h.hoverStart = [this] { Sync(); };
  h.hoverEnd = [this] { Sync(); };
  h.moved = [this](int left, int top) {
    // It stands where it was dropped; the sync after the save keeps it there.
    if (drawn_) drawn_->at = {left, top};
    h_.keep([&](settingsfile::Settings& s) {
      s.Set(kMarketX, int64_t{left});
      s.Set(kMarketY, int64_t{top});
      s.Set(kMarketPlaced, true);
    });
  };
  h.rightClick = [this] {
    if (h_.rightClick) h_.rightClick();
  };
  h.scale = h_.scale ? h_.scale() : 1.0;
  return ui::FloatMessage(p_, press_, h, m);
}

}  // namespace bd::market
