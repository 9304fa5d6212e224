// What the per-map EXP Stats panel shows inside its content rectangle: a
// message while there is nothing to show, else the chosen tab (Records,
// Trend or Party & level) scrolled and clipped, with the pieces the tabs
// share: the row of figure tiles, the "Data" fold switches, the hot
// rectangles of the content and what a press on one does. Drawn on the UI
// thread as part of the panel's paint, in logical pixels; every hot
// rectangle is cut to the content rectangle, so what is scrolled out of
// view cannot be pressed.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/zone.h"
#include "gfx/dc.h"
#include "expstats/models.h"
#include "protocol/stats.h"
#include "settingsfile/settings.h"
#include "statswin/texts.h"
#include "widget/statstable.h"

namespace bd::statswin {

using gfx::Rect;

// The content's texts while it shows no tab.
inline constexpr std::string_view kNoExpHere = "No EXP measured on this map yet.";
inline constexpr std::string_view kLoadingStats = "Loading the EXP Stats\u2026";
inline constexpr std::string_view kNoRunsHere = "No runs kept on this map.";

// The kinds of the content's hot rectangles (the tables' own are
// widget::kHitSort and kHitEdge).
inline constexpr std::string_view kHitRecordSort = "sort";
inline constexpr std::string_view kHitPrev = "prev";
inline constexpr std::string_view kHitNext = "next";
inline constexpr std::string_view kHitFold = "fold";

// The sortable tables of the statistics panels, by name.
inline constexpr std::string_view kTableRecords = "stats.records";
inline constexpr std::string_view kTableTrend = "stats.trend";
inline constexpr std::string_view kTableParty = "stats.party";
inline constexpr std::string_view kTableLevel = "stats.level";

// StatsTableDefaults is every statistics table's sort until the player
// picks one.
const widget::TableDefaults& StatsTableDefaults();

// ContentHit is one hot rectangle: its part within the content, kind, key.
struct ContentHit {
  Rect r;
  std::string kind;
  std::string key;
  friend bool operator==(const ContentHit&, const ContentHit&) = default;
};

// Selection is what the chosen characters have on the map: their stored
// runs, their history rows, their totals merged (merged false: none had a
// run) and how many characters were merged, each list in the bundle's
// order.
struct Selection {
  std::vector<protocol::StoredMeasurement> runs;
  std::vector<protocol::HistoryRow> rows;
  protocol::MapStats totals;
  bool merged = false;
  int characters = 0;
};

// ContentState is the panel's state the content reads and writes (UI
// thread): the characters shown, the Records page, the scroll and the
// height last drawn, this paint's hot rectangles and chart columns, the
// column under the pointer, the folds' open state and the tables' edge
// drags.
struct ContentState {
  bool all = false;
  int page = 0;
  int scroll = 0;
  int contentH = 0;
  std::vector<ContentHit> hits;
  std::vector<Rect> cols;
  int hoverCol = -1;
  std::map<std::string, bool, std::less<>> folds;
  widget::TableDrag tables;
};

// ContentView is what the content is handed for one paint: whether the
// panel holds the shown map's statistics, the controller's note instead,
// the map's name (empty: "this map") and the chosen characters' part.
struct ContentView {
  bool ok = false;
  std::string note;
  std::string mapName;
  const Selection* sel = nullptr;
};

// Tile is a figure tile: label, value, note, and the note's tone (−1 bad,
// 0 plain, 1 good).
struct Tile {
  std::string label, value, note;
  int tone = 0;
  friend bool operator==(const Tile&, const Tile&) = default;
};

// Painting is one paint of the content: where, the panel's state, the
// settings copied for it, the moment (Unix ms) and the player's zone.
struct Painting {
  const gfx::Dc& dc;
  Rect r;
  ContentState& st;
  const settingsfile::Settings& s;
  int64_t now;
  const Zone& zone;
  // Hit records a hot rectangle, cut to r; nothing when less than a pixel
  // of it is left.
  void Hit(Rect at, std::string_view kind, std::string key) const;
  // Table is the tables' recorder of their hot rectangles.
  widget::TableHit Table() const;
};

// StatsRangeDays is the chosen range in days (30 when none is chosen).
int StatsRangeDays(const settingsfile::Settings& s);

// StatsContentMessage is what the content shows in place of a tab: "No EXP
// measured…" when the held statistics have nothing for the chosen
// characters, the controller's note or "Loading…" while none are held;
// empty when a tab shows.
std::string StatsContentMessage(const ContentView& v);
// DrawStatsContent draws the content in r and sets the state's height.
void DrawStatsContent(const gfx::Dc& dc, Rect r, const ContentView& v, const settingsfile::Settings& s,
                      ContentState& st, int64_t now, const Zone& zone);
// StatsTilesH is the height of a row of tiles across r's width: 58, more
// where a note needs a second line.
int StatsTilesH(const gfx::Dc& dc, Rect r, std::span<const Tile> tiles);
// DrawStatsTiles draws tiles across r's width at y; the y below them.
int DrawStatsTiles(const gfx::Dc& dc, Rect r, int y, std::span<const Tile> tiles);
// DrawStatsFold draws a "Data" switch at y; (open, the y below it).
std::pair<bool, int> DrawStatsFold(const Painting& p, int y, std::string_view key);
// The tabs, from y; each returns the y below it.
int DrawStatsRecords(const Painting& p, int y, const Selection& sel);
int DrawStatsTrend(const Painting& p, int y, std::span<const protocol::HistoryRow> rows, std::string_view mapName);
int DrawStatsParty(const Painting& p, int y, std::span<const protocol::HistoryRow> rows, std::string_view mapName);

// The tiles of the tabs, and the Trend's table of buckets with playing time
// (width: the content's), from the same models the drawing uses.
std::vector<Tile> RecordTiles(const Selection& sel);
std::vector<Tile> TrendTiles(const expstats::Trend& tr, int days, const Zone& zone);
widget::SortTable TrendTable(const expstats::Trend& tr, int width, const Zone& zone);
std::vector<Tile> PartyTiles(const expstats::Party& party);
// TrendTipAt is the top-left of a bucket's tip tw × th beside its bar (barH
// high) in a chart below y1: right of the bar, else left of it when it
// would pass r's right edge (never left of r), never above the plot.
gfx::Point TrendTipAt(BarRect bar, int barH, int tw, int th, Rect r, int y1);

// StatsContentAt is the first hot rectangle holding (x, y); null for none.
const ContentHit* StatsContentAt(const ContentState& st, int x, int y);
// StatsContentClick acts on a press at (x, y) other than on a column edge;
// true when a hot rectangle was there (the panel redraws). Sorting changes
// the settings through store.
bool StatsContentClick(ContentState& st, int x, int y, const widget::TableStore& store);

}  // namespace bd::statswin
