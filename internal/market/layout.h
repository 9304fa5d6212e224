// The Market window's layout in logical pixels: every control's rectangle by
// its id, the list area shown as a table of seven columns or a grid of
// cards, and the hit tests every mouse event goes through. Pure functions
// of values.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "market/api/board.h"

namespace bd::market {

using gfx::Rect;

// The controls of the listings tab (the other numbers are listed where they
// are used: 45 a listing and 59 a column edge in hit answers, 51 to 53 the
// Insights board's, 56 the watchlist's search field).
enum Ctl : int {
  kTitle = 1,
  kClose = 2,
  kServer = 3,
  kSearch = 4,
  kIn = 5,
  kType = 6,
  kOrder = 7,
  kTableView = 8,
  kCardsView = 9,
  kMinPrice = 10,
  kMaxPrice = 11,
  kClean = 12,
  kSold = 13,
  kMore = 14,
  kReset = 15,
  kCategory = 16,
  kJob = 17,
  kRoom = 18,
  kSeen = 19,
  kNoNeg = 20,
  kNoClosing = 21,
  kNoPhantom = 22,
  kLvMin = 23,
  kBonusStat1 = 31,
  kBonusWay1 = 35,
  kBonusValue1 = 39,
  kPrev = 43,
  kNext = 44,
  kListing = 45,
  kOpacity = 46,
  kGrip = 47,
  kFitSize = 48,
  kListingsTab = 49,
  kInsightsTab = 50,
  kAddWidget = 51,
  kRestoreBoard = 52,
  kInsightsField = 53,
  kWatchToggle = 54,
  kItemToggle = 55,
  kWatchSearch = 56,
  kRegionEU = 57,
  kRegionNA = 58,
  kColumnEdge = 59,
};

// The window's bounds and its own size.
inline constexpr int kMinW = 860, kMaxW = 1800, kMinH = 600, kMaxH = 1300;
inline constexpr int kRowH = 24;  // a table row, and the head row
inline constexpr int kCardGap = 8;

// The table's columns, their base widths (each with a 6 px gap) for a list
// 840 px wide.
inline constexpr std::array<std::string_view, 7> kColKeys{"item", "bonus", "price", "qty", "seller", "where", "seen"};
inline constexpr std::array<int, 7> kColBase{210, 140, 90, 36, 140, 150, 54};

// Layout is one computation of the window's layout.
struct Layout {
  int w = 0, h = 0;
  std::map<int, Rect> ctl;
  Rect alphaIcon, alphaTrack, alphaLabel;
  Rect listRect;
  int listRows = 1;
  int cardCols = 1, cardRows = 1;
  int cardW = 0, cardH = 0;
  double cardScale = 1;
  int filterTop = 132;
  int footTop = 0;
  std::map<std::string, int64_t> colW;  // the user's saved widths; empty for none
  // The Bonus column's width while no listing of the page holds a bonus
  // (its head's, measured); 0 while one does.
  int bonusW = 0;

  // Has tells whether control id is present with a positive width.
  bool Has(int id) const;
  // TableCols are the columns as laid out with the saved widths.
  std::vector<Rect> TableCols() const;
  // The part the Insights board lays itself out in.
  operator BoardArea() const {  // NOLINT: the board takes a layout as its area
    return {.w = w, .h = h, .controls = ctl, .alphaIcon = alphaIcon, .alphaTrack = alphaTrack, .alphaLabel = alphaLabel,
            .list = listRect, .footTop = footTop};
  }
};

// Size is (w, h) held within the window's bounds.
std::pair<int, int> ClampSize(int w, int h);

// LayoutMarket lays the listings tab out; notOwnSize adds the "Fit size"
// button. The cards are at step 100 until WithCards sets the user's step.
Layout LayoutMarket(bool filtersOpen, int w, int h, bool notOwnSize);
// WithCards sizes the card grid for a size step in per cent.
Layout WithCards(Layout l, int step);
// WithPullW narrows the item panel's pull button to a measured width,
// keeping its right edge (the Insights buttons move along); WithRealmW does
// the same for the server box and the region buttons. A width of 0, or one
// not smaller than the control, changes nothing.
Layout WithPullW(Layout l, int width);
Layout WithRealmW(Layout l, int width);

// WithBonusRoom sets the Bonus column's width for a page of listings: its
// head's width (headW, asked only then) while none holds a bonus, else 0.
Layout WithBonusRoom(Layout l, const std::vector<protocol::MarketListing>& items, const std::function<int()>& headW);

// TableCols are the seven columns of a list area: the base widths grown or
// scaled to its width.
std::vector<Rect> TableCols(Rect list);
// TableColsFor fits those to the saved widths, the total kept. Without
// saved widths the columns share the width by what they hold: with bonusW
// (no listing holds a bonus) the Bonus column keeps only that width and
// Seller and Where, whose texts run longest, take what it gives up.
std::vector<Rect> TableColsFor(Rect list, const std::map<std::string, int64_t>& saved, int bonusW = 0);
// ColFixed tells the columns that keep their width when others are dragged.
bool ColFixed(std::string_view key);

// ColEdgeAt is the column edge within 4 px of (x, y) in the table's head
// row (the lower index on a tie), -1 for none or when noTable.
int ColEdgeAt(bool noTable, int x, int y, const Layout& l);
// Hit is the control, listing (45 with its index) or column edge (59 with
// its index) at (x, y); (1, -1) on the title bar, (0, -1) on nothing.
std::pair<int, int> Hit(bool cards, int first, int count, int x, int y, const Layout& l);
// ItemAt is the listing at (x, y) relative to the first shown, -1 for none.
int ItemAt(bool cards, int x, int y, const Layout& l);
// CardRect is card k's rectangle.
Rect CardRect(const Layout& l, int k);
// HotSpot is the area that glows under control id; none for the title bar,
// a listing, the grip or a control the layout lacks.
std::optional<Rect> HotSpot(int id, const Layout& l);
// HeadFree are the stretches of the title bar at least 8 px wide that no
// control covers: where the window is dragged.
std::vector<Rect> HeadFree(const Layout& l);
// BonusArea is where listing index (relative to the first shown) shows its
// bonuses; BonusAt the listing whose bonus area holds (x, y), -1 for none.
Rect BonusArea(bool cards, int index, const Layout& l);
int BonusAt(bool cards, int first, int count, int x, int y, const Layout& l);
// MiniFit fits a picture of the bounds' size into a box, keeping its
// proportions; each side at least 1.
std::pair<int, int> MiniFit(gfx::Point min, gfx::Point max, int bw, int bh);

}  // namespace bd::market
