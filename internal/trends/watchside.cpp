/*
 * Builds the callbacks through which the Market's watchlist panel shows and edits the board's
 * watchlist. Those that need the board fetch it anew with tab.BoardNow(), and edits run through
 * ToggleWatch and are stored with KeepBoard. Drawing, paging and the wheel share one scroll
 * position, kept in the tab's ui state under kWatchKey. The callbacks hold tab, box and paint by
 * reference, so these must outlive the returned WatchBoard.
 */
#include "trends/watchside.h"

#include <algorithm>

#include "trends/pen.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

inline constexpr int kWatchRow = 26;
inline constexpr const char* kWatchKey = "~watch";

}  // namespace

std::vector<market::WatchedItem> WatchedOf(const Board& board) {
  std::vector<market::WatchedItem> out;
  for (const Pick& p : WatchItems(board)) out.push_back({p.id, p.name});
  return out;
}

market::WatchBoard WatchBoardOf(Insights& tab, InsightsBox& box, TabPaint& paint,
                                std::function<void(const std::string& id, const std::string& name)> select) {
  market::WatchBoard b;
  b.items = [&tab] { return WatchedOf(tab.BoardNow()); };
  b.rows = [&tab, &box, &paint](const gfx::Dc& dc, gfx::Rect r, const std::string& region, const std::string& server,
                                std::vector<market::WatchHit>& hits) {
    const Board board = tab.BoardNow();
    const std::vector<Pick> watched = WatchItems(board);
    const MarketTrends data = box.Trends();
    // The last answer may belong to another realm; its figures must not be drawn as this one's, so
    // the view is then left null.
    const bool current = data.have && data.Realm() == RealmKey(region, server);
    std::vector<TrendsHit> own;
    TrendsCtx c;
    c.view = current ? &data.view : nullptr;
    c.items = &data.items;
    c.now = Now();
    c.board = &board;
    c.clip = r;
    c.hits = &own;
    c.first = &tab.ui().first;
    DcPen pen(dc, paint.boardGlyphs, paint.Icons(paint.board, dc.Scale()), paint.pictures);
    if (current) {
      DrawTrendsWatchRows(pen, kWatchKey, watched, r, c);
    } else {
      // An item's picture is the same on every server: the last answer's
      // names it even when that answer is another realm's.
      auto iconOf = [&data](const std::string& id) -> std::string {
        for (const auto& it : data.view.items) {
          if (it.id == id) return it.icon;
        }
        return "";
      };
      // Draws only rows that fit whole: a height of 60 takes two rows of 26, as a third would need
      // 78.
      for (size_t k = 0; k < watched.size() && r.h >= kWatchRow * static_cast<int>(k + 1); ++k) {
        const gfx::Rect row{r.x, r.y + kWatchRow * static_cast<int>(k), r.w, kWatchRow};
        TrendsItemCell(pen, row, row.x + row.w, watched[k], iconOf(watched[k].id), c);
      }
    }
    for (const TrendsHit& h : own) {
      hits.push_back({.r = h.r, .what = h.what, .item = {h.item.id, h.item.name}, .icon = h.icon, .tip = h.tip});
    }
  };
  // The select callback is copied in, because this lambda is called after the function has
  // returned.
  b.act = [&tab, select](const market::WatchHit& hit) {
    if (hit.what == "eye") {
      tab.KeepBoard(ToggleWatch(tab.BoardNow(), Pick{.id = hit.item.id, .name = hit.item.name, .at = 0}));
    } else if (hit.what == "name" && select) {
      select(hit.item.id, hit.item.name);
    } else if (hit.what == "pgprev" || hit.what == "pgnext") {
      int& first = tab.ui().first[kWatchKey];
      first = std::max(0, first + (hit.what == "pgnext" ? 2 : -2));
    }
  };
  b.wheel = [&tab](int delta) {
    int& first = tab.ui().first[kWatchKey];
    const int n = static_cast<int>(WatchItems(tab.BoardNow()).size());
    // With 5 items and first at 3, a step forward gives 5, held to 4. The inner max keeps the
    // upper bound from being -1 for an empty list, which std::clamp does not allow.
    first = std::clamp(first + (delta < 0 ? 2 : -2), 0, std::max(0, n - 1));
  };
  b.add = [&tab](const std::string& id, const std::string& name) {
    const Board next = ToggleWatch(tab.BoardNow(), Pick{.id = id, .name = name, .at = 0});
    // False covers two cases: the put was refused, or the item was already watched and the toggle
    // took it off. Neither result is stored, so the board stays as it was.
    if (!Watching(next, id)) return false;
    tab.KeepBoard(next);
    tab.Due(true);
    return true;
  };
  b.toListings = [&tab] {
    tab.ui().listStale = false;
    tab.ShowTab(false);
  };
  b.due = [&tab] { tab.Due(false); };
  return b;
}

}  // namespace bd::trends
