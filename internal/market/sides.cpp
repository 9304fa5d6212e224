/*
 * Runs the two panels that slide out beside the Market's window, the watchlist and the item, each
 * in its own layered window. Set starts a slide or jumps to its end, Step moves it on, and both
 * end in Sync, which works out the places anew from the settings and the Market's rectangle, makes
 * a window when first needed, then draws, shows or hides it. Proc turns mouse messages into
 * logical panel coordinates for the grip, the header and the content callbacks. Two scales are in
 * play: the Market's for the band above the panels, the panels' own for the rest.
 */
#include "market/sides.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "base/clock.h"
#include "i18n/i18n.h"
#include "market/draw.h"
#include "market/keys.h"
#include "ui/controls.h"
#include "ui/routes.h"

namespace bd::market {
namespace {

namespace msg = platform::msg;

const ui::SideWidthRule& RuleOf(bool left) { return left ? kWatchWidth : kItemWidth; }
const settingsfile::Key<int64_t>& WidthKey(bool left) { return left ? kMarketWatchW : kMarketItemW; }
const settingsfile::Key<bool>& PinKey(bool left) { return left ? kMarketWatchPin : kMarketItemPin; }

// Half-open: the right and bottom edges lie outside, so touching areas never both match and an
// empty one matches nothing.
bool SideIn(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

int MarketSideW(const settingsfile::Settings& s, bool left) { return RuleOf(left).Of(s.Get(WidthKey(left))); }

// The width passes the side's rule before it is stored, so callers may hand in a raw one; a
// declined grip press hands in 0.
void SetMarketSideW(settingsfile::Settings& s, bool left, int width) {
  s.Set(WidthKey(left), int64_t{RuleOf(left).Saved(width)});
}

// Laid out from the right edge. At w 300 the title runs from 10 to 244, the pin from 248 to 268
// and the close button from 272 to 292. Below 66 the title has no width rather than a negative
// one.
SideHeader SideHeaderOf(int w) {
  return {.title = {10, 0, std::max(0, w - 66), kSideHeadH}, .pin = {w - 52, 5, 20, 20}, .close = {w - 28, 5, 20, 20}};
}

// The words open and closed decide for the watchlist; with another value it is open when something
// is watched. Unpinned it shows on the insights tab only, pinned on the others too. A pin on the
// item side opens nothing until an item is chosen.
Wanted SidesWanted(const settingsfile::Settings& s, int watched, bool itemChosen, bool itemWanted) {
  const std::string choice = s.Get(kMarketWatch);
  const bool open = choice == "open" || (choice != "closed" && watched > 0);
  const bool insights = s.Get(kMarketTab) == kTabInsights;
  return {.watch = s.Get(kMarketWatchPin) || (open && insights),
          .item = itemChosen && (s.Get(kMarketItemPin) || itemWanted)};
}

ui::Slide MkSlideStep(bool want, std::chrono::nanoseconds elapsed, bool animate, double from) {
  if (!animate) return {want ? 1.0 : 0.0, true};
  return ui::SlideProgress(elapsed, from, want ? 1 : 0);
}

// The top edge follows the Market's scale, since it lies below a band of the Market, and the width
// the panel's: w 300 at panelScale 1.5 is 450 pixels. A Market no taller than the band gives an
// empty part, which Sync treats as hidden.
ui::SidePart MarketSideRect(platform::Rect market, int w, bool left, double prog, double marketScale,
                            double panelScale) {
  const int top = market.y0 + static_cast<int>(kSideBand * marketScale);
  if (top >= market.y1) return {};
  return ui::SideGeom(market, top, market.y1, static_cast<int>(w * panelScale), left, std::clamp(prog, 0.0, 1.0));
}

// Turns the Market's logical height into the panel's when their size steps differ. With 600 left
// under the band, a panel step of 150 and a Market step of 100, z is 1.5 and the answer 400. A
// step of zero or less counts as 100, which also keeps the division sound.
int MarketSideHeight(int marketH, int panelStep, int marketStep) {
  const double z = static_cast<double>(panelStep > 0 ? panelStep : 100) / (marketStep > 0 ? marketStep : 100);
  return static_cast<int>((marketH - kSideBand) / z);
}

Sides::Sides(platform::Platform& p, Options o) : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr) {
  sides_[kWatchSide].left = true;
}

Sides::~Sides() { Destroy(); }

// Forgetting the handle makes a second call do nothing and lets a later Sync make the window
// again; the slide state is left as it was. The destructor comes here too, so the platform must
// outlive this object.
void Sides::Destroy() {
  for (SideUI& s : sides_) {
    if (s.hwnd != platform::Handle::kNone) ui::DestroyRouted(p_, s.hwnd);
    s.hwnd = platform::Handle::kNone;
    s.shown = false;
  }
}

settingsfile::Settings Sides::settings() const { return o_.settings ? o_.settings() : settingsfile::Settings{}; }

// Never zero or negative, because Logical and Sync divide by it.
double Sides::scale() const {
  const double s = o_.scale ? o_.scale() : 1;
  return s > 0 ? s : 1;
}

double Sides::marketScale() const {
  const double s = o_.marketScale ? o_.marketScale() : 1;
  return s > 0 ? s : 1;
}

// Goes by where a panel is heading, not by how far it has slid: the full width counts from the
// start of an opening slide and is gone from the start of a closing one. A width of 280 at scale
// 1.25 takes 350 pixels.
std::pair<int, int> Sides::Room() const {
  const settingsfile::Settings set = settings();
  const double k = scale();
  std::pair<int, int> room{};
  for (int side : {kWatchSide, kItemSide}) {
    const SideUI& s = At(side);
    const SideContent& c = o_.content[static_cast<size_t>(side)];
    if (!s.slide.want || !(s.left || (c.shows && c.shows()))) continue;
    (s.left ? room.first : room.second) = static_cast<int>(MarketSideW(set, s.left) * k);
  }
  return room;
}

int Sides::Width(int side) const { return MarketSideW(settings(), side == kWatchSide); }

int Sides::Height() const {
  const settingsfile::Settings s = settings();
  return MarketSideHeight(o_.marketH ? o_.marketH() : 0, s.WindowSize(kInsightsKind), s.WindowSize(kWindowKind));
}

// While a panel slides its window shows only a part of the drawing, beginning at srcX, so that
// offset is added before scaling. With the corner at 100, srcX 40 and scale 2, screen x 160
// becomes (60 + 40) / 2 = 50.
gfx::Point Sides::Logical(int side, platform::Point screen) const {
  const SideUI& s = At(side);
  auto info = p_.Desktop().Window(s.hwnd);
  const platform::Point corner = info ? platform::Point{info->window.x0, info->window.y0} : platform::Point{};
  const double k = scale();
  return {static_cast<int>((screen.x - corner.x + s.srcX) / k), static_cast<int>((screen.y - corner.y + s.srcY) / k)};
}

void Sides::AtTab(bool animate, int watched, bool itemChosen) {
  // The item panel's present goal is passed as itemWanted, so an open panel stays open across a
  // tab change while an item is chosen.
  const Wanted w = SidesWanted(settings(), watched, itemChosen, At(kItemSide).slide.want);
  if (animate) {
    Set(kWatchSide, w.watch);
    Set(kItemSide, w.item);
    return;
  }
  // No Sync is called on this path; the windows follow at the next one.
  at(kWatchSide).slide.Jump(w.watch);
  at(kItemSide).slide.Jump(w.item);
}

void Sides::Set(int side, bool want) {
  SideUI& s = at(side);
  // Only a settled panel is left alone. The same goal in mid-slide goes on below and starts a new
  // slide from where the panel stands.
  if (want == s.slide.want && !s.slide.sliding) return;
  s.slide.want = want;
  // Starting at the present progress lets a slide turn round without a jump: closed at 0.4, it
  // runs from 0.4 to 0.
  s.slide.from = s.slide.prog;
  s.slide.start = Mono();
  if (o_.animations && o_.animations()) {
    s.slide.sliding = true;
    if (o_.step) o_.step([this] { return Step(); });
  } else {
    s.slide.prog = want ? 1 : 0;
    s.slide.sliding = false;
  }
  Sync();
}

// Answers true while a slide is still under way, as the callback handed to o_.step. The animation
// setting is read at each step, so switching it off in mid-slide takes the panel to its end at
// once.
bool Sides::Step() {
  const MonoTime now = Mono();
  const bool animate = o_.animations && o_.animations();
  bool any = false;
  for (SideUI& s : sides_) {
    if (!s.slide.sliding) continue;
    const ui::Slide step = MkSlideStep(s.slide.want, now - s.slide.start, animate, s.slide.from);
    s.slide.prog = step.progress;
    s.slide.sliding = !step.done;
    any = any || s.slide.sliding;
  }
  Sync();
  return any;
}

bool Sides::create(int side) {
  SideUI& s = at(side);
  // The 16 by 16 rectangle is only a beginning; Sync hands the real place and size to the
  // presenter before it first shows the window.
  platform::WindowParams params{std::string(kSideClass),
                                side == kWatchSide ? "Brannockdale Market watchlist" : "Brannockdale Market item",
                                platform::Rect::XYWH(0, 0, 16, 16), {},
                                o_.market ? o_.market() : platform::Handle::kNone};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this, side](const platform::Message& m) { return Proc(side, m); });
  // The handle stays kNone on failure, so the next Sync that needs this panel tries again.
  if (!made) {
    applog::Debugf("widget: market: a side panel could not be made: {}", made.error());
    return false;
  }
  s.hwnd = *made;
  return true;
}

void Sides::Draw(const gfx::Dc& dc, int side, int w, int h) {
  const gfx::Theme& t = dc.theme();
  const SideUI& s = At(side);
  dc.Fill({0, 0, w, h}, t[gfx::kPanel], 10, t[gfx::kLine]);
  dc.Fill({1, kSideHeadH - 1, w - 2, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
  const bool pinned = settings().Get(PinKey(s.left));
  const SideHeader head = SideHeaderOf(w);
  // setHot stores the same rectangle that SideHeaderOf gives for this width, so plain equality
  // tells which button is lit.
  ui::SideButton(dc, head.pin, "pin", pinned, s.hot == head.pin);
  ui::SideButton(dc, head.close, "close", false, s.hot == head.close);
  const SideContent& c = o_.content[static_cast<size_t>(side)];
  if (c.draw) c.draw(dc, head, w, h);
  // Drawn after the content so that the body cannot cover the grip.
  ui::DrawSideGrip(dc, w, h, s.left, s.grip.resizing);
  if (s.hot.w > 0 && s.hot.h > 0) {
    // The halo lies over everything, so it stays visible over the body.
    ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
    ui::DrawHalo(presenter, {.r = s.hot}, dc.Scale(), halos_);
  }
}

void Sides::Sync() {
  const platform::Handle market = o_.market ? o_.market() : platform::Handle::kNone;
  // A missing marketOn counts as on and a missing offStage as on stage, so a host without these
  // callbacks still gets its panels.
  const bool on = market != platform::Handle::kNone && (!o_.marketOn || o_.marketOn()) &&
                  !(o_.offStage && o_.offStage());
  auto info = p_.Desktop().Window(market);
  if (!on || !info || !info->visible) {
    Hide();
    return;
  }
  const double k = scale(), mk = marketScale();
  const settingsfile::Settings set = settings();
  for (int side : {kWatchSide, kItemSide}) {
    SideUI& s = at(side);
    const SideContent& c = o_.content[static_cast<size_t>(side)];
    const int lw = MarketSideW(set, s.left);
    const ui::SidePart part = MarketSideRect(info->window, lw, s.left, s.slide.prog, mk, k);
    // The watchlist needs only a visible part; the item panel also needs its content to say it has
    // something to show.
    const bool shows = !part.Empty() && (s.left || (c.shows && c.shows()));
    if (!shows) {
      if (s.hwnd != platform::Handle::kNone && s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kHide);
      s.shown = false;
      continue;
    }
    if (s.hwnd == platform::Handle::kNone && !create(side)) continue;
    s.srcX = part.srcX;
    s.srcY = 0;
    if (o_.follow) o_.follow(s.hwnd);
    // Rounded up, so that the drawing covers the panel's whole height at
    // any scale (truncated, it came out one pixel short of the Market).
    const int lh = static_cast<int>(std::ceil(part.visible.Dy() / k));
    // The painter is shared by both panels and kept from draw to draw; a change of scale alone
    // replaces it.
    if (!painter_ || painter_->Scale() != k) painter_ = gfx::Painter::New(k);
    ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
    ui::Layered job;
    job.window = s.hwnd;
    job.width = lw;
    job.height = lh;
    job.scale = k;
    // The panel is laid out at its full logical size and only this part reaches the window, so the
    // content need not know about the slide.
    job.part = platform::Rect::XYWH(s.srcX, 0, part.visible.Dx(), part.visible.Dy());
    // The lambda refers to locals of this pass of the loop, so it must not be kept beyond it.
    job.paint = [&](const gfx::Dc& dc) { Draw(dc, side, lw, lh); };
    // Set before Present, so that the new place goes with the new picture.
    presenter.MoveNext({part.visible.x0, part.visible.y0});
    ++draws_;
    if (auto done = presenter.Present(job, MarketLook(set), gfx::ThemeOf(set.light), *painter_); !done) {
      applog::Debugf("widget: market: a side panel was not presented: {}", done.error());
    }
    // Tips are given only for a panel that is fully out and not cut off; otherwise an empty list
    // goes in their place.
    const bool still = s.slide.Out() && s.srcX == 0;
    if (o_.hints) o_.hints(s.hints, s.hwnd, still && c.tips ? c.tips(lw, lh) : std::vector<ui::Hint>{}, k);
    // Shown only after the first picture was handed over, and only when it was hidden, so redraws
    // do not repeat the call.
    if (!s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kShowNoActivate);
    s.shown = true;
  }
}

// Moves the shown windows without drawing, which is enough when the Market has only moved; a
// change of width, scale or slide needs Sync. The zero width and height below are ignored because
// noSize is set.
void Sides::Place() {
  const platform::Handle market = o_.market ? o_.market() : platform::Handle::kNone;
  if (market == platform::Handle::kNone) return;
  auto info = p_.Desktop().Window(market);
  if (!info) return;
  const settingsfile::Settings set = settings();
  for (int side : {kWatchSide, kItemSide}) {
    const SideUI& s = At(side);
    if (!s.shown) continue;
    const ui::SidePart part =
        MarketSideRect(info->window, MarketSideW(set, s.left), s.left, s.slide.prog, marketScale(), scale());
    if (part.Empty()) continue;
    (void)p_.Windows().SetPosition(s.hwnd, {}, platform::Rect::XYWH(part.visible.x0, part.visible.y0, 0, 0),
                                   {.noSize = true, .noZOrder = true, .noActivate = true});
  }
}

// The slide state is kept, so the next Sync with the Market visible brings the same panels back.
void Sides::Hide() {
  for (SideUI& s : sides_) {
    if (s.hwnd != platform::Handle::kNone && s.shown) (void)p_.Windows().Show(s.hwnd, platform::ShowCommand::kHide);
    s.shown = false;
  }
}

// A wheel message carries a screen point and is used as it is. For the others the live cursor
// comes first, and only without it is the message's own point moved by the window's corner.
platform::Point Sides::cursor(int side, const platform::Message& m) const {
  if (m.id == msg::kWheel) return m.point;
  if (auto c = p_.Desktop().CursorPos()) return *c;
  auto info = p_.Desktop().Window(At(side).hwnd);
  const platform::Point corner = info ? platform::Point{info->window.x0, info->window.y0} : platform::Point{};
  return {m.point.x + corner.x, m.point.y + corner.y};
}

// A sliding or cut-off panel has no grip, as its edge is not yet where the full width puts it.
bool Sides::onGrip(int side, platform::Point screen) const {
  const SideUI& s = At(side);
  if (!s.slide.Out() || s.hwnd == platform::Handle::kNone || s.srcX != 0) return false;
  return ui::OnGrip(Logical(side, screen).x, Width(side), s.left);
}

// The header's buttons win over the content's areas. Sync draws the panel again, so it runs only
// when the hot area changes, not on each mouse move.
void Sides::setHot(int side, platform::Point screen) {
  SideUI& s = at(side);
  const gfx::Point l = Logical(side, screen);
  const int w = Width(side), h = Height();
  const SideHeader head = SideHeaderOf(w);
  Rect hot{};
  if (SideIn(head.pin, l.x, l.y)) {
    hot = head.pin;
  } else if (SideIn(head.close, l.x, l.y)) {
    hot = head.close;
  } else if (const SideContent& c = o_.content[static_cast<size_t>(side)]; c.hot) {
    hot = c.hot(l.x, l.y, w, h);
  }
  if (hot == s.hot) return;
  s.hot = hot;
  Sync();
}

void Sides::headerClick(int side, int x, int y, int w, int h) {
  SideUI& s = at(side);
  const SideHeader head = SideHeaderOf(w);
  const SideContent& c = o_.content[static_cast<size_t>(side)];
  if (SideIn(head.pin, x, y)) {
    // Only the setting is flipped here: a panel that loses its pin stays out until AtTab or Set
    // decides anew.
    if (o_.update) o_.update([&](settingsfile::Settings& st) { st.Set(PinKey(s.left), !st.Get(PinKey(s.left))); });
    if (o_.save) o_.save();
    Sync();
    return;
  }
  if (SideIn(head.close, x, y)) {
    applog::Debugf("widget: market: panel closed (watchlist {})", s.left);
    if (o_.update) {
      o_.update([&](settingsfile::Settings& st) {
        // The pin has to go as well, or SidesWanted would ask for the panel again at the next tab
        // change. For the watchlist the word closed is needed too, since otherwise any watched
        // item would open it.
        st.Set(PinKey(s.left), false);
        if (s.left) st.Set(kMarketWatch, std::string("closed"));
      });
    }
    if (o_.save) o_.save();
    if (c.closed) c.closed();
    Set(side, false);
    // Called after Set, so that Room already leaves this panel out.
    if (o_.syncMarket) o_.syncMarket();
    return;
  }
  if (c.click) c.click(x, y, w, h);
}

// Each new width goes into the settings at once, because Sync and Width read it from there, but it
// is saved only when the drag ends.
void Sides::drag(int side, int screenX, bool done) {
  SideUI& s = at(side);
  const int now = Width(side);
  const int w = s.grip.Width(screenX, scale(), s.left, RuleOf(s.left));
  if (w != now && o_.update) o_.update([&](settingsfile::Settings& st) { SetMarketSideW(st, s.left, w); });
  if (done) {
    // Cleared before the capture is released, so a kCaptureLost that follows finds no drag to end
    // and does not save a second time.
    s.grip.resizing = false;
    p_.Input().ReleaseCapture();
    applog::Debugf("widget: market: panel width {} (watchlist {})", w, s.left);
    if (o_.save) o_.save();
    Sync();
  } else if (w != now) {
    Sync();
  }
}

std::optional<int64_t> Sides::Proc(int side, const platform::Message& m) {
  SideUI& s = at(side);
  // The handle is stored only after the window is made, so a message that arrives during creation
  // does not match and is left unhandled.
  if (m.window != s.hwnd) return std::nullopt;
  const SideContent& c = o_.content[static_cast<size_t>(side)];
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove: {
      const platform::Point at = cursor(side, m);
      if (s.grip.resizing) {
        drag(side, at.x, false);
        p_.Input().SetCursor(platform::Cursor::kSizeWE);
        return 0;
      }
      // A leave notice is asked for once per visit of the pointer; kMouseLeave clears the flag so
      // the next visit asks again.
      if (!s.tracking && p_.Input().TrackLeave(s.hwnd)) s.tracking = true;
      const gfx::Point l = Logical(side, at);
      const int w = Width(side), h = Height();
      platform::Cursor shape = platform::Cursor::kArrow;
      if (onGrip(side, at)) {
        shape = platform::Cursor::kSizeWE;
      } else if (c.beam && c.beam(l.x, l.y, w, h)) {
        shape = platform::Cursor::kIBeam;
      } else {
        const SideHeader head = SideHeaderOf(w);
        const bool over = SideIn(head.pin, l.x, l.y) || SideIn(head.close, l.x, l.y) || (c.hot && c.hot(l.x, l.y, w, h).w > 0);
        if (over) shape = platform::Cursor::kHand;
      }
      p_.Input().SetCursor(shape);
      if (c.mouse) c.mouse(l.x, l.y, w, h);
      setHot(side, at);
      return 0;
    }
    case msg::kLeftDown: {
      if (o_.pressed) o_.pressed();
      const platform::Point at = cursor(side, m);
      if (onGrip(side, at)) {
        if (s.grip.Press(Mono(), at.x, Width(side))) {
          (void)p_.Input().SetCapture(s.hwnd);
        } else {
          // Press declined to start a drag: no capture is taken, and the width goes back to what
          // the side's rule makes of 0.
          s.grip.resizing = false;
          if (o_.update) o_.update([&](settingsfile::Settings& st) { SetMarketSideW(st, s.left, 0); });
          if (o_.save) o_.save();
        }
        Sync();
        return 0;
      }
      const gfx::Point l = Logical(side, at);
      headerClick(side, l.x, l.y, Width(side), Height());
      return 0;
    }
    case msg::kLeftUp:
      if (s.grip.resizing) drag(side, cursor(side, m).x, true);
      return 0;
    case msg::kRightDown:
      if (o_.pressed) o_.pressed();
      return 0;
    case msg::kRightUp: {
      const gfx::Point l = Logical(side, cursor(side, m));
      if (c.rightClick) c.rightClick(l.x, l.y, Width(side), Height());
      return 0;
    }
    case msg::kWheel: {
      const platform::Point at = cursor(side, m);
      // The low 16 bits are read as a signed number, so 65416 arrives as -120 and the direction is
      // kept.
      if (c.wheel) c.wheel(static_cast<int16_t>(static_cast<int64_t>(m.wParam)), Width(side), Height());
      // The content may have scrolled under a pointer that did not move, so the hot area is worked
      // out again.
      setHot(side, at);
      return 0;
    }
    case msg::kCaptureLost:
      // The capture went elsewhere in mid-drag: the last width is already in the settings, so it
      // is kept and saved as if the button had been let go.
      if (s.grip.resizing) {
        s.grip.resizing = false;
        if (o_.save) o_.save();
        Sync();
      }
      return 0;
    case msg::kMouseLeave:
      s.tracking = false;
      // A point outside the panel tells the content that the pointer is over none of its areas.
      if (c.mouse) c.mouse(-1, -1, Width(side), Height());
      if (s.hot != Rect{}) {
        s.hot = {};
        Sync();
      }
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::market

namespace bd::market {

// The state colours the border and the eye, while hovering changes only the ground, so the two can
// be seen together.
void DrawWatchEye(const gfx::Dc& dc, ui::GlyphCheck& glyphs, Rect r, bool on, bool hover) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, hover ? t[gfx::kHover] : t[gfx::kBg], 8, on ? t[gfx::kAccent] : t[gfx::kLine]);
  ui::DrawEye(dc, glyphs, r, on ? t[gfx::kAccent] : t[gfx::kText], on);
}

// Disabled wins over open for the ink and stops the hover ground, but the border still tells
// whether the panel is open. In a button 100 wide at x 0 the label runs from 8 to 81 and the
// triangle from 87 to 92.
void DrawMarketPull(const gfx::Dc& dc, Rect r, std::string_view label, bool open, bool enabled, bool hover) {
  const gfx::Theme& t = dc.theme();
  const gfx::Colour ink = !enabled ? t[gfx::kDim] : (open ? t[gfx::kAccent] : t[gfx::kText]);
  dc.Fill(r, hover && enabled ? t[gfx::kHover] : t[gfx::kBg], r.h, open ? t[gfx::kAccent] : t[gfx::kLine]);
  const int x = r.x + r.w - 13, cy = r.y + r.h / 2;
  // The triangle points the way the panel will go.
  if (open) {
    const std::array<gfx::Point, 3> tri{gfx::Point{x + 5, cy - 4}, gfx::Point{x + 5, cy + 4}, gfx::Point{x, cy}};
    dc.Poly(tri, ink);
  } else {
    const std::array<gfx::Point, 3> tri{gfx::Point{x, cy - 4}, gfx::Point{x, cy + 4}, gfx::Point{x + 5, cy}};
    dc.Poly(tri, ink);
  }
  dc.Text(label, {r.x + 8, r.y, r.w - 27, r.h}, ink, gfx::Font::kScTiny);
}

}  // namespace bd::market
