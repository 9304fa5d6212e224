// The Party & level tab: over the chosen range, the EXP per hour on the map
// solo and in a party, by party size and by character level, each with a
// bar per group and a foldable table.
#include <algorithm>
#include <cmath>
#include <functional>

#include "expstats/format.h"
#include "expstats/models.h"
#include "i18n/i18n.h"
#include "statswin/content.h"
#include "statswin/texts.h"
#include "ui/window_helpers.h"

namespace bd::statswin {
namespace {

// What differs between the two bar sections. `name` turns a group's key into its label and serves
// the width measurement, the bars and the table alike. `groups` is borrowed, so the vector must
// outlive the drawing call.
struct PartySection {
  std::string_view title, fold, table, first;
  std::function<std::string(int64_t)> name;
  const std::vector<expstats::Group>* groups;
};

// Goes over the groups twice: first to find the highest rate and the widest name, then to draw
// each row against those two. Returns the y below what it drew, which is where the next section
// starts.
int DrawPartySection(const Painting& p, int y, const PartySection& sec) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const Rect r = p.r;
  dc.Text(sec.title, {r.x, y, r.w, 28}, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  y += 28;
  double top = 0;
  // The names' column takes the widest name in the language shown
  // ("Gruppe unbekannt"), up to a third of the width; the bars the rest.
  int nameW = 112;
  for (const expstats::Group& g : *sec.groups) {
    top = std::max(top, g.T.Rate());
    nameW = std::max(nameW, ui::TextW(dc, sec.name(g.Key), gfx::Font::kScSmall));
  }
  // The 112 floor wins over the third: at a width of 300 the limit is 112, not 100, while at 600 a
  // long name may take 200.
  nameW = std::min(nameW, std::max(r.w / 3, 112));
  // With no groups, or only zero rates, this keeps the division below defined; the bars then come
  // out with no width and are skipped.
  if (top == 0) top = 1;
  const int barX = nameW + 8;
  for (const expstats::Group& g : *sec.groups) {
    const double rate = g.T.Rate();
    dc.Text(sec.name(g.Key), {r.x, y, nameW, 26}, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    // Bars scale to the best group, whose bar leaves 246 pixels for the texts after it. At a width
    // of 600 with names of 112, barX is 120 and the longest bar 234; a group at half the top rate
    // gets 117. The longest bar's run text starts at 458, leaving it 142.
    const int bw = static_cast<int>(std::round(rate / top * std::max(r.w - 246 - barX, 0)));
    if (bw > 0) dc.Fill({r.x + barX, y + 7, bw, 12}, t[gfx::kSeries1], std::min(bw / 2, 4), t[gfx::kSeries1]);
    dc.Text(PerHour(expstats::Num(rate)), {r.x + barX + bw + 8, y, 96, 26}, t[gfx::kText], gfx::Font::kScTiny,
            gfx::kAlignLeft | gfx::kAlignCut);
    // The run text has what is left to the content's right edge.
    const int runX = barX + bw + 104;
    dc.Text(StatsRuns(g.T), {r.x + runX, y, std::max(r.w - runX, 0), 26}, t[gfx::kDim], gfx::Font::kScTiny,
            gfx::kAlignLeft | gfx::kAlignCut);
    y += 26;
  }
  y += 6;
  const auto [open, y2] = DrawStatsFold(p, y, sec.fold);
  // Folded, the section ends under its fold line and no table is built.
  if (!open) return y2;
  const int q = r.w / 4;
  // The first column takes what the integer division leaves over, so the columns fill the width
  // exactly: 602 gives 152 and three of 150.
  widget::SortTable table{.name = std::string(sec.table),
                          .cols = {{"key", std::string(sec.first), r.w - 3 * q},
                                   {"perHour", "EXP / hour", q},
                                   {"runs", "Runs", q},
                                   {"hours", "Hours", q}},
                          .rows = {}};
  for (size_t i = 0; i < sec.groups->size(); ++i) {
    const expstats::Group& g = (*sec.groups)[i];
    // `cells` and `vals` follow the order of `cols`. The values stay raw numbers because formatted
    // text orders differently: "Lv 10" comes before "Lv 9" as text.
    table.rows.push_back({.cells = {sec.name(g.Key), expstats::Num(g.T.Rate()), expstats::Num(g.T.Runs), Hours(g.T.Sec)},
                          .vals = {static_cast<double>(g.Key), g.T.Rate(), g.T.Runs, g.T.Sec},
                          .ref = static_cast<int>(i)});
  }
  return widget::DrawSortTable(dc, r, y2, p.st.tables, p.Table(), table, p.s, StatsTableDefaults()).first;
}

}  // namespace

// A rate without any recorded time shows as unknown rather than as zero. The first tile's last
// value is 0 without a change text, otherwise 1 for a good change and -1 for a bad one.
std::vector<Tile> PartyTiles(const expstats::Party& pa) {
  const auto [change, good] = StatsChange(pa.ChangeOK, true, pa.Change);
  std::string bestNote;
  if (pa.BestLevel) bestNote = PerHour(expstats::Short(pa.BestLevel->T.Rate()));
  return {
      {i18n::T("EXP / hour in a party"),
       pa.Grouped.Sec > 0 ? expstats::Short(pa.Grouped.Rate()) : std::string(kUnknown), change,
       change.empty() ? 0 : (good ? 1 : -1)},
      {i18n::T("EXP / hour solo"), pa.Solo.Sec > 0 ? expstats::Short(pa.Solo.Rate()) : std::string(kUnknown), "", 0},
      {i18n::T("Best level here"),
       pa.BestLevel ? i18n::F("Lv {lv}", {"lv", std::to_string(pa.BestLevel->Key)}) : std::string(kUnknown), bestNote,
       0},
      {i18n::T("Deaths / hour"), pa.DeathsOK ? expstats::Fixed(pa.DeathsPerHour, 1) : std::string(kUnknown), "", 0},
  };
}

int DrawStatsParty(const Painting& p, int y, std::span<const protocol::HistoryRow> rows, std::string_view mapName) {
  const gfx::Dc& dc = p.dc;
  const gfx::Theme& t = dc.theme();
  const Rect r = p.r;
  const int days = StatsRangeDays(p.s);
  const std::optional<expstats::Party> party = expstats::PartyOf(rows, days, p.now, p.zone);
  // No result for the range: a notice 60 high replaces the tiles and both sections.
  if (!party) {
    dc.Text(StatsNoHistory(mapName, days), {r.x, y, r.w, 60}, t[gfx::kDim], gfx::Font::kScSmall,
            gfx::kAlignCenter | gfx::kAlignCut);
    return y + 60;
  }
  const expstats::Party& pa = *party;
  y = DrawStatsTiles(dc, r, y, PartyTiles(pa));
  // Both sections point into `party`, which lives until this function returns.
  y = DrawPartySection(p, y,
                       {"EXP per hour by party size", "party", kTableParty, "Party",
                        [](int64_t k) { return StatsPartyName(k); }, &pa.Parties});
  return DrawPartySection(p, y,
                          {"EXP per hour by level", "level", kTableLevel, "Level",
                           [](int64_t k) { return i18n::F("Lv {lv}", {"lv", std::to_string(k)}); }, &pa.Levels});
}

}  // namespace bd::statswin
