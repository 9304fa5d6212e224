// The Prices tab of the control widget: prices on or off, the price source,
// the window's look, the game windows it opens over, where the prices of
// our own lists' items show, and its size. Drawing
// and what a click changes are plain functions of the settings and of
// whether prices are on (a key of "client.json", not of the widget's
// settings), so they are tested without a window; feature.cpp hangs them on
// the widget.
#pragma once

#include <vector>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::prices {

// The tab's number, which the "tab" setting stores, and its controls.
inline constexpr int kTabPrices = 3;
namespace tab {
inline constexpr widget::Control kButton = 75;  // the tab's button
inline constexpr widget::Control kShow = 64;
inline constexpr widget::Control kSourceAll = 67;
inline constexpr widget::Control kSourceVelmadex = 68;
inline constexpr widget::Control kSourceBrannockdale = 69;
inline constexpr widget::Control kSourceBest = 70;
inline constexpr widget::Control kWide = 71;
inline constexpr widget::Control kGraph = 72;
inline constexpr widget::Control kFrame = 73;
inline constexpr widget::Control kOverOwnStore = 80;
inline constexpr widget::Control kOverOtherStore = 81;
inline constexpr widget::Control kOverInventory = 82;
inline constexpr widget::Control kOverChat = 83;
inline constexpr widget::Control kOverEquip = 84;
inline constexpr widget::Control kOverVendors = 85;
inline constexpr widget::Control kOverCashShop = 86;
inline constexpr widget::Control kMapNear = 304;
inline constexpr widget::Control kMapPlace = 305;
inline constexpr widget::Control kDropsNear = 306;
inline constexpr widget::Control kDropsPlace = 307;
inline constexpr widget::Control kSmaller = 121;
inline constexpr widget::Control kBigger = 122;
}  // namespace tab

// TabLayout places the tab's controls.
void TabLayout(const widget::View& v, widget::Controls& m);

// TabSection is the tab's section without its functions: its tab button
// and the controls it owns with their hover texts.
widget::Section TabSection();

// TabEnabled tells whether control c takes clicks (and is drawn as such)
// while prices are on or off: the window list and the size only while on.
bool TabEnabled(bool showPrices, widget::Control c);

// TabEffect is what a click did.
struct TabEffect {
  bool taken = false;    // the control is the tab's own
  bool switched = false;  // prices go on or off: the caller saves "showPrices"
};

// ClickTab changes s for a click on c. A disabled control is taken and
// changes nothing; the switch changes nothing in s.
TabEffect ClickTab(settingsfile::Settings& s, bool showPrices, widget::Control c);

// DrawTab draws the tab's controls at their places in m; hover is the
// control under the pointer.
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, bool showPrices,
             widget::Control hover);

// TabHints are the hints over the tab's plain labels.
std::vector<ui::Hint> TabHints();

}  // namespace bd::prices
