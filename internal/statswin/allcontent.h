// The content of the "EXP Stats · All maps" window: its message while there
// is nothing to show, the tabs, and the blocks the tabs are built from (the
// sortable tables, the "Data" fold, the bar list, the column chart and the
// map rows with their tips and presses). Drawn on the UI thread as part of
// the window's paint, in logical pixels; every hot rectangle and tip is cut
// to the content rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/zone.h"
#include "expstats/allmaps.h"
#include "expstats/expstats.h"
#include "gfx/dc.h"
#include "protocol/stats.h"
#include "settingsfile/settings.h"
#include "statswin/content.h"
#include "widget/goalcal.h"
#include "widget/statstable.h"

namespace bd::statswin {

// The content's texts while it shows no tab.
inline constexpr std::string_view kNoExpYet = "No EXP measured yet: measure EXP and it shows here.";
inline constexpr std::string_view kHitMap = "map";
// The tables of the all-maps window.
inline constexpr std::string_view kTableAllMaps = "all.maps";

// AllTip is a hover tip of the content: where, its title and its lines (a
// line may hold one tab: left and right parts).
struct AllTip {
  gfx::Rect r;
  std::string title;
  std::vector<std::string> lines;
  friend bool operator==(const AllTip&, const AllTip&) = default;
};

// AllHistory is the history the window shows: the server's answer, whether
// it was read, and the note in its place after a failed read.
struct AllHistory {
  protocol::StatsHistory h;
  bool has = false;
  std::string note;
};

// AllState is the window's state the content reads and writes (UI thread).
struct AllState {
  int scroll = 0;
  int contentH = 0;
  std::vector<ContentHit> hits;
  std::vector<AllTip> tips;
  int tipAt = -1;
  std::map<std::string, bool, std::less<>> folds;
  widget::GoalCal cal;
  gfx::Rect calAt;
  widget::TableDrag tables;
};

// AllWorld is what the tabs read of the program around them: the map
// chosen on the world map, and the game's level and EXP as read now (0 and
// false while not read).
struct AllWorld {
  std::string chosen;
  int64_t level = 0;
  double pct = 0;
  bool expOK = false;
  friend bool operator==(const AllWorld&, const AllWorld&) = default;
};

// AllPainting is one paint of the content.
struct AllPainting {
  const gfx::Dc& dc;
  gfx::Rect r;  // the content rectangle, the clip
  AllState& st;
  const settingsfile::Settings& s;
  const AllHistory& hist;
  int days;
  int64_t now;
  const Zone& zone;
  const AllWorld& world;
  // Hit and Tip register a hot rectangle and a tip, cut to the content.
  void Hit(gfx::Rect at, std::string_view kind, std::string key) const;
  void Tip(gfx::Rect at, std::string title, std::vector<std::string> lines) const;
  widget::TableHit Table() const;
  // MapName names a map index of the rows: "Other maps" below 0, "?" past
  // the history's maps.
  std::string MapName(int64_t index) const;
};

// AllBar is one bar of a bar list.
struct AllBar {
  std::string label, text, note;
  double value = 0;
  bool here = false;   // the current map
  bool muted = false;
  std::vector<expstats::MapPart> parts;
};

// AllBarGeom is where a bar list draws one bar: its length and corner.
struct AllBarGeom {
  int n = 0;       // length
  int corner = 0;  // 0 when n is 0
  friend bool operator==(const AllBarGeom&, const AllBarGeom&) = default;
};
// AllBarOf is the bar of value at a track g long for the list's top value.
AllBarGeom AllBarOf(double value, double top, int g);
// AllLabelStep is every how many columns a chart of n values over width W
// writes a label.
int AllLabelStep(int n, int w, int labelW = 38);
// ChartLabelW is the room of a chart's column label: the widest of labels
// as drawn, and at least 38 (so "Dec 14" in any language keeps its room).
int ChartLabelW(const gfx::Dc& dc, std::span<const std::string> labels);

// AllColumns is a column chart's input.
struct AllChart {
  std::vector<double> values;
  std::vector<std::string> labels;
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> lines;
  bool compact = true;
};

// AllStatsMessage is the text in place of the content: the note or
// "Loading…" until the history was read, "No EXP measured yet…" for a read
// history without rows; empty when a tab shows.
std::string AllStatsMessage(const AllHistory& hist);
// DrawAllStatsContent draws the content in r and the shown tip; tab is the
// chosen tab, days the range.
void DrawAllStatsContent(const gfx::Dc& dc, gfx::Rect r, const AllHistory& hist, const settingsfile::Settings& s,
                         AllState& st, int tab, int64_t now, const Zone& zone, const AllWorld& world = {});
// The blocks.
std::pair<int, std::vector<widget::TableRowAt>> AllTable(const AllPainting& p, int y, const widget::SortTable& t);
std::pair<bool, int> AllFold(const AllPainting& p, int y, std::string_view key);
int AllBars(const AllPainting& p, int y, std::span<const AllBar> bars);
int AllColumns(const AllPainting& p, int y, gfx::Colour bar, const AllChart& c);
void AllMapRow(const AllPainting& p, gfx::Rect row, int64_t map, std::string title, std::vector<std::string> lines);
// The tabs.
int AllMaps(const AllPainting& p, int y);
int AllOverTime(const AllPainting& p, int y);
int AllBestMaps(const AllPainting& p, int y);
int AllBestHours(const AllPainting& p, int y);
int AllLevels(const AllPainting& p, int y);
int AllGoal(const AllPainting& p, int y);
// AllGoalMaps draws the maps that reach the goal from y; the y below.
int AllGoalMaps(const AllPainting& p, int y, const expstats::Goal& goal);
// DrawGoalCalIn draws the open calendar over the content with its hits.
void DrawGoalCalIn(const AllPainting& p);
// LevelBars is the Levels chart's bars: the estimated next levels, then
// the newest 12 levels measured, newest first.
std::vector<AllBar> LevelBars(const expstats::Levels& l);
// The Over time table's columns and rows, the Best maps tiles, and the
// level of the current character as the tabs take it.
widget::SortTable AllTimeTable(const AllHistory& hist, const expstats::OverTime& o, bool weekly, int width,
                               const Zone& zone);
std::vector<Tile> BestMapTiles(const AllHistory& hist, const expstats::BestMaps& b, const std::string& chosen,
                               int days);
int64_t AllLevelNow(const AllHistory& hist, const AllWorld& world);
std::vector<Tile> OverTimeTiles(const expstats::OverTime& o);
// HeatBestDay is the weekday (Monday 0) of the highest EXP per hour, the
// earlier on a tie; -1 when no day was played.
int HeatBestDay(const expstats::Heat& heat);
widget::SortTable LevelsTable(const expstats::Levels& l, int width);
std::vector<Tile> LevelTiles(const expstats::Levels& l);
// AllMapsTable is the Maps tab's table of the range (width: the content's).
widget::SortTable AllMapsTable(const AllHistory& hist, int days, int64_t now, const Zone& zone, int width);
// AllMapsTitle is the table's title for the settings.
std::string AllMapsTitle(const settingsfile::Settings& s);

// AllTipPlace is the top-left of a tip tw × th for the rectangle r within
// clip: right of r, else left of it, else below (or above) it.
gfx::Point AllTipPlace(gfx::Rect r, int tw, int th, gfx::Rect clip);

// AllContentAt is the content hit under (x, y): the first that holds it;
// while the calendar is open only its own ("cal").
const ContentHit* AllContentAt(const AllState& st, int x, int y);
// AllTipAtPoint is the first tip holding (x, y), -1 for none (always -1
// while the calendar is open).
int AllTipAtPoint(const AllState& st, int x, int y);

}  // namespace bd::statswin
