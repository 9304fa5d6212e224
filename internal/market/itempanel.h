// The item panel: the Market's right side panel, one item's market
// figures. Which item it shows and when its data is asked (a chosen item,
// the Listings filter, 60 s freshness per realm), paging older sales at
// the bottom, its buttons and links; and its body: the "Show its listings"
// button, the figure tiles, the price chart with its range and style
// buttons, the sales of 14 days and the closing note. It reaches the
// Market, the settings and the controller only through its face, so it
// runs without a screen. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"
#include "market/records.h"
#include "market/sides.h"
#include "pricechart/model.h"
#include "protocol/market.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "ui/icon_cache.h"

namespace bd::market {

// A tile of figures: no value below 1; a link makes its note a link.
struct MarketTile {
  std::string label{};
  int64_t value = 0;
  std::string note{};
  std::string link{};
  friend bool operator==(const MarketTile&, const MarketTile&) = default;
};

// ChartLayout is the chart block: the caption, the range and style
// buttons, the plot, the legend and the y below the block.
struct ChartLayout {
  Rect caption;
  std::vector<Rect> ranges, styles;
  Rect chart, legend;
  int bottom = 0;
  friend bool operator==(const ChartLayout&, const ChartLayout&) = default;
};

// ItemFlow is the body's layout; total is its height from its top.
struct ItemFlow {
  Rect listings;
  std::vector<Rect> tiles;
  ChartLayout chart;
  Rect salesCap;
  std::vector<Rect> sales;
  Rect note;
  int total = 0;
  friend bool operator==(const ItemFlow&, const ItemFlow&) = default;
};

// ChartSeg is a chart button as drawn: a style button has its style, a
// range button its days.
struct ChartSeg {
  Rect r;
  std::string style;
  int days = 0;
};
struct PanelLink {
  Rect r;
  std::string url;
};

// The range buttons' days and the fallback.
inline constexpr int kChartRanges[] = {7, 30, 90};

// LayoutItemFlow lays the panel w wide from top: tiles two to a row, or one
// to a row when the widest of their notes (noteW, measured) would not fit
// half the row; the chart, the sales and the note under them.
ItemFlow LayoutItemFlow(int w, int top, int tiles, int chartH, int legendRows, int sales, int noteW = 0);
ChartLayout MarketChartAt(int x0, int w, int top, int legendRows, int chartH);
std::vector<MarketTile> MarketPanelTiles(WallTime now, const protocol::MarketItemView& v);
// MarketToday is the last day record when it is today's (UTC).
std::optional<protocol::MarketItemDay> MarketToday(WallTime now, const protocol::MarketItemView& v);
// ChartDays is the range in use for a stored one: 7, 30 or 90, else 30.
int ChartDays(int64_t stored);
// MarketPanelPlot is the chart of the item's days and its outside sources
// over the range in a style; Plot::drawable tells whether it is ok.
pricechart::Plot MarketPanelPlot(WallTime now, std::string_view style, int64_t days,
                                 const protocol::MarketItemView& v);
// ItemChartH is the chart's height for the chart size step: 300 × step
// ÷ 100 for a step, 225 otherwise.
int ItemChartH(const settingsfile::Settings& s);
// MarketSaleSegs is a sale's price line.
std::vector<gfx::Seg> MarketSaleSegs(const protocol::MarketItemSale& sale);
// ItemKey is the key of an item's data on a realm.
std::string ItemKey(std::string_view region, std::string_view server, std::string_view id);
// PanelName is the item the Listings filter names: the quoted pick of the
// search text, none when the "in" filter is set.
std::string PanelName(const std::string& in, std::string_view search);

// ItemFace is what the panel uses around it; every slot may be empty.
struct ItemFace {
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  std::function<ItemInfo()> held;
  // The Market form's realm and its Listings filter's item, the listings
  // page shown, and whether the Insights tab is shown.
  std::function<std::pair<std::string, std::string>()> realm;
  std::function<std::string()> filterName;
  std::function<std::vector<protocol::MarketListing>()> listings;
  std::function<bool()> insights;
  std::function<void(const std::string& id, const std::string& name, const std::string& region,
                     const std::string& server, const std::string& cursor)>
      ask;
  // Want slides the panel out or in; Sync redraws the panels; Height is
  // the panels' logical height.
  std::function<void(bool)> want;
  std::function<void()> sync;
  std::function<int()> height;
  std::function<void(const std::string& url)> open;
  // ShowListings shows the Listings tab filtered to the item.
  std::function<void(const std::string& id, const std::string& name)> showListings;
  // Picture is the header's item picture when held; Fetch asks one that
  // is not (its arrival redraws the panels).
  std::function<ui::Picture(const std::string& icon)> picture;
  std::function<void(const std::vector<std::string>& icons)> fetch;
};

class ItemPanel {
 public:
  explicit ItemPanel(ItemFace face) : f_(std::move(face)) {}

  void Select(const std::string& id, const std::string& name, bool filter);
  void Due();
  // Belongs tells whether the held data is the chosen item's on the
  // form's realm and done loading; the copy goes to out.
  bool Belongs(ItemInfo* out = nullptr) const;
  void Wheel(int delta, int h);
  void Click(int x, int y, int w, int h);
  void Mouse(int x, int y, int w, int h);
  Rect Hot(int x, int y, int w, int h) const;
  std::vector<ui::Hint> Hints(int w, int h) const;
  void Draw(const gfx::Dc& dc, const SideHeader& head, int w, int h, ui::IconCache& icons);
  // Forget drops the choice (the panel then shows nothing).
  void Forget() { st_ = {}; }

  const std::string& ID() const { return st_.id; }
  const std::string& Name() const { return st_.name; }
  bool Filter() const { return st_.filter; }
  int Scroll() const { return st_.scroll; }
  int Day() const { return st_.day; }
  int HotSeg() const { return st_.hot; }
  const ItemFlow& Flow() const { return st_.flow; }
  const std::vector<ChartSeg>& Segs() const { return st_.segs; }
  const std::vector<PanelLink>& Links() const { return st_.links; }
  const std::string& AskedFor() const { return st_.askedFor; }

 private:
  struct State {
    std::string id, name;
    bool filter = false;
    std::optional<MonoTime> asked;
    std::string askedFor;
    int scroll = 0;
    ItemFlow flow;
    std::vector<PanelLink> links;
    std::vector<ChartSeg> segs;
    int day = 0, hot = 0, mx = 0, my = 0;
  };
  std::string key() const;
  settingsfile::Settings settings() const;
  pricechart::Plot plot(const ItemInfo& item) const;
  void want(bool out) {
    if (f_.want) f_.want(out);
  }

  ItemFace f_;
  State st_;
};

}  // namespace bd::market
