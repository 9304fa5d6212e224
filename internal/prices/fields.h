// The Prices window's content: the rows and graph points one PriceInfo
// gives for a source. Pure; the texts are English and are translated when
// drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/palette.h"
#include "prices/info.h"

namespace bd::prices {

using Runs = std::vector<gfx::Seg>;

// PriceField is one row (tall layout) or column (wide layout).
struct PriceField {
  std::string label{};
  Runs value{};
  std::string unit{};  // written after the value in the tall layout
  int w = 0;           // column width in the wide layout, logical pixels
  bool hi = false;     // highlighted
  int64_t sign = 0;    // of a highlighted row: gain above 0, loss below
  bool operator==(const PriceField&) const = default;
};

// GraphPoint is one point of the small price graph.
struct GraphPoint {
  std::string label{};
  int64_t value = 0;
  bool operator==(const GraphPoint&) const = default;
};

// Tones of Money: plain, the higher of two prices, the lower.
inline constexpr int kToneHigher = 1;
inline constexpr int kToneLower = 2;

// Money is a grouped amount ("–" when 0 or less) in the tone's colour.
Runs Money(int64_t amount, int tone);
// Span is "low – high", or "–" when either bound is missing.
Runs Span(int64_t low, int64_t high);
// Change is a percentage with one decimal, signed by its unrounded value.
Runs Change(double pct);
// Count is a plain number of listings, offers or sales.
Runs Count(int64_t n);
// Muted is a note in the dim colour.
Runs Muted(std::string_view text);
// AgeLabel is an age in seconds as "now", minutes, hours or days.
std::string AgeLabel(int64_t seconds);
// BonusLabel is "+3 STR" or "−2 DEX" (a real minus sign).
std::string BonusLabel(const BonusValue& b);
// ShortSource drops a trailing " market" from a market's title.
std::string ShortSource(std::string_view text);
// PriceMarks gives the tones of the NPC price and the database price: the
// higher rises, the lower falls; both plain when either is missing or equal.
std::pair<int, int> PriceMarks(int64_t vendor, int64_t velmadex);

// PriceFields are the window's rows: the estimate's, then the source's.
std::vector<PriceField> PriceFields(int source, const PriceInfo& p);
// SourceFields are the rows of one source.
std::vector<PriceField> SourceFields(int source, const PriceInfo& p);
// EstimateFields are the rows of a value estimate; none when not wanted.
std::vector<PriceField> EstimateFields(const Estimate& e);
// BestFields are the best-price rows, then the NPC row.
std::vector<PriceField> BestFields(std::string_view note, const BestPrices& b, const PriceField& vendorRow);
// OwnField is our market's one row; none without a realm.
std::vector<PriceField> OwnField(const MarketPrices& m);
// PriceMessage is the text shown instead of the rows; empty when the rows
// are shown.
std::string PriceMessage(const PriceInfo& p);
// PriceGraph is the points of the graph, oldest first; none below two.
std::vector<GraphPoint> PriceGraph(int source, const PriceInfo& p);

}  // namespace bd::prices
