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
#include "worldmap/api/beside.h"
#include "worldsearch/view.h"

namespace bd::mappanel {

class MapPanelWindows {
 public:
  struct Options {
    PanelView::Options view{};
    SideWindows::Options sides{};
    PanelCard::Options card{};
    // The world map window the sides stand beside; null: none.
    worldmap::MapWindowBeside* map = nullptr;
    // The player's map as the monsters window knows it, with its live
    // monsters, for the card's combat line.
    std::function<std::vector<protocol::VistrelMonster>()> here{};
    worldsearch::SearchView::Options search{};
    // The game's window, which gets the keyboard back after typing; Typing
    // is told when the search starts (true) and ends typing, Typed of each
    // key, for the typing watch.
    std::function<platform::Handle()> game{};
    std::function<void(bool)> typing{};
    // Prices shows an item's hover prices beside a line of src (screen
    // pixels); HidePrices hides those of src.
    std::function<void(const std::string& src, const std::string& item, img::Rect line)> prices{};
    std::function<void(const std::string& src)> hidePrices{};
    // The favourites panel, which shares the left window with the search;
    // null: the search alone.
    worldmap::FavouritesBeside* favs = nullptr;
  };

  MapPanelWindows(platform::Platform& p, Options o);

  // Follow is the world map window's sync or closing.
  void Follow();
  // Mouse is the pointer over the panel (logical), Hot the glow there.
  void Mouse(int x, int y);
  std::optional<ui::HotSpot> Hot(int x, int y) const;

  // Choose shows a map on its island and chooses it for the panels: keep
  // is how many crumbs of the trail stay (none: the map chosen so far
  // joins the trail); view opens it in the single-map view, else the panel
  // slides out.
  void Choose(const std::string& id, std::optional<size_t> keep, bool view);
  // Pull is a press on the world map's Search or Lists tab.
  void Pull(int kind);
  // SideTips are the right window's tooltips: its rows' search links, then
  // its controls'.
  std::vector<ui::Hint> PanelTips() const;
  // PanelSearchLink is the "Search" link of the row of list kind (monsters
  // or items) at index when (x, y) lies on it.
  std::optional<gfx::Rect> PanelSearchLink(int kind, int index, int x, int y, const PanelLayout& l) const;

  const std::shared_ptr<PanelView>& View() const { return view_; }
  const std::shared_ptr<worldsearch::SearchView>& Search() const { return search_; }
  SideWindows& Sides() { return *sides_; }
  PanelCard& Card() { return *card_; }

 private:
  platform::Platform& p_;
  Options o_;
  std::shared_ptr<PanelView> view_;
  std::unique_ptr<SideWindows> sides_;
  std::unique_ptr<PanelCard> card_;
  std::shared_ptr<worldsearch::SearchView> search_;
  platform::Handle game_ = platform::Handle::kNone;  // in front when typing began
  std::optional<std::optional<size_t>> choosing_;     // a choice of the search panel under way
  void keyboard(bool typing);
  void searchLine(const std::string& src, int first, int last, img::Rect* out) const;
  bool wasOpen_ = false;
  bool following_ = false;  // inside the world map's sync
};

}  // namespace bd::mappanel
