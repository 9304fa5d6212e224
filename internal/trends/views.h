// What each widget of the board shows, taken from the server's trends
// answer of the chosen realm: which entries, in what order, how many, and
// how numbers, names and links are written. Pure: nothing here draws,
// locks, logs or keeps state, so the board may call these on every paint
// and a benchmark or a test on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/wire.h"
#include "protocol/trends.h"
#include "trends/board.h"

namespace bd::trends {

// Row is one row of the moves and most-traded lists.
struct Row {
  std::string id{}, name{}, icon{};
  int64_t price = 0;
  int64_t before = 0;
  std::optional<double> change{};  // percent
  int64_t value = 0;             // the measure the row was ranked by
  bool mesos = false;            // value is an amount of mesos
  std::string link{};            // the outside source's page (outside moves only)
  friend bool operator==(const Row&, const Row&) = default;
};

// Event is one entry of the live feed and of the new listings: a sale or a
// new listing.
struct Event {
  bool sale = false;
  int64_t at = 0;  // Unix milliseconds
  std::string itemId{}, name{}, icon{}, cat{};
  int64_t price = 0;  // one bundle
  int64_t bundle = 0;
  int64_t units = 0;
  int64_t typical = 0;
  std::string mapName{};
  int64_t channel = 0;
  int64_t rarity = 0;
  std::vector<wire::Raw> extra{};
  int64_t listingId = 0;
  friend bool operator==(const Event&, const Event&) = default;
};

// IndexRow is one series of the category index with its change.
struct IndexRow {
  protocol::MarketTrendsIndex series{};
  std::optional<double> change{};  // percent against the base of 100
  friend bool operator==(const IndexRow&, const IndexRow&) = default;
};

// ChartItem is one item of a price chart; follow marks the item the board
// chose because the user picked none.
struct ChartItem {
  std::string id{}, name{};
  bool follow = false;
  friend bool operator==(const ChartItem&, const ChartItem&) = default;
};

// WatchRow is one row of the watchlist; quiet when the item had no sale or
// listing in the realm lately.
struct WatchRow {
  protocol::MarketTrendsItem item{};
  bool quiet = false;
};

// Point is one point of a sparkline, in pixels of its box.
struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
using Polyline = std::vector<Point>;

// The row counts the board asks for.
inline constexpr int kMovesRows = 40;
inline constexpr int kTradedRows = 60;
inline constexpr int kLiveRows = 30;
inline constexpr int kTableRows = 25;    // a table without a row count
inline constexpr int kChartPicks = 3;    // the items one price chart draws
inline constexpr int kIndexSeries = 5;   // the index without chosen categories

// Numbers and names.

// Pct is a percentage with its sign ("+", U+2212 or none for 0), one
// decimal and "%" right after the value.
std::string Pct(double pct);
// Compact is a short amount: "1.2B", "3.4M", "12K", or the grouped digits
// below 10,000.
std::string Compact(int64_t n);
// Slug is an item name as one path segment: lower case, letters and digits
// joined by single "-", apostrophes dropped.
std::string Slug(std::string_view name);
// ItemLink is the outside source's page of an item, empty without a credit.
std::string ItemLink(const protocol::MarketTrends& t, std::string_view name);
// ByName orders names without letter case first, then as they are: -1, 0, 1.
int ByName(std::string_view a, std::string_view b);
// VsTypical is how far one unit of a bundle's price lies from the typical
// price, in percent with one decimal; shown when it is at least 0.1 away.
struct VsTyp {
  bool shown = false;
  double pct = 0;
};
VsTyp VsTypical(int64_t price, int64_t bundle, int64_t typical);
// FlashKey is "realm#builtAt#feedAt": equal keys mean the same figures.
std::string FlashKey(std::string_view realm, int64_t builtAt, int64_t feedAt);

// Views per widget kind.

// Moves are at most n risers and fallers (both directions: risers first,
// up to half the rows), of the own market or the outside source.
std::vector<Row> Moves(const protocol::MarketTrends& t, int n, const Opts& o);
// Traded are at most n items by sales, units or mesos, over 24 h or 7 days.
std::vector<Row> Traded(const protocol::MarketTrends& t, int n, const Opts& o);
// Live is at most n sales and new listings, newest first; a sale before a
// listing of the same time.
std::vector<Event> Live(const protocol::MarketTrends& t, int n, const Opts& o);
// Listings are every new listing of the category, and under the typical
// price when asked.
std::vector<Event> Listings(const protocol::MarketTrends& t, const Opts& o);
// Table is the market table's items, sorted, at most the row count (25 when
// it is below 1).
std::vector<protocol::MarketTrendsItem> Table(const protocol::MarketTrends& t, const Opts& o);
// ChartItems are a chart's first three picks, else the item most sold in
// 24 hours, else in 7 days, else none.
std::vector<ChartItem> ChartItems(const protocol::MarketTrends& t, const std::vector<Pick>& picks);
// IndexOf is the chosen categories' series (the first five without a
// choice), each with its change.
std::vector<IndexRow> IndexOf(const protocol::MarketTrends& t, const std::vector<std::string>& cats);
// SparkPoints are the polylines of a series in a w × h box: one line
// through its values above 0, at their days' places (a day without a price
// is bridged), none without such a value.
std::vector<Polyline> SparkPoints(const std::vector<int64_t>& series, int w, int h);
// Categories are the items' distinct categories in byte order.
std::vector<std::string> Categories(const protocol::MarketTrends& t);

// Hover texts; now is the paint's time.
std::string FeedTip(WallTime now, const Event& e);
std::string DealTip(WallTime now, const protocol::MarketTrendsDeal& d);
std::string WatchTip(const WatchRow& r);

}  // namespace bd::trends
