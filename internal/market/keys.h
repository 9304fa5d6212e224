// The Market window's keys of "widget.json": the tab chosen, the window's
// size and place, the second row of filters, table or cards, and the size
// steps of the window and of its cards.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::market {

using settingsfile::Key;

// The window kinds whose size steps the Market keeps.
inline constexpr int kWindowKind = 5;
inline constexpr int kCardKind = 10;
inline constexpr int kTipKind = 9;

// The tabs: the listings (empty) and Insights.
inline constexpr const char* kTabListings = "";
inline constexpr const char* kTabInsights = "trends";

inline const Key<std::string> kMarketTab{"marketTab", ""};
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

// The window's saved corner moves with the desktop when it changes.
inline const settingsfile::PlaceKeys kMarketPlace{kMarketWinX, kMarketWinY};

}  // namespace bd::market
