// Places beside the control widget, with one owner: the control widget on a
// first start (and after a reset), the floating buttons that stand beside it
// until the player drags them, and the feature windows that open beside it
// go where they overlap none of the client's other windows nor one another
// and, when the screen has room, neither the game's minimap nor its status
// bar. Pure: the screen, the game and our windows come in, the places go out.
#pragma once

#include <vector>

#include "img/image.h"

namespace bd::ui {

// PlaceKind is what is placed; each kind looks for its place its own way.
enum class PlaceKind {
  kWidget,  // the control widget: beside the game, else in the screen's corner
  kButton,  // a floating button: in a column beside the widget, else a row under it
  kWindow,  // a feature window: beside the widget, else in the game's top-right corner
};

// PlaceAsk is one thing to place, by its size in screen pixels.
struct PlaceAsk {
  PlaceKind kind = PlaceKind::kButton;
  img::Point size;
};

// PlaceScene is what the places must keep clear of, in screen pixels.
struct PlaceScene {
  img::Rect work{};                // the work area of the screen the widget is on
  img::Rect game{};                // the game's client area; empty while no game is known
  std::vector<img::Rect> hud{};    // the game's minimap and status bar
  img::Rect widget{};              // where the control widget stands (when it is not asked for)
  std::vector<img::Rect> taken{};  // our windows that stand where the player put them
  int gap = 8;                     // the space between two windows
};

// The widget's place while no game is known, from the work area's corner.
inline constexpr int kWidgetCorner = 40;

// PlaceAll gives each ask its top-left corner, in the order asked: the
// widget first (at most one is asked), then the buttons, then the windows,
// each keeping clear of the HUD, the taken windows and every place given
// before it. A place that lies wholly inside the work area and clear of all
// these is taken, preferring one off the game; when there is none the
// kind's first choice is pushed inside the work area.
std::vector<img::Point> PlaceAll(const PlaceScene& scene, const std::vector<PlaceAsk>& asks);

}  // namespace bd::ui
