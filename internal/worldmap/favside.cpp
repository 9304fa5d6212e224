// The favourites in the world map's left side window, which they share with
// the world search: while the panel is on, the window draws the favourites
// and hands them its mouse, wheel and typed keys; otherwise what the window
// held before (the search).
#include <memory>

#include "worldmap/cursors.h"
#include "worldmap/favhot.h"
#include "worldmap/favpanel.h"

namespace bd::worldmap {

using mapkit::kCursorHand;
using mapkit::ShowCursor;

void FavPanel::Hang(SideContent& left, LeftSide side) {
  auto before = std::make_shared<SideContent>(left);
  FavPanel* f = this;
  platform::Platform* p = side.platform;
  auto on = [f] { return f->UI().on; };
  left.draw = [f, before, on](const gfx::Dc& dc, int w, int h) {
    if (on()) {
      f->Draw(dc, {0, 0, w, h});
    } else if (before->draw) {
      before->draw(dc, w, h);
    }
  };
  left.click = [f, before, on](int x, int y) {
    if (on()) {
      f->Click(x, y);
    } else if (before->click) {
      before->click(x, y);
    }
  };
  left.rightClick = [before, on](int x, int y) {
    if (!on() && before->rightClick) before->rightClick(x, y);
  };
  left.mouse = [f, before, on, p](int x, int y) {
    if (on()) {
      f->Mouse(x, y);
      // A hand only where a click does something; the arrow is the window's.
      if (p != nullptr && FavCursor(FavHitAt({x, y}, f->LayoutNow())) == kCursorHand) {
        (void)ShowCursor(p->Input(), kCursorHand);
      }
    } else if (before->mouse) {
      before->mouse(x, y);
    }
  };
  left.wheel = [f, before, on](int x, int y, int delta) {
    if (on()) {
      f->Wheel(delta);
    } else if (before->wheel) {
      before->wheel(x, y, delta);
    }
  };
  left.leave = [f, before, on] {
    if (on()) {
      f->Mouse(-1, -1);
    } else if (before->leave) {
      before->leave();
    }
  };
  left.hot = [f, before, on](int x, int y) -> std::optional<HotSpot> {
    if (on()) {
      const FavLayout l = f->LayoutNow();
      return FavHotSpot(FavHitAt({x, y}, l), l);
    }
    return before->hot ? before->hot(x, y) : std::nullopt;
  };
  // The search's tips must not explain the favourites' controls.
  left.tips = [f, before, on]() -> std::vector<ui::Hint> {
    if (on()) return FavTips(f->LayoutNow());
    return before->tips ? before->tips() : std::vector<ui::Hint>{};
  };
  left.types = [f, before, on] {
    if (on()) return f->Typing();
    return before->types && before->types();
  };
  // Losing the keyboard ends the favourites' typing when they type, else
  // the search's.
  left.focusLost = [f, before] {
    if (f->Typing()) {
      f->FocusLost();
    } else if (before->focusLost) {
      before->focusLost();
    }
  };
  left.key = [f, before, on](uint32_t ch) {
    if (on()) {
      f->Char(ch);
    } else if (before->key) {
      before->key(ch);
    }
  };

  Hooks& h = h_;
  h.leftWanted = side.wanted;
  h.slideLeft = side.slide;
  h.syncSides = side.sync;
  h.area = [size = side.size, usual = side.usualWidth] {
    const std::optional<std::pair<int, int>> s = size ? size() : std::nullopt;
    if (!s) return FavRect{0, 0, usual, 0};
    return FavRect{0, 0, s->first, s->second};
  };
  h.window = side.window;
  // Typing takes the keyboard into the side window; its end hands it back.
  h.startTyping = [side] {
    if (side.platform == nullptr || !side.size || !side.size() || !side.window) return;
    const platform::Handle w = side.window();
    if (w == platform::Handle::kNone) return;
    (void)side.platform->Input().SetForeground(w);
    (void)side.platform->Input().SetFocus(w);
  };
  h.searchTyping = side.searchTyping;
  h.endTyping = [side] {
    // The search's typing ends its own way (no search sent, the keyboard
    // back to the game); the favourites' hands the keyboard back here.
    if (side.searchTyping && side.searchTyping()) {
      if (side.endSearchTyping) side.endSearchTyping();
      return;
    }
    const platform::Handle g = side.game ? side.game() : platform::Handle::kNone;
    if (side.platform == nullptr || !side.size || !side.size() || g == platform::Handle::kNone) return;
    const platform::Handle w = side.window ? side.window() : platform::Handle::kNone;
    if (side.platform->Desktop().Foreground() == w) (void)side.platform->Input().SetForeground(g);
  };
}

void FavPanel::Unhang() {
  h_.leftWanted = {};
  h_.slideLeft = {};
  h_.syncSides = {};
  h_.area = {};
  h_.window = {};
  h_.startTyping = {};
  h_.searchTyping = {};
  h_.endTyping = {};
}

}  // namespace bd::worldmap
