/*
 * Lets two contents share one side window by wrapping its callbacks. HangFavourites copies the
 * callbacks the window had, then replaces them with ones that ask at each event whether the
 * favourites are on and pass the event to them or to the copy. In the other direction it fills the
 * favourites' hooks, through which they slide, measure and focus the side window. UnhangFavourites
 * empties those hooks again before the side windows go.
 */
#include "mappanel/favside.h"

#include <memory>

#include "worldmap/cursors.h"
#include "worldmap/favhot.h"
#include "worldsearch/keys.h"

namespace bd::mappanel {

// The callbacks keep the address of favs and the hooks a reference to p, so both must outlive
// them.
void HangFavourites(SideWindows::Content& left, worldmap::FavPanel& favs, std::function<SideWindows*()> sides,
                    platform::Platform& p, std::function<platform::Handle()> game,
                    std::shared_ptr<worldsearch::SearchView> search) {
  // The copy must be taken before the members of left are replaced. Falling back to left itself
  // would call the new callback again, without end.
  auto before = std::make_shared<SideWindows::Content>(left);
  worldmap::FavPanel* f = &favs;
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
  // While the favourites are on, a right click is swallowed, so it can't act on the search hidden
  // behind them.
  left.rightClick = [before, on](int x, int y) {
    if (!on() && before->rightClick) before->rightClick(x, y);
  };
  left.mouse = [f, before, on, &p](int x, int y) {
    if (on()) {
      f->Mouse(x, y);
      // A hand only where a click does something; the arrow is the window's.
      if (worldmap::FavCursor(worldmap::FavHitAt({x, y}, f->LayoutNow())) == worldmap::kCursorHand) {
        (void)worldmap::ShowCursor(p.Input(), worldmap::kCursorHand);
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
      // The favourites get a leave as a mouse position outside the window, which rests on none of
      // their controls.
      f->Mouse(-1, -1);
    } else if (before->leave) {
      before->leave();
    }
  };
  left.hot = [f, before, on](int x, int y) -> std::optional<worldmap::HotSpot> {
    if (on()) {
      // One layout serves both the hit test and the spot, so the two agree even if the next layout
      // differs.
      const worldmap::FavLayout l = f->LayoutNow();
      return worldmap::FavHotSpot(worldmap::FavHitAt({x, y}, l), l);
    }
    return before->hot ? before->hot(x, y) : std::nullopt;
  };
  // The search's tips must not explain the favourites' controls.
  left.tips = [f, before, on]() -> std::vector<ui::Hint> {
    if (on()) return worldmap::FavTips(f->LayoutNow());
    return before->tips ? before->tips() : std::vector<ui::Hint>{};
  };
  left.types = [f, before, on] {
    if (on()) return f->Typing();
    return before->types && before->types();
  };
  // Losing the keyboard ends the favourites' typing when they type, else
  // the search's.
  left.focusLost = [f, before] {
    // This asks for typing, not for being on: favourites that are shown but not typing still let
    // the search end its own typing.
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

  // The hooks keep the sides function, not its result, because the side windows may not exist yet.
  // Each asks again when called and answers for null.
  worldmap::FavPanel::Hooks& h = favs.Wiring();
  h.leftWanted = [sides] {
    SideWindows* s = sides();
    return s != nullptr && s->At(kSideLeft).slide.want;
  };
  h.slideLeft = [sides](bool out) {
    if (SideWindows* s = sides()) s->Set(kSideLeft, out);
  };
  h.syncSides = [sides] {
    if (SideWindows* s = sides()) s->Sync();
  };
  h.area = [sides] {
    SideWindows* s = sides();
    // Before the side windows exist, the favourites are given the usual width and no height.
    if (s == nullptr) return worldmap::FavRect{0, 0, worldsearch::kLeftWidth.usual, 0};
    return worldmap::FavRect{0, 0, s->Width(kSideLeft), s->Height(kSideLeft)};
  };
  h.window = [sides] {
    SideWindows* s = sides();
    return s != nullptr ? s->At(kSideLeft).hwnd : platform::Handle::kNone;
  };
  // Typing takes the keyboard into the side window; its end hands it back.
  h.startTyping = [sides, &p] {
    SideWindows* s = sides();
    if (s == nullptr || s->At(kSideLeft).hwnd == platform::Handle::kNone) return;
    const platform::Handle w = s->At(kSideLeft).hwnd;
    (void)p.Input().SetForeground(w);
    (void)p.Input().SetFocus(w);
  };
  h.searchTyping = [search] { return search != nullptr && search->Typing(); };
  h.endTyping = [sides, game, search, &p] {
    // The search's typing ends its own way (no search sent, the keyboard
    // back to the game); the favourites' hands the keyboard back here.
    if (search != nullptr && search->Typing()) {
      search->EndTyping(false);
      return;
    }
    SideWindows* s = sides();
    // An empty game function counts as no game window, and the keyboard then stays where it is.
    const platform::Handle g = game ? game() : platform::Handle::kNone;
    if (s == nullptr || g == platform::Handle::kNone) return;
    // The game is brought forward only while the side window is still in front, so a player who
    // has moved to another program is not pulled away from it.
    if (p.Desktop().Foreground() == s->At(kSideLeft).hwnd) (void)p.Input().SetForeground(g);
  };
}

// Clears the same hooks that HangFavourites fills, so a hook added there must be emptied here too.
// The callbacks put on the window's content are left alone.
void UnhangFavourites(worldmap::FavPanel& favs) {
  worldmap::FavPanel::Hooks& h = favs.Wiring();
  h.leftWanted = {};
  h.slideLeft = {};
  h.syncSides = {};
  h.area = {};
  h.window = {};
  h.startTyping = {};
  h.searchTyping = {};
  h.endTyping = {};
}

}  // namespace bd::mappanel
