/*
 * Draws the content of the all-time statistics window and records where the pointer can act on it.
 * DrawAllStatsContent is the entry: it empties the hit and tip lists, draws either a message or
 * the chosen tab, and lays the tooltip or calendar on top. The tabs get one AllPainting, whose Hit
 * and Tip cut each area to the visible rectangle before storing it in AllState. Pointer lookups
 * read those lists afterwards, so they answer for the last painting. The drawing helpers take a
 * top y and return the y below what they drew, which is how sections stack and the content height
 * is found.
 */
#include "statswin/allcontent.h"

#include <algorithm>
#include <cmath>

#include "expstats/allmaps.h"
#include "expstats/format.h"
#include "expstats/models.h"
#include "i18n/i18n.h"
#include "statswin/keys.h"
#include "statswin/texts.h"
#include "statswin/tipbox.h"
#include "ui/window_helpers.h"

namespace bd::statswin {
namespace {

// The right and bottom edges are outside, so of two areas that touch only one holds a given point.
bool AllWithin(gfx::Rect r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

// Rectangles that do not meet give a width or height of zero or less, which callers must test for.
gfx::Rect AllCut(gfx::Rect a, gfx::Rect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<expstats::Row> AllRows(const AllHistory& hist) {
  return std::vector<expstats::Row>(hist.h.rows.begin(), hist.h.rows.end());
}

}  // namespace

// A row scrolled partly out of view stays clickable only where it shows: top -10 and height 26 in
// a view starting at 0 leave 0 to 16. Nothing is stored for a row wholly outside.
void AllPainting::Hit(gfx::Rect at, std::string_view kind, std::string key) const {
  const gfx::Rect cut = AllCut(at, r);
  if (cut.w < 1 || cut.h < 1) return;
  st.hits.push_back({cut, std::string(kind), std::move(key)});
}

void AllPainting::Tip(gfx::Rect at, std::string title, std::vector<std::string> lines) const {
  const gfx::Rect cut = AllCut(at, r);
  if (cut.w < 1 || cut.h < 1) return;
  st.tips.push_back({cut, std::move(title), std::move(lines)});
}

// The returned function holds this painting's address, so it must not be kept after the painting
// is gone.
widget::TableHit AllPainting::Table() const {
  return [this](gfx::Rect at, std::string_view kind, const std::string& key) { Hit(at, kind, key); };
}

// A negative index stands for the maps lumped together; one past the list gives "?" instead of
// reading beyond its end.
std::string AllPainting::MapName(int64_t index) const {
  if (index < 0) return i18n::T("Other maps");
  if (index >= static_cast<int64_t>(hist.h.maps.size())) return "?";
  return hist.h.maps[static_cast<size_t>(index)].name;
}

// Gives the bar's length out of g and its corner radius: 50 of 100 with g 300 gives 150 and 4.
// Under 8 the radius is half the length, so a length of 5 gets 2. Written as a negation, the test
// on top also catches NaN.
AllBarGeom AllBarOf(double value, double top, int g) {
  if (!(top > 0)) top = 1;
  const int n = static_cast<int>(std::round(value / top * g));
  if (n <= 0) return {0, 0};
  return {n, n < 8 ? n / 2 : 4};
}

// Every how many columns a label fits: 30 columns over 600 with labels of 50 leave room for 12,
// and 30 / 12 rounds up to 3. The lower bounds keep both divisions off zero.
int AllLabelStep(int n, int w, int labelW) {
  const double per = std::max(1.0, w / static_cast<double>(std::max(1, labelW)));
  return std::max(1, static_cast<int>(std::ceil(n / per)));
}

int ChartLabelW(const gfx::Dc& dc, std::span<const std::string> labels) {
  int most = 0;
  for (const std::string& l : labels) most = std::max(most, dc.TextWidth(l, gfx::Font::kScTiny));
  // The measured width is divided by the scale because the result is used in unscaled layout
  // units; 61 at scale 1.5 gives 41, plus 4 of margin.
  const double s = dc.Scale() > 0 ? dc.Scale() : 1;
  return std::max(38, static_cast<int>(std::ceil(most / s)) + 4);
}

// An empty result means there is something to draw. Whether the history has arrived is asked
// first, so missing data is not reported as having no EXP.
std::string AllStatsMessage(const AllHistory& hist) {
  if (!hist.has) return hist.note.empty() ? std::string(kLoadingStats) : hist.note;
  if (hist.h.rows.empty()) return std::string(kNoExpYet);
  return {};
}

// Tries the right side, then the left, then below, then above. With a view 600 wide, an area from
// 500 to 560 and a tip of 200, the right would end at 768, so the tip goes left at 292. A tip
// taller than the view is pinned to its top.
gfx::Point AllTipPlace(gfx::Rect r, int tw, int th, gfx::Rect clip) {
  const int right = clip.x + clip.w, bottom = clip.y + clip.h;
  int y = std::max(clip.y, std::min(r.y, bottom - th));
  if (r.x + r.w + 8 + tw <= right) return {r.x + r.w + 8, y};
  if (r.x - tw - 8 >= clip.x) return {r.x - tw - 8, y};
  const int x = std::max(clip.x, std::min(right - tw, r.x + 16));
  y = r.y + r.h + 4;
  if (y + th > bottom) y = std::max(clip.y, r.y - th - 4);
  return {x, y};
}

// The first area stored wins where two overlap. While the calendar is open only its own areas
// answer, so clicks do not reach the content under it. The pointer leads into st.hits and is dead
// after the next painting.
const ContentHit* AllContentAt(const AllState& st, int x, int y) {
  for (const ContentHit& h : st.hits) {
    if (st.cal.open && h.kind != "cal") continue;
    if (AllWithin(h.r, x, y)) return &h;
  }
  return nullptr;
}

// The result numbers st.tips in the order stored, the same numbering st.tipAt is read with when
// drawing.
int AllTipAtPoint(const AllState& st, int x, int y) {
  if (st.cal.open) return -1;
  for (size_t i = 0; i < st.tips.size(); ++i)
    if (AllWithin(st.tips[i].r, x, y)) return static_cast<int>(i);
  return -1;
}

std::pair<int, std::vector<widget::TableRowAt>> AllTable(const AllPainting& p, int y, const widget::SortTable& t) {
  return widget::DrawSortTable(p.dc, p.r, y, p.st.tables, p.Table(), t, p.s, StatsTableDefaults());
}

// A key not in the map counts as closed, and looking it up adds nothing. The caller draws the
// folded part itself, from the returned y, when the first value is true.
std::pair<bool, int> AllFold(const AllPainting& p, int y, std::string_view key) {
  auto it = p.st.folds.find(key);
  const bool open = it != p.st.folds.end() && it->second;
  const gfx::Rect at{p.r.x, y, 120, 26};
  // Inset in the box that lights up under the pointer, so the text never
  // touches its edge.
  p.dc.Text(i18n::T("Data") + (open ? " \u25BE" : " \u25B8"), {at.x + 8, at.y, at.w - 8, at.h},
            p.dc.theme()[gfx::kAccent], gfx::Font::kScSmall);
  p.Hit(at, kHitFold, std::string(key));
  return {open, y + 30};
}

int AllBars(const AllPainting& p, int y, std::span<const AllBar> bars) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const gfx::Rect r = p.r;
  // All bars are measured before the first is drawn, since they share one scale and the widest
  // text and note decide how much room is left.
  double top = 0;
  int e = 60, f = 0;
  for (const AllBar& b : bars) {
    top = std::max(top, b.value);
    e = std::max(e, ui::TextW(dc, b.text, gfx::Font::kScTiny) + 8);
    if (!b.note.empty()) f = std::max(f, ui::TextW(dc, b.note, gfx::Font::kScTiny) + 4);
  }
  if (top == 0) top = 1;
  // 178 is the 170 before the bar plus a gap of 8. At width 700 with e 60 and no notes, g is 462:
  // the longest bar ends at 632 and its text fills 640 to 700. The floor of 120 keeps bars
  // readable in a narrow view, at the cost of room for the notes.
  const int g = std::max(120, r.w - e - f - 178);
  for (const AllBar& b : bars) {
    const gfx::Colour bar = b.here    ? t[gfx::kSeries2]
                            : b.muted ? gfx::Blend(t[gfx::kSeries1], t[gfx::kBg], 0.55)
                                      : t[gfx::kSeries1];
    const gfx::Colour text = b.muted && !b.here ? t[gfx::kDim] : t[gfx::kText];
    dc.Text(b.label, {r.x, y, 162, 26}, text, gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    const AllBarGeom geom = AllBarOf(b.value, top, g);
    if (geom.n > 0) dc.Fill({r.x + 170, y + 7, geom.n, 12}, bar, geom.corner, bar);
    dc.Text(b.text, {r.x + geom.n + 178, y, e, 26}, text, gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
    dc.Text(b.note, {r.x + geom.n + e + 178, y, std::max(r.w - e - geom.n - 178, 0), 26}, t[gfx::kDim],
            gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
    y += 26;
  }
  return y + 6;
}

int AllColumns(const AllPainting& p, int y, gfx::Colour barColour, const AllChart& c) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const gfx::Rect r = p.r;
  // The plot is 150 high, from y + 8 down to base; the 44 on the left holds the tick labels.
  const int x0 = r.x + 44, w = r.w - 52, base = y + 158;
  double most = 0;
  for (double v : c.values) most = std::max(most, v);
  const std::vector<double> ticks = expstats::NiceTicks(4, most);
  // Columns and grid lines both scale to the last tick, so they agree. The 1 avoids a division by
  // zero when there is no positive tick.
  const double top = !ticks.empty() && ticks.back() > 0 ? ticks.back() : 1;
  for (double v : ticks) {
    const int u = static_cast<int>(std::round(v / top * 150));
    const gfx::Colour line = v == 0 ? t[gfx::kAxis] : t[gfx::kGrid];
    dc.Fill({x0, base - u, w, 1}, line, 0, line);
    dc.Text(expstats::Tick(c.compact && top >= 10000, v), {r.x, y + 150 - u, 38, 16}, t[gfx::kDim],
            gfx::Font::kScTiny, gfx::kAlignRight);
  }
  const int n = static_cast<int>(c.values.size());
  for (int j = 0; j < n; ++j) {
    const size_t i = static_cast<size_t>(j);
    const BarRect b = StatsColumnBar(x0, y + 8, w, 150, n, j);
    const bool lines = i < c.lines.size() && !c.lines[i].empty();
    // The number this column's tip gets if Tip stores it below, so it must be read before that
    // call. Matching it with tipAt relies on tips being stored in the same order at each painting.
    const int tipIndex = static_cast<int>(p.st.tips.size());
    const bool lit = lines && tipIndex == p.st.tipAt;
    const double v = c.values[i];
    if (v > 0) {
      const int h = static_cast<int>(std::round(v / top * 150));
      const gfx::Colour col = lit ? gfx::Blend(barColour, t[gfx::kBg], 0.3) : barColour;
      dc.Fill({b.x, base - h, b.w, h}, col, std::min(b.w / 2, 4), col);
      // Squares off the lower half over the rounded fill, so only the top corners stay round. For
      // h 101 it starts 51 above the base and is 51 high.
      if (h > 4) dc.Fill({b.x, base - h + h / 2, b.w, h - h / 2}, col, 0, col);
    }
    if (lines) {
      // The area is the column's full strip, so short and empty columns can be pointed at too. The
      // extra 1 covers what integer division drops: 500 over 30 columns gives starts at 16 and 33,
      // and 16 + 17 closes the gap.
      p.Tip({x0 + w * j / n, y + 8, w / n + 1, 150}, i < c.titles.size() ? c.titles[i] : std::string(), c.lines[i]);
    }
  }
  // The labels measure their texts in the language shown ("Apr 14" is
  // wider in Hebrew): fewer of them where they need more room.
  const int lw = ChartLabelW(dc, c.labels);
  const int step = AllLabelStep(n, w, lw);
  for (int j = 0; j < n; j += step) {
    const size_t i = static_cast<size_t>(j);
    if (i >= c.labels.size()) break;
    const BarRect b = StatsColumnBar(x0, y + 8, w, 150, n, j);
    dc.Text(c.labels[i], {b.x + b.w / 2 - (lw + 2) / 2, y + 162, lw + 2, 16}, t[gfx::kDim], gfx::Font::kScTiny,
            gfx::kAlignCenter);
  }
  return y + 180;
}

// The tip is stored before the checks, so a row without a usable map id still explains itself but
// cannot be clicked.
void AllMapRow(const AllPainting& p, gfx::Rect row, int64_t map, std::string title, std::vector<std::string> lines) {
  p.Tip(row, std::move(title), std::move(lines));
  if (map < 0 || map >= static_cast<int64_t>(p.hist.h.maps.size())) return;
  const std::string& id = p.hist.h.maps[static_cast<size_t>(map)].id;
  if (id.empty() || id.starts_with("unknown")) return;
  p.Hit(row, kHitMap, id);
}

// A saved order equal to the default keeps the longer title, since the rows are then still sorted
// by EXP.
std::string AllMapsTitle(const settingsfile::Settings& s) {
  const auto kept = widget::TableSortSaved(s, kTableAllMaps);
  const widget::TableSort def = widget::DefaultSort(StatsTableDefaults(), kTableAllMaps);
  if (kept && !(*kept == def)) return i18n::T("Your maps");
  return i18n::T("Your maps, the most EXP first");
}

// Builds the rows unsorted, with formatted cells beside the raw numbers. The five number columns
// of 74 make up the 370 taken from the map column's width.
widget::SortTable AllMapsTable(const AllHistory& hist, int days, int64_t now, const Zone& zone, int width) {
  const std::vector<expstats::Row> rows = AllRows(hist);
  const std::vector<expstats::MapTotals> maps = expstats::MapsOf(rows, days, now, zone);
  widget::SortTable t{.name = std::string(kTableAllMaps),
                      .cols = {{"map", "Map", width - 370},
                               {"perHour", "EXP / hour", 74},
                               {"hours", "Hours", 74},
                               {"exp", "EXP", 74},
                               {"runs", "Runs", 74},
                               {"ups", "Level-ups", 74}},
                      .rows = {}};
  for (size_t i = 0; i < maps.size(); ++i) {
    const expstats::MapTotals& m = maps[i];
    std::string name;
    if (m.Map < 0) {
      name = i18n::T("Other maps");
    } else if (m.Map >= static_cast<int64_t>(hist.h.maps.size())) {
      name = "?";
    } else {
      name = hist.h.maps[static_cast<size_t>(m.Map)].name;
    }
    // Scales the gain to an hour: 5000 in 600 seconds is 30000. A map with no time gets 0,
    // avoiding a division by zero.
    const double rate = m.T.Sec > 0 ? m.T.Gain * 3600 / m.T.Sec : 0;
    t.rows.push_back({.cells = {name, expstats::Num(rate), Hours(m.T.Sec), expstats::Num(m.T.Gain),
                                expstats::Num(m.T.Runs), expstats::Num(m.T.Ups)},
                      .vals = {0, rate, m.T.Sec, m.T.Gain, m.T.Runs, m.T.Ups},
                      .ref = static_cast<int>(i)});
  }
  return t;
}

int AllMaps(const AllPainting& p, int y) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const gfx::Rect r = p.r;
  const std::vector<expstats::Row> rows = AllRows(p.hist);
  // Must use the same rows, days, time and zone as AllMapsTable, because each drawn row's ref is
  // an index into this list.
  const std::vector<expstats::MapTotals> maps = expstats::MapsOf(rows, p.days, p.now, p.zone);
  if (maps.empty()) {
    dc.Text(i18n::F("No history in the last {range} days: measure EXP and it shows here.",
                    {"range", std::to_string(p.days)}),
            {r.x, y, r.w, 60}, t[gfx::kDim], gfx::Font::kScSmall, gfx::kAlignCenter | gfx::kAlignCut);
    return y + 60;
  }
  const std::vector<expstats::Row> inRange = expstats::InRange(rows, p.days, p.now, p.zone);
  const expstats::Totals all = expstats::TotalsOf(inRange);
  const Tile tiles[] = {
      {i18n::T("Maps played"), std::to_string(maps.size()), i18n::N("{n} day", "{n} days", p.days, std::to_string(p.days)), 0},
      {i18n::T("EXP"), expstats::Short(all.Gain), "", 0},
      {i18n::T("Hours played"), Hours(all.Sec), "", 0},
      // The label says per hour: the figure alone, as on the other tiles
      // (with its unit the big face cut it in a right-to-left language).
      {i18n::T("EXP / hour"), all.Sec > 0 ? expstats::Short(all.Gain / all.Sec * 3600) : std::string(kUnknown), "", 0},
  };
  const int y1 = DrawStatsTiles(dc, r, y, tiles);
  dc.Text(AllMapsTitle(p.s), {r.x, y1, r.w, 28}, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  const widget::SortTable table = AllMapsTable(p.hist, p.days, p.now, p.zone, r.w);
  const auto [end, drawn] = AllTable(p, y1 + 28, table);
  const std::vector<expstats::MapPart> parts = expstats::MapPartsOf(inRange);
  // The drawn rows come in the table's order, so each is traced back through ref and not by its
  // position.
  for (const widget::TableRowAt& at : drawn) {
    if (at.ref < 0 || static_cast<size_t>(at.ref) >= maps.size()) continue;
    const expstats::MapTotals& m = maps[static_cast<size_t>(at.ref)];
    std::vector<std::string> lines{PerHourText(m.T), StatsRuns(m.T)};
    for (const expstats::MapPart& part : parts) {
      if (part.Map != m.Map) continue;
      for (std::string& l : AllPartyLines(part.Parties)) lines.push_back(std::move(l));
    }
    AllMapRow(p, at.r, m.Map, p.MapName(m.Map), std::move(lines));
  }
  return end;
}

void DrawAllStatsContent(const gfx::Dc& dc, gfx::Rect r, const AllHistory& hist, const settingsfile::Settings& s,
                         AllState& st, int tab, int64_t now, const Zone& zone, const AllWorld& world) {
  // Cleared before the message is considered, so no areas from an earlier painting stay active
  // under it.
  st.hits.clear();
  st.tips.clear();
  widget::NewFrame(st.tables);
  const std::string message = AllStatsMessage(hist);
  if (!message.empty()) {
    dc.Text(message, r, dc.theme()[gfx::kDim], gfx::Font::kScBody, gfx::kAlignCenter | gfx::kAlignCut);
    st.contentH = r.h;
    return;
  }
  const int64_t range = s.Get(kStatsRange);
  // Any stored range other than 90 or 365 is taken as 30.
  const int days = range == 90 || range == 365 ? static_cast<int>(range) : 30;
  const AllPainting p{dc, r, st, s, hist, days, now, zone, world};
  {
    // Holds the clip until the end of this block, so the tabs, the tooltip and the calendar are
    // all confined to r.
    const auto clip = dc.Clip(r);
    const int y0 = r.y - st.scroll;
    int y = y0;
    switch (tab) {
      case 1:
        y = AllOverTime(p, y0);
        break;
      case 2:
        y = AllBestMaps(p, y0);
        break;
      case 3:
        y = AllBestHours(p, y0);
        break;
      case 4:
        y = AllLevels(p, y0);
        break;
      case 5:
        y = AllGoal(p, y0);
        break;
      default:
        y = AllMaps(p, y0);
        break;
    }
    // Both ends are shifted by the scroll, so the difference is the full height wherever the view
    // stands.
    st.contentH = y - y0;
    // tipAt was set before this painting and the list has been rebuilt since, so it may now be out
    // of range. Drawing the tip after the tab puts it on top.
    if (!st.cal.open && st.tipAt >= 0 && static_cast<size_t>(st.tipAt) < st.tips.size()) {
      const AllTip& tip = st.tips[static_cast<size_t>(st.tipAt)];
      const auto [tw, th] = TipSize(dc, tip.title, tip.lines, r.w);
      const gfx::Point at = AllTipPlace(tip.r, tw, th, r);
      DrawTipBox(dc, {at.x, at.y, tw, th}, tip.title, tip.lines);
    }
    if (st.cal.open && tab == 5) DrawGoalCalIn(p);
  }
}

}  // namespace bd::statswin
