/*
 * Runs the three windows that slide out from the world map: lists, search and the bottom strip.
 * Set starts a slide, the owner's timer calls Animate, and both end in Sync, which works out each
 * window's visible part from the map's rectangle, makes the window when first needed, paints it
 * and shows it. Proc turns window messages into logical coordinates and hands them to the side's
 * content, keeping the width grip for itself. Settings, scale, timer and content come through
 * optional callbacks in the options, and SideUI holds each window's state between calls.
 */
#include "mappanel/side.h"

#include <algorithm>

#include "applog/log.h"
#include "base/clock.h"
#include "i18n/i18n.h"
#include "mappanel/keys.h"
#include "ui/routes.h"
#include "worldsearch/keys.h"

namespace bd::mappanel {
namespace {

namespace msg = platform::msg;
// Indexed by side in create, so the order must match the kSide constants.
constexpr std::string_view kTitles[] = {"Brannockdale map panel", "Brannockdale map search",
                                        "Brannockdale map's NPCs and portals"};

// Two-way choices: whatever isn't the left side gets the right side's rule and key. The bottom
// window has no width of its own, and Width returns before it gets here.
const ui::SideWidthRule& RuleOf(int side) { return side == kSideLeft ? worldsearch::kLeftWidth : kRightWidth; }
const settingsfile::Key<int64_t>& WidthKey(int side) { return side == kSideLeft ? worldsearch::kMapLeftW : kMapRightW; }

// OutLeft tells whether a side window slides out on the map's left: the
// search's does, the lists' on the right, and the other way round while
// the map is laid out right to left.
bool OutLeft(const SideUI& s) { return s.left != i18n::RTL(); }

}  // namespace

SideWindows::SideWindows(platform::Platform& p, Options o) : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr) {
  sides_[kSideLeft].left = true;
  sides_[kSideBottom].bottom = true;
}

// Tips are told to forget a window before it is destroyed. The routed handlers capture this, so no
// window may outlive the object. The tips callback is still called here and must be valid until
// then.
SideWindows::~SideWindows() {
  ui::Tips* tips = o_.tips ? o_.tips() : nullptr;
  for (SideUI& s : sides_) {
    if (s.hwnd != platform::Handle::kNone && tips != nullptr) tips->Forget(s.hwnd);
    if (s.hwnd != platform::Handle::kNone) ui::DestroyRouted(p_, s.hwnd);
  }
}

settingsfile::Settings SideWindows::settings() const {
  return o_.settings ? o_.settings() : settingsfile::Settings{};
}

// Falls back to 1 for zero or less, since other methods divide by the result.
double SideWindows::scale() const {
  const double s = o_.scale ? o_.scale() : 1;
  return s > 0 ? s : 1;
}

// Logical width. A width being dragged wins over the stored one, so the window follows the pointer
// before anything is saved. The bottom strip takes the map's width and leaves before dragged_ is
// indexed.
int SideWindows::Width(int side) const {
  if (side == kSideBottom) return o_.mapWidth ? o_.mapWidth() : 0;
  if (const std::optional<int>& d = dragged_[static_cast<size_t>(side)]) return *d;
  return RuleOf(side).Of(settings().Get(WidthKey(side)));
}

int SideWindows::Height(int side) const {
  const SideUI& s = At(side);
  if (s.hwnd == platform::Handle::kNone) return 0;
  auto info = p_.Desktop().Window(s.hwnd);
  if (!info) return 0;
  return static_cast<int>(info->window.Dy() / scale());
}

// While a window slides, it shows its picture from srcX, srcY on, so that offset is added before
// scaling. With the corner at 400, srcX 30 and scale 1.5, screen x 520 is (520 + 30 - 400) / 1.5 =
// 100.
gfx::Point SideWindows::Logical(int side, platform::Point screen) const {
  const SideUI& s = At(side);
  auto info = p_.Desktop().Window(s.hwnd);
  const platform::Point corner = info ? platform::Point{info->window.x0, info->window.y0} : platform::Point{};
  const double k = scale();
  return {static_cast<int>((screen.x + s.srcX - corner.x) / k), static_cast<int>((screen.y + s.srcY - corner.y) / k)};
}

// When the slide reports no change, neither the timer nor the redraw is started. Otherwise the
// Sync draws at once instead of waiting for the first tick.
void SideWindows::Set(int side, bool out) {
  SideUI& s = sides_[static_cast<size_t>(side)];
  if (!s.slide.Set(out, Mono())) return;
  if (o_.timer) o_.timer(true);
  Sync();
}

// Changes the slide only. Nothing moves on screen until a later Sync.
void SideWindows::Jump(int side, bool out) { sides_[static_cast<size_t>(side)].slide.Jump(out); }

void SideWindows::Animate() {
  bool any = false;
  const MonoTime now = Mono();
  // Step stands left of the || so that it runs for each side; the other way round, the first
  // moving side would stop the rest from advancing.
  for (SideUI& s : sides_) any = s.slide.Step(now) || any;
  if (!any && o_.timer) o_.timer(false);
  // Runs on the last tick too, so the end position is drawn after the timer is stopped.
  Sync();
}

// Drops the slides at once, without animation, and keeps the window handles, so a later Sync can
// reuse them.
void SideWindows::Hide() {
  for (SideUI& s : sides_) {
    s.slide = {};
    if (s.hwnd != platform::Handle::kNone && s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kHide);
    s.shown = false;
  }
  if (o_.timer) o_.timer(false);
}

ui::SidePart SideWindows::partOf(int side, platform::Rect map, double k) const {
  const SideUI& s = At(side);
  // Puts the corners in order, so a rectangle given with its edges swapped still has x0 left of x1
  // and y0 above y1.
  map = {std::min(map.x0, map.x1), std::min(map.y0, map.y1), std::max(map.x0, map.x1), std::max(map.y0, map.y1)};
  if (side == kSideBottom) return ui::BottomGeom(map, static_cast<int>(kBottomH * k), s.slide.prog);
  const bool bare = o_.bare && o_.bare();
  // A bare map has no strip to leave free above the side windows, so they start at its top edge.
  const int top = map.y0 + (bare ? 0 : static_cast<int>(kSideTop * k));
  return ui::SideGeom(map, top, map.y1, static_cast<int>(Width(side) * k), OutLeft(s), s.slide.prog);
}

// Makes a window as a 16 by 16 placeholder, which present later sizes and places. The noActivate
// style and the kMouseActivate answer in Proc together keep the focus where it is.
bool SideWindows::create(int side) {
  SideUI& s = sides_[static_cast<size_t>(side)];
  platform::WindowParams params{std::string(kSideClass), std::string(kTitles[side]), platform::Rect::XYWH(0, 0, 16, 16),
                                {}, o_.map ? o_.map() : platform::Handle::kNone};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this, side](const platform::Message& m) { return Proc(side, m); });
  if (!made) {
    // Tried again at the next sync.
    applog::Debugf("widget: world map: a side window could not be made: {}", made.error());
    return false;
  }
  s.hwnd = *made;
  return true;
}

void SideWindows::present(int side, int lw, int lh, const ui::SidePart& part) {
  SideUI& s = sides_[static_cast<size_t>(side)];
  const double k = scale();
  const settingsfile::Settings set = settings();
  // The painter is tied to one scale, so it is made anew when the scale changes.
  if (!painter_ || painterScale_ != k) {
    painter_ = gfx::Painter::New(k);
    painterScale_ = k;
  }
  ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
  ui::Layered job;
  job.window = s.hwnd;
  job.width = lw;
  job.height = lh;
  job.scale = k;
  // The picture is painted at its full logical size, but only this cut of it, in window pixels, is
  // shown. That is how a half-open panel appears to slide rather than shrink.
  job.part = platform::Rect::XYWH(s.srcX, s.srcY, part.visible.Dx(), part.visible.Dy());
  const Content& c = o_.content[static_cast<size_t>(side)];
  // Captures locals by reference, so the job must not be used after this method returns. The halo
  // is painted last, over the content and the grip.
  job.paint = [&](const gfx::Dc& dc) {
    if (c.draw) c.draw(dc, lw, lh);
    if (side != kSideBottom) ui::DrawSideGrip(dc, lw, lh, OutLeft(s), s.grip.resizing);
    ui::DrawHalo(presenter, s.hot, k, halos_);
  };
  presenter.MoveNext({part.visible.x0, part.visible.y0});
  ++draws_;
  // The look callback may change the settings the presenter gets, while the theme still follows
  // the player's own light setting.
  const settingsfile::Settings look = o_.look ? o_.look(set) : set;
  if (auto done = presenter.Present(job, look, gfx::ThemeOf(set.light), *painter_); !done) {
    applog::Debugf("widget: world map: a side window was not presented: {}", done.error());
  }
}

// Brings the windows in line with the current state and may be called at any time. With the map
// closed or invisible it leaves them as they are; hiding them then is Hide's job.
void SideWindows::Sync() {
  const platform::Handle map = o_.map ? o_.map() : platform::Handle::kNone;
  if (map == platform::Handle::kNone || (o_.mapOpen && !o_.mapOpen())) return;
  auto info = p_.Desktop().Window(map);
  if (!info || !info->visible) return;
  const double k = scale();
  for (int side : {kSideRight, kSideLeft, kSideBottom}) {
    SideUI& s = sides_[static_cast<size_t>(side)];
    const ui::SidePart part = partOf(side, info->window, k);
    if (part.Empty()) {
      if (s.hwnd != platform::Handle::kNone && s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kHide);
      s.shown = false;
      continue;
    }
    // One side failing doesn't stop the others.
    if (s.hwnd == platform::Handle::kNone && !create(side)) continue;
    // Stored before painting because present reads them for the cut, and Logical later uses them
    // to place the pointer on the picture.
    s.srcX = part.srcX;
    s.srcY = part.srcY;
    const int lw = Width(side);
    const int lh = side == kSideBottom ? kBottomH : static_cast<int>(part.visible.Dy() / k);
    if (o_.follow) o_.follow(s.hwnd);
    present(side, lw, lh, part);
    if (ui::Tips* tips = o_.tips ? o_.tips() : nullptr) {
      // Only a window fully out and still explains its controls.
      const bool on = s.slide.Out() && s.srcX == 0 && s.srcY == 0 && (settings().tipsOff & kTravelTipsOff) == 0;
      // Passing an empty list takes away hints left from an earlier sync.
      tips->SyncWindow(s.hints, s.hwnd, on ? Tips(side, lh) : std::vector<ui::Hint>{}, k);
    }
    // Shown only after present, so a new window doesn't appear before it has been given a picture.
    if (!s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kShowNoActivate);
    s.shown = true;
  }
}

// The grip's hint comes first, then the content's own. At width 300 the right window's grip hint
// starts at 294.
std::vector<ui::Hint> SideWindows::Tips(int side, int lh) const {
  if (side == kSideBottom) return {};
  const int w = Width(side);
  std::vector<ui::Hint> out{{side == kSideLeft ? gfx::Rect{0, 0, 6, lh} : gfx::Rect{w - 6, 0, 6, lh}, std::string(kGripTip)}};
  const Content& c = o_.content[static_cast<size_t>(side)];
  if (c.tips) {
    std::vector<ui::Hint> more = c.tips();
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Moves shown windows without painting, which is enough when only the map's position changed. A
// new size or slide position needs Sync, because srcX, srcY and the picture stay as they were.
void SideWindows::Place() {
  const platform::Handle map = o_.map ? o_.map() : platform::Handle::kNone;
  auto info = p_.Desktop().Window(map);
  if (!info) return;
  for (int side : {kSideRight, kSideLeft, kSideBottom}) {
    const SideUI& s = At(side);
    if (!s.shown) continue;
    const ui::SidePart part = partOf(side, info->window, scale());
    if (part.Empty()) continue;
    (void)p_.Windows().SetPosition(s.hwnd, {}, platform::Rect::XYWH(part.visible.x0, part.visible.y0, 0, 0),
                                   {.noSize = true, .noZOrder = true, .noActivate = true});
  }
}

// Screen position of the pointer. If the platform can't tell, the message's point, which is
// relative to the window, is shifted by the window's corner.
platform::Point SideWindows::cursor(int side, const platform::Message& m) const {
  if (auto c = p_.Desktop().CursorPos()) return *c;
  auto info = p_.Desktop().Window(At(side).hwnd);
  const platform::Point corner = info ? platform::Point{info->window.x0, info->window.y0} : platform::Point{};
  return {m.point.x + corner.x, m.point.y + corner.y};
}

// The grip works only on a window that is fully out, so a press during a slide goes to the
// content. The bottom strip has no grip.
bool SideWindows::onGrip(int side, platform::Point at) const {
  const SideUI& s = At(side);
  if (side == kSideBottom || !s.slide.Out() || s.hwnd == platform::Handle::kNone) return false;
  return ui::OnGrip(Logical(side, at).x, Width(side), OutLeft(s));
}

void SideWindows::saveWidth(int side, int width) {
  // Cleared first, so the Sync below reads the stored width again and not the dragged one.
  dragged_[static_cast<size_t>(side)].reset();
  const int keep = RuleOf(side).Saved(width);
  if (o_.update) o_.update([&](settingsfile::Settings& s) { s.Set(WidthKey(side), keep); });
  Sync();
}

void SideWindows::setHot(int side, platform::Point at) {
  SideUI& s = sides_[static_cast<size_t>(side)];
  const Content& c = o_.content[static_cast<size_t>(side)];
  const gfx::Point l = Logical(side, at);
  const ui::HotSpot hot = c.hot ? c.hot(l.x, l.y).value_or(ui::HotSpot{}) : ui::HotSpot{};
  // Most pointer moves stay on the same spot; returning here saves a repaint for each of them.
  if (hot == s.hot) return;
  s.hot = hot;
  Sync();
}

// Handles one window's messages. A value ends the message here, and nullopt leaves it to the
// default handling. While the grip is dragged, moves and releases serve the resize alone and don't
// reach the content.
std::optional<int64_t> SideWindows::Proc(int side, const platform::Message& m) {
  SideUI& s = sides_[static_cast<size_t>(side)];
  const Content& c = o_.content[static_cast<size_t>(side)];
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      // A click on a side window never takes the game's focus.
      return platform::kNoActivate;
    case msg::kChar:
      // Characters reach only the search side, and only while it says it is typing; others are
      // swallowed.
      if (side == kSideLeft && c.types && c.types() && c.key) c.key(static_cast<uint32_t>(m.wParam));
      return 0;
    case msg::kKillFocus:
      if (c.focusLost) c.focusLost();
      return 0;
    case msg::kMouseMove:
    case msg::kLeftUp: {
      const platform::Point at = cursor(side, m);
      if (s.grip.resizing && side != kSideBottom) {
        const int w = s.grip.Width(at.x, scale(), OutLeft(s), RuleOf(side));
        if (m.id == msg::kLeftUp) {
          // Cleared before the capture is released: if the release comes back as kCaptureLost,
          // that case finds no resize and doesn't treat it as an interrupted drag.
          s.grip.resizing = false;
          p_.Input().ReleaseCapture();
          saveWidth(side, w);
        } else if (w != Width(side)) {
          dragged_[static_cast<size_t>(side)] = w;
          Sync();
        }
        return 0;
      }
      // Leave tracking is asked for once and reports once, so the flag stays set until kMouseLeave
      // clears it.
      if (!s.tracking && p_.Input().TrackLeave(s.hwnd)) s.tracking = true;
      // The edge that widens the window shows the sizing pointer.
      p_.Input().SetCursor(onGrip(side, at) ? platform::Cursor::kSizeWE : platform::Cursor::kArrow);
      const gfx::Point l = Logical(side, at);
      if (c.mouse) c.mouse(l.x, l.y);
      setHot(side, at);
      return 0;
    }
    case msg::kLeftDown: {
      const platform::Point at = cursor(side, m);
      if (onGrip(side, at)) {
        // Press decides from the time and position: true starts a drag, with the mouse captured so
        // it goes on outside the window; false puts the usual width back.
        if (s.grip.Press(Mono(), at.x, Width(side))) {
          (void)p_.Input().SetCapture(s.hwnd);
          Sync();
        } else {
          s.grip.resizing = false;
          saveWidth(side, RuleOf(side).usual);
        }
        return 0;
      }
      const gfx::Point l = Logical(side, at);
      if (c.click) c.click(l.x, l.y);
      return 0;
    }
    case msg::kRightDown:
      return 0;
    case msg::kRightUp: {
      const gfx::Point l = Logical(side, cursor(side, m));
      if (c.rightClick) c.rightClick(l.x, l.y);
      return 0;
    }
    case msg::kWheel: {
      if (o_.dropWheel && o_.dropWheel(m)) return 0;
      const platform::Point at = cursor(side, m);
      const gfx::Point l = Logical(side, at);
      // Cast through a signed 64-bit value so that a negative turn keeps its sign.
      if (c.wheel) c.wheel(l.x, l.y, static_cast<int>(static_cast<int64_t>(m.wParam)));
      // Scrolling can bring another line under a pointer that hasn't moved, so the hot spot is
      // looked up again.
      setHot(side, at);
      return 0;
    }
    case msg::kCaptureLost:
      if (s.grip.resizing) {
        // Another window took the mouse: the dragged width is dropped.
        s.grip.resizing = false;
        // The bottom strip is mapped to index 0 to stay within dragged_; as onGrip refuses that
        // side, it doesn't start a resize.
        dragged_[static_cast<size_t>(side == kSideBottom ? 0 : side)].reset();
        Sync();
      }
      return 0;
    case msg::kMouseLeave: {
      s.tracking = false;
      if (s.hot != ui::HotSpot{}) {
        s.hot = {};
        Sync();
      }
      if (c.leave) c.leave();
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace bd::mappanel
