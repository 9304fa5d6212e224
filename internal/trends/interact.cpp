/*
 * Turns the mouse over the Insights tab into changes of its board. A point comes in window
 * coordinates, PointToBoard takes it to the zoomed board's, and it is looked up in the frames and
 * hits that the last paint left in UIState::drawn, so what can be hit is what was drawn. Press
 * starts a move, a resize or a column drag by setting dragID, sizeID or drawn.colID; Dragging
 * updates the preview and Released commits or drops it. While the catalogue or a settings overlay
 * is open, it takes the input instead of the widgets.
 */
#include "trends/interact.h"

#include <algorithm>

#include <fmt/format.h>

#include "applog/log.h"
#include "market/api/board.h"
#include "trends/chartsize.h"
#include "trends/tab.h"
#include "trends/watch.h"
#include "trends/zoom.h"
#include "widget/columns.h"

namespace bd::trends {
namespace {

// Compared with the window's y, not the board's, so the band keeps its height at every zoom.
constexpr int kTitleBandH = 36;
constexpr auto kEdgeTwice = std::chrono::milliseconds(500);
// A column drag starts once the pointer is more than this far from the press, so a plain click or
// the first half of a double press leaves the widths alone.
constexpr int kDeadZone = 2;
// Added once per wheel event; just the sign of the wheel's delta is used, not its size.
constexpr int kWheelBoard = 60;
constexpr int kWheelLines = 2;

// A control the layout does not have gives an empty Rect, where a plain lookup with at would
// throw.
Rect ControlRect(const TabLayout& l, int id) {
  auto it = l.controls.find(id);
  return it == l.controls.end() ? Rect{} : it->second;
}

// The debug format adds quotes and escapes line breaks, so an item name cannot split a log line.
std::string Quoted(std::string_view s) { return fmt::format("{:?}", s); }

}  // namespace

// The area is checked first because frames scrolled partly out of the list still have their full
// rectangles; without it their hidden parts would take clicks. The index returned also serves for
// drawn.ids; -1 means no widget.
std::pair<int, FramePart> TrendsAt(const Drawn& d, int x, int y, const Rect& area) {
  if (!Contains(area, x, y)) return {-1, kOutside};
  for (std::size_t i = 0; i < d.frames.size(); ++i) {
    const FramePart part = d.frames[i].Part(x, y);
    if (part != kOutside) return {static_cast<int>(i), part};
  }
  return {-1, kOutside};
}

// Tells the hits a click acts on from those that only show a tip or start a column drag.
bool Acts(std::string_view what) { return what != "tip" && what != "chart" && what != "coledge"; }

// Searches from the last hit to the first, so among overlapping hits the one added last wins. With
// a kind given, other kinds are passed over. Without one, an acting hit beats a passive one even
// when the passive one was added later: a tip over a name yields the name, and the tip is returned
// only if nothing there acts.
std::optional<TrendsHit> HitIn(const std::vector<TrendsHit>& hits, int x, int y, std::string_view what) {
  std::optional<TrendsHit> other;
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    if (!Contains(it->r, x, y)) continue;
    if (!what.empty()) {
      if (it->what == what) return *it;
      continue;
    }
    if (Acts(it->what)) return *it;
    if (!other) other = *it;
  }
  return other;
}

// Moves by a full page but stops so that the last page is full: with 25 lines and 10 shown, next
// goes 0, 10, 15, and back goes 15, 5, 0. When all lines fit, lines - shown is zero or less and
// the outer max gives 0.
int Paged(int first, int lines, int shown, bool next) {
  return next ? std::max(std::min(lines - shown, first + shown), 0) : std::max(first - shown, 0);
}

double BoardInput::Zoom() const { return BoardZoom(settings()); }

// Without a settings slot the defaults are used, so zoom and chart size still have a value.
settingsfile::Settings BoardInput::settings() const {
  const InsightsFace& f = tab_.face();
  return f.settings ? f.settings() : settingsfile::Settings{};
}

TabLayout BoardInput::boardLayout(double z) const { return BoardLayout(z, f_.layout ? f_.layout() : TabLayout{}); }

void BoardInput::sync() {
  if (tab_.face().syncMarket) tab_.face().syncMarket();
}

// Returns true when the press is used up, also where it changed nothing, and false when the window
// should handle it. The two layouts must not be mixed: the add and restore buttons are tested with
// the window's point against wl, everything on the board with b against bl.
bool BoardInput::Press(int x, int y) {
  UIState& ui = tab_.ui();
  const double z = Zoom();
  const TabLayout wl = f_.layout ? f_.layout() : TabLayout{};
  const TabLayout bl = BoardLayout(z, wl);
  const gfx::Point b = PointToBoard(x, y, z);
  if (ui.cat || ui.edit) {
    // The title band keeps the Market's own controls (close, tabs, moving).
    if (y >= 0 && y < kTitleBandH) return false;
    if (ui.cat) {
      CatalogueClick(b.x, b.y, bl);
    } else {
      SettingsClick(b.x, b.y, bl);
    }
    return true;
  }
  if (Contains(ControlRect(wl, kAddWidget), x, y)) {
    OpenCatalogue();
    return true;
  }
  if (Contains(ControlRect(wl, kRestoreBoard), x, y)) {
    Restore();
    return true;
  }
  const auto [i, part] = TrendsAt(ui.drawn, b.x, b.y, bl.list);
  // A gap between widgets inside the list still takes the press; outside the list it is left to
  // the window.
  if (i < 0) return Contains(bl.list, b.x, b.y);
  const std::string id = ui.drawn.ids[static_cast<std::size_t>(i)];
  // A copy, because w refers into it: opening settings or saving may replace the tab's own board
  // while w is in use.
  const Board board = tab_.BoardNow();
  const int at = board.Find(id);
  // The frame comes from the last paint, and its widget may have left the board since; such a
  // press is taken and does nothing.
  if (at < 0) return true;
  const Widget& w = board.widgets[static_cast<std::size_t>(at)];
  switch (part) {
    case kHandle:
      ui.dragID = id;
      ui.dragAt = -1;
      ui.drawn.dropMark = {};
      if (f_.capture) f_.capture(true);
      break;
    case kGear:
      OpenSettings(w);
      break;
    case kCloseButton:
      applog::Debugf("widget: market: trends: remove {}", w.kind);
      save(Remove(board, id));
      break;
    case kGrip: {
      const Frame& f = ui.drawn.frames[static_cast<std::size_t>(i)];
      // The resize is measured with the screen cursor from this point and not with board
      // coordinates, hence the division by zoom and scale in Dragging.
      ui.sizeFrom = f_.cursor ? f_.cursor() : gfx::Point{};
      ui.sizeAt = {f.r.w, f.r.h};
      // Starts the preview at the present size, so a press and release without movement asks for
      // the size the widget has.
      ui.drawn.sizeTo = {w.w, w.h};
      ui.sizeID = id;
      if (f_.capture) f_.capture(true);
      break;
    }
    default:
      // Asked for by kind before the general lookup, which would prefer an acting hit at the same
      // spot, such as a name beside the edge, and the column could not be dragged.
      if (auto edge = HitIn(ui.drawn.hits, b.x, b.y, "coledge")) {
        columnPress(*edge, b.x);
        return true;
      }
      if (auto h = HitIn(ui.drawn.hits, b.x, b.y, "")) ActHit(*h);
      break;
  }
  sync();
  return true;
}

// A first press starts a column drag; a second on the same widget less than 500 ms later passes
// std::nullopt as the table's widths instead and starts no drag.
void BoardInput::columnPress(const TrendsHit& h, int bx) {
  UIState& ui = tab_.ui();
  const MonoTime now = Mono();
  const InsightsFace& f = tab_.face();
  if (ui.colPrID == h.id && ui.colPress && now - *ui.colPress < kEdgeTwice) {
    // Forgets the press, so a quick third one starts a new drag and is not taken for another
    // double press.
    ui.colPress.reset();
    ui.colPrID.clear();
    const std::string table = std::string(widget::kInsightsPrefix) + h.id;
    if (f.update) f.update([&](settingsfile::Settings& s) { widget::SetColW(s, table, std::nullopt); });
    if (f.save) f.save();
    sync();
    return;
  }
  ui.colPress = now;
  ui.colPrID = h.id;
  ui.drawn.colID = h.id;
  ui.drawn.colEdge = h.edge;
  ui.colKeys = h.keys;
  // The widths at the press are kept for the whole drag: each move is worked out from them and the
  // total distance, so rounding does not add up from step to step.
  ui.colAt = h.widths;
  ui.colFrom = bx;
  ui.colMoved = false;
  if (f_.capture) f_.capture(true);
  sync();
}

void BoardInput::ActHit(const TrendsHit& h) {
  UIState& ui = tab_.ui();
  if (h.what == "eye") {
    const Board board = tab_.BoardNow();
    const Board next = ToggleWatch(board, h.item);
    // ToggleWatch reports no failure, so an unchanged text is the sign that nothing could be
    // added. The cause follows from the count: with room left in the watchlist it is the board
    // that is full.
    if (BoardJSON(next) == BoardJSON(board)) {
      const bool room = WatchItems(board).size() < PickLimit("watch");
      if (f_.notice) {
        f_.notice(room ? "The board is full: remove a widget first."
                       : "Your watchlist is full: stop watching an item first.");
      }
      return;
    }
    applog::Debugf("widget: market: trends: watch {} {}", Quoted(h.item.name), Watching(next, h.item.id));
    save(next);
  } else if (h.what == "mob") {
    if (!f_.searchMonster) return;
    applog::Debugf("widget: market: trends: search monster {}", Quoted(h.item.name));
    f_.searchMonster(h.item.name);
  } else if (h.what == "link") {
    applog::Debugf("widget: market: open {}", h.url);
    if (f_.openURL) f_.openURL(h.url);
  } else if (h.what == "name") {
    applog::Debugf("widget: market: trends: item panel {}", Quoted(h.item.name));
    if (f_.showItem) f_.showItem(h.item.id, h.item.name);
    sync();
  } else if (h.what == "pgprev" || h.what == "pgnext") {
    const auto it = ui.drawn.lines.find(h.id);
    // A widget without recorded lines counts as having 0 lines and 0 shown, for which Paged on
    // next gives 0.
    const auto [n, s] = it == ui.drawn.lines.end() ? std::pair{0, 0} : it->second;
    int& first = ui.first[h.id];
    first = Paged(first, n, s, h.what == "pgnext");
    sync();
  } else if (h.what == "quests") {
    if (!f_.questsGiving) return;
    const Sources all = tab_.box().ItemSources();
    std::vector<std::string> ids;
    // An item whose sources are not known yet goes on with an empty list of quests; the call is
    // still made.
    if (auto it = all.find(h.item.id); it != all.end()) {
      for (const questtypes::SourceQuest& q : it->second.quests) ids.push_back(q.id);
    }
    applog::Debugf("widget: market: trends: quests giving {}: {}", Quoted(h.item.name), ids.size());
    f_.questsGiving(h.item.name, ids);
  }
}

void BoardInput::RightClick(int x, int y) {
  UIState& ui = tab_.ui();
  if (ui.cat || ui.edit || !f_.searchItem) return;
  const gfx::Point b = PointToBoard(x, y, Zoom());
  // Asks for the name kind alone, so a right click on an eye or a link does nothing.
  if (auto h = HitIn(ui.drawn.hits, b.x, b.y, "name")) f_.searchItem(h->item.id, h->item.name, h->icon);
}

// Serves whichever drag is under way and returns false when there is none. It changes only
// previews, except for column widths, which go into the settings during the drag and are saved on
// release.
bool BoardInput::Dragging(int x, int y) {
  UIState& ui = tab_.ui();
  if (!ui.drawn.colID.empty()) {
    const double z = Zoom();
    const int dx = PointToBoard(x, y, z).x - ui.colFrom;
    // The dead zone holds only until the first real move; after that a drag back to within 2 of
    // the press is followed, so the old width can be restored by hand.
    if (!ui.colMoved && std::abs(dx) <= kDeadZone) return true;
    ui.colMoved = true;
    const std::vector<int> widths = widget::ColDrag(ui.colAt, ui.drawn.colEdge, dx);
    widget::ColumnMap m;
    for (std::size_t i = 0; i < widths.size() && i < ui.colKeys.size(); ++i) m[ui.colKeys[i]] = widths[i];
    const std::string table = std::string(widget::kInsightsPrefix) + ui.drawn.colID;
    bool stored = false;
    const InsightsFace& f = tab_.face();
    if (f.update) {
      // The stored flag carries the result out of the change, so that sync runs after update has
      // returned and not under the settings' lock, since drawing reads the settings again. Equal
      // widths are not written, which spares a repaint per mouse message.
      f.update([&](settingsfile::Settings& s) {
        std::optional<widget::ColumnMap> saved;
        if (s.colW) {
          if (auto it = s.colW->find(table); it != s.colW->end()) saved = it->second;
        }
        const widget::ColumnMap merged = widget::ColMerged(saved, m);
        if (saved && *saved == merged) return;
        widget::SetColW(s, table, merged);
        stored = true;
      });
    }
    if (stored) sync();
    return true;
  }
  if (!ui.dragID.empty()) {
    const double z = Zoom();
    const TabLayout bl = boardLayout(z);
    const gfx::Point b = PointToBoard(x, y, z);
    const auto [i, part] = TrendsAt(ui.drawn, b.x, b.y, bl.list);
    int at = -1;
    Rect mark{};
    // Over its own frame, or over none, the target stays -1, and a release there moves nothing.
    if (i >= 0 && ui.drawn.ids[static_cast<std::size_t>(i)] != ui.dragID) {
      const Board& board = tab_.BoardNow();
      const int t = board.Find(ui.drawn.ids[static_cast<std::size_t>(i)]);
      const int d = board.Find(ui.dragID);
      if (t >= 0 && d >= 0) {
        const Drop drop = DropIndex(b.x, ui.drawn.frames[static_cast<std::size_t>(i)].r, t, d);
        at = drop.index;
        mark = drop.mark;
      }
    }
    // Mouse messages come far more often than the target changes, so the redraw waits for a real
    // change.
    if (at != ui.dragAt || mark != ui.drawn.dropMark) {
      ui.dragAt = at;
      ui.drawn.dropMark = mark;
      sync();
    }
    return true;
  }
  if (!ui.sizeID.empty()) {
    const double z = Zoom();
    const double s = f_.scale ? f_.scale() : 1.0;
    const gfx::Point at = f_.cursor ? f_.cursor() : ui.sizeFrom;
    // Turns screen pixels into board units: at zoom 1.25 and scale 2, k is 2.5 and 50 pixels are
    // 20 units. The lower bound keeps a zero zoom or scale from dividing by zero.
    const double k = std::max(z * s, 1e-6);
    const int dx = static_cast<int>((at.x - ui.sizeFrom.x) / k);
    const int dy = static_cast<int>((at.y - ui.sizeFrom.y) / k);
    const int wb = boardLayout(z).list.w;
    Cells c = SizeFor(ui.sizeAt.first + dx, ui.sizeAt.second + dy, ColW(wb), Cols(wb));
    const Board& board = tab_.BoardNow();
    if (const int i = board.Find(ui.sizeID); i >= 0) {
      const Widget& w = board.widgets[static_cast<std::size_t>(i)];
      if (ChartKind(w.kind)) {
        // Chart heights are dragged in shown rows and stored once converted.
        const int g = ChartSize(settings().Get(market::kMarketChartSize));
        const int r = std::min(c.h, ClientMaxRows(w.kind, g));
        // When the rows shown equal those the widget has now, its stored h is kept and not
        // converted back, so a drag that changes just the width cannot alter the height.
        c.h = r == ClientRows(w.kind, w.h, g) ? w.h : BoardRows(w.kind, r, g);
      }
    }
    if (c != ui.drawn.sizeTo) {
      ui.drawn.sizeTo = c;
      sync();
    }
    return true;
  }
  return false;
}

// Ends the drag under way; a call without one does nothing. Column widths were stored while
// dragging, so that branch only saves, cancelled or not, while a cancelled move or resize leaves
// the board as it was.
void BoardInput::Released(bool cancel) {
  UIState& ui = tab_.ui();
  if (!ui.drawn.colID.empty()) {
    ui.drawn.colID.clear();
    ui.drawn.colEdge = -1;
    ui.colKeys.clear();
    ui.colAt.clear();
    if (f_.capture) f_.capture(false);
    if (tab_.face().save) tab_.face().save();
    sync();
    return;
  }
  if (ui.dragID.empty() && ui.sizeID.empty()) return;
  // The ids are taken and cleared before the capture is given up, so if that leads to another call
  // of Released, it finds no drag and returns without applying the change twice.
  const std::string dragID = std::exchange(ui.dragID, {});
  const std::string sizeID = std::exchange(ui.sizeID, {});
  const int at = std::exchange(ui.dragAt, -1);
  const Cells to = ui.drawn.sizeTo;
  ui.drawn.dropMark = {};
  if (f_.capture) f_.capture(false);
  // A move needs a target as well; with at still -1 the widget stays, and the final sync clears
  // the drop mark from the screen.
  if (!cancel && !dragID.empty() && at >= 0) {
    save(MoveTo(tab_.BoardNow(), dragID, at));
    return;
  }
  if (!cancel && !sizeID.empty()) {
    save(Resize(tab_.BoardNow(), sizeID, to.w, to.h));
    return;
  }
  sync();
}

// Works out the rectangle to light up and the chart tip afresh on every move, both empty to begin
// with, so leaving a widget clears them.
void BoardInput::Hover(int x, int y) {
  UIState& ui = tab_.ui();
  const double z = Zoom();
  const TabLayout bl = boardLayout(z);
  const gfx::Point b = PointToBoard(x, y, z);
  Rect hot{};
  ChartTip tip{};
  if (ui.cat || ui.edit) {
    hot = OverlayHot(b.x, b.y, bl);
  } else if (const auto [i, part] = TrendsAt(ui.drawn, b.x, b.y, bl.list); i >= 0) {
    const Frame& f = ui.drawn.frames[static_cast<std::size_t>(i)];
    switch (part) {
      case kHandle: hot = f.handle; break;
      case kGear: hot = f.gear; break;
      case kCloseButton: hot = f.close; break;
      case kGrip: hot = f.grip; break;
      default:
        if (auto h = HitIn(ui.drawn.hits, b.x, b.y, "")) {
          if (Acts(h->what) && reaches(*h)) {
            hot = h->r;
          } else if (h->what == "chart") {
            // The tip carries the pointer's position, so over a chart each move counts as a change
            // and the tip follows.
            tip = {.text = h->tip, .x = b.x, .y = b.y, .col = h->r, .bounds = bl.list};
          }
        }
        break;
    }
  }
  const ChartTip& was = ui.drawn.tip;
  const bool sameTip = was.text == tip.text && was.x == tip.x && was.y == tip.y && was.col == tip.col &&
                       was.bounds == tip.bounds;
  if (hot == ui.drawn.hot && sameTip) return;
  ui.drawn.hot = hot;
  ui.drawn.tip = tip;
  // Uses the repaint slot when there is one and otherwise falls back on the full sync.
  if (f_.repaint) {
    f_.repaint();
  } else {
    sync();
  }
}

// The order of the checks matters: during a column drag the sizing cursor stays even when the
// pointer leaves the list, and a column edge comes before the name or other hit it may overlap, as
// it does in Press.
int BoardInput::Cursor(int x, int y) {
  UIState& ui = tab_.ui();
  const double z = Zoom();
  const TabLayout bl = boardLayout(z);
  const gfx::Point b = PointToBoard(x, y, z);
  if (ui.cat || ui.edit) return OverlayCursor(b.x, b.y, bl);
  if (!ui.drawn.colID.empty()) return kCursorSizeWE;
  if (!Contains(bl.list, b.x, b.y)) return kCursorNone;
  if (HitIn(ui.drawn.hits, b.x, b.y, "coledge")) return kCursorSizeWE;
  const auto [i, part] = TrendsAt(ui.drawn, b.x, b.y, bl.list);
  if (i < 0) return kCursorArrow;
  if (part == kGrip) return kCursorSizeNWSE;
  if (part == kHandle || part == kGear || part == kCloseButton) return kCursorHand;
  const auto h = HitIn(ui.drawn.hits, b.x, b.y, "");
  return h && Acts(h->what) && reaches(*h) ? kCursorHand : kCursorArrow;
}

// Two kinds of hit need a slot that may be empty. Hover and Cursor ask here, so that a hit whose
// click would do nothing does not light up or show the hand.
bool BoardInput::reaches(const TrendsHit& h) const {
  if (h.what == "mob") return static_cast<bool>(f_.searchMonster);
  if (h.what == "quests") return static_cast<bool>(f_.questsGiving);
  return true;
}

void BoardInput::Wheel(int x, int y, int delta) {
  UIState& ui = tab_.ui();
  if (ui.cat || ui.edit) return;
  const double z = Zoom();
  const TabLayout bl = boardLayout(z);
  const gfx::Point b = PointToBoard(x, y, z);
  if (const auto [i, part] = TrendsAt(ui.drawn, b.x, b.y, bl.list); i >= 0 && part == kBody) {
    // A widget whose lines do not all fit takes the wheel for itself; otherwise the board scrolls.
    if (WheelLines(ui.drawn.ids[static_cast<std::size_t>(i)], delta)) return;
  }
  const int step = delta > 0 ? -kWheelBoard : kWheelBoard;
  // Kept between 0 and what lies below the list: with 900 drawn and a list of 600, 280 plus a step
  // of 60 stops at 300. A board shorter than the list gives a negative limit, which the outer max
  // turns into 0.
  const int scroll = std::max(std::min(ui.drawn.total - bl.list.h, ui.scroll + step), 0);
  if (scroll == ui.scroll) return;
  ui.scroll = scroll;
  sync();
}

// Returns false when all lines fit, and true even when the widget is at its first or last line, so
// the board does not start moving at the end of a list. With 12 lines and 10 shown, scrolling down
// from 1 stops at 2.
bool BoardInput::WheelLines(const std::string& id, int delta) {
  UIState& ui = tab_.ui();
  const auto it = ui.drawn.lines.find(id);
  const auto [n, s] = it == ui.drawn.lines.end() ? std::pair{0, 0} : it->second;
  if (s >= n) return false;
  const int was = ui.first.contains(id) ? ui.first[id] : 0;
  const int first = std::max(std::min(n - s, was + (delta > 0 ? -kWheelLines : kWheelLines)), 0);
  if (first != was) {
    ui.first[id] = first;
    sync();
  }
  return true;
}

void BoardInput::Restore() {
  // Without a question slot the answer counts as no, so the board is not replaced unasked.
  const bool yes = f_.question && f_.question("Put the board back as it was at the start? Your widgets and their "
                                              "settings go; your watchlist stays.");
  if (!yes) return;
  applog::Debugf("widget: market: trends: default board");
  UIState& ui = tab_.ui();
  // The offsets belong to the old widgets and their ids, and a smaller board could otherwise open
  // scrolled past its end.
  ui.scroll = 0;
  ui.first.clear();
  save(RestoreBoard(tab_.BoardNow()));
}

std::vector<ui::Hint> BoardInput::Hints() {
  const double z = Zoom();
  std::vector<ui::Hint> out = BoardHints(boardLayout(z));
  // The hints are gathered in board coordinates, like the frames they come from, and turned back
  // here because the caller works in the window's.
  for (ui::Hint& h : out) h.rect = FromBoard(h.rect, z);
  return out;
}

std::vector<ui::Hint> BoardInput::BoardHints(const TabLayout& bl) {
  UIState& ui = tab_.ui();
  if (ui.cat || ui.edit) return OverlayHints(bl);
  std::vector<ui::Hint> out;
  const Rect a = bl.list;
  // A control must lie in the list with its full height: one cut off at the top or bottom edge by
  // scrolling gets no hint.
  auto shown = [&](const Rect& r) { return r.y >= a.y && r.y + r.h <= a.y + a.h; };
  for (const Frame& f : ui.drawn.frames) {
    if (shown(f.handle)) {
      out.push_back({f.handle, "Drag to move this widget: drop it on another, before it or after it."});
    }
    if (shown(f.gear)) out.push_back({f.gear, "This widget's settings."});
    if (shown(f.close)) out.push_back({f.close, "Remove this widget."});
    if (shown(f.grip)) {
      out.push_back({f.grip, "Drag to resize this widget: 1 to 3 columns wide, 1 to 3 rows high."});
    }
  }
  for (const TrendsHit& h : ui.drawn.hits) {
    // Chart tips are left out because Hover shows them through drawn.tip, at the pointer.
    if (!h.tip.empty() && h.what != "chart") out.push_back({h.r, h.tip});
  }
  return out;
}

}  // namespace bd::trends
