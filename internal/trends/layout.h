// The layouts of the Insights tab: the Market window's controls that the tab
// keeps with its own two buttons and the board area, the catalogue of
// widget kinds, and the settings overlay of one widget.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "trends/board.h"
#include "trends/grid.h"

namespace bd::trends {

// The Market window's control numbers that the Insights tab keeps or places.
enum MarketControl : int {
  kTitleBand = 1,
  kCloseWindow = 2,
  kServerBox = 3,
  kOpacity = 46,
  kResizeGrip = 47,
  kOwnSize = 48,  // back to the window's own size; only when it is not at it
  kListingsTab = 49,
  kInsightsTab = 50,
  kAddWidget = 51,
  kRestoreBoard = 52,
  kWatchToggle = 54,
  kItemPanelToggle = 55,
  kEurope = 57,
  kNorthAmerica = 58,
};

// TabLayout is the Market window's layout as the Insights tab uses it, in
// window units (or board units once converted): the size, the controls by
// number, the opacity slider's three parts (icon, track, label), the list
// area (the board area on this tab), the footer line's top and the listing
// cards' scale.
struct TabLayout {
  int w = 0;
  int h = 0;
  std::map<int, Rect> controls{};
  std::array<Rect, 3> slider{};
  Rect list{};
  int footerTop = 0;
  double cardScale = 1;
  friend bool operator==(const TabLayout&, const TabLayout&) = default;
};

// LayoutTab is the Insights tab's layout from the Market window's own layout
// for the same size (its listings controls are dropped): the add and restore
// buttons left of the item panel toggle, and the board area between the
// header and the footer.
TabLayout LayoutTab(const TabLayout& market);

// Catalogue is the kinds the catalogue offers, in its order (no side-panel
// kinds).
std::vector<std::string_view> Catalogue();

// CatLayout is the catalogue overlay in board units: one card with its Add
// button per offered kind.
struct CatLayout {
  Rect panel{};
  Rect close{};
  std::vector<Rect> cards{};
  std::vector<Rect> adds{};
};
// LayoutCatalogue lays out the catalogue over a board area w × h, its
// cards giving their descriptions about board units of height (the
// tallest description's at CatAboutWidth; 0: three lines' worth).
CatLayout LayoutCatalogue(int w, int h, int about = 0);
// CatAboutWidth is the width a catalogue card over a board w wide gives
// its description.
int CatAboutWidth(int w);

// SetLayout is the settings overlay of one widget in board units.
struct SetLayout {
  Rect panel{};
  Rect save{};
  Rect cancel{};
  Rect width{};  // the size drop-downs; empty for a side-panel kind
  Rect height{};
  Rect add{};                  // the item box; empty unless the kind has items
  std::vector<Rect> fields{};  // one per setting, in the kind's order
  std::vector<Rect> labels{};  // one per setting, then the size row's
  std::vector<Rect> chips{};   // every chip in order
  std::vector<int> chipFor{};  // the setting each chip belongs to
};

// Measure is a text's width in board units.
using Measure = std::function<int(std::string_view)>;

// LayoutSettings lays out the settings of a kind, with the picked items and
// the categories shown as chips, centred in a board area w × h.
SetLayout LayoutSettings(std::string_view kind, const std::vector<Pick>& picks, const std::vector<std::string>& cats,
                         const Measure& measure, int w, int h);

}  // namespace bd::trends
