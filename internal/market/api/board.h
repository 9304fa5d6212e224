// The Market as its Insights board reaches it. The board (the Trends
// feature) paints inside the Market window below its header, takes the
// window's input on its tab, shows the Market's item pictures and adds its
// rows to the Market's watchlist. The Market's feature provides this; the
// board finds it with Features::Find<market::BoardSite>() and gets null in a
// program built without the Market, where it offers nothing. UI thread
// unless said.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "img/image.h"
#include "protocol/market.h"
#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "ui/icon_cache.h"

namespace bd::market {

// The window kinds of the Market window and of the Insights board, whose
// size steps the Market keeps.
inline constexpr int kWindowKind = 5;
inline constexpr int kInsightsKind = 11;

// The tabs: the listings (empty) and Insights.
inline constexpr const char* kTabListings = "";
inline constexpr const char* kTabInsights = "trends";
inline const settingsfile::Key<std::string> kMarketTab{"marketTab", ""};

// The Insights board's zoom step.
inline const settingsfile::Key<int64_t> kInsightsSize{
    "insightsSize", 0, {.check = settingsfile::SizeStep, .windowKind = kInsightsKind}};
// ChartStep keeps the chart height's step; 75, its default, is held as 0
// and anything that is not a step reads as 75.
int64_t ChartStep(int64_t v);
// The item panel's chart height, which the board's charts follow.
inline const settingsfile::Key<int64_t> kMarketChartSize{"marketChartSize", 0, {.check = ChartStep}};

// kTimerInsights is the board's refresh timer on the widget's window; the
// Market window stops it when it closes.
inline constexpr uint64_t kTimerInsights = 38;

// BonusParts are a listing's bonuses from its [name, integer] "extra"
// pairs, as the Market shows them.
std::vector<gfx::Seg> BonusParts(const protocol::MarketListing& l);

// BoardArea is the part of the Market window's layout the board lays itself
// out in, the window's logical pixels: the whole window, the header's
// controls by id, the opacity slider, the list's area and the footer's top.
struct BoardArea {
  int w = 0, h = 0;
  std::map<int, gfx::Rect> controls{};
  gfx::Rect alphaIcon{}, alphaTrack{}, alphaLabel{};
  gfx::Rect list{};
  int footTop = 0;
};

// BoardTab is the Insights tab as the board plugs it in: the Market
// switches to it and lets it paint below the header; the board's own input
// comes with it.
struct BoardTab {
  // choose is a click on a tab button (true: Insights).
  std::function<void(bool insights)> choose;
  // opened runs when the Market opens on the Insights tab.
  std::function<void()> opened;
  // draw paints the tab below the window's header.
  std::function<void(const gfx::Dc&, const BoardArea&, const settingsfile::Settings&)> draw;
  // The board's input, in the window's logical pixels. On the Insights tab:
  // press (true: the board took it), hover, pointer (-1: the window
  // chooses; else 0 arrow, 1 hand, 2 size NW-SE, 3 I-beam, 4 size W-E),
  // wheel, typed (true: the board's own box took the character), hints
  // (put first) and found (the item suggestions arrived; true: the board's
  // box asked for them). On any tab: drag (true: a drag of the board is
  // under way), release (cancelled when the capture is lost) and closed.
  std::function<bool(int x, int y)> press{};
  std::function<bool(int x, int y)> drag{};
  std::function<void(bool cancel)> release{};
  std::function<void(int x, int y)> hover{};
  std::function<int(int x, int y)> pointer{};
  std::function<void(int delta, int x, int y)> wheel{};
  std::function<bool(char32_t c)> typed{};
  std::function<std::vector<ui::Hint>()> hints{};
  std::function<bool()> found{};
  std::function<void()> closed{};
  // rightClick is a right release on the Insights tab.
  std::function<void(int x, int y)> rightClick{};
};

// WatchedItem is one watched item; WatchHit one hit rectangle of the last
// drawing of the rows ("name", "eye", "tip" ...).
struct WatchedItem {
  std::string id, name;
  friend bool operator==(const WatchedItem&, const WatchedItem&) = default;
};
struct WatchHit {
  gfx::Rect r{};
  std::string what{};
  WatchedItem item{};
  std::string icon{};
  std::string tip{};
  friend bool operator==(const WatchHit&, const WatchHit&) = default;
};

// WatchBoard is the board's side of the watchlist panel.
struct WatchBoard {
  // Items are the watched items: each id once, at most kMaxWatched.
  std::function<std::vector<WatchedItem>()> items{};
  // Rows draws the rows in r, priced when the board's data is of the
  // realm, registering their hits.
  std::function<void(const gfx::Dc& dc, gfx::Rect r, const std::string& region, const std::string& server,
                     std::vector<WatchHit>& hits)>
      rows{};
  // Act is the board's own action for a hit (the eye toggles watching).
  std::function<void(const WatchHit& hit)> act{};
  std::function<void(int delta)> wheel{};
  // Add puts an item on; false when the list is full.
  std::function<bool(const std::string& id, const std::string& name)> add{};
  // ToListings shows the Listings tab without the board's own ask.
  std::function<void()> toListings{};
  // Due asks the board's data when due (not forced).
  std::function<void()> due{};
};

class BoardSite {
 public:
  virtual ~BoardSite() = default;
  // PlugBoard hands the board's tab to the Market window and PlugWatch its
  // rows to the watchlist; nothing without them (no widget). In the
  // board's Plug, after the Market's.
  virtual void PlugBoard(BoardTab tab) = 0;
  virtual void PlugWatch(WatchBoard board) = 0;

  // Open and Shown tell the Market window's state; Realm is the region and
  // server of its form; Sync draws it again; Ask asks its listings (fresh:
  // past the kept answer).
  virtual bool Open() = 0;
  virtual bool Shown() = 0;
  virtual std::pair<std::string, std::string> Realm() = 0;
  virtual void Sync() = 0;
  virtual void Ask(bool fresh) = 0;

  // Area is the window's layout now; Scale its scale; Capture takes or
  // frees the mouse; Cursor is the mouse in screen pixels.
  virtual BoardArea Area() = 0;
  virtual double Scale() = 0;
  virtual void Capture(bool on) = 0;
  virtual img::Point Cursor() = 0;
  // OpenDrop opens the drop-down list at anchor (logical pixels): false
  // when it could not; CloseDrop closes it.
  virtual bool OpenDrop(gfx::Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                        std::function<void(int)> pick) = 0;
  virtual void CloseDrop() = 0;
  // Keyboard takes the keyboard for typing in the board's box or gives it
  // back; Find asks the item suggestions for words, which arrive through
  // BoardTab::found and are then FoundItems: the words asked and the items
  // (id, name).
  virtual void Keyboard(bool typing) = 0;
  virtual void Find(const std::string& words) = 0;
  virtual std::pair<std::string, std::vector<std::pair<std::string, std::string>>> FoundItems() = 0;
  // SearchesItems tells whether the Market reaches the world map's search;
  // SearchItem searches an item there the Market's way.
  virtual bool SearchesItems() = 0;
  virtual void SearchItem(const std::string& id, const std::string& name, const std::string& icon) = 0;

  // The Market's item pictures: Picture is a held one (null when not
  // held), Held whether one needs no asking, AskPictures asks the others.
  virtual ui::Picture Picture(const std::string& icon) const = 0;
  virtual bool Held(const std::string& icon) const = 0;
  virtual void AskPictures(const std::vector<std::string>& icons) = 0;

  // SidesAtTab decides the side panels again for the tab; WatchShown tells
  // whether the watchlist is out; ShowItem chooses an item in the item
  // panel.
  virtual void SidesAtTab() = 0;
  virtual bool WatchShown() const = 0;
  virtual void ShowItem(const std::string& id, const std::string& name) = 0;
};

}  // namespace bd::market
