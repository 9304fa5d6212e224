// The all-maps window's Over time, Best maps, Best hours and Levels tabs:
// each builds its model from the history afresh at every paint, draws its
// tiles, charts and table from the blocks, and registers its tips and map
// presses.
#include <algorithm>
#include <array>
#include <cmath>

#include "expstats/allmaps.h"
#include "expstats/format.h"
#include "i18n/i18n.h"
#include "statswin/allcontent.h"
#include "statswin/texts.h"
#include "ui/window_helpers.h"

namespace bd::statswin {
namespace {

// Copies the history's rows into a vector of the row type the expstats models take. Each of the
// four tabs begins with such a copy and hands it to its model; when the model comes back empty,
// the tab draws a sentence through TabEmpty and stops. Otherwise a running y passes through tiles,
// blocks and table, each returning where the next one starts, and the tab returns the last y as
// its end.
std::vector<expstats::Row> TabRows(const AllHistory& hist) {
  return std::vector<expstats::Row>(hist.h.rows.begin(), hist.h.rows.end());
}

// The sentence takes a band 60 high, and the y below it comes back so that a tab can return it
// directly as its own end.
int TabEmpty(const AllPainting& p, int y, std::string_view text) {
  p.dc.Text(text, {p.r.x, y, p.r.w, 60}, p.dc.theme()[gfx::kDim], gfx::Font::kScSmall,
            gfx::kAlignCenter | gfx::kAlignCut);
  return y + 60;
}

std::string NoHistoryIn(int days) {
  return i18n::F("No history in the last {range} days: measure EXP and it shows here.",
                 {"range", std::to_string(days)});
}

// Draws in a band 28 high but returns nothing, so callers add the 28 themselves before placing
// what follows.
void TabHeading(const AllPainting& p, int y, const std::string& text) {
  p.dc.Text(text, {p.r.x, y, p.r.w, 28}, p.dc.theme()[gfx::kText], gfx::Font::kScSmall,
            gfx::kAlignLeft | gfx::kAlignCut);
}

// Signed is a change in whole per cent with its sign (U+2212 below 0).
std::string Signed(double pct) {
  // The sign is chosen here and fabs takes it off the number, so a loss doesn't get a second minus
  // from Fixed: 12 gives "+12", -25 gives "−25", and 0 counts as a gain, "+0".
  return std::string(pct < 0 ? kMinus : "+") + expstats::Fixed(std::fabs(pct), 0);
}

// EXP per hour from a total in seconds: 6,000,000 EXP in 5400 s is 4,000,000. A total without time
// gives 0 instead of a division by zero.
double RateOf(const expstats::Totals& t) { return t.Sec > 0 ? t.Gain / t.Sec * 3600 : 0; }

constexpr std::array<std::string_view, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Day 0 is Monday. The day is clamped so that it can't index outside the seven names; the hour is
// written as it comes: day 2, hour 9 reads "Wed 9:00" in English.
std::string HourName(int64_t day, int64_t hour) {
  return i18n::T(kWeekdays[static_cast<size_t>(std::clamp<int64_t>(day, 0, 6))]) + " " + std::to_string(hour) + ":00";
}

// A column key built from the map's id, not its index, so what is kept under a column's key stays
// with the map when the series change order. The combined series is tested first, as it isn't an
// index into the maps; an index outside them gets its number, such as "m:#9".
std::string MapKeyOf(const AllHistory& hist, int64_t map) {
  if (map == expstats::kOtherMaps) return "m:others";
  if (map >= 0 && map < static_cast<int64_t>(hist.h.maps.size())) return "m:" + hist.h.maps[static_cast<size_t>(map)].id;
  return "m:#" + std::to_string(map);
}

}  // namespace

// A live level of 1 or more wins. Otherwise the level comes from the last row as stored, with no
// comparison of times, so the result depends on the rows' order. 0 means no level is known.
int64_t AllLevelNow(const AllHistory& hist, const AllWorld& world) {
  if (world.level >= 1) return world.level;
  if (!hist.h.rows.empty()) return expstats::Int(hist.h.rows.back()[expstats::kLevel]);
  return 0;
}

// One column per map series after the day or week. At width 644, six series get (644 - 120) / 6 =
// 87 each and the first column the remaining 122. A series column never goes below 60, so with
// many series it is the first column that shrinks: ten leave it 44. max(1, n) guards the division
// when there are no series.
widget::SortTable AllTimeTable(const AllHistory& hist, const expstats::OverTime& o, bool weekly, int width,
                               const Zone& zone) {
  const int n = static_cast<int>(o.Series.size());
  const int col = std::max(60, (width - 120) / std::max(1, n));
  widget::SortTable t{.name = "all.time", .cols = {{"when", weekly ? "Week" : "Day", width - n * col}}, .rows = {}};
  for (const expstats::MapSeries& series : o.Series) {
    const std::string name = series.Map == expstats::kOtherMaps ? i18n::T("Other maps")
                             : series.Map >= 0 && series.Map < static_cast<int64_t>(hist.h.maps.size())
                                 ? hist.h.maps[static_cast<size_t>(series.Map)].name
                                 : std::string("?");
    t.cols.push_back({MapKeyOf(hist, series.Map), name, col});
  }
  for (size_t i = 0; i < o.Starts.size(); ++i) {
    double exp = 0;
    for (const expstats::MapSeries& series : o.Series) exp += i < series.Values.size() ? series.Values[i] : 0;
    // Buckets without EXP get no row, so a row's position no longer equals its bucket index; ref
    // keeps that index.
    if (exp == 0) continue;
    // The first value is the bucket's start time beside its label in words, giving the column a
    // number in time order. Cells and vals must stay parallel, one entry per column, which is why
    // the loop below pushes to both.
    widget::TableRow row{.cells = {StatsBucketLabel(o.Starts[i], weekly, zone).longText},
                         .vals = {static_cast<double>(o.Starts[i])},
                         .ref = static_cast<int>(i)};
    for (const expstats::MapSeries& series : o.Series) {
      const double v = i < series.Values.size() ? series.Values[i] : 0;
      row.cells.push_back(expstats::Num(v));
      row.vals.push_back(v);
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

// The last field of a tile is its tone: -1 for a loss, 1 for a gain or no change, 0 for a plain
// note.
std::vector<Tile> OverTimeTiles(const expstats::OverTime& o) {
  // An empty text also serves as the flag for "no comparison": the tile below then shows neither
  // note nor tone.
  const std::string change = o.ChangeOK ? i18n::F("{change}% vs last week", {"change", Signed(o.Change)}) : "";
  return {
      {i18n::T("EXP this week"), expstats::Short(o.ThisWeek.Gain), change,
       change.empty() ? 0 : std::round(o.Change) < 0 ? -1 : 1},
      {i18n::T("Hours this week"), Hours(o.ThisWeek.Sec), "", 0},
      {i18n::T("Days in a row"), std::to_string(o.Streak), "", 0},
      {i18n::T("Levels"),
       o.LevelsOK ? std::to_string(o.Levels[0]) + " \u2192 " + std::to_string(o.Levels[1]) : std::string(kUnknown),
       o.All.Ups > 0 ? i18n::N("{n} level-up", "{n} level-ups", std::llround(o.All.Ups), expstats::Num(o.All.Ups)) : std::string(), 0},
  };
}

// Rates a weekday by its summed EXP over its summed time, not by the mean of its hourly rates. An
// hour with 1,000 EXP and three more with 9,000 in all make 10,000 / 4 = 2,500 per hour, while the
// mean of the rates 1,000 and 3,000 would say 2,000. Returns -1 when no weekday has a rate above
// 0.
int HeatBestDay(const expstats::Heat& heat) {
  int best = -1;
  double top = 0;
  for (size_t d = 0; d < 7; ++d) {
    double gain = 0, sec = 0;
    for (size_t h = 0; h < 24; ++h) {
      gain += heat.Sums[d][h].Gain;
      sec += heat.Sums[d][h].Sec;
    }
    const double rate = sec > 0 ? gain / sec * 3600 : 0;
    // The first weekday of the strictly highest rate: a tie keeps the earlier.
    if (rate > 0 && (best < 0 || rate > top)) best = static_cast<int>(d), top = rate;
  }
  return best;
}

// Draws the tiles, a chart of EXP and a chart of hours over the same buckets, then the table
// behind its fold.
int AllOverTime(const AllPainting& p, int y) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const std::optional<expstats::OverTime> model = expstats::OverTimeOf(TabRows(p.hist), p.days, p.now, p.zone);
  if (!model) return TabEmpty(p, y, NoHistoryIn(p.days));
  const expstats::OverTime& o = *model;
  // 30 days are shown by day, 90 and 365 by week. The flag only words the labels, headings and
  // table column here; the buckets themselves come from OverTimeOf, which is given the same days,
  // so both must agree on where weeks begin.
  const bool weekly = p.days > 30;
  y = DrawStatsTiles(dc, p.r, y, OverTimeTiles(o));
  const auto name = [&p](int64_t m) { return p.MapName(m); };
  AllChart exp, hours;
  hours.compact = false;
  // Both charts are filled in step: every bucket adds one value, label, title and list of lines to
  // each, even when it is empty. Skipping a push would shift the later tips onto the wrong
  // columns.
  for (size_t i = 0; i < o.Starts.size(); ++i) {
    const expstats::BucketLabel label = StatsBucketLabel(o.Starts[i], weekly, p.zone);
    double sum = 0;
    // A series shorter than the buckets counts as 0 from its end on; Parts and Hours are guarded
    // in the same way.
    for (const expstats::MapSeries& series : o.Series) sum += i < series.Values.size() ? series.Values[i] : 0;
    std::vector<std::string> maps;
    if (i < o.Parts.size()) maps = PartLines(o.Parts[i], name, 4);
    const double h = i < o.Hours.size() ? o.Hours[i] : 0;
    exp.values.push_back(sum);
    hours.values.push_back(h);
    exp.labels.push_back(label.shortText);
    hours.labels.push_back(label.shortText);
    exp.titles.push_back(label.longText);
    hours.titles.push_back(label.longText);
    std::vector<std::string> expLines, hourLines;
    // A bucket without EXP keeps an empty list, so the maps are named only under a total. The
    // hours decide separately, so time played without EXP still gets its lines in the second
    // chart.
    if (sum > 0) {
      expLines.push_back(i18n::F("{n} EXP", {"n", expstats::Num(sum)}));
      expLines.insert(expLines.end(), maps.begin(), maps.end());
    }
    if (h > 0) {
      hourLines.push_back(i18n::F("{h} h played", {"h", expstats::Fixed(h, 1)}));
      hourLines.insert(hourLines.end(), maps.begin(), maps.end());
    }
    exp.lines.push_back(std::move(expLines));
    hours.lines.push_back(std::move(hourLines));
  }
  TabHeading(p, y, i18n::T(weekly ? "EXP per week, every map" : "EXP per day, every map"));
  y = AllColumns(p, y + 28, t[gfx::kSeries1], exp);
  // This heading sits 4 lower than the chart's end, hence the 32 (4 + 28) for the chart after it.
  TabHeading(p, y + 4, i18n::T(weekly ? "Hours played per week" : "Hours played per day"));
  y = AllColumns(p, y + 32, t[gfx::kSeries2], hours);
  // The table is built only while the fold is open; closed, the tab ends at the y that AllFold
  // returns.
  const auto [open, y2] = AllFold(p, y, "time");
  if (!open) return y2;
  return AllTable(p, y2, AllTimeTable(p.hist, o, weekly, p.r.w, p.zone)).first;
}

// Expects Ranked with the best map first: the front entry is both the best map's tile and the rate
// the chosen map is compared with. With Band set, the label names three levels either side, so
// level 40 reads 37–43.
std::vector<Tile> BestMapTiles(const AllHistory& hist, const expstats::BestMaps& b, const std::string& chosen,
                               int days) {
  auto nameOf = [&hist](int64_t m) {
    if (m < 0) return i18n::T("Other maps");
    if (m >= static_cast<int64_t>(hist.h.maps.size())) return std::string("?");
    return hist.h.maps[static_cast<size_t>(m)].name;
  };
  const std::string bestLabel = b.Band ? i18n::F("Best map at Lv {v1}\u2013{v2}", {"v1", std::to_string(b.Level - 3),
                                                                                   "v2", std::to_string(b.Level + 3)})
                                       : i18n::T("Best map");
  Tile best{bestLabel, std::string(kUnknown), "", 0};
  if (!b.Ranked.empty()) {
    best.value = PerHourText(b.Ranked.front().T);
    best.note = nameOf(b.Ranked.front().Map);
  }
  // The chosen map is found by id, as Ranked holds only indexes. An empty choice matches nothing,
  // not even a map whose own id is empty. A rank of -1 leaves the tile with its unknown value and
  // no note.
  int rank = -1;
  for (size_t i = 0; i < b.Ranked.size(); ++i) {
    const int64_t m = b.Ranked[i].Map;
    if (!chosen.empty() && m >= 0 && m < static_cast<int64_t>(hist.h.maps.size()) &&
        hist.h.maps[static_cast<size_t>(m)].id == chosen) {
      rank = static_cast<int>(i);
      break;
    }
  }
  Tile mine{i18n::T("The chosen map"), std::string(kUnknown), "", 0};
  if (rank >= 0) {
    const expstats::RankedMap& c = b.Ranked[static_cast<size_t>(rank)];
    mine.value = PerHourText(c.T);
    const double top = RateOf(b.Ranked.front().T);
    if (rank == 0) {
      // A best rate of 0 gives nothing to divide by, so the note stays empty.
      mine.note = i18n::T("the best");
    } else if (top > 0) {
      // The difference relative to the best: 3,000,000 per hour against 4,000,000 is 100 *
      // -1,000,000 / 4,000,000 = -25.
      const double pct = 100 * (RateOf(c.T) - top) / top;
      mine.note = i18n::F("{v1}% vs the best", {"v1", Signed(pct)});
      // Zero reads "+0%" in the good colour, a loss in the bad one.
      mine.tone = std::round(pct) < 0 ? -1 : 1;
    }
  }
  return {best, mine, {i18n::T("Maps tried"), std::to_string(b.Tried), i18n::N("{n} day", "{n} days", days, std::to_string(days)), 0}};
}

// Ranks the maps twice: as bars for the first ten and, behind the fold, as a table of them all.
// Both get the same tip lines and map presses through AllMapRow. With no map ranked, only the
// tiles are drawn.
int AllBestMaps(const AllPainting& p, int y) {
  const std::optional<expstats::BestMaps> model = expstats::BestMapsOf(TabRows(p.hist), p.days, p.now, p.zone);
  if (!model) return TabEmpty(p, y, NoHistoryIn(p.days));
  const expstats::BestMaps& b = *model;
  y = DrawStatsTiles(p.dc, p.r, y, BestMapTiles(p.hist, b, p.world.chosen, p.days));
  if (b.Ranked.empty()) return y;
  auto lines = [](const expstats::RankedMap& m) {
    std::vector<std::string> out{PerHour(expstats::Num(RateOf(m.T))), StatsRuns(m.T)};
    for (std::string& l : AllPartyLines(m.Parties)) out.push_back(std::move(l));
    return out;
  };
  TabHeading(p, y,
             b.Band ? i18n::F("Your maps by EXP per hour at Lv {v1}\u2013{v2}",
                              {"v1", std::to_string(b.Level - 3), "v2", std::to_string(b.Level + 3)})
                    : i18n::T("Your maps by EXP per hour"));
  y += 28;
  std::vector<AllBar> bars;
  for (size_t i = 0; i < b.Ranked.size() && i < 10; ++i) {
    const expstats::RankedMap& m = b.Ranked[i];
    std::string note = StatsRuns(m.T);
    // The party is added to the note only when MainParty finds one; otherwise the note is just the
    // runs.
    if (const expstats::Group* main = MainParty(m.Parties)) note += " \u00B7 " + StatsPartyName(main->Key);
    const bool here = m.Map >= 0 && m.Map < static_cast<int64_t>(p.hist.h.maps.size()) &&
                      !p.world.chosen.empty() && p.hist.h.maps[static_cast<size_t>(m.Map)].id == p.world.chosen;
    bars.push_back({.label = p.MapName(m.Map), .text = PerHour(expstats::Num(RateOf(m.T))), .note = note,
                    .value = RateOf(m.T), .here = here, .muted = false, .parts = {}});
  }
  // The first bar's y is kept because AllBars returns the end of the list. The rows registered
  // below repeat its 26 pixel step, so the fourth bar's row is at top + 78; a change of the bar
  // height must be made in both places.
  const int top = y;
  y = AllBars(p, y, bars);
  for (size_t i = 0; i < bars.size(); ++i) {
    const expstats::RankedMap& m = b.Ranked[i];
    AllMapRow(p, {p.r.x, top + 26 * static_cast<int>(i), p.r.w, 26}, m.Map, p.MapName(m.Map), lines(m));
  }
  const auto [open, y2] = AllFold(p, y, "best");
  if (!open) return y2;
  // Three columns take a fifth each and the map's takes the rest with the rounding: at 644, 128
  // each and 260, so the widths always add up to the tab's.
  const int fifth = p.r.w / 5;
  widget::SortTable t{.name = "all.best",
                      .cols = {{"map", "Map", p.r.w - 3 * fifth},
                               {"perHour", "EXP / hour", fifth},
                               {"runs", "Runs", fifth},
                               {"hours", "Hours", fifth}},
                      .rows = {}};
  for (size_t i = 0; i < b.Ranked.size(); ++i) {
    const expstats::RankedMap& m = b.Ranked[i];
    t.rows.push_back({.cells = {p.MapName(m.Map), expstats::Num(RateOf(m.T)), expstats::Num(m.T.Runs), Hours(m.T.Sec)},
                      .vals = {0, RateOf(m.T), m.T.Runs, m.T.Sec},
                      .ref = static_cast<int>(i)});
  }
  const auto [end, drawn] = AllTable(p, y2, t);
  // The drawn rows may stand in a sorted order, so each one's map is looked up through ref, its
  // index in Ranked, and not through its position on the screen.
  for (const widget::TableRowAt& at : drawn) {
    const expstats::RankedMap& m = b.Ranked[static_cast<size_t>(at.ref)];
    AllMapRow(p, at.r, m.Map, p.MapName(m.Map), lines(m));
  }
  return end;
}

// Goes over the week twice: first for the highest hourly rate, which sets the colour scale, and
// the weekdays' rates for the tiles; then to draw the 7 × 24 cells, which can't be coloured before
// that maximum is known.
int AllBestHours(const AllPainting& p, int y) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const gfx::Rect r = p.r;
  const std::optional<expstats::Heat> model = expstats::HeatOf(TabRows(p.hist), p.days, p.now, p.zone);
  if (!model) return TabEmpty(p, y, NoHistoryIn(p.days));
  const expstats::Heat& heat = *model;
  double top = 0, seconds = 0;
  std::array<double, 7> dayRate{};
  for (size_t d = 0; d < 7; ++d) {
    double gain = 0, sec = 0;
    for (size_t h = 0; h < 24; ++h) {
      const expstats::Totals& c = heat.Sums[d][h];
      if (c.Sec > 0) top = std::max(top, heat.Rates[d][h]);
      gain += c.Gain;
      sec += c.Sec;
    }
    seconds += sec;
    // The same sum as in HeatBestDay, so the best day's tile shows the very rate that day was
    // picked by. The two must change together.
    dayRate[d] = sec > 0 ? gain / sec * 3600 : 0;
  }
  // When hours were played but none gained EXP, top is still 0; 1 keeps the division in the cells'
  // shading defined.
  if (!(top > 0)) top = 1;
  const int bestDay = HeatBestDay(heat);
  const bool bestHour = heat.BestDay >= 0 && heat.BestHour >= 0;
  const Tile tiles[] = {
      {i18n::T("Best hour"), bestHour ? HourName(heat.BestDay, heat.BestHour) : std::string(kUnknown),
       bestHour ? PerHour(expstats::Short(heat.Rates[static_cast<size_t>(heat.BestDay)][static_cast<size_t>(heat.BestHour)]))
                : std::string(),
       0},
      {i18n::T("Best day"),
       bestDay >= 0 ? i18n::T(kWeekdays[static_cast<size_t>(bestDay)]) : std::string(kUnknown),
       bestDay >= 0 ? PerHour(expstats::Short(dayRate[static_cast<size_t>(bestDay)])) : std::string(), 0},
      {i18n::T("Hours played"), Hours(seconds), i18n::N("{n} day", "{n} days", p.days, std::to_string(p.days)), 0},
  };
  const int g = DrawStatsTiles(dc, r, y, tiles);
  TabHeading(p, g, i18n::T("EXP per hour by weekday and hour"));
  // 48 pixels are set aside, mostly for the weekday names, and the rest is split into whole
  // pixels: at 644, 596 / 24 = 24 per hour, with a few pixels left over at the right.
  const int c = (r.w - 48) / 24;
  const gfx::Colour bar = t[gfx::kSeries1];
  const auto name = [&p](int64_t m) { return p.MapName(m); };
  for (int d = 0; d < 7; ++d) {
    dc.Text(kWeekdays[static_cast<size_t>(d)], {r.x, g + 28 + 22 * d, 38, 22}, t[gfx::kDim], gfx::Font::kScTiny,
            gfx::kAlignRight);
    for (int h = 0; h < 24; ++h) {
      const size_t di = static_cast<size_t>(d), hi = static_cast<size_t>(h);
      const expstats::Totals& cell = heat.Sums[di][hi];
      // Each box is inset by 1 in a cell of c × 22 whose grid starts at (44, 28), leaving a gap of
      // 2 between neighbours. The frame of the best hour and the hour labels count from the same
      // origin.
      const gfx::Rect box{r.x + 45 + c * h, g + 29 + 22 * d, c - 2, 20};
      // An hour without time is told apart from a played hour with a rate of 0: it takes the
      // grid's colour and gets neither tip nor press.
      if (cell.Sec <= 0) {
        dc.Fill(box, t[gfx::kGrid], 3, t[gfx::kGrid]);
        continue;
      }
      // The background's part in the colour: 0 at the top rate, 0.88 at a rate of 0, and 1 - (0.12
      // + 0.44) = 0.44 at half the top. The 0.12 keeps a slow hour from fading fully into the
      // background.
      const double share = 1 - (0.12 + 0.88 * heat.Rates[di][hi] / top);
      const gfx::Colour fill = gfx::Blend(bar, t[gfx::kBg], share);
      dc.Fill(box, fill, 3, fill);
      // The cell's press goes to the first map of its list. With no map, or a negative key such as
      // the combined one, the cell gets only its tip.
      const int64_t first = heat.Maps[di][hi].empty() ? -1 : heat.Maps[di][hi].front().Key;
      std::vector<std::string> lines{i18n::F("{rate} EXP / hour", {"rate", expstats::Num(heat.Rates[di][hi])}),
                                     StatsRuns(cell)};
      for (std::string& l : PartLines(heat.Parts[di][hi], name, 4)) lines.push_back(std::move(l));
      if (first >= 0) {
        AllMapRow(p, box, first, HourName(d, h), std::move(lines));
      } else {
        p.Tip(box, HourName(d, h), std::move(lines));
      }
    }
  }
  // Four strips 2 thick around the best cell. They overlap its box by a pixel on each side, so
  // they have to be drawn after the grid.
  if (bestHour) {
    const int d = static_cast<int>(heat.BestDay), h = static_cast<int>(heat.BestHour);
    const gfx::Colour frame = t[gfx::kText];
    const int bx = r.x + 44 + c * h;
    dc.Fill({bx, g + 28 + 22 * d, c, 2}, frame, 0, frame);
    dc.Fill({bx, g + 48 + 22 * d, c, 2}, frame, 0, frame);
    dc.Fill({bx, g + 29 + 22 * d, 2, 20}, frame, 0, frame);
    dc.Fill({r.x + 42 + c * h + c, g + 29 + 22 * d, 2, 20}, frame, 0, frame);
  }
  // Every third hour is labelled, 0 to 21. The seven rows of 22 end at g + 182, 2 above the
  // labels.
  for (int h = 0; h < 24; h += 3) {
    dc.Text(std::to_string(h), {r.x + 44 + c * h, g + 184, c, 16}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignCenter);
  }
  dc.Text("less", {r.x + 44, g + 204, 40, 18}, t[gfx::kDim], gfx::Font::kScTiny);
  for (int j = 0; j < 6; ++j) {
    // The cells' shading formula at the rates 0, 0.2 … 1 of the top. If one changes, the other
    // must follow, or the legend no longer matches the grid.
    const gfx::Colour sw = gfx::Blend(bar, t[gfx::kBg], 1 - (0.12 + 0.88 * j / 5.0));
    dc.Fill({r.x + 84 + 16 * j, g + 208, 14, 10}, sw, 2, sw);
  }
  // The text is measured because the "not played" swatch and its label are placed after its end.
  const int w = ui::TextW(dc, "more EXP / hour", gfx::Font::kScTiny);
  dc.Text("more EXP / hour", {r.x + 186, g + 204, w + 4, 18}, t[gfx::kDim], gfx::Font::kScTiny);
  dc.Fill({r.x + 202 + w, g + 208, 14, 10}, t[gfx::kGrid], 2, t[gfx::kGrid]);
  dc.Text("not played", {r.x + 220 + w, g + 204, 120, 18}, t[gfx::kDim], gfx::Font::kScTiny);
  return g + 230;
}

// Builds the bars from the top down: the projections with the furthest first, then the measured
// levels from the last backwards, so that both parts meet at the current level. Projections have
// no parts, and AllLevels relies on that to give them no tip.
std::vector<AllBar> LevelBars(const expstats::Levels& l) {
  std::vector<AllBar> out;
  // Testing before the decrement lets an unsigned index count down to 0 and stop there; an empty
  // list runs no pass.
  for (size_t k = l.Next.size(); k-- > 0;) {
    const expstats::Projection& pr = l.Next[k];
    if (!pr.HoursOK) continue;
    out.push_back({.label = i18n::F("Lv {lv} \u00B7 estimated", {"lv", std::to_string(pr.Level)}),
                   .text = i18n::F("{h} h", {"h", expstats::Fixed(pr.Hours, 1)}),
                   .note = i18n::F("about {exp} EXP", {"exp", expstats::Short(pr.Exp)}),
                   .value = pr.Hours,
                   .here = false,
                   .muted = true,
                   .parts = {}});
  }
  // Only the last 12 measured levels get a bar: with 15, from is 3 and the loop runs from index 14
  // down to 3. The table below lists them all.
  const size_t n = l.Levels.size(), from = n > 12 ? n - 12 : 0;
  for (size_t i = n; i-- > from;) {
    const expstats::LevelTime& lt = l.Levels[i];
    const std::string lv = std::to_string(lt.Level);
    out.push_back({.label = lt.Done ? i18n::F("Lv {lv}", {"lv", lv}) : i18n::F("Lv {lv} \u00B7 now", {"lv", lv}),
                   .text = i18n::F("{h} h", {"h", expstats::Fixed(lt.Sec / 3600, 1)}),
                   .note = lt.EstOK ? i18n::F("about {exp} EXP", {"exp", expstats::Short(lt.Est)}) : std::string(),
                   .value = lt.Sec / 3600,
                   .here = !lt.Done,
                   .muted = false,
                   .parts = lt.Parts});
  }
  return out;
}

// Lists the measured levels only, last first, without the projections.
widget::SortTable LevelsTable(const expstats::Levels& l, int width) {
  const int q = width / 4;
  widget::SortTable table{.name = "all.levels",
                          .cols = {{"level", "Level", width - 3 * q},
                                   {"hours", "Hours", q},
                                   {"est", "EXP (estimated)", q},
                                   {"ups", "Level-ups", q}},
                          .rows = {}};
  for (size_t i = l.Levels.size(); i-- > 0;) {
    const expstats::LevelTime& lt = l.Levels[i];
    // A level without an estimate shows the unknown mark and carries kNoValue, so the table can
    // tell it from an estimate of 0.
    table.rows.push_back({.cells = {std::to_string(lt.Level), Hours(lt.Sec),
                                    lt.EstOK ? expstats::Num(lt.Est) : std::string(kUnknown), expstats::Num(lt.Ups)},
                          .vals = {static_cast<double>(lt.Level), lt.Sec, lt.EstOK ? lt.Est : widget::kNoValue, lt.Ups},
                          .ref = static_cast<int>(i)});
  }
  return table;
}

std::vector<Tile> LevelTiles(const expstats::Levels& l) {
  const expstats::LevelTime* done = nullptr;
  // Each finished level replaces the one before, so done ends at the last finished one, or stays
  // null when none is.
  for (const expstats::LevelTime& lt : l.Levels)
    if (lt.Done) done = &lt;
  // Read without a check, so the model must hold at least one projection, even one whose hours are
  // unknown.
  const expstats::Projection& next = l.Next[0];
  return {
      {i18n::T("Last level took"), done != nullptr ? i18n::F("{h} h", {"h", Hours(done->Sec)}) : std::string(kUnknown),
       done != nullptr ? i18n::F("Lv {lv}", {"lv", std::to_string(done->Level)}) : std::string(), 0},
      {i18n::T("Next level, estimated"), next.HoursOK ? i18n::F("{h} h", {"h", Hours(next.Hours * 3600)}) : std::string(kUnknown),
       i18n::F("Lv {lv}", {"lv", std::to_string(next.Level)}), 0},
      {i18n::T("EXP / hour, last 7 days"), l.Rate > 0 ? expstats::Short(l.Rate) : std::string(kUnknown), "", 0},
  };
}

// Unlike the other three tabs, this one passes no day range to its model, so the range buttons
// have no part in it and its empty sentence names no days.
int AllLevels(const AllPainting& p, int y) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const std::optional<expstats::Levels> model = expstats::LevelsOf(TabRows(p.hist), p.now);
  if (!model) return TabEmpty(p, y, i18n::T("No level measured yet: measure EXP and it shows here."));
  const expstats::Levels& l = *model;
  y = DrawStatsTiles(dc, p.r, y, LevelTiles(l));
  TabHeading(p, y, i18n::T("Hours per level"));
  const std::vector<AllBar> bars = LevelBars(l);
  const auto name = [&p](int64_t m) { return p.MapName(m); };
  // The tips are registered before the bars are drawn, at the places AllBars will use: from y +
  // 28, 26 per bar. Bar j of this list must therefore be row j on the screen.
  for (size_t j = 0; j < bars.size(); ++j) {
    if (bars[j].parts.empty()) continue;
    std::vector<std::string> lines{i18n::F("{time} played", {"time", bars[j].text})};
    for (std::string& line : PartLines(bars[j].parts, name, 4)) lines.push_back(std::move(line));
    p.Tip({p.r.x, y + 28 + 26 * static_cast<int>(j), p.r.w, 26}, bars[j].label, std::move(lines));
  }
  y = AllBars(p, y + 28, bars);
  const std::string note =
      "A level's EXP is estimated from what you measured on it (EXP over % gained); the next levels follow the growth "
      "between the levels you measured.";
  // The note's height depends on the width and the font, so it is measured first and the fold is
  // placed 8 below it.
  const int h = dc.WrapH(note, p.r.w, gfx::Font::kScTiny);
  dc.Wrapped(note, {p.r.x, y, p.r.w, h}, t[gfx::kDim], gfx::Font::kScTiny);
  const auto [open, y2] = AllFold(p, y + h + 8, "levels");
  if (!open) return y2;
  const widget::SortTable table = LevelsTable(l, p.r.w);
  return AllTable(p, y2, table).first;
}

}  // namespace bd::statswin
