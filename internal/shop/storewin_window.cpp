/*
 * Runs the store window: it holds the rows, the scroll position, the saved size and a size being
 * dragged, and turns clicks, wheel turns and keys into calls on its actions. Proc is the entry for
 * messages; while a channel is being typed it handles some itself, and the rest reach ctl with the
 * callbacks from Hooks. List gathers the state into one StoreWinList, so that layout, clicks and
 * scrolling work from the same geometry. Handlers update the state before they call the sync
 * action, and each action is tested first because it may be unset.
 */
#include "shop/storewin_window.h"

#include "shop/storemode.h"

namespace bd::shop {

namespace msg = platform::msg;

StoreWindow::StoreWindow(platform::Platform& p, ui::ControlHost host, StoreWinActions actions)
    : ctl(p, std::move(host)), p_(p), actions_(std::move(actions)) {}

Result<void> StoreWindow::Create(bool& registered) {
  // The callback holds this, so the object must stay at its address for as long as the window can
  // send messages.
  return ctl.Create(registered, "BrannockdaleStore", "Brannockdale Store",
                    [this](const platform::Message& m) { return Proc(m); });
}

// The scroll position is left alone; Geometry clamps it when the new list is shorter.
void StoreWindow::SetList(std::vector<ScanRow> rows, int savedWidth, int savedHeight) {
  rows_ = std::move(rows);
  savedWidth_ = savedWidth;
  savedHeight_ = savedHeight;
}

StoreWinList StoreWindow::List() const {
  StoreWinList l;
  l.rows = rows_;
  l.first = first;
  l.width = savedWidth_;
  l.height = savedHeight_;
  // The dragged size holds until the drag's end has saved it: the press
  // ends (and the window repaints on losing the capture) before the size is
  // handed over, and a repaint at the old size would shrink the window back
  // for a moment.
  if (size.x != 0 || size.y != 0) {
    l.width = size.x;
    l.height = size.y;
  }
  return l;
}

// The stored layout stays as it is until this runs again, so it has to follow a change of rows,
// size or scroll position.
void StoreWindow::Layout(const ControlLayout& section, int sectionClose) {
  const StoreWinList l = List();
  ctl.layout = StoreWinLayout(l, section, sectionClose, shop::Geometry(l));
}

ui::ControlHooks StoreWindow::Hooks() {
  ui::ControlHooks h;
  h.pinned = [this] { return actions_.pinned && actions_.pinned(); };
  h.onClick = [this](int control) { return Click(control); };
  h.onMoved = [this](int x, int y) {
    if (actions_.savePlace) actions_.savePlace(x, y);
  };
  h.gripControl = kStoreWinGrip;
  h.onResize = [this](double dx, double dy) { Resize(dx, dy); };
  h.onResized = [this] { Resized(); };
  h.onWheel = [this](int16_t delta) { Wheel(delta); };
  h.onHover = [this](int x, int y) {
    if (actions_.hover) actions_.hover(x, y);
  };
  h.onLeave = [this] {
    if (actions_.hover) actions_.hover(-1, -1);
  };
  return h;
}

std::optional<int64_t> StoreWindow::Proc(const platform::Message& m) {
  if (typing_.Typing()) {
    switch (m.id) {
      case msg::kKillFocus:
      case msg::kLeftDown:
        // Typing ends with its value applied, and the message still goes on to ctl.Proc below, so
        // a click that ends typing is also handled as a click.
        EndTyping(true);
        break;
      case msg::kKeyDown:
        Key(m.wParam);
        return 0;
      case msg::kChar:
        return 0;
      default:
        break;
    }
  }
  return ctl.Proc(m, Hooks());
}

bool StoreWindow::Click(int control) {
  const StoreWinList l = List();
  const StoreWinGeometry g = shop::Geometry(l);
  const int n = static_cast<int>(l.rows.size());
  if (control == kChannelField) {
    StartTyping();
    return true;
  }
  if (control == kStoreWinClose) {
    if (actions_.setHidden) actions_.setHidden(true);
    return true;
  }
  if (control >= kStoreWinRescan && control < kStoreWinRescan + kStoreWinMaxRows) {
    // The id gives the visible position and g.first turns it into a list index: id 264 with first
    // 4 is item 6. The index and state are tested again because the rows may have changed since
    // the layout was made.
    const int k = g.first + control - kStoreWinRescan;
    if (k < n && CanReadAgain(l.rows[static_cast<size_t>(k)]) && actions_.forgetScan) {
      actions_.forgetScan(l.rows[static_cast<size_t>(k)].slot);
    }
    return true;
  }
  if (control >= kStoreWinRemove && control < kStoreWinRemove + kStoreWinMaxRows) {
    const int k = g.first + control - kStoreWinRemove;
    if (k < n) {
      const ScanRow& row = l.rows[static_cast<size_t>(k)];
      const auto& act = row.removed ? actions_.restoreItem : actions_.removeItem;
      if (act) act(row.slot);
    }
    return true;
  }
  if (control == kStoreWinFit) {
    // Zero means fit to the items. It is set before the sync so that List already reports it
    // there.
    savedWidth_ = savedHeight_ = 0;
    if (actions_.saveSize) actions_.saveSize(0, 0);
    if (actions_.sync) actions_.sync();
    return true;
  }
  return control == kStoreWinGrip;
}

void StoreWindow::Wheel(int delta) {
  const StoreWinList l = List();
  const StoreWinGeometry g = shop::Geometry(l);
  // The step starts from the clamped position, not from the stored one: with 10 items and 6 shown,
  // a stale 99 counts as 4, so the wheel need not work off the excess.
  const int next = ListWheel(static_cast<int>(l.rows.size()), g.rows, g.first, delta);
  if (next == g.first) return;
  first = next;
  if (actions_.sync) actions_.sync();
}

void StoreWindow::Resize(double dx, double dy) {
  // A zero sizeAt marks the start of a drag. Geometry supplies real numbers even when nothing is
  // saved: a fitted window with 3 items starts from 400 by 268. The start then stays fixed, so
  // each call applies dx and dy to it and not to the previous result.
  if (sizeAt.x == 0 && sizeAt.y == 0) {
    StoreWinList saved = List();
    saved.width = savedWidth_;
    saved.height = savedHeight_;
    const StoreWinGeometry g = shop::Geometry(saved);
    sizeAt = {g.width, g.height};
  }
  size = GripSize(sizeAt, dx, dy);
  if (actions_.sync) actions_.sync();
}

void StoreWindow::Resized() {
  // A grip released without a drag leaves size at zero; saving that would throw away the saved
  // size and fit the items instead.
  if (size.x != 0 || size.y != 0) {
    // The dragged height is kept as it is; the geometry turns it into rows.
    savedWidth_ = size.x;
    savedHeight_ = size.y;
    if (actions_.saveSize) actions_.saveSize(size.x, size.y);
  }
  // Cleared only after the saved fields hold the new size, so List keeps returning it. Zeroing
  // sizeAt makes the next drag take a new starting size.
  size = sizeAt = {};
  if (actions_.sync) actions_.sync();
}

void StoreWindow::TrackThrough(platform::Point screen) {
  const StoreWinList l = List();
  const StoreWinGeometry g = shop::Geometry(l);
  const double s = ctl.Scale();
  ctl.ThroughBut(
      screen, [&](int x, int y) { return StoreListHolds(l, g, static_cast<int>(x / s), static_cast<int>(y / s)); },
      typing_.Typing());
  if (!ctl.shown || !ctl.through) return;
  if (ctl.hot != 0) {
    ctl.hot = 0;
    if (actions_.sync) actions_.sync();
  }
  if (!actions_.hover) return;
  auto info = p_.Desktop().Window(ctl.window);
  // While the left button is down, or with the pointer outside the window, the hover action gets
  // (-1, -1), the same values as when the pointer leaves.
  if (!info || p_.Input().AsyncKeyState(platform::key::kLeftButton) || !info->window.Contains(screen)) {
    actions_.hover(-1, -1);
  } else {
    actions_.hover(screen.x - info->window.x0, screen.y - info->window.y0);
  }
}

void StoreWindow::FollowThrough(bool clickThrough) {
  if (ctl.window == platform::Handle::kNone || !ctl.shown) return;
  if (!clickThrough) {
    if (ctl.through) ctl.SetThrough(false);
    return;
  }
  if (auto at = p_.Desktop().CursorPos()) TrackThrough(*at);
}

void StoreWindow::SetNoActivate(bool on) {
  auto info = p_.Desktop().Window(ctl.window);
  if (!info || info->style.noActivate == on) return;
  // One flag is changed on a copy of the current style, so the window's other style flags are
  // kept.
  platform::ExStyle style = info->style;
  style.noActivate = on;
  (void)p_.Windows().SetStyle(ctl.window, style);
}

void StoreWindow::StartTyping() {
  if (ctl.window == platform::Handle::kNone) return;
  if (typing_.Typing()) EndTyping(true);
  typing_.Start();
  // A no-activate window never gets the keyboard: the style goes while the
  // user types and comes back after.
  SetNoActivate(false);
  (void)p_.Input().SetForeground(ctl.window);
  (void)p_.Input().SetFocus(ctl.window);
  if (actions_.sync) actions_.sync();
}

void StoreWindow::EndTyping(bool apply) {
  if (!typing_.Typing()) return;
  const std::optional<int> kept = typing_.End(apply);
  if (kept && actions_.channel) actions_.channel(*kept);
  SetNoActivate(true);
  // The foreground goes back to the game only if this window still holds it; when the user has
  // moved on to another program, that one stays in front.
  if (game_ != platform::Handle::kNone && p_.Desktop().Foreground() == ctl.window) {
    (void)p_.Input().SetForeground(game_);
  }
  if (actions_.sync) actions_.sync();
}

void StoreWindow::Key(uint64_t key) {
  switch (typing_.Key(key)) {
    // EndTyping calls the sync action itself, so these two cases return before the one below.
    case widget::ChannelTyping::Step::kKeep: EndTyping(true); return;
    case widget::ChannelTyping::Step::kDrop: EndTyping(false); return;
    case widget::ChannelTyping::Step::kChanged:
    case widget::ChannelTyping::Step::kNone: break;
  }
  if (actions_.sync) actions_.sync();
}

}  // namespace bd::shop
