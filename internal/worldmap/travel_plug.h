// The world map's controls outside its window, hung on the control widget:
// the floating button, the shortcuts and the Travel tab. They reach the map,
// the navigation and the preview only through the actions given here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "widget/iface.h"

namespace bd::worldmap {

struct TravelActs {
  std::function<void()> toggle{};      // open or close the world map
  std::function<void()> toggleHere{};  // ... on the player's map
  std::function<void()> close{};
  std::function<bool()> open{};
  std::function<void()> pressed{};     // a press on the button is no press on the game
  std::function<void()> frame{};       // the title bar and border changed
  std::function<void()> syncNav{};     // the arrow follows its settings
  std::function<void()> syncPreview{}; // the preview card follows its look
  std::function<bool()> routed{};      // a route is followed
  std::function<std::string()> target{};  // its map's name
  std::function<void()> stop{};        // stop the navigation
};

// TravelFollow is what the world map tells the controls: it opened or closed
// (Esc's registration and the button follow).
struct TravelFollow {
  std::function<void()> mapOpened{};
};

// PlugTravel hangs the button, the shortcuts and the tab on face's widget,
// before the widget runs.
TravelFollow PlugTravel(widget::Iface& face, TravelActs acts);

}  // namespace bd::worldmap
