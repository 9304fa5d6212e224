// The watchlist panel: the Market's left side panel, the items watched on
// the Trends board with their prices when the board's data is of the
// Market's realm, an add field, and a row's way to its listings, its item
// panel or the world search. The list lives in the board: this panel reads
// it from the board and changes it only through the board's own
// operations, which the board plugs in (WatchBoard). UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "market/api/board.h"
#include "market/sides.h"
#include "ui/hints.h"

namespace bd::market {

// WatchedItem, WatchHit and WatchBoard, the board's side of the panel, are
// in api/board.h.

// WatchLayout is the panel surface w × h.
struct WatchLayout {
  Rect title, pin, close, add, rows;
  friend bool operator==(const WatchLayout&, const WatchLayout&) = default;
};
WatchLayout LayoutWatchSide(int w, int h);

// WatchNameTip is a row name's tooltip on the Insights tab or not.
std::string WatchNameTip(std::string_view name, bool insights);

// WatchFace is the Market around the panel; every slot may be empty.
struct WatchFace {
  std::function<bool()> insights{};
  std::function<std::pair<std::string, std::string>()> realm{};
  // The add field: drawn by the Market's field drawing, typing started
  // and ended by the Market window.
  std::function<void(const gfx::Dc& dc, Rect r, std::string_view placeholder)> field{};
  std::function<bool()> typing{};
  std::function<void()> startTyping{};
  std::function<void()> endTyping{};
  std::function<void()> clearField{};
  // The item's listings, its item panel, the world search on it.
  std::function<void(const std::string& id, const std::string& name)> listings{};
  std::function<void(const std::string& id, const std::string& name)> select{};
  std::function<void(const std::string& id, const std::string& name, const std::string& icon)> search{};
  std::function<void(std::string_view text)> full{};
  // AskPictures asks the rows' item pictures that are not held yet (their
  // arrival redraws the panels).
  std::function<void(const std::vector<std::string>& icons)> askPictures{};
  std::function<void()> sync{};
  std::function<void()> syncMarket{};
};

class Watchlist {
 public:
  Watchlist(WatchFace face) : f_(std::move(face)) {}
  void SetBoard(WatchBoard b) { b_ = std::move(b); }
  bool HasBoard() const { return static_cast<bool>(b_.items); }

  // ToListings shows the Listings tab through the board (its stale mark
  // cleared, so that the switch asks nothing itself); false without a
  // board.
  bool ToListings() {
    if (!b_.toListings) return false;
    b_.toListings();
    return true;
  }
  // Due asks the board's data when it is due.
  void Due() {
    if (b_.due) b_.due();
  }
  std::vector<WatchedItem> Items() const { return b_.items ? b_.items() : std::vector<WatchedItem>{}; }
  void Draw(const gfx::Dc& dc, int w, int h);
  void Click(int x, int y, int w, int h);
  void RightClick(int x, int y, int w, int h);
  void Wheel(int delta);
  Rect Hot(int x, int y, int w, int h) const;
  bool OnField(int x, int y, int w, int h) const;
  std::vector<ui::Hint> Tips(int w, int h) const;
  // ListItem shows an item's listings; AddPick adds a picked suggestion.
  void ListItem(const std::string& id, const std::string& name);
  void AddPick(const std::string& id, const std::string& name);
  const std::vector<WatchHit>& Hits() const { return hits_; }

 private:
  const WatchHit* hitAt(int x, int y) const;
  WatchFace f_;
  WatchBoard b_;
  std::vector<WatchHit> hits_;
};

}  // namespace bd::market
