#include "prices/window.h"

#include <cmath>

#include "applog/log.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "prices/draw.h"
#include "prices/keys.h"
#include "prices/lock_order.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "widget/iface.h"

namespace bd::prices {

namespace msg = platform::msg;

inline constexpr const char* kWindowClass = "BrannockdalePrices";

void PricesBox::SetPrices(const PriceInfo& info) {
  bool changed = false;
  {
    std::lock_guard l(mu_);
    lockorder::WidgetLock held;
    changed = !(prices_ == info);
    prices_ = info;
  }
  // Posted after the lock is let go: a post never waits, but the UI thread
  // may be waiting for this lock to copy the record.
  if (changed && post_) post_();
}

void PricesBox::SetDropPrice(const std::string& key, const PriceInfo& info) {
  {
    std::lock_guard l(mu_);
    lockorder::WidgetLock held;
    dropKey_ = key;
    drop_ = info;
  }
  if (postDrop_) postDrop_();
}

std::pair<std::string, PriceInfo> PricesBox::DropPrice() const {
  std::lock_guard l(mu_);
  lockorder::WidgetLock held;
  return {dropKey_, drop_};
}

PriceInfo PricesBox::Prices() const {
  std::lock_guard l(mu_);
  lockorder::WidgetLock held;
  return prices_;
}

PricesWindow::PricesWindow(widget::Iface& face, PricesBox& box) : face_(face), w_(face.widget()), box_(box) {}

PricesWindow::~PricesWindow() { Destroy(); }

void PricesWindow::Destroy() {
  if (hwnd_ == platform::Handle::kNone) return;
  ui::DestroyRouted(w_.platform(), hwnd_);
  hwnd_ = platform::Handle::kNone;
  shown_ = false;
}

bool PricesWindow::create(double scale) {
  const int width = static_cast<int>(kFirstW * scale), height = static_cast<int>(kFirstH * scale);
  const settingsfile::Settings s = w_.Settings();
  Home home;
  home.placed = s.Get(kPricesPlaced);
  home.saved = {static_cast<int>(s.Get(kPricesX)), static_cast<int>(s.Get(kPricesY))};
  if (auto info = w_.platform().Desktop().Window(owner_)) home.widget = info->window;
  home.widgetScale = w_.Scale();
  home.onMonitor = [this](img::Rect r) { return ui::OnScreen(w_.platform(), r); };
  const img::Point at = PricesHome(width, home);
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  const platform::WindowParams params{kWindowClass, "Brannockdale prices", img::Rect::XYWH(at.x, at.y, width, height),
                                      style, owner_};
  auto made = ui::CreateRouted(w_.platform(), params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // No window and no message to the user: the next sync tries again.
    applog::Debugf("prices: the window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  through_ = false;
  return true;
}

std::optional<int64_t> PricesWindow::proc(const platform::Message& m) {
  switch (m.id) {
    case msg::kNcHitTest:
      // The whole window drags it, unless clicks pass through it.
      return static_cast<int64_t>(through_ ? platform::HitArea::kTransparent : platform::HitArea::kCaption);
    case msg::kExitSizeMove:
      savePosition();
      return 0;
    default:
      return std::nullopt;
  }
}

void PricesWindow::savePosition() {
  auto info = w_.platform().Desktop().Window(hwnd_);
  if (!info) return;
  w_.Update([&](settingsfile::Settings& s) {
    s.Set(kPricesX, info->window.x0);
    s.Set(kPricesY, info->window.y0);
    s.Set(kPricesPlaced, true);
  });
  w_.SaveSettings();
}

void PricesWindow::Sync() {
  const settingsfile::Settings s = w_.Settings();
  const PriceInfo p = box_.Prices();
  platform::Windows& windows = w_.platform().Windows();
  const bool wanted = p.show && !face_.GameAway() && !w_.UiHidden() && !w_.Tucked();
  if (!wanted) {
    if (hwnd_ != platform::Handle::kNone && shown_) {
      (void)windows.Show(hwnd_, platform::ShowCommand::kHide);
      shown_ = false;
    }
    return;
  }
  const double scale = ui::KindScale(s, kWindowKind, w_.Scale());
  if (hwnd_ == platform::Handle::kNone && !create(scale)) return;
  const bool through = s.clickThrough;
  if (through != through_) {
    platform::ExStyle style;
    style.layered = true;
    style.toolWindow = true;
    style.noActivate = true;
    style.transparent = through;
    style.topmost = s.onTop;
    (void)windows.SetStyle(hwnd_, style);
    through_ = through;
  }
  const Look look{static_cast<int>(s.Get(kPriceSrc)), s.Get(kPricesWide), s.Get(kPriceGraph), s.Get(kPricesBare)};
  const gfx::Painter& painter = w_.painters().At(scale);
  // The texts are measured in the window's fonts, so the size lets every
  // label and price show whole.
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, painter, ui::CurrentTheme());
  const Size size = PricesSize(look, p, &measure);
  ui::Layered job;
  job.window = hwnd_;
  job.width = size.w;
  job.height = size.h;
  job.scale = scale;
  ui::IconCache& icons = icons_.At(scale);
  job.paint = [&](const gfx::Dc& dc) { DrawPrices(dc, icons, look, p); };
  if (!s.Get(kPricesPlaced)) {
    // Unplaced, it stands beside the widget among the other windows there,
    // all of it on the screen and clear of them (at the screen's right edge
    // right of the widget would leave most of it off the screen), asked at
    // every sync: they may have moved or grown since it showed.
    if (auto at = w_.PlaceBeside(kPricesBeside, {size.w, size.h})) {
      (void)windows.SetPosition(hwnd_, platform::ZPlace{}, platform::Rect::XYWH(at->x, at->y, size.w, size.h),
                                {.noZOrder = true, .noActivate = true});
    }
  }
  if (auto done = face_.presenter().Present(job, s, ui::CurrentTheme(), painter); !done)
    applog::Debugf("prices: present: {}", done.error().Message());
  if (!shown_) {
    (void)windows.Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
  // Its band follows the always-on-top setting, and the painted tooltip
  // stays above it.
  w_.Stack(hwnd_);
}

}  // namespace bd::prices
