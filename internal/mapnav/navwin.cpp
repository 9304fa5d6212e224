/*
 * Turns the latest navigation record into a layered window. A record is stored under the lock and
 * announced by a posted message; on the UI thread Message runs Sync, which copies record and
 * settings, shows or hides the window, sizes and places it, and gives the presenter two callbacks:
 * one draws text and boxes, the other edits the finished pixels and lays the picture in. The timer
 * calls Sync too, so animation is repeated syncing. proc turns presses into a stop or a drag,
 * relying on the width and mode the last Sync kept.
 */
#include "mapnav/navwin.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "base/clock.h"
#include "cards/navpics.h"
#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "mapkit/cursor.h"
#include "mapnav/nav_keys.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/settings_actions.h"

namespace bd::mapnav {
namespace {

namespace msg = platform::msg;
// The answer for a message dealt with here, as opposed to nullopt, which leaves it unhandled.
constexpr int64_t kNavHandled = 0;
// The ending pictures' band, logical pixels.
constexpr int kEndingH = 96;

// Fitted is the device width of the text, in logical pixels rounded up.
int LogicalUp(int device, double s) { return static_cast<int>(std::ceil(device / s - 1e-9)); }

}  // namespace

// For a window 170 wide this is x 144 to 164: inside the text panel at y 123 to 141, or in the top
// right corner at y 2 to 22 when there is no panel.
Rect NavStopRect(int lw, bool text) {
  return text ? Rect{lw - 26, 123, 20, 18} : Rect{lw - 22, 2, 20, 20};
}

// The bounds repeat those of NavStopRect and must change with them, or the hand and the click
// would disagree. Right and bottom edges are outside.
int NavCursor(bool ending, bool text, int lw, int x, int y) {
  if (ending) return mapkit::kCursorArrow;
  const int left = text ? lw - 26 : lw - 22;
  const int top = text ? 123 : 2;
  const int bottom = text ? 141 : 22;
  return x >= left && x < left + 20 && y >= top && y < bottom ? mapkit::kCursorHand : mapkit::kCursorArrow;
}

// The default 70 per cent gives 178, the least setting of 20 gives 51.
int NavOpacity(bool translucent, int64_t setting) {
  return translucent ? NavPercent(setting) * 255 / 100 : 255;
}

// With text that is not solid, Sync fades the text pixels itself, so the presenter must show the
// window opaque or the opacity would count twice. The settings come by value, so the caller's stay
// as they were.
settingsfile::Settings NavLook(settingsfile::Settings s) {
  s.translucent = s.Get(kNavTranslucent) && s.Get(kNavSolidText);
  s.solidText = true;
  s.opacity = NavPercent(s.Get(kNavTextOpacity));
  return s;
}

// All four bytes go to zero because the pixels are premultiplied: colour left behind at alpha 0
// would still add light. A buffer too short for w × h is left alone.
void ClearPixelsBut(std::span<uint8_t> px, int w, int h, int x0, int y0, int x1, int y1) {
  if (px.size() < static_cast<size_t>(w) * h * 4) return;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 0;
    }
  }
}

// Source pixels that fall outside dst are skipped, so x and y may be negative. Either buffer being
// too short means nothing is drawn.
void OverPixels(std::span<uint8_t> dst, int w, int h, std::span<const uint8_t> src, int sw, int sh, int x, int y) {
  if (dst.size() < static_cast<size_t>(w) * h * 4 || src.size() < static_cast<size_t>(sw) * sh * 4) return;
  for (int row = 0; row < sh; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= h) continue;
    for (int col = 0; col < sw; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= w) continue;
      const uint8_t* s = &src[(static_cast<size_t>(row) * sw + col) * 4];
      const unsigned a = s[3];
      if (a == 0) continue;
      uint8_t* d = &dst[(static_cast<size_t>(dy) * w + dx) * 4];
      // For example 200 under a source byte of 100 with alpha 128 gives 99 + 100 = 199. The cap at
      // 255 keeps a sum from wrapping round in the byte.
      for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::min(255u, d[k] * (255 - a) / 255 + s[k]));
    }
  }
}

// Colour is scaled along with alpha, which keeps the pixels premultiplied: 200 at alpha 178
// becomes 139. An alpha of 255 or more changes nothing.
void FadePixels(std::span<uint8_t> px, int w, int h, int y0, int alpha) {
  if (alpha >= 255 || px.size() < static_cast<size_t>(w) * h * 4) return;
  for (size_t i = static_cast<size_t>(std::max(y0, 0)) * w * 4; i < static_cast<size_t>(w) * h * 4; ++i) {
    px[i] = static_cast<uint8_t>(px[i] * alpha / 255);
  }
}

NavWindow::NavWindow(platform::Platform& p, Options o) : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr) {}

NavWindow::~NavWindow() { Destroy(); }

// The slots hold references to the widget and its face, so both must outlive their use here. Stop,
// pressed and changed are not filled in and stay as the caller set them.
void NavWindow::Plug(widget::Iface& face) {
  widget::Widget& w = face.widget();
  o_.scale = [&w] { return w.Scale(); };
  o_.settings = [&w] { return w.Settings(); };
  o_.update = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  };
  o_.post = [&w](uint32_t n) { w.Post(n); };
  o_.away = [&face, &w] { return face.GameAway() || w.UiHidden() || w.Tucked(); };
  o_.clickThrough = [&face] { return face.ClickThroughOn(); };
  o_.beside = [this, &w](int width, int height) {
    const platform::Handle owner = w.Window();
    auto info = p_.Desktop().Window(owner);
    const img::Rect widget = info ? info->window : img::Rect{};
    const img::Rect work = ui::WorkAround(p_, widget, owner);
    return ui::BesideWidget(widget, work, width, height, 100, scale());
  };
  o_.stack = [&w](platform::Handle h) { w.Stack(h); };
  o_.repaint = [&face] { face.Paint(); };
  o_.tips = [&face] { return face.Tips(); };
  o_.presenter = &face.presenter();
  // The owner's handle is taken when the widget starts; without one Sync sets no timer.
  w.plugs().OnStart("navigation window", [this](platform::Handle owner) { o_.owner = owner; });
  w.plugs().OnStop("navigation window", [this] { Destroy(); });
  // The handle is read when asked for, so a window made again later is the one listed.
  w.plugs().OnStacked({.name = "navigation window",
                       .band = widget::StackBand::kGroup,
                       .slot = kNavStackSlot,
                       .windows = [this]() -> std::vector<platform::Handle> { return {hwnd_}; }});
  w.plugs().OnSettingsReplaced("navigation window", [this] { Sync(); });
  w.Plug([this](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(kAppNav, "navigation window follows the route", [this] { Message(); });
    if (auto r = tables.OnTimer(kTimerNav, "navigation window: spinner and fade", [this] { Sync(); }); !r) {
      applog::Debugf("widget: navigation: no timer: {}", r.error());
    }
    // A change of the look (theme, scale, opacity, click-through) repaints it.
    tables.OnApp(widget::kAppRedraw, "navigation window follows the look", [this] {
      if (shown_) Sync();
    });
  });
}

// The post comes after the lock is released, so the handler can take it at once. If several
// records arrive before the message is handled, Sync reads only the last.
void NavWindow::SetNav(NavInfo n) {
  {
    std::lock_guard lock(mu_);
    nav_ = std::move(n);
  }
  if (o_.post) o_.post(kAppNav);
}

NavInfo NavWindow::Nav() const {
  std::lock_guard lock(mu_);
  return nav_;
}

// Empty while an ending picture shows after the route has ended, although the record still holds
// the id.
std::string NavWindow::Target() const {
  std::lock_guard lock(mu_);
  return nav_.active ? nav_.targetId : std::string{};
}

std::shared_ptr<const NavRoute> NavWindow::Route() const {
  std::lock_guard lock(mu_);
  return nav_.active ? nav_.route : nullptr;
}

// Zero, negative and NaN all become 1, since pointer and text sizes are divided by the scale.
double NavWindow::scale() const {
  const double s = o_.scale ? o_.scale() : 1;
  return s > 0 ? s : 1;
}

settingsfile::Settings NavWindow::settingsNow() const {
  return o_.settings ? o_.settings() : settingsfile::Settings{};
}

void NavWindow::Message() {
  Sync();
  if (o_.repaint) o_.repaint();
  const std::string target = Target();
  const std::shared_ptr<const NavRoute> route = Route();
  // Routes are compared by pointer, so a new object with the same hops counts as a change. The new
  // values are kept before changed runs, so a nested call would find nothing new.
  if (target == lastTarget_ && route == lastRoute_) return;
  lastTarget_ = target;
  lastRoute_ = route;
  if (o_.changed) o_.changed();
}

// The 16 × 16 size is only a start; Sync sets the real one before showing. Without noActivate a
// click here would take the focus from the game.
bool NavWindow::create() {
  platform::WindowParams params{std::string(kNavClass), std::string(kNavTitle), img::Rect::XYWH(0, 0, 16, 16), {},
                                o_.owner};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // Tried again at the next sync.
    applog::Debugf("widget: navigation: the window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// May be called repeatedly, as the handle and flags are reset. The tips forget the window while
// its handle still exists. A later Sync with something to show makes the window again.
void NavWindow::Destroy() {
  if (o_.owner != platform::Handle::kNone && timer_) (void)p_.Windows().KillTimer(o_.owner, kTimerNav);
  timer_ = false;
  if (hwnd_ != platform::Handle::kNone) {
    if (o_.tips) {
      if (ui::Tips* tips = o_.tips()) tips->Forget(hwnd_);
    }
    ui::DestroyRouted(p_, hwnd_);
  }
  hwnd_ = platform::Handle::kNone;
  shown_ = false;
  pics_.clear();
}

// Converts a picture once for each size and keeps it. The reference stays good while other entries
// are added, but not past a clearing of pics_.
const gfx::Pixels& NavWindow::pixels(const std::shared_ptr<const img::Image>& picture, int w, int h) {
  const auto key = std::make_tuple(picture.get(), w, h);
  auto it = pics_.find(key);
  if (it == pics_.end()) {
    it = pics_.emplace(key, gfx::GlowPicture(picture.get(), w, h, 0, false, gfx::GlowLook{})).first;
  }
  return it->second;
}

// Works from one copy of the record and one reading of the clock, so size, picture and text agree
// even when SetNav replaces the record meanwhile.
void NavWindow::Sync() {
  NavInfo n;
  {
    std::lock_guard lock(mu_);
    n = nav_;
  }
  const settingsfile::Settings s = settingsNow();
  const WallTime now = Now();
  const NavFade fade = NavFadeFor(now, n);
  // An empty picture name means guiding or hidden; n.active tells which.
  const bool normal = fade.picture.empty();

  auto stopTimer = [this] {
    if (timer_ && o_.owner != platform::Handle::kNone) (void)p_.Windows().KillTimer(o_.owner, kTimerNav);
    timer_ = false;
  };
  // This is also how an ending finishes by itself: once the fade is over the picture name is
  // empty, so the timer stops and the window hides.
  if ((!n.active && normal) || (o_.away && o_.away())) {
    stopTimer();
    if (shown_ && hwnd_ != platform::Handle::kNone) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
    shown_ = false;
    pics_.clear();
    return;
  }
  if (hwnd_ == platform::Handle::kNone && !create()) return;

  const double sc = scale();
  // The kept pictures were fitted to the old scale's device sizes, so they go with the old
  // painter.
  if (!painter_ || painter_->Scale() != sc) {
    painter_ = gfx::Painter::New(sc);
    pics_.clear();
  }
  const gfx::Theme& theme = gfx::ThemeOf(s.light);
  const bool hideText = s.Get(kNavHideText);
  const std::array<std::string, 3> lines = NavLines(n);
  int widest = 0;
  // The tiny canvas serves only to measure text. An ending or a window without text has a size
  // that does not depend on the lines.
  if (normal && !hideText) {
    gfx::Canvas canvas(1, 1);
    gfx::Dc dc(canvas, *painter_, theme);
    // Rounding up keeps the end of a line from being cut: 151 device pixels at scale 1.5 are 101
    // logical ones.
    widest = LogicalUp(dc.TextWidth(dc.Dir(lines[0]), gfx::Font::kScBody), sc);
    for (int i = 1; i < 3; ++i) {
      widest = std::max(widest, LogicalUp(dc.TextWidth(dc.Dir(lines[static_cast<size_t>(i)]), gfx::Font::kScSmall), sc));
    }
  }
  const NavBox box = NavSize(widest, hideText, fade.picture, !n.noWayNote.empty());
  // proc tests the pointer against these values, so they must describe the window as painted
  // below.
  lw_ = box.w;
  text_ = !hideText;
  ending_ = !normal;

  // The spinner turns and the ending fades on the control widget's timer.
  const std::chrono::milliseconds every = !normal ? kNavFadeEvery : n.busy ? std::chrono::milliseconds(kSpinStep)
                                                                           : std::chrono::milliseconds(0);
  // A still arrow needs no timer. A running one is set again only when the pace changes, as from
  // the spinner's 100 ms to the fade's 50 ms. If setting it fails, timer_ stays false and the next
  // sync tries again.
  if (every.count() == 0) {
    stopTimer();
  } else if ((!timer_ || every != timerEvery_) && o_.owner != platform::Handle::kNone) {
    timer_ = p_.Windows().SetTimer(o_.owner, kTimerNav, every).has_value();
    timerEvery_ = every;
  }

  // Device sizes are cut down: 170 at scale 1.25 is 212.
  const int W = static_cast<int>(box.w * sc), H = static_cast<int>(box.h * sc);
  platform::Point at{};
  const platform::Rect saved = platform::Rect::XYWH(static_cast<int>(s.Get(kNavX)), static_cast<int>(s.Get(kNavY)), W, H);
  // A saved place that is off the screen, say after a monitor went away, is passed over but not
  // erased, so it counts again once it is visible.
  if (s.Get(kNavPlaced) && ui::OnScreen(p_, saved)) {
    at = {saved.x0, saved.y0};
  } else if (o_.beside) {
    at = o_.beside(W, H);
  }
  // Stacking is settled here; the position call after it leaves the order alone through noZOrder.
  if (o_.stack) o_.stack(hwnd_);
  (void)p_.Windows().SetPosition(hwnd_, {}, platform::Rect::XYWH(at.x, at.y, W, H),
                                 {.noZOrder = true, .noActivate = true});

  const bool text = text_ && normal;
  const int arrowAlpha = NavOpacity(s.Get(kNavTranslucent), s.Get(kNavOpacity));
  const int textAlpha = NavOpacity(s.Get(kNavTranslucent), s.Get(kNavTextOpacity));
  const bool solidText = s.Get(kNavSolidText);
  std::shared_ptr<const img::Image> picture;
  if (!normal) {
    picture = cards::NavPicture(fade.picture);
  } else {
    // Telling the rule whether frames exist keeps the index below from reaching into an empty
    // list; an arrow is chosen instead.
    const NavShown shown = NavShownPicture(now, n, !cards::SpinFrames().empty());
    if (shown.frame >= 0) {
      picture = cards::SpinFrames()[static_cast<size_t>(shown.frame)];
    } else if (!shown.arrow.empty()) {
      picture = cards::NavPicture(shown.arrow);
    }
  }
  // The picture multiplied by the arrow's opacity.
  auto layPicture = [&](std::span<uint8_t> px, int pw, int ph, int bw, int bh, int x, int y) {
    if (!picture || bw < 1 || bh < 1) return;
    const gfx::Pixels& fitted = pixels(picture, bw, bh);
    if (arrowAlpha >= 255) {
      OverPixels(px, pw, ph, fitted, bw, bh, x, y);
      return;
    }
    // Fades a copy, because the kept picture must stay at full strength for the next paint.
    gfx::Pixels faded = fitted;
    FadePixels(faded, bw, bh, 0, arrowAlpha);
    OverPixels(px, pw, ph, faded, bw, bh, x, y);
  };

  ui::Layered job;
  job.window = hwnd_;
  job.width = box.w;
  job.height = box.h;
  job.scale = sc;
  job.alpha = static_cast<uint8_t>(std::clamp(fade.alpha, 0, 255));
  const std::string note = n.noWayNote;
  const std::vector<NavRun> runs = text ? NavLeftRuns(n, i18n::N("{n} map to {map}", "{n} maps to {map}", n.left, "{n}")) : std::vector<NavRun>{};
  // Draws in logical pixels, while the after callback works in device pixels. Both hold Sync's
  // locals by reference, so they must not be run once Sync has returned.
  job.paint = [&](const gfx::Dc& dc) {
    const int w = box.w;
    if (!normal) {
      // Only a no-way ending with a note is taller than the picture's band, 126 against 96.
      if (box.h > kEndingH) {
        const Rect r{8, kEndingH, w - 16, 26};
        dc.Fill(r, theme[gfx::kPanel], 8, theme[gfx::kLine]);
        // Translated where it was made.
        dc.Text(note, r, theme[gfx::kBad], gfx::Font::kSmall, gfx::kAlignCenter);
      }
      return;
    }
    if (text) {
      // The panel's 118 + 72 make the 190 of the guiding window, so it reaches the bottom edge.
      dc.Fill({0, kNavPanelTop, w, 72}, theme[gfx::kBg], 10, theme[gfx::kAccent]);
      // The text ends at w - 30, clear of the stop button, which begins at w - 26.
      dc.Text(lines[0], {10, 122, w - 40, 24}, theme[gfx::kPurple], gfx::Font::kScBody);
      dc.Text(lines[1], {10, 145, w - 20, 21}, theme[gfx::kYellow], gfx::Font::kScSmall);
      // The maps-left runs one after the other, the last cut to the room.
      int x = 10;
      for (const NavRun& run : runs) {
        const int room = w - 10 - x;
        if (room <= 0) break;
        dc.Text(run.text, {x, 165, room, 21}, theme[run.colour], gfx::Font::kScSmall);
        // Each width is rounded up so that the next run does not touch this one: a count 8 wide
        // moves x from 10 to 18.
        x += LogicalUp(dc.TextWidth(dc.Dir(run.text), gfx::Font::kScSmall), dc.Scale());
      }
    }
    const Rect stop = NavStopRect(w, text);
    dc.Fill(stop, theme[gfx::kPanel], text ? 18 : 20, theme[gfx::kLine]);
    dc.Text("\u00d7", stop, theme[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
  };
  // The picture is laid in last, since the clearing steps before it wipe the area it goes to and
  // the text's fade must not touch it.
  job.after = [&](std::span<uint8_t> px, int pw, int ph) {
    if (!normal) {
      const int d = std::min(static_cast<int>(kEndingH * sc), ph);
      ClearPixelsBut(px, pw, ph, 0, d, pw, ph);
      // Below the picture only the note's box stays.
      for (size_t i = static_cast<size_t>(d) * pw * 4; i + 3 < px.size(); i += 4) {
        // A pixel with no colour counts as bare background and loses its alpha, which leaves the
        // coloured box and its text.
        if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0) px[i + 3] = 0;
      }
      layPicture(px, pw, ph, pw, d, 0, 0);
      return;
    }
    if (text) {
      const int top = static_cast<int>(kNavPanelTop * sc);
      if (!solidText) FadePixels(px, pw, ph, top, textAlpha);
      ClearPixelsBut(px, pw, ph, 0, top, pw, ph);
      // Outside the panel's rounded top corners nothing was drawn.
      const int panelH = ph - top;
      // Only the rows the rounding reaches are walked: a radius of 10 at scale 1.5 is 15 rows.
      for (int y = top; y < std::min(ph, top + static_cast<int>(std::ceil(10 * sc))); ++y) {
        for (int x = 0; x < pw; ++x) {
          if (!ui::OutsideCorner(x, y - top, pw, panelH, 10 * sc)) continue;
          uint8_t* p = &px[(static_cast<size_t>(y) * pw + x) * 4];
          p[0] = p[1] = p[2] = p[3] = 0;
        }
      }
    } else {
      // Without the panel only the stop button's square is kept of what was drawn.
      const Rect b = NavStopRect(box.w, false);
      const int x0 = static_cast<int>(b.x * sc), y0 = static_cast<int>(b.y * sc);
      const int x1 = static_cast<int>((b.x + b.w) * sc), y1 = static_cast<int>((b.y + b.h) * sc);
      ClearPixelsBut(px, pw, ph, x0, y0, x1, y1);
      // The button is round: its square's corners go too.
      for (int y = y0; y < std::min(y1, ph); ++y) {
        for (int x = x0; x < std::min(x1, pw); ++x) {
          // A radius of half the width turns the square into a circle.
          if (!ui::OutsideCorner(x - x0, y - y0, x1 - x0, y1 - y0, (x1 - x0) / 2.0)) continue;
          uint8_t* p = &px[(static_cast<size_t>(y) * pw + x) * 4];
          p[0] = p[1] = p[2] = p[3] = 0;
        }
      }
    }
    const int c = static_cast<int>(kNavArrowSide * sc);
    // Centred near the top: at scale 1 in a window 170 wide the arrow starts at x 31 and ends at y
    // 110, above the panel at 118.
    layPicture(px, pw, ph, c, c, (pw - c) / 2, static_cast<int>(2 * sc));
  };
  ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
  if (auto done = presenter.Present(job, NavLook(s), theme, *painter_); !done) {
    applog::Debugf("widget: navigation: not presented: {}", done.error());
  }

  // The stop button's tip: none while clicks fall through or an ending shows.
  if (o_.tips) {
    if (ui::Tips* tips = o_.tips()) {
      const bool suppress = !normal || (o_.clickThrough && o_.clickThrough());
      std::vector<ui::Hint> hints;
      if (!suppress) hints.push_back({NavStopRect(box.w, text_), std::string(kNavStopTip)});
      tips->SyncWindow(tip_, hwnd_, hints, sc);
    }
  }
  // Shown last, so that the window first appears with its size, place and picture set, and without
  // taking the focus.
  if (!shown_) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

// hwnd_ is set only after creation returns, so messages sent while the window is being made pass
// through unhandled.
std::optional<int64_t> NavWindow::proc(const platform::Message& m) {
  if (m.window != hwnd_ || hwnd_ == platform::Handle::kNone) return std::nullopt;
  const bool mouse = m.id == msg::kMouseMove || m.id == msg::kLeftDown || m.id == msg::kLeftUp;
  if (mouse && o_.tips) {
    if (ui::Tips* tips = o_.tips()) tips->Relay(m);
  }
  // The pointer in screen pixels. If it cannot be read, the message's point is moved by the
  // window's corner, or used as it is when that is unknown too.
  auto cursor = [&]() -> platform::Point {
    if (auto c = p_.Desktop().CursorPos()) return *c;
    auto info = p_.Desktop().Window(hwnd_);
    return info ? platform::Point{m.point.x + info->window.x0, m.point.y + info->window.y0} : m.point;
  };
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    // The capture brings the release here even if the pointer has left the window by then.
    case msg::kLeftDown:
      if (o_.pressed) o_.pressed();
      pressAt_ = cursor();
      press_ = true;
      (void)p_.Input().SetCapture(hwnd_);
      return kNavHandled;
    case msg::kMouseMove: {
      const double s = scale();
      const platform::Point c = cursor();
      if (!press_) {
        // A hand over the stop button, while it stops anything.
        if (auto info = p_.Desktop().Window(hwnd_)) {
          const int x = static_cast<int>((c.x - info->window.x0) / s), y = static_cast<int>((c.y - info->window.y0) / s);
          (void)mapkit::ShowCursor(p_.Input(), NavCursor(ending_, text_, lw_, x, y));
        }
        return kNavHandled;
      }
      // A pinned window keeps the press, so releasing on the stop button still counts however far
      // the pointer went.
      if (settingsNow().Get(kNavPin)) return kNavHandled;
      const int dx = static_cast<int>((c.x - pressAt_.x) / s), dy = static_cast<int>((c.y - pressAt_.y) / s);
      // Moving by 3 and 2 gives 13, still a click; 4 and 0 gives 16, a drag.
      if (dx * dx + dy * dy <= kNavDragOver2) return kNavHandled;
      // The press ends before the move begins, so the release that finishes the drag is not taken
      // for a click.
      press_ = false;
      p_.Input().ReleaseCapture();
      if (auto moved = p_.Windows().BeginMove(hwnd_); !moved) {
        applog::Debugf("widget: navigation: the window cannot be moved: {}", moved.error());
      }
      return kNavHandled;
    }
    case msg::kLeftUp: {
      if (!press_) return kNavHandled;
      press_ = false;
      p_.Input().ReleaseCapture();
      // An ending picture has no stop button to hit.
      if (ending_) return kNavHandled;
      auto info = p_.Desktop().Window(hwnd_);
      if (!info) return kNavHandled;
      const double s = scale();
      const platform::Point c = cursor();
      const int x = static_cast<int>((c.x - info->window.x0) / s), y = static_cast<int>((c.y - info->window.y0) / s);
      // The point of release decides, not the point of the press.
      if (Inside(NavStopRect(lw_, text_), x, y) && o_.stop) o_.stop();
      return kNavHandled;
    }
    // Without this, a later release could count as the end of a press that was broken off.
    case msg::kCaptureLost:
      press_ = false;
      return kNavHandled;
    case msg::kExitSizeMove:
      savePlace();
      return kNavHandled;
    default:
      return std::nullopt;
  }
}

// All three keys go into one change, so the place and the flag that makes Sync use it are saved
// together. The corner is copied into the change.
void NavWindow::savePlace() {
  auto info = p_.Desktop().Window(hwnd_);
  if (!info || !o_.update) return;
  const img::Point at{info->window.x0, info->window.y0};
  o_.update([at](settingsfile::Settings& s) {
    s.Set(kNavX, int64_t{at.x});
    s.Set(kNavY, int64_t{at.y});
    s.Set(kNavPlaced, true);
  });
}

}  // namespace bd::mapnav
