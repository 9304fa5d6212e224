// The Market window's keys of "widget.json": the tab chosen, the window's
// size and place, the second row of filters, table or cards, and the size
// steps of the window and of its cards.
#pragma once

#include <cstdint>
#include <string>

#include "market/api/board.h"
#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::market {

using settingsfile::Key;

// The window kinds whose size steps the Market keeps (the window's own and
// the Insights board's are in api/board.h).
inline constexpr int kCardKind = 10;
inline constexpr int kTipKind = 9;

inline const Key<int64_t> kMarketWinW{"marketWinW", 0};
inline const Key<int64_t> kMarketWinH{"marketWinH", 0};
inline const Key<int64_t> kMarketWinX{"marketWinX", 0};
inline const Key<int64_t> kMarketWinY{"marketWinY", 0};
inline const Key<bool> kMarketWinPlaced{"marketWinPlaced", false};
// The bare look: no title band and no visible border.
inline const Key<bool> kMarketBare{"marketBare", false};
inline const Key<bool> kMarketMore{"marketMore", false};
inline const Key<bool> kMarketCards{"marketCards", false};
// The Market's own opacity in per cent; 0 follows the control widget's.
inline const Key<int64_t> kMarketOpacity{"marketOpacity", 0};
inline const Key<int64_t> kMarketWinSize{
    "marketWinSize", 0, {.check = settingsfile::SizeStep, .windowKind = kWindowKind}};
inline const Key<int64_t> kMarketCardSize{
    "marketCardSize", 0, {.check = settingsfile::SizeStep, .windowKind = kCardKind}};

inline const Key<int64_t> kMarketTipSize{
    "marketTipSize", 0, {.check = settingsfile::SizeStep, .windowKind = kTipKind}};

// The floating Market button: shown, pinned, its size step (0 for 100) and
// the corner the player dragged it to.
inline const Key<bool> kMarketButton{"marketButton", false};
inline const Key<bool> kMarketPin{"marketPin", false};
inline const Key<int64_t> kMarketSize{"marketSize", 0, {.check = settingsfile::SizeStep}};
inline const Key<int64_t> kMarketX{"marketX", 0};
inline const Key<int64_t> kMarketY{"marketY", 0};
inline const Key<bool> kMarketPlaced{"marketPlaced", false};
// The shortcut that opens and closes the Market; none until chosen. A key
// the window system would refuse reads as none.
inline const Key<settingsfile::Hotkey> kMarketKey{
    "marketKey", settingsfile::Hotkey{}, {.check = settingsfile::AllowedOrNone, .always = true}};

// The Market tab of the control widget: which page it shows, and the
// Insights page's settings (the side panels' widths and pins; the zoom and
// the item panel's chart height are in api/board.h).
inline const Key<bool> kMarketInsights{"marketInsights", false};
inline const Key<int64_t> kMarketWatchW{"marketWatchW", 0};
inline const Key<int64_t> kMarketItemW{"marketItemW", 0};
inline const Key<bool> kMarketWatchPin{"marketWatchPin", false};
inline const Key<bool> kMarketItemPin{"marketItemPin", false};
// The watchlist's own choice: "open", "closed", or empty (open when the
// board watches an item).
inline const Key<std::string> kMarketWatch{"marketWatch", ""};
// The item panel's chart: its style and its range in days.
inline const Key<std::string> kMarketChartStyle{"marketChartStyle", ""};
inline const Key<int64_t> kMarketChartDays{"marketChartDays", 0};

// The window's saved corner moves with the desktop when it changes, and so
// does the button's.
inline const settingsfile::PlaceKeys kMarketPlace{kMarketWinX, kMarketWinY};
inline const settingsfile::PlaceKeys kMarketButtonPlace{kMarketX, kMarketY};

}  // namespace bd::market
