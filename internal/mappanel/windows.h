// The map panel's windows together: the panel's behaviour, the world map's
// side windows that hold the panel, and the monster card. It follows the
// world map window (its place, its chosen map, its closing) and turns the
// pointer over the panel into glows, the monster card and its hiding. UI
// thread, apart from the panel's setters.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mappanel/card.h"
#include "mappanel/panel_view.h"
#include "mappanel/side.h"
#include "worldmap/window.h"

namespace bd::mappanel {

class MapPanelWindows {
 public:
  struct Options {
    PanelView::Options view{};
    SideWindows::Options sides{};
    PanelCard::Options card{};
    // The world map window the sides stand beside; null: none.
    worldmap::WorldMapWindow* map = nullptr;
    // The player's map as the monsters window knows it, with its live
    // monsters, for the card's combat line.
    std::function<std::vector<protocol::VistrelMonster>()> here{};
  };

  MapPanelWindows(platform::Platform& p, Options o);

  // Follow is the world map window's sync or closing.
  void Follow();
  // Mouse is the pointer over the panel (logical), Hot the glow there.
  void Mouse(int x, int y);
  std::optional<worldmap::HotSpot> Hot(int x, int y) const;

  const std::shared_ptr<PanelView>& View() const { return view_; }
  SideWindows& Sides() { return *sides_; }
  PanelCard& Card() { return *card_; }

 private:
  platform::Platform& p_;
  Options o_;
  std::shared_ptr<PanelView> view_;
  std::unique_ptr<SideWindows> sides_;
  std::unique_ptr<PanelCard> card_;
  bool wasOpen_ = false;
  bool following_ = false;  // inside the world map's sync
};

}  // namespace bd::mappanel
