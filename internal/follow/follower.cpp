/*
 * Turns the widget window's messages into calls on the three parts it owns: the focus, the hiding
 * and the display state. The parts reach each other through callbacks wired in the constructor, so
 * the object must stay at one address while they are in use.
 */
#include "follow/follower.h"

namespace bd::follow {

namespace {

// hide points at a member that is not yet constructed when this runs, because focus_ is
// initialized before hide_. Here the pointer is only stored; it must not be followed until the
// constructor is done.
FocusActions Completed(FocusActions a, platform::Platform& p, Handle widget, GameHide* hide) {
  if (!a.postGiveBack) a.postGiveBack = [&p, widget] { (void)p.Windows().Post(widget, kGiveBack); };
  if (!a.checkHidden) a.checkHidden = [hide] { hide->Check(); };
  if (!a.info) a.info = [](std::string_view) {};
  return a;
}

}  // namespace

Follower::Follower(platform::Platform& p, Handle widget, FocusActions focus, std::function<void(std::string_view)> info)
    : platform_(p),
      widget_(widget),
      focus_(p, widget, Completed(std::move(focus), p, widget, &hide_)),
      hide_(p, HideActions{.gameWindow = focus_.GameWindowSource(),
                           .raiseOverGame = [this] { focus_.RaiseOverGame(); },
                           .info = info}),
      display_(info) {}

std::optional<int64_t> Follower::OnMessage(const platform::Message& m) {
  using namespace platform;
  switch (m.id) {
    case msg::kWindowEvent: {
      const auto h = static_cast<Handle>(m.lParam);
      const auto e = static_cast<WindowEvent>(m.wParam);
      if (e == WindowEvent::kForeground) {
        focus_.OnForeground(h);
      } else if (h != Handle::kNone && h == focus_.GameWindow()) {
        // The kNone test above matters: with no game known, GameWindow also gives kNone and would
        // match.
        hide_.Check();  // the game minimized or restored
      }
      return 0;
    }
    case msg::kTimer:
      if (m.wParam == Focus::kRetryTimer) {
        focus_.ButtonReleased();
        return 0;
      }
      // Other timers on the same window belong to the widget, so they are passed on unanswered.
      if (m.wParam != Focus::kTimer) return std::nullopt;
      focus_.KeepAboveGame(Mono());
      hide_.Check();
      return 0;
    case msg::kPowerBroadcast:
      display_.Power(static_cast<DisplayPower>(m.wParam), Now());
      return 1;
    case msg::kDisplayChange:
      display_.ScreensChanged(Now(), platform_.Desktop().Monitors().size());
      return std::nullopt;  // the widget also restores its place
    case kGiveBack:
      focus_.GiveBackToGame();
      return 0;
    case msg::kMouseActivate:
      return focus_.MouseActivate();
    case msg::kLeftUp:
    case msg::kExitSizeMove:
      focus_.ButtonReleased();
      return std::nullopt;  // the widget handles the click or the move too
    default:
      return std::nullopt;
  }
}

}  // namespace bd::follow
