/*
 * Runs the clock's window: Sync reads the settings, works out faces, size and place, and presents
 * a new picture only if something visible differs from the last one. The timer's Tick goes through
 * Repaint, which calls Sync only when the text key changes. Mouse messages arrive in proc, which
 * tells a click from a drag and stores the result through the host's keep; Next and Fold then call
 * Sync to show it. The fields that Sync leaves behind, such as lw_, timeW_ and foldable_, are what
 * proc tests clicks against.
 */
#include "expmeter/clock_window.h"

#include <cmath>

#include "applog/log.h"
#include "expmeter/keys.h"
#include "i18n/i18n.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/through.h"

namespace bd::expmeter {

namespace msg = platform::msg;

namespace {

constexpr const char* kClass = "BrannockdaleClock";
constexpr const char* kTitle = "Brannockdale clock";

// The right and bottom edges are outside, so rectangles that touch do not share a pixel.
bool Inside(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

// Each face is a label column of 46 followed by a right-aligned time of timeW. With a timeW of 52
// the first face starts at x 6 and its time ends at 104, just where the fold arrow of a clock 128
// wide begins.
void DrawClock(const gfx::Dc& dc, const std::vector<ClockFace>& faces, bool foldable, int width, int height, int timeW,
               const settingsfile::Settings& s) {
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, width, height}, t[gfx::kBg], 10, t[gfx::kLine]);
  const bool colourful = s.Get(kClockColour);
  const bool row = s.Get(kClockWide);
  for (size_t i = 0; i < faces.size(); ++i) {
    const ClockFace& f = faces[i];
    const gfx::Point at = ClockFaceAt(static_cast<int>(i), timeW, row);
    const gfx::Colour own = gfx::SegColour(t, ClockLabelKind(f.key));
    dc.Text(f.label, {at.x + 2, at.y, 46, 24}, colourful ? own : t[gfx::kDim], gfx::Font::kSmall, gfx::kAlignLeft);
    dc.Text(f.time, {at.x + 46, at.y, timeW, 24}, colourful ? own : t[gfx::kText], gfx::Font::kMeter,
            gfx::kAlignRight);
  }
  if (foldable) {
    dc.Text(s.Get(kClockFolded) ? "▾" : "▴", ClockFoldRect(width), t[gfx::kDim], gfx::Font::kSymbol,
            gfx::kAlignCenter);
  }
}

// Finds the widest digit first, then measures the 24 hourly samples filled with it, so the result
// holds for every minute without measuring them all. Widths are divided by the scale and rounded
// up: 61 pixels at 1.5 become 41.
int ClockWidest(const gfx::Dc& dc, bool h12) {
  auto width = [&dc](std::string_view text) {
    return static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(text), gfx::Font::kMeter) / dc.Scale()));
  };
  char digit = '0';
  int best = -1;
  for (char d = '0'; d <= '9'; ++d) {
    if (const int w = width(std::string(1, d)); w > best) {
      best = w;
      digit = d;
    }
  }
  int widest = 0;
  for (const std::string& sample : ClockTimeSamples(h12, digit)) widest = std::max(widest, width(sample));
  return widest;
}

ClockWindow::ClockWindow(platform::Platform& p, platform::Handle owner, ClockHost host)
    : p_(p), owner_(owner), h_(std::move(host)) {}

// The routed window calls proc through this, so it is destroyed here, while the members still
// exist.
ClockWindow::~ClockWindow() {
  if (timerOn_ && h_.timer) h_.timer(false);
  ui::DestroyRouted(p_, hwnd_);
}

// Does nothing once the window exists, so Sync can call it each time. The rectangle is a
// placeholder: Sync moves the window, and the picture it presents carries the real size.
bool ClockWindow::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  platform::WindowParams params;
  params.className = kClass;
  params.title = kTitle;
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // Nothing shows and no timer runs; the next sync tries again.
    applog::Errorf("clock: the clock window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// Works in any state, even before a window was made. Clearing shown_ makes the next Sync position,
// paint and show the window afresh.
void ClockWindow::hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
  drawn_.clear();
  look_ = {};
  if (timerOn_ && h_.timer) h_.timer(false);
  timerOn_ = false;
}

int ClockWindow::widest(bool h12) {
  const double scale = h_.scale ? h_.scale() : 1;
  // The scale is rounded to thousandths, 1.25 to 1250, so that tiny floating-point differences do
  // not cause a second measurement.
  const std::pair<bool, int64_t> key{h12, std::llround(scale * 1000)};
  if (auto it = fit_.find(key); it != fit_.end()) return it->second;
  const int w = h_.measure ? h_.measure(h12) : 0;
  fit_.emplace(key, w);
  return w;
}

void ClockWindow::Sync() {
  const settingsfile::Settings s = h_.settings();
  if (!s.Get(kClockOn) || (h_.offStage && h_.offStage())) {
    hide();
    return;
  }
  if (!create()) return;
  const WallTime now = h_.now ? h_.now() : Now();
  const std::vector<ClockFace> faces = ClockFaces(now, h_.zones, s);
  foldable_ = ClockFoldable(now, h_.zones, s);
  const bool h12 = s.Get(kClock12);
  timeW_ = ClockTimeFit(h12, widest(h12));
  faces_ = static_cast<int>(faces.size());
  const img::Point size = ClockSizeW(faces_, timeW_, s.Get(kClockWide));
  const double scale = h_.scale ? h_.scale() : 1;
  // Logical size to pixels: one face of 128 × 36 at a scale of 1.25 takes 160 × 45.
  const int pw = static_cast<int>(size.x * scale), ph = static_cast<int>(size.y * scale);
  platform::Point at;
  const platform::Rect stored =
      platform::Rect::XYWH(static_cast<int>(s.Get(kClockX)), static_cast<int>(s.Get(kClockY)), pw, ph);
  // A place on a monitor that is gone stays stored; the clock stands
  // beside the widget meanwhile.
  if (s.Get(kClockPlaced) && ui::OnScreen(p_, stored)) {
    at = {stored.x0, stored.y0};
  } else if (h_.beside) {
    at = h_.beside({pw, ph});
  }
  // Pinned, it lets clicks through to the game.
  (void)ui::SetPassThrough(p_, hwnd_, s.Get(kClockPin));
  const platform::Rect rect = platform::Rect::XYWH(at.x, at.y, pw, ph);
  if (!shown_ || rect != rect_) {
    if (h_.stack) h_.stack(hwnd_);
    (void)p_.Windows().SetPosition(hwnd_, {}, rect, {.noSize = true, .noZOrder = true, .noActivate = true});
  }
  lw_ = size.x;
  // The same picture at the same place in the same look is not drawn again.
  const std::string key = ClockKey(faces, foldable_, s);
  const Look look{key, rect, scale, ClockOpacityNow(s), s.solidText, i18n::Lang()};
  // Must be worked out before look_ is overwritten below. Look adds to the key what the key leaves
  // out: place, scale, opacity, solid text and language.
  const bool same = shown_ && look == look_;
  rect_ = rect;
  drawn_ = key;
  look_ = look;
  if (same) return;
  ui::Layered job;
  job.window = hwnd_;
  job.width = size.x;
  job.height = size.y;
  job.scale = scale;
  const bool foldable = foldable_;
  const int timeW = timeW_;
  // faces and s are Sync's own locals captured by reference, so present has to run paint before it
  // returns.
  job.paint = [&faces, foldable, size, timeW, &s](const gfx::Dc& dc) {
    DrawClock(dc, faces, foldable, size.x, size.y, timeW, s);
  };
  if (h_.present) h_.present(job, ClockLook(s));
  ++paints_;
  // Shown only after the first picture was presented, so the window does not appear without one.
  if (!shown_) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
  if (!timerOn_ && h_.timer) h_.timer(true);
  timerOn_ = true;
}

void ClockWindow::Tick() {
  ++ticks_;
  if (!shown_) {
    if (timerOn_ && h_.timer) h_.timer(false);
    timerOn_ = false;
    return;
  }
  Repaint();
}

// Compares only the key, so most ticks within a minute end here. A change of opacity, scale or
// place is not noticed and needs a call to Sync.
void ClockWindow::Repaint() {
  if (!shown_) return;
  const settingsfile::Settings s = h_.settings();
  const WallTime now = h_.now ? h_.now() : Now();
  const std::string key = ClockKey(ClockFaces(now, h_.zones, s), ClockFoldable(now, h_.zones, s), s);
  if (key != drawn_) Sync();
}

void ClockWindow::Next() {
  const WallTime now = h_.now ? h_.now() : Now();
  if (h_.keep) {
    h_.keep([&](settingsfile::Settings& s) { s.Set(kClockCurrent, ClockNext(now, h_.zones, s)); });
  }
  Sync();
}

// The flip happens inside keep, on the settings being changed. Sync reads them again and so has to
// follow; the widget is repainted because its tab shows the same switch.
void ClockWindow::Fold() {
  if (h_.keep) h_.keep([](settingsfile::Settings& s) { s.Set(kClockFolded, !s.Get(kClockFolded)); });
  Sync();
  if (h_.repaintWidget) h_.repaintWidget();
}

// A returned value answers the message; nullopt leaves it unhandled.
std::optional<int64_t> ClockWindow::proc(const platform::Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  const double scale = h_.scale ? h_.scale() : 1;
  platform::Input& input = p_.Input();
  switch (m.id) {
    case msg::kNcHitTest: return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate: return platform::kNoActivate;
    case msg::kLeftDown: {
      // A press may become a click or a drag. The capture keeps moves coming when the pointer
      // leaves this small window.
      press_ = true;
      auto info = p_.Desktop().Window(hwnd_);
      const platform::Point fallback =
          info ? platform::Point{info->window.x0 + m.point.x, info->window.y0 + m.point.y} : m.point;
      const auto cursor = p_.Desktop().CursorPos();
      pressAt_ = cursor ? *cursor : fallback;
      (void)input.SetCapture(hwnd_);
      return 0;
    }
    case msg::kMouseMove: {
      if (!press_) return 0;
      if (h_.settings && h_.settings().Get(kClockPin)) return 0;
      const auto cursor = p_.Desktop().CursorPos();
      if (!cursor) return 0;
      // Travel is measured in logical pixels and truncated: at a scale of 1.5, 5 pixels count as 3
      // and are still a click, while 6 count as 4 and start a drag.
      const int dx = static_cast<int>((cursor->x - pressAt_.x) / scale);
      const int dy = static_cast<int>((cursor->y - pressAt_.y) / scale);
      if (!TravelDrags(dx, dy)) return 0;
      // Clearing the press keeps the release that ends the drag from counting as a click. dragged_
      // is set before BeginMove, so the end of the move finds it even if it arrives during that
      // call.
      press_ = false;
      if (input.Capture() == hwnd_) input.ReleaseCapture();
      dragged_ = true;
      (void)p_.Windows().BeginMove(hwnd_);
      return 0;
    }
    case msg::kLeftUp: {
      if (!press_) return 0;
      press_ = false;
      if (input.Capture() == hwnd_) input.ReleaseCapture();
      const int x = static_cast<int>(m.point.x / scale);
      const int y = static_cast<int>(m.point.y / scale);
      // A clock of one face alone has no arrow and nothing to show next.
      if (!foldable_) return 0;
      if (Inside(ClockFoldRect(lw_), x, y)) {
        Fold();
      } else if (faces_ == 1 && Inside({6, 6, timeW_ + 46, 24}, x, y)) {
        Next();
      }
      return 0;
    }
    case msg::kCaptureLost:
      press_ = false;
      return 0;
    case msg::kExitSizeMove: {
      // Only a move begun by a drag here is stored. Setting kClockPlaced makes Sync use the stored
      // corner instead of the place beside the widget.
      if (!dragged_) return 0;
      dragged_ = false;
      auto info = p_.Desktop().Window(hwnd_);
      if (!info || !h_.keep) return 0;
      h_.keep([&](settingsfile::Settings& s) {
        s.Set(kClockX, int64_t{info->window.x0});
        s.Set(kClockY, int64_t{info->window.y0});
        s.Set(kClockPlaced, true);
      });
      return 0;
    }
    default: return std::nullopt;
  }
}

}  // namespace bd::expmeter
