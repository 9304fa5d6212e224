/*
 * Puts the inbox on screen in a layered window that is created on first use, follows its anchor
 * and slides in and out. inbox_ holds what is open, selected and hovered, motion_ whether the
 * window is shown or sliding, and at_ its resting place. Messages become calls on inbox_, and a
 * change ends in Sync, which places and draws. Two timers drive the rest: Step moves the window
 * during a slide, and Poll looks for a click elsewhere.
 */
#include "notices/inbox_window.h"

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "iconbar/keys.h"
#include "ui/routes.h"
#include "ui/theme.h"

namespace bd::notices {

namespace msg = platform::msg;

namespace {

// WorkAround is the work area of the monitor the anchor's centre lies on,
// else of the primary monitor.
ScreenRect WorkAround(platform::Platform& p, ScreenRect a) {
  const platform::Point centre{(a.left + a.right) / 2, (a.top + a.bottom) / 2};
  const auto all = p.Desktop().Monitors();
  const platform::Monitor* pick = nullptr;
  // A monitor holding the centre wins wherever it stands in the list: the primary is taken only
  // while nothing is picked, and a later match replaces it.
  for (const platform::Monitor& m : all) {
    if (m.bounds.Contains(centre)) pick = &m;
    if (pick == nullptr && m.primary) pick = &m;
  }
  if (pick == nullptr && !all.empty()) pick = &all.front();
  if (pick == nullptr) return {0, 0, 1920, 1080};
  return {pick->work.x0, pick->work.y0, pick->work.x1, pick->work.y1};
}

// Prefers the icon bar's bell, then the floating bell, then the widget. Flipped edges are swapped,
// so callers can count on left ≤ right and top ≤ bottom.
ScreenRect AnchorOf(const InboxAnchors& a) {
  ScreenRect r = a.iconBell ? *a.iconBell : a.bellButton ? *a.bellButton : a.widget;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

InboxWindow::InboxWindow(platform::Platform& p, InboxWindowHost& host, InboxHost logic)
    : p_(p), host_(host), inbox_(std::move(logic)) {}

// The window's route calls Proc through a captured this, so it must go before the object does.
InboxWindow::~InboxWindow() {
  if (window_ == platform::Handle::kNone) return;
  ui::DestroyRouted(p_, window_);
}

// Returns at once when the window exists, so each Open may call it; after a failure window_ stays
// empty and the next Open tries again. The 16 × 16 size is a placeholder: Draw hands over the real
// one.
bool InboxWindow::Create() {
  if (window_ != platform::Handle::kNone) return true;
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  const platform::WindowParams params{kInboxClass, kInboxTitle, platform::Rect::XYWH(0, 0, 16, 16), style,
                                      host_.Owner()};
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) {
    applog::Errorf("widget: window: no notifications window: {}", made.error().Message());
    return false;
  }
  window_ = *made;
  return true;
}

// Asks for the button's state instead of waiting for messages, since presses on other windows send
// none here.
bool InboxWindow::ButtonDown() { return p_.Input().AsyncKeyState(platform::key::kLeftButton); }

void InboxWindow::Toggle() { IsOpen() ? Close() : Open(); }

void InboxWindow::Open() {
  applog::Debugf("widget: window: notifications open");
  if (!Create()) return;
  if (motion_.Animating() && motion_.Closing()) {
    motion_.End(false);
    Hide();
  }
  // Passing the button's state keeps the press that opened the inbox from counting as a click
  // away. This must come before Sync, which does nothing for a closed inbox.
  inbox_.Open(ButtonDown());
  (void)p_.Windows().SetTimer(window_, kPollTimer, kClickAwayPoll);
  Sync();
  host_.Changed();
}

void InboxWindow::Close() {
  // After a click or a poll inbox_ may be closed already while the window still shows, so only
  // both together mean there is nothing to do.
  if (!inbox_.IsOpen() && !motion_.Shown()) return;
  inbox_.Close();
  if (window_ == platform::Handle::kNone) return;
  (void)p_.Windows().KillTimer(window_, kPollTimer);
  if (motion_.Close(Mono(), p_.Shell().ClientAnimations(), host_.GameAway() || host_.OffStage())) {
    (void)p_.Windows().SetTimer(window_, kSlideTimer, kSlideStep);
  } else {
    Hide();
  }
  host_.Changed();
}

void InboxWindow::Hide() {
  (void)p_.Windows().KillTimer(window_, kSlideTimer);
  (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
}

void InboxWindow::Sync() {
  if (!inbox_.IsOpen() || window_ == platform::Handle::kNone) return;
  if (host_.OffStage()) {
    Close();
    return;
  }
  const BellInfo info = host_.Info();
  const int n = static_cast<int>(info.items.size());
  // The list may have shrunk since the last scroll, so the first row is brought into range before
  // Draw reads it.
  inbox_.ClampFirst(n);
  const double scale = host_.Scale();
  at_ = place();
  const platform::Point rest{at_.x, at_.y};
  if (!motion_.Shown()) {
    const gfx::Point off = motion_.Show(Mono(), p_.Shell().ClientAnimations(), SlideOffset(at_.side, scale));
    if (motion_.Animating()) (void)p_.Windows().SetTimer(window_, kSlideTimer, kSlideStep);
    host_.Presenter().MoveNext({rest.x + off.x, rest.y + off.y});
    // Drawn and stacked before it is shown, so that the first visible frame has its content.
    Draw();
    host_.Stack(window_);
    (void)p_.Windows().Show(window_, platform::ShowCommand::kShowNoActivate);
    return;
  }
  // During a slide Step does the moving; going to the resting place here would make the window
  // jump.
  if (!motion_.Animating()) host_.Presenter().MoveNext(rest);
  Draw();
}

Placement InboxWindow::place() {
  const BellInfo info = host_.Info();
  const InboxAnchors anchors = host_.Anchors();
  const ScreenRect anchor = AnchorOf(anchors);
  // PlaceInbox takes the widget when no bell is given, so the anchor already chosen goes in as the
  // widget. The work area and the placement then rest on the same anchor.
  InboxAnchors only;
  only.widget = anchor;
  only.keepClear = anchors.keepClear;
  const Placement p = PlaceInbox(only, host_.Settings().Get(iconbar::kBellDir), host_.Scale(),
                                 static_cast<int>(info.items.size()), WorkAround(p_, anchor));
  if (!(p == at_)) {
    // Where the inbox went and what it kept clear of: a place on a window of
    // ours is told by this line.
    std::string clear;
    for (const ScreenRect& r : only.keepClear) clear += fmt::format(" {},{}-{},{}", r.left, r.top, r.right, r.bottom);
    applog::Debugf("inbox: at {},{} ({}) beside {},{}-{},{}; clear of:{}", p.x, p.y, p.side, anchor.left, anchor.top,
                  anchor.right, anchor.bottom, clear);
  }
  return p;
}

void InboxWindow::Follow() {
  if (!inbox_.IsOpen() || window_ == platform::Handle::kNone || !motion_.Shown()) return;
  if (host_.OffStage()) return;
  const Placement now = place();
  if (now == at_) return;
  Sync();
}

void InboxWindow::Draw() {
  const BellInfo info = host_.Info();
  const settingsfile::Settings s = host_.Settings();
  const double scale = host_.Scale();
  const std::set<int64_t> selected = inbox_.Selected();
  InboxView v{.info = &info,
              .first = inbox_.First(),
              .selected = &selected,
              .hover = inbox_.Hover(),
              .muted = s.Get(iconbar::kBellMute),
              .now = Now()};
  ui::Layered job;
  job.window = window_;
  job.width = kInboxWidth;
  job.height = InboxHeight(static_cast<int>(info.items.size()));
  job.scale = scale;
  job.alpha = motion_.Animating() ? motion_.Fade() : 255;
  // paint refers to v, and v points at info and selected above, so Present has to run it before
  // Draw returns.
  job.paint = [&v](const gfx::Dc& dc) { PaintInbox(dc, v); };
  (void)host_.Presenter().Present(job, s, ui::CurrentTheme(), host_.PainterAt(scale));
}

void InboxWindow::Step() {
  if (!motion_.Animating()) {
    (void)p_.Windows().KillTimer(window_, kSlideTimer);
    return;
  }
  const SlideFrame f = motion_.Step(Mono());
  if (f.done) {
    (void)p_.Windows().KillTimer(window_, kSlideTimer);
    // The last step of a closing slide hides the window; that of an opening one goes on to set the
    // resting place and full fade.
    if (!motion_.Shown()) {
      (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
      return;
    }
  }
  const settingsfile::Settings s = host_.Settings();
  // With noSize set, w and h do not resize the window: a step only moves it and changes its alpha,
  // without painting.
  const platform::PositionFlags flags{.noSize = true, .noMove = false, .noZOrder = true, .noActivate = true};
  const int h = static_cast<int>(InboxHeight(static_cast<int>(host_.Info().items.size())) * host_.Scale());
  const int w = static_cast<int>(kInboxWidth * host_.Scale());
  (void)p_.Windows().SetPosition(window_, platform::ZPlace{},
                                 platform::Rect::XYWH(at_.x + f.offset.x, at_.y + f.offset.y, w, h), flags);
  (void)p_.Windows().SetLayeredAlpha(
      window_, WindowAlpha(f.done ? 255 : f.fade, s.translucent, s.solidText, static_cast<int>(s.opacity)));
}

void InboxWindow::Poll() {
  if (!inbox_.IsOpen()) {
    (void)p_.Windows().KillTimer(window_, kPollTimer);
    return;
  }
  const bool down = ButtonDown();
  // Stays true when the cursor's position cannot be read, so an unknown place does not close the
  // inbox.
  bool ours = true;
  if (down) {
    if (auto at = p_.Desktop().CursorPos()) {
      const platform::Hit hit = p_.Desktop().WindowAt(*at);
      ours = hit.root == window_ || hit.window == window_ || host_.Ours(hit.root) || host_.Ours(hit.window);
    }
  }
  // Called with the button up too, since inbox_ knows a new press by the release before it.
  if (inbox_.Poll(down, ours)) Close();
}

// At scale 1.5 a client x of 255 becomes 170, the unit the layout's rectangles are in.
platform::Point InboxWindow::Logical(platform::Point client) const {
  const double s = host_.Scale();
  return {static_cast<int>(client.x / s), static_cast<int>(client.y / s)};
}

std::optional<int64_t> InboxWindow::Proc(const platform::Message& m) {
  if (m.window != window_) return std::nullopt;
  switch (m.id) {
    case msg::kNcHitTest: return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate: return platform::kNoActivate;
    case msg::kTimer:
      if (m.wParam == kSlideTimer) {
        Step();
      } else {
        Poll();
      }
      return 0;
    case msg::kMouseMove: {
      // One request brings one leave message, so it is made again only after kMouseLeave has
      // cleared the flag.
      if (!tracking_) {
        (void)p_.Input().TrackLeave(window_);
        tracking_ = true;
      }
      const platform::Point at = Logical(m.point);
      const BellInfo info = host_.Info();
      const InboxHit hit = MakeInboxLayout(static_cast<int>(info.items.size()), inbox_.First()).At(at.x, at.y);
      if (inbox_.SetHover(hit)) Sync();
      return 0;
    }
    case msg::kMouseLeave:
      tracking_ = false;
      if (inbox_.SetHover({})) Sync();
      return 0;
    case msg::kWheel:
      inbox_.Wheel(static_cast<int>(static_cast<int64_t>(m.wParam)), static_cast<int>(host_.Info().items.size()));
      Sync();
      return 0;
    case msg::kLeftDown: {
      const platform::Point at = Logical(m.point);
      // No quests window is built, so none is switched off: a shared quest
      // goes to whoever opens quests, as with the window on.
      const AfterClick after = inbox_.Click(at.x, at.y, host_.Info(), /*questsOff=*/false);
      // Click has closed inbox_ by now; Close still has to slide the window out, and it tells the
      // host itself.
      if (after == AfterClick::kClosed) {
        Close();
      } else if (after == AfterClick::kRedraw) {
        Sync();
        host_.Changed();
      }
      return 0;
    }
    default: return std::nullopt;
  }
}

}  // namespace bd::notices
