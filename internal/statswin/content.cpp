/*
 * Paints the panel's content from top to bottom and turns presses into state changes.
 * DrawStatsContent clears the last paint's rectangles, then shows a message or hands a Painting to
 * one tab, whose returned y gives the content height. While drawing, the tabs record what can be
 * pressed in ContentState::hits through Painting::Hit. StatsContentClick looks a press up in that
 * list, so it acts on what was painted last, and changes only the state or the settings; the
 * result shows at the next paint.
 */
#include "statswin/content.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "expstats/format.h"
#include "expstats/records.h"
#include "i18n/i18n.h"
#include "statswin/keys.h"
#include "statswin/texts.h"
#include "ui/window_helpers.h"
#include "widget/columns.h"

namespace bd::statswin {
namespace {

// The right and bottom edges are outside, so of two rectangles that touch only one holds a point
// on their border.
bool Within(Rect r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

// Without an overlap the width or height comes out zero or negative, which Hit tests for: a head
// at y 100, 22 high, against content starting at y 150 gives y0 150, y1 122 and a height of −28.
Rect Cut(Rect a, Rect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string Dash(bool known, std::string text) { return known ? std::move(text) : std::string(kUnknown); }

// RecordsSort is the Records table's sort column (the empty key is
// "level") and direction.
std::pair<std::string, bool> RecordsSort(const settingsfile::Settings& s) {
  const std::string key = s.Get(kStatsSort);
  return {key.empty() ? std::string("level") : key, s.Get(kStatsSortAsc)};
}

// The level head line above the runs of one starting level: one text of
// the player's language, its parts in the order it puts them (joined from
// pieces, a right-to-left line read its parts out of order).
std::string LevelHeadText(const expstats::LevelHead& h) {
  const std::string level = h.Level > 0 ? std::to_string(h.Level) : std::string("?");
  const std::string rate = h.Sec > 0 ? expstats::Compact(h.PerHour()) : std::string(kUnknown);
  return i18n::F("Lv {level}  \u00B7  {runs}  \u00B7  {gain} EXP  \u00B7  {rate}/h",
                 {"level", level, "runs", i18n::N("{n} run", "{n} runs", h.Runs, std::to_string(h.Runs)), "gain",
                  expstats::Num(static_cast<double>(h.Gain)), "rate", rate});
}

}  // namespace

// The Records table has no entry here: its sort lives in kStatsSort and kStatsSortAsc and is read
// by RecordsSort.
const widget::TableDefaults& StatsTableDefaults() {
  static const widget::TableDefaults kDefaults = {
      {"stats.trend", {"when", true}},    {"stats.party", {"key", true}},      {"stats.level", {"key", true}},
      {"all.maps", {"exp", false}},       {"all.time", {"when", true}},        {"all.best", {"perHour", false}},
      {"all.levels", {"level", false}},   {"all.goal", {"perHour", false}},
  };
  return kDefaults;
}

void Painting::Hit(Rect at, std::string_view kind, std::string key) const {
  const Rect cut = Cut(at, r);
  if (cut.w < 1 || cut.h < 1) return;
  st.hits.push_back({cut, std::string(kind), std::move(key)});
}

// The recorder keeps a pointer to this Painting, so it must not be used after the paint that made
// it.
widget::TableHit Painting::Table() const {
  return [this](Rect at, std::string_view kind, const std::string& key) { Hit(at, kind, key); };
}

int StatsRangeDays(const settingsfile::Settings& s) {
  const int64_t d = s.Get(kStatsRange);
  // Any stored value but 90 and 365, an unset one included, reads as 30.
  return d == 90 || d == 365 ? static_cast<int>(d) : 30;
}

std::string StatsContentMessage(const ContentView& v) {
  if (!v.ok) return v.note.empty() ? std::string(kLoadingStats) : v.note;
  const Selection* sel = v.sel;
  // History rows alone are enough to show the tabs; Records then draws dashes for its figures.
  if (sel == nullptr || (!sel->merged && sel->rows.empty() && sel->runs.empty())) return std::string(kNoExpHere);
  return {};
}

void DrawStatsContent(const gfx::Dc& dc, Rect r, const ContentView& v, const settingsfile::Settings& s,
                      ContentState& st, int64_t now, const Zone& zone) {
  // Cleared before the early return below, so that a message leaves nothing of the previous tab to
  // press.
  st.hits.clear();
  st.cols.clear();
  widget::NewFrame(st.tables);
  const std::string message = StatsContentMessage(v);
  const gfx::Theme& t = dc.theme();
  if (!message.empty()) {
    dc.Text(message, r, t[gfx::kDim], gfx::Font::kScBody, gfx::kAlignCenter | gfx::kAlignCut);
    st.contentH = r.h;
    return;
  }
  const Painting p{dc, r, st, s, now, zone};
  const auto clip = dc.Clip(r);
  // Scrolling only moves the start, and the height is taken from the same y0, so it does not
  // depend on the scroll: with r.y 150 and scroll 200 the tab starts at −50, and an end at 650
  // makes a height of 700.
  const int y0 = r.y - st.scroll;
  int y = y0;
  switch (s.Get(kStatsTab)) {
    case 1:
      y = DrawStatsTrend(p, y0, v.sel->rows, v.mapName);
      break;
    case 2:
      y = DrawStatsParty(p, y0, v.sel->rows, v.mapName);
      break;
    // Any tab number other than 1 and 2 shows Records.
    default:
      y = DrawStatsRecords(p, y0, *v.sel);
      break;
  }
  st.contentH = y - y0;
}

namespace {

// TextWidth counts device pixels while w is logical, hence the conversion. StatsTilesH and
// DrawStatsTiles both ask here, so the height reserved and the way a note is drawn agree.
bool TileNoteFits(const gfx::Dc& dc, std::string_view note, int w) {
  return dc.TextWidth(note, gfx::Font::kScTiny) <= dc.Device(w);
}

}  // namespace

int StatsTilesH(const gfx::Dc& dc, Rect r, std::span<const Tile> tiles) {
  const int n = static_cast<int>(tiles.size());
  if (n == 0) return 58;
  // n tiles with n − 1 gaps of 8 between them: 3 tiles in 644 get 628 / 3 = 209 each and leave one
  // pixel over. DrawStatsTiles must use the same formula, or notes would be measured at another
  // width than they are drawn.
  const int tw = (r.w - 8 * n + 8) / n;
  // A note that does not fit its tile's width takes a second line (a change
  // against the 7 days before does in a narrow window or a long language),
  // and every tile of the row grows with it so that the row stays even.
  int noteH = 16;
  // The note's height stays between 16 and 32, so a row is 58 to 74 high however long a note is.
  for (const Tile& tile : tiles)
    if (!TileNoteFits(dc, tile.note, tw - 20)) noteH = std::max(noteH, std::min(dc.WrapH(tile.note, tw - 20, gfx::Font::kScTiny), 32));
  return 42 + noteH;
}

int DrawStatsTiles(const gfx::Dc& dc, Rect r, int y, std::span<const Tile> tiles) {
  const gfx::Theme& t = dc.theme();
  const int n = static_cast<int>(tiles.size());
  // The same step as a row of one-line tiles, 58 and the gap of 10.
  if (n == 0) return y + 68;
  const int tw = (r.w - 8 * n + 8) / n;
  const int th = StatsTilesH(dc, r, tiles);
  for (int i = 0; i < n; ++i) {
    const Tile& tile = tiles[static_cast<size_t>(i)];
    const int x = r.x + i * (tw + 8);
    dc.Fill({x, y, tw, th}, t[gfx::kPanel], 8, t[gfx::kLine]);
    // A label the language makes wider than its tile takes the tiny face
    // before it is cut.
    const gfx::Font labelFont =
        ui::TextW(dc, tile.label, gfx::Font::kScTiny) <= tw - 20 ? gfx::Font::kScTiny : gfx::Font::kTiny;
    dc.Text(tile.label, {x + 10, y + 4, tw - 20, 16}, t[gfx::kDim], labelFont, gfx::kAlignLeft | gfx::kAlignCut);
    dc.Text(tile.value, {x + 10, y + 19, tw - 20, 22}, t[gfx::kText], gfx::Font::kScTitle,
            gfx::kAlignLeft | gfx::kAlignCut);
    const gfx::Colour note = tile.tone < 0 ? t[gfx::kBad] : tile.tone > 0 ? t[gfx::kGood] : t[gfx::kDim];
    if (TileNoteFits(dc, tile.note, tw - 20))
      dc.Text(tile.note, {x + 10, y + 40, tw - 20, 16}, note, gfx::Font::kScTiny, gfx::kAlignLeft);
    else
      dc.Wrapped(tile.note, {x + 10, y + 40, tw - 20, th - 42}, note, gfx::Font::kScTiny);
  }
  return y + th + 10;
}

std::pair<bool, int> DrawStatsFold(const Painting& p, int y, std::string_view key) {
  // Looked up with find, so that drawing adds no entry; a fold never pressed counts as closed.
  auto it = p.st.folds.find(key);
  const bool open = it != p.st.folds.end() && it->second;
  const Rect at{p.r.x, y, 120, 26};
  // Inset in the box that lights up under the pointer, so the text never
  // touches its edge.
  p.dc.Text(i18n::T("Data") + (open ? " \u25BE" : " \u25B8"), {at.x + 8, at.y, at.w - 8, at.h},
            p.dc.theme()[gfx::kAccent], gfx::Font::kScSmall);
  p.Hit(at, kHitFold, std::string(key));
  return {open, y + 30};
}

std::vector<Tile> RecordTiles(const Selection& sel) {
  const protocol::MapStats& m = sel.totals;
  // Without a merged run the totals say nothing, so a dash stands in place of a misleading 0.
  const bool known = sel.merged;
  return {
      {i18n::T("EXP / hour"), Dash(known, expstats::Num(m.perHour)), "", 0},
      {i18n::T("Avg / min"), Dash(known, expstats::Num(m.avgPerMin)), "", 0},
      {i18n::T("Total EXP"), Dash(known, expstats::Num(static_cast<double>(m.totalGain))), "", 0},
  };
}

// Everything hangs from y1, the y below the tiles: three figure rows of 22 end at y1 + 66, the
// heads start at y1 + 76 and the first run at y1 + 98. A further row of figures has to move all of
// these.
int DrawStatsRecords(const Painting& p, int y, const Selection& sel) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const Rect r = p.r;
  const protocol::MapStats& m = sel.totals;
  const bool known = sel.merged;
  const int y1 = DrawStatsTiles(dc, r, y, RecordTiles(sel));

  // Six figures in two columns.
  const int half = r.w / 2;
  const std::pair<std::string_view, std::string> figures[] = {
      {"Runs", Dash(known, expstats::Num(static_cast<double>(m.measurements)))},
      {"Time", Dash(known, expstats::Duration(m.durationSec))},
      {"Avg / sec", Dash(known, expstats::Fixed(m.avgPerSec, 1))},
      {"Best / worst min", Dash(known, expstats::Num(static_cast<double>(m.maxPerMin)) + " / " +
                                           expstats::Num(static_cast<double>(m.minPerMin)))},
      {"Level-ups", Dash(known, std::to_string(m.levelUps))},
      {"Deaths", Dash(known, std::to_string(m.deaths))},
  };
  // Filled row by row: figure 3 goes to the right column of the second row, at y1 + 22. The count
  // must match the array above.
  for (int i = 0; i < 6; ++i) {
    const Rect at{i % 2 == 0 ? r.x : r.x + half, y1 + 22 * (i / 2), half - 16, 22};
    const auto& [label, value] = figures[i];
    dc.Text(label, at, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
    dc.Text(value, at, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignRight | gfx::kAlignCut);
  }

  // The page of runs.
  const auto [sortKey, asc] = RecordsSort(p.s);
  const expstats::RecordPageView page = expstats::RecordPage(sel.runs, sortKey, asc ? "asc" : "desc", p.st.page);
  // Written back so that the pager's next step starts from the page really shown.
  p.st.page = page.page;

  // The columns, fitted to the widths the player dragged.
  const std::vector<StatsCol> cols = StatsRecordCols(r.w, p.st.all);
  std::vector<std::string> keys, heads, marks;
  std::vector<int> base;
  // A plain bool array, because std::vector<bool> packs its bits and cannot be passed as a run of
  // bools.
  const auto left = std::make_unique<bool[]>(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) {
    const StatsCol& c = cols[i];
    keys.push_back(c.key);
    heads.push_back(c.title);
    marks.emplace_back(c.key == sortKey ? (asc ? widget::kMarkAsc : widget::kMarkDesc) : "");
    base.push_back(c.w);
    left[i] = !c.right;
  }
  // The columns measure their texts in the language shown (a Hebrew run
  // time is wider than the English one) and take their room from the
  // others before the player's dragged widths apply.
  {
    std::vector<int> need(cols.size(), 0);
    const double scale = dc.Scale() > 0 ? dc.Scale() : 1;
    // Device pixels turned into the logical ones the columns use, rounded up so that no text is
    // cut by a fraction: 76 pixels at scale 1.5 need 51.
    auto logical = [&](std::string_view text, gfx::Font font) {
      return static_cast<int>(std::ceil(dc.TextWidth(text, font) / scale));
    };
    for (size_t i = 0; i < cols.size(); ++i) {
      const gfx::Font font = heads[i] == "\u2620" ? gfx::Font::kSymbol : gfx::Font::kScTiny;
      need[i] = logical(i18n::T(heads[i]) + marks[i], font) + 8;
    }
    // Only the runs of the page shown are measured, so the widths may differ between pages. The 3
    // and 6 added are the insets the cells are drawn with further down.
    for (const expstats::RecordLine& line : page.lines) {
      if (!line.Rec) continue;
      for (size_t i = 0; i < cols.size(); ++i)
        need[i] = std::max(need[i], logical(StatsRecordCell(*line.Rec, cols[i].key, p.zone), gfx::Font::kScTiny) +
                                        (cols[i].right ? 3 : 6));
    }
    base = StatsFitCols(base, need);
  }
  std::vector<int> widths = base;
  // Without stored widths for this table the fitted ones stand.
  if (p.s.colW) {
    if (auto it = p.s.colW->find(std::string(kTableRecords)); it != p.s.colW->end() && !it->second.empty())
      widths = widget::ColFit(keys, base, it->second);
  }
  const int headY = y1 + 76;
  widget::DrawTableHeads(dc, r, headY, kTableRecords, heads, marks, keys, widths, {left.get(), cols.size()},
                         p.st.tables, false, p.Table());
  // Recorded after the rectangles DrawTableHeads adds through p.Table(). StatsContentAt takes the
  // first match, so those win where they overlap a head.
  for (size_t i = 0, x = static_cast<size_t>(r.x); i < cols.size(); x += static_cast<size_t>(widths[i]), ++i)
    p.Hit({static_cast<int>(x), headY, widths[i], widget::kTableRowH}, kHitRecordSort, keys[i]);

  int z = y1 + 98;
  // Returns before the pager, so an empty list offers neither button.
  if (page.runs == 0) {
    dc.Text(kNoRunsHere, {r.x, z, r.w, 44}, t[gfx::kDim], gfx::Font::kScSmall, gfx::kAlignCenter | gfx::kAlignCut);
    return y1 + 142;
  }
  for (const expstats::RecordLine& line : page.lines) {
    if (line.Head) {
      dc.Fill({r.x, z, r.w, 22}, t[gfx::kHover], 0, t[gfx::kHover]);
      const std::string head = LevelHeadText(*line.Head);
      const i18n::Verbatim asIs;  // translated as it was made
      dc.Text(head, {r.x + 4, z, r.w - 8, 22}, t[gfx::kText], gfx::Font::kScTiny,
              gfx::kAlignLeft | gfx::kAlignCut);
    } else if (line.Rec) {
      int x = r.x;
      for (size_t i = 0; i < cols.size(); ++i) {
        // A right-aligned cell may use its column's left padding: "41→42"
        // fits the narrow "Lv" column so.
        const Rect cell = cols[i].right ? Rect{x, z, widths[i] - 3, 22} : Rect{x + 3, z, widths[i] - 6, 22};
        dc.Text(StatsRecordCell(*line.Rec, cols[i].key, p.zone), cell, t[gfx::kText], gfx::Font::kScTiny,
                (cols[i].right ? gfx::kAlignRight : gfx::kAlignLeft) | gfx::kAlignCut);
        x += widths[i];
      }
      dc.Fill({r.x, z + 21, r.w, 1}, t[gfx::kGrid], 0, t[gfx::kGrid]);
    }
    z += 22;
  }

  // The pager.
  dc.Text(std::to_string(page.page + 1) + " / " + std::to_string(page.pages), {r.x + r.w - 92, z + 6, 64, 22},
          t[gfx::kDim], gfx::Font::kScSmall, gfx::kAlignCenter);
  // A button that is off is drawn dim but records no rectangle. This is what keeps
  // StatsContentClick, which checks no bounds, from stepping before the first page or past the
  // last.
  auto button = [&](Rect at, std::string_view sign, bool on, std::string_view kind) {
    dc.Fill(at, t[gfx::kPanel], 6, t[gfx::kLine]);
    dc.Text(sign, at, on ? t[gfx::kText] : t[gfx::kDim], gfx::Font::kScSmall, gfx::kAlignCenter);
    if (on) p.Hit(at, kind, "");
  };
  button({r.x + r.w - 120, z + 6, 28, 22}, "\u2039", page.page > 0, kHitPrev);
  button({r.x + r.w - 28, z + 6, 28, 22}, "\u203A", page.page < page.pages - 1, kHitNext);
  return z + 36;
}

// The pointer leads into st.hits and is good only until the next paint clears that list.
const ContentHit* StatsContentAt(const ContentState& st, int x, int y) {
  for (const ContentHit& h : st.hits)
    if (Within(h.r, x, y)) return &h;
  return nullptr;
}

bool StatsContentClick(ContentState& st, int x, int y, const widget::TableStore& store) {
  const ContentHit* hit = StatsContentAt(st, x, y);
  if (hit == nullptr) return false;
  // Copied, so that the work below, store callbacks included, does not depend on st.hits staying
  // unchanged.
  const std::string kind = hit->kind, key = hit->key;
  if (kind == kHitPrev) {
    st.page -= 1;
  } else if (kind == kHitNext) {
    st.page += 1;
  } else if (kind == kHitRecordSort) {
    if (store.update) {
      // The current sort is read from the settings being updated, not from the copy the paint
      // used. Pressing the sorted head flips its direction; another head starts descending, except
      // "character", which starts ascending.
      store.update([&key](settingsfile::Settings& s) {
        const auto [current, asc] = RecordsSort(s);
        if (key == current) {
          s.Set(kStatsSortAsc, !asc);
        } else {
          // "level" is kept as the empty key, which RecordsSort turns back into "level".
          s.Set(kStatsSort, key == "level" ? std::string() : key);
          s.Set(kStatsSortAsc, key == "character");
        }
      });
    }
    if (store.save) store.save();
    // Under a new order the old page number would show unrelated runs.
    st.page = 0;
  } else if (kind == kHitFold) {
    // The first press creates the entry as false and flips it to open, in line with DrawStatsFold
    // reading a missing key as closed.
    bool& open = st.folds[key];
    open = !open;
  } else if (kind == widget::kHitSort) {
    widget::TableSortClick(store, key, StatsTableDefaults());
  }
  return true;
}

}  // namespace bd::statswin
