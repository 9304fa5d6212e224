// The all-maps window's Goal tab: the target level and the day with their
// steppers, whether the recent pace reaches it, the maps that would, and
// the month calendar over the tab to pick the day.
#include <algorithm>
#include <cmath>

#include "expstats/allmaps.h"
#include "expstats/format.h"
#include "i18n/i18n.h"
#include "statswin/allcontent.h"
#include "statswin/goalui.h"
#include "statswin/texts.h"
#include "ui/window_helpers.h"
#include "widget/goalcal.h"

namespace bd::statswin {
namespace {

// GoalStepper draws a stepper: its label, "−" and "+" and the value between.
void GoalStepper(const AllPainting& p, int sx, int y, std::string_view label, const std::string& value,
                 std::string_view minus, std::string_view plus, gfx::Rect* box) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  dc.Text(label, {sx, y, 150, 18}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
  // The parts sit side by side with 4 pixels between: at sx 0 the minus ends at 28, the value runs
  // from 32 to 142 and the plus from 146 to 174. A second stepper 200 further right thus stays
  // clear of the first.
  const gfx::Rect less{sx, y + 20, 28, 28}, more{sx + 146, y + 20, 28, 28}, val{sx + 32, y + 20, 110, 28};
  for (const auto& [r, sign, key] : {std::tuple{less, "\u2212", minus}, std::tuple{more, "+", plus}}) {
    dc.Fill(r, t[gfx::kPanel], 8, t[gfx::kLine]);
    dc.Text(sign, r, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
    p.Hit(r, "goal", std::string(key));
  }
  dc.Fill(val, t[gfx::kBg], 6, t[gfx::kLine]);
  dc.Text(value, val, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignCenter | gfx::kAlignCut);
  // The day's stepper asks for the value's rectangle, to make it pressable and to hang the
  // calendar on it; the level's passes null.
  if (box != nullptr) *box = val;
}

// Measures the text at the content's width before drawing it, so the returned y lies right below
// it however many lines a language needs.
int GoalWrapped(const AllPainting& p, int y, std::string_view text, gfx::Font font) {
  const int h = p.dc.WrapH(text, p.r.w, font);
  p.dc.Wrapped(text, {p.r.x, y, p.r.w, h}, p.dc.theme()[gfx::kDim], font);
  return y + h;
}

}  // namespace

int AllGoalMaps(const AllPainting& p, int y, const expstats::Goal& goal) {
  // The maps of the last year, as the tab's subject line says.
  const std::vector<expstats::Row> rows(p.hist.h.rows.begin(), p.hist.h.rows.end());
  // The range is fixed at 365 days and does not follow p.days, as this tab has no range buttons.
  const std::optional<expstats::BestMaps> best = expstats::BestMapsOf(rows, 365, p.now, p.zone);
  const std::vector<expstats::GoalMap> maps = expstats::GoalMapsOf(best, goal, 8);
  // Without maps there is no heading and no closing note either, and y goes back unchanged.
  if (maps.empty()) return y;
  // With a band the heading names three levels to each side: level 50 gives 47–53. best is tested
  // first because it may be empty.
  const std::string heading =
      best && best->Band ? i18n::F("Maps for this goal at Lv {v1}\u2013{v2}",
                                   {"v1", std::to_string(best->Level - 3), "v2", std::to_string(best->Level + 3)})
                         : i18n::T("Maps for this goal");
  p.dc.Text(heading, {p.r.x, y, p.r.w, 28}, p.dc.theme()[gfx::kText], gfx::Font::kScSmall,
            gfx::kAlignLeft | gfx::kAlignCut);
  // The four columns on the right take 4 × 88 = 352 pixels and the map's name the rest, so
  // together they fill the content's width exactly.
  widget::SortTable t{.name = "all.goal",
                      .cols = {{"map", "Map", p.r.w - 352},
                               {"perHour", "EXP / hour", 88},
                               {"hours", "Hours it takes", 88},
                               {"party", "Party", 88},
                               {"meets", "On track", 88}},
                      .rows = {}};
  for (size_t i = 0; i < maps.size(); ++i) {
    const expstats::GoalMap& m = maps[i];
    const expstats::Group* main = MainParty(m.Parties);
    // cells hold the texts shown and vals the numbers behind them, both in the order of cols. A
    // map without a main party shows kUnknown and gets kNoValue in place of a number. m.Hours
    // counts hours while Hours is given seconds, so 2.5 goes in as 9000.
    t.rows.push_back({.cells = {p.MapName(m.Map), PerHour(expstats::Short(m.Rate)), HoursText(Hours(m.Hours * 3600)),
                                main != nullptr ? StatsPartyName(main->Key) : std::string(kUnknown),
                                m.Meets ? i18n::T("Yes") : i18n::T("Not yet")},
                      .vals = {0, m.Rate, m.Hours, main != nullptr ? static_cast<double>(main->Key) : widget::kNoValue,
                               m.Meets ? 1.0 : 0.0},
                      .ref = static_cast<int>(i)});
  }
  const auto [end, drawn] = AllTable(p, y + 28, t);
  for (const widget::TableRowAt& at : drawn) {
    // ref carries the index into maps through the table, so a row finds its own map whatever order
    // the rows were drawn in.
    const expstats::GoalMap& m = maps[static_cast<size_t>(at.ref)];
    std::vector<std::string> lines{PerHourText(m.T),
                                   i18n::F("{h} h to reach the goal here", {"h", Hours(m.Hours * 3600)}),
                                   StatsRuns(m.T)};
    for (std::string& l : AllPartyLines(m.Parties)) lines.push_back(std::move(l));
    AllMapRow(p, at.r, m.Map, p.MapName(m.Map), std::move(lines));
  }
  return GoalWrapped(p, end,
                     i18n::T("Hours it takes: the EXP still to go at the map's EXP per hour. Click a map to open it "
                             "on the world map."),
                     gfx::Font::kScTiny) +
         8;
}

// Draws from the top down, moving y as it goes: steppers, starting point, tiles, note, maps. The
// goal is worked out afresh from the settings and the history on each paint, so nothing has to be
// refreshed when either changes.
int AllGoal(const AllPainting& p, int y) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const gfx::Rect r = p.r;
  // Without a reading the goal counts from the start of the level, as the line under the steppers
  // tells the player.
  const double pct = p.world.expOK ? p.world.pct : 0;
  const int64_t level = AllLevelNow(p.hist, p.world);
  const int64_t target = GoalTarget(p.s, level);
  const int64_t deadline = GoalDeadline(p.now, p.s, p.zone);
  GoalStepper(p, r.x, y, i18n::T("Target level"), i18n::F("Lv {lv}", {"lv", std::to_string(target)}), "lv-", "lv+",
              nullptr);
  gfx::Rect box;
  GoalStepper(p, r.x + 200, y, i18n::T("By"), GoalDay(deadline, p.zone), "day-", "day+", &box);
  p.Hit(box, "goal", "date");
  p.Tip(box, i18n::T("By"), {i18n::T("Click to pick the day on a calendar.")});
  // DrawGoalCalIn places the calendar by this rectangle, so the tab must have been drawn before
  // the calendar is.
  p.st.calAt = box;
  // The button grows to its label in the language shown ("Zurücksetzen").
  const gfx::Rect reset{r.x + 400, y + 20, std::max(90, ui::TextW(dc, "Reset", gfx::Font::kScSmall) + 16), 28};
  dc.Fill(reset, t[gfx::kPanel], 8, t[gfx::kLine]);
  dc.Text("Reset", reset, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignCenter);
  p.Hit(reset, "goal", "reset");
  y += 56;
  dc.Text(p.world.expOK ? i18n::F("From Lv {lv} at {pct}%", {"lv", std::to_string(level), "pct", expstats::Fixed(pct, 2)})
                        : i18n::F("From Lv {lv} (the game's EXP is not read now: from the level's start)",
                                  {"lv", std::to_string(level)}),
          {r.x, y, r.w, 20}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
  y += 26;
  const std::vector<expstats::Row> rows(p.hist.h.rows.begin(), p.hist.h.rows.end());
  const std::optional<expstats::Goal> model = expstats::GoalOf(rows, target, level, deadline, p.now, pct);
  if (!model) {
    return GoalWrapped(p, y,
                       i18n::T("This goal cannot be told yet: the target must be above your level, the date ahead, "
                               "and your levels measured."),
                       gfx::Font::kScSmall) +
           8;
  }
  const expstats::Goal& g = *model;
  // A rate of 0 is shown as kUnknown, in the tile and in the tip alike.
  const std::string now = g.Rate > 0 ? expstats::Short(g.Rate) : std::string(kUnknown);
  // The last field is 1 on track and -1 when not, and 0 for the tiles that pass no verdict.
  const Tile tiles[] = {
      {i18n::T("On track"), g.OnTrack ? i18n::T("Yes") : i18n::T("Not yet"),
       g.NeedRateOK ? i18n::F("needs {v} / h", {"v", expstats::Short(g.NeedRate)}) : std::string(),
       g.OnTrack ? 1 : -1},
      {i18n::T("EXP / hour now"), now, "", 0},
      {i18n::T("EXP to go"), expstats::Short(g.Needed),
       i18n::F("Lv {a} \u2192 {b}", {"a", std::to_string(level), "b", std::to_string(target)}), 0},
      {i18n::T("Hours it takes"), g.HoursNeededOK ? Hours(g.HoursNeeded * 3600) : std::string(kUnknown),
       i18n::F("{h} h a day \u00B7 {t} left", {"h", expstats::Fixed(g.PlayPerDay, 1), "t", GoalLeft(g.DaysLeft)}), 0},
  };
  const int below0 = DrawStatsTiles(dc, r, y, tiles);
  // The tip quotes NeedRate, so it is left out when there is none. It covers the first tile: a
  // quarter of the width less 24 pixels, so a width of 624 gives 150.
  if (g.NeedRateOK) {
    p.Tip({r.x, y, (r.w - 24) / 4, below0 - y - 10}, i18n::T("On track"),
          {i18n::F("{v} EXP / hour needed", {"v", expstats::Short(g.NeedRate)}),
           i18n::F("{exp} EXP to go over the {h} h you are likely to play by then",
                   {"exp", expstats::Short(g.Needed), "h", expstats::Fixed(g.HoursLeft, 1)}),
           i18n::F("{p} h a day (the last 14 days) \u00B7 {t} left",
                   {"p", expstats::Fixed(g.PlayPerDay, 1), "t", GoalLeft(g.DaysLeft)}),
           i18n::F("Now: {v} EXP / hour (the last 7 days)", {"v", now})});
  }
  const int below = GoalWrapped(p, below0,
                                i18n::T("Your EXP per hour of the last 7 days against what the goal needs at the "
                                        "hours you play (the last 14 days). A level's EXP is estimated from the "
                                        "levels you measured."),
                                gfx::Font::kScTiny);
  return AllGoalMaps(p, below + 12, g);
}

void DrawGoalCalIn(const AllPainting& p) {
  const widget::CalLayout l = widget::CalLayoutAt(p.st.calAt, p.r);
  const widget::CalTime now{p.now, &p.zone};
  const widget::CalTime deadline{GoalDeadline(p.now, p.s, p.zone), &p.zone};
  widget::DrawGoalCal(p.dc, l, p.st.cal, now, deadline);
  // Only the calendar's own parts can be pressed while it is open.
  if (widget::CanGoBack(p.st.cal, now)) p.Hit(l.prev, "cal", "prev");
  // Going forward has no limit here, while "prev" is registered only if CanGoBack allows it.
  p.Hit(l.next, "cal", "next");
  // The 42 cells are six weeks of seven days. Cell i has its rectangle at l.days[i], so both must
  // keep the same order.
  const std::array<widget::CalTime, 42> grid = widget::CalGrid(p.st.cal.year, p.st.cal.month, &p.zone);
  for (size_t i = 0; i < grid.size(); ++i) {
    if (!widget::CalPickable(grid[i], now)) continue;
    // The key carries the day as GoalDay writes it in the zone, the same form the stepper shows,
    // so a change to that form changes the keys too.
    p.Hit(l.days[i], "cal", "day:" + GoalDay(grid[i].ms, p.zone));
  }
}

}  // namespace bd::statswin
