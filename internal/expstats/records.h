// The Records tab of one map's statistics: its stored runs sorted by any
// column, ten to a page, with a heading per level when sorted by level; and
// the map's totals of several characters merged into one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/stats.h"

namespace bd::expstats {

using RunRecord = protocol::StoredMeasurement;

inline constexpr int kRunsPerPage = 10;

// LevelHead heads the runs of one starting level, with the totals of all of
// them (not only those on the page).
struct LevelHead {
  int64_t Level = 0;
  int64_t Runs = 0;
  int64_t Gain = 0;
  double Sec = 0;

  // PerHour is Gain / Sec × 3600; the window shows it only when Sec > 0.
  double PerHour() const { return Sec > 0 ? static_cast<double>(Gain) / Sec * 3600 : 0; }
  friend bool operator==(const LevelHead&, const LevelHead&) = default;
};

// RecordLine is one line of a page: a heading or a run, never both.
struct RecordLine {
  std::optional<LevelHead> Head;
  std::optional<RunRecord> Rec;
};

// RecordPageView is what one page shows.
struct RecordPageView {
  int page = 0;   // the page shown, from 0
  int pages = 1;  // at least 1
  int runs = 0;   // every run, on any page
  std::vector<RecordLine> lines;
};

// SortRecords is a sorted copy of runs. key is the column ("level",
// "character", "deaths", "pctGain", "perHour", "maxPerMin", "totalGain",
// "avgPerMin", "createdAt", "levelStart", "partyOnMap", "durationSec");
// direction "asc" or anything else for descending. Ties go newest first,
// except under "level", where they follow the direction by time.
std::vector<RunRecord> SortRecords(std::span<const RunRecord> runs, std::string_view key, std::string_view direction);

// RecordPage is page number page (held to the pages there are) of the
// sorted runs, with level headings when key is "level".
RecordPageView RecordPage(std::span<const RunRecord> runs, std::string_view key, std::string_view direction, int page);

// Merge joins the totals of several characters on one map; none when no
// entry holds a run.
std::optional<protocol::MapStats> Merge(std::span<const protocol::MapStats> entries);

}  // namespace bd::expstats
