// The Prices window's measures: its header, its two layouts' sizes, where
// it opens, the credit in its header and the colours its rows and graph
// take. Pure; logical pixels of the window's scale unless said otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "img/image.h"
#include "prices/fields.h"

namespace bd::prices {

// The window's first size, before the first presentation sizes it.
inline constexpr int kFirstW = 330;
inline constexpr int kFirstH = 102;
// The graph's room: beside the wide layout's rows, below the tall one's.
inline constexpr int kGraphWideW = 230;
inline constexpr int kGraphWideMinH = 134;
inline constexpr int kGraphTallH = 96;

// Look is what decides the window's layout.
struct Look {
  int source = kSourceVelmadex;
  bool wide = false;
  bool graph = false;
  bool bare = false;
};

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

// The tall layout's label column and the header's credit at their least.
inline constexpr int kTallLabelW = 128;
inline constexpr int kCreditW = 150;
// The wide layout's item name starts here at least, right of the title.
inline constexpr int kWideNameX = 120;

// Plan is one record laid out: what is shown and the room of each text.
// Unmeasured, the room is the fixed one (labels 128 wide, each column its
// W); measured, every label, value, name and message gets at least its
// drawn width, so that no price is ever cut, the fixed room staying the
// least.
struct Plan {
  std::string message;            // shown instead of the rows when not empty
  std::vector<PriceField> rows;   // wide: W grown to its label and value
  int label = kTallLabelW;        // tall: the label column from x = 14
  int nameX = kWideNameX;         // wide: where the item name starts
  int credit = kCreditW;          // the credit's room at the header's right
  Size base;                      // the rows or the message, no graph
  Size size;                      // the whole window
};

// ValueRuns are a row's value runs, the unit after them in the tall layout.
Runs ValueRuns(const PriceField& f, bool withUnit);

// PricesHead is the header band's height: none only when tall and bare.
int PricesHead(bool wide, bool bare);
// PlanPrices lays a record out; measure (may be null) measures its texts in
// the fonts they are drawn in.
Plan PlanPrices(const Look& look, const PriceInfo& p, const gfx::Dc* measure = nullptr);
// PricesBase is the size of the rows or the message, without the graph.
Size PricesBase(const Look& look, const PriceInfo& p, const gfx::Dc* measure = nullptr);
// PricesSize is the window's size, the graph included when it has points.
Size PricesSize(const Look& look, const PriceInfo& p, const gfx::Dc* measure = nullptr);

// Home is what PricesHome places by (device pixels).
struct Home {
  bool placed = false;
  img::Point saved{};
  img::Rect widget{};  // the control widget's window
  double widgetScale = 1;
  // onMonitor tells whether a rectangle lies on a monitor that exists now.
  std::function<bool(img::Rect)> onMonitor;
};
// PricesHome is the top-left corner of a new window width wide: the saved
// corner while it is on a monitor, else right of the control widget, else
// below it.
img::Point PricesHome(int width, const Home& home);

// CreditFor is the header's credit for a source and the database summary.
std::string CreditFor(int source, const VelmadexPrices& v);
// SignInk is the label colour of a highlighted row.
gfx::Colour SignInk(const gfx::Theme& t, int64_t sign);
// GraphTrend is the graph's colour from the first point to the last.
gfx::Colour GraphTrend(const gfx::Theme& t, const std::vector<GraphPoint>& points);

// Colour roles of the window.
inline constexpr gfx::Slot kAmountInk = gfx::kYellow;
inline constexpr gfx::Slot kGainInk = gfx::kPriceUp;
inline constexpr gfx::Slot kLossInk = gfx::kPriceDown;

}  // namespace bd::prices
