// The places of the client's windows, with one owner: the control widget on
// a first start (and after a reset), the floating buttons that stand beside
// it until the player drags them, the feature windows that open beside it
// and the large windows that open over the game go where they overlap none
// of the client's other windows nor one another and, when the screen has
// room, neither the game's minimap nor its status bar. Pure: the screen, the
// game and our windows come in, the places go out. The widget asks it for
// every window at once (widget::Widget::PlaceBeside); docs/places.md tells
// how a new window takes its place.
#pragma once

#include <optional>
#include <vector>

#include "img/image.h"

namespace bd::ui {

// PlaceKind is what is placed; each kind looks for its place its own way.
enum class PlaceKind {
  kWidget,  // the control widget: beside the game, else in the screen's corner
  kButton,  // a floating button: in a column beside the widget, else a row under it
  kWindow,  // a feature window: beside the widget, else in the game's top-right corner
  // A large window over the game (the Market, the world map, Quests):
  // centred on the game above its status bar, else at the free place
  // nearest to that. It never pushes the widget, a button or a window
  // beside the widget away: those are placed before it.
  kOverGame,
};

// PlaceAsk is one thing to place, by its size in screen pixels.
struct PlaceAsk {
  PlaceKind kind = PlaceKind::kButton;
  img::Point size;
  // at is where the window stands now: tried first, so a window that is
  // still clear of everything stays put.
  std::optional<img::Point> at{};
  // fixed keeps the window at `at` whatever lies there (a window on screen
  // that is not being placed now): the places after it keep clear of it.
  bool fixed = false;
  friend bool operator==(const PlaceAsk&, const PlaceAsk&) = default;
};

// PlaceScene is what the places must keep clear of, in screen pixels.
struct PlaceScene {
  img::Rect work{};                // the work area of the screen the widget is on
  img::Rect game{};                // the game's client area; empty while no game is known
  std::vector<img::Rect> hud{};    // the game's minimap and status bar
  img::Rect widget{};              // where the control widget stands (when it is not asked for)
  std::vector<img::Rect> taken{};  // our windows that stand where the player put them
  int gap = 8;                     // the space between two windows
  // Every field counts: a place kept for an equal scene must be the place.
  friend bool operator==(const PlaceScene&, const PlaceScene&) = default;
};

// The widget's place while no game is known, from the work area's corner.
inline constexpr int kWidgetCorner = 40;

// PlaceAll gives each ask its top-left corner, in the order asked: the
// widget first (at most one is asked), then the buttons, the windows beside
// the widget and the large windows, each keeping clear of the HUD, the taken
// windows and every place given before it. A place that lies wholly inside
// the work area and clear of all these is taken (off the game, for all but
// the large windows, when one is); else the free place off the HUD nearest
// to the kind's first choice; else one clear of our windows alone (the HUD
// gives way on a screen without room); only when the screen has no free
// place of that size at all, the first choice pushed inside the work area.
std::vector<img::Point> PlaceAll(const PlaceScene& scene, const std::vector<PlaceAsk>& asks);

// PackAll places large windows anew, together, when one more opens than
// the screen has a free place for while the others stand where they are:
// each size in turn goes to the free place highest up, then furthest left,
// inside the work area and clear of `fixed` (our windows that stay), the
// HUD and every place given before it; if they do not all fit so, the same
// again with the HUD giving way. nullopt when they do not fit even then.
std::optional<std::vector<img::Point>> PackAll(const PlaceScene& scene, const std::vector<img::Point>& sizes,
                                               const std::vector<img::Rect>& fixed);

// ClearBeside is the top-left of a window of size shown beside a rect that
// is not ours (a tooltip of the game's, a listing in one of our windows):
// right of it, else left of it, with a gap, level with its top or moved up
// or down just past what is in the way, wholly inside the work area and
// clear of keepClear (our other windows, the game's HUD); nullopt when no
// such place exists (the caller keeps its own rule then).
std::optional<img::Point> ClearBeside(img::Rect anchor, img::Point size, int gap, img::Rect work,
                                      const std::vector<img::Rect>& keepClear);

}  // namespace bd::ui
