// The texts the statistics panels write: run counts with hours, changes in
// percent, dates, the sentence for a range without history, the names of
// party sizes, EXP per hour, the tip lines that list parties or maps, the
// Records table's columns and cells, and the bucket labels of the charts.
// Pure functions; the interface language is i18n's.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/zone.h"
#include "expstats/expstats.h"
#include "expstats/labels.h"
#include "protocol/measurement.h"

namespace bd::statswin {

// Figures that cannot be known, and the minus of a negative change.
inline constexpr std::string_view kUnknown = "\u2014";
inline constexpr std::string_view kMinus = "\u2212";

// Hours is the hours of a number of seconds: one decimal below 36,000
// seconds (10 hours), none from there.
std::string Hours(double sec);
// StatsRuns is "1 run · 1.5 h": the run count and the hours played.
std::string StatsRuns(const expstats::Totals& t);
// StatsChange is a change in percent against solo ("+0 % vs solo") or the
// 7 days before ("−12 % vs the 7 days before"), and whether it is good
// (not below 0); empty and false when it is not known.
std::pair<std::string, bool> StatsChange(bool known, bool againstSolo, double pct);
// StatsWhen is a local date and time: "Mar 5, 14:07".
std::string StatsWhen(int64_t ms, const Zone& zone);

// StatsNoHistory is the sentence of a range without history on the map.
std::string StatsNoHistory(std::string_view mapName, int days);
// StatsPartyName names a party size: 0 unknown, 1 solo, n a party of n.
std::string StatsPartyName(int64_t n);
// PerHour is a figure per hour, "2.0M / h", the unit the player's
// language writes.
std::string PerHour(std::string_view figure);
// HoursText is a count of hours with the unit, "3.5 h".
std::string HoursText(std::string_view hours);
// PerHourText is the EXP per hour of totals, short, per hour (PerHour); "—"
// without seconds.
std::string PerHourText(const expstats::Totals& t);
// MainParty is the party group a map was mostly played in: among those with
// time, a known size beats the unknown one, then more seconds; the earlier
// stays on a tie. Null when no group has time.
const expstats::Group* MainParty(std::span<const expstats::Group> parties);
// AllPartyLines is one tip line per party group with time: its name, a tab,
// its EXP per hour and its hours.
std::vector<std::string> AllPartyLines(std::span<const expstats::Group> groups);
// PartLines is one tip line per map part, up to limit lines and then
// "+{n} more"; a limit below 0 or at least the count lists every part.
std::vector<std::string> PartLines(std::span<const expstats::MapPart> parts,
                                   const std::function<std::string(int64_t map)>& name, int limit);

// StatsCol is a column of the Records table.
struct StatsCol {
  std::string key;
  std::string title;  // English
  int w = 0;
  bool right = false;
  friend bool operator==(const StatsCol&, const StatsCol&) = default;
};
// StatsRecordCols is the Records table's columns at width, the character
// first when all characters are shown; the widths fill width exactly.
std::vector<StatsCol> StatsRecordCols(int width, bool all);
// StatsFitCols gives each column at least the width its texts need, taken
// from the room the others have beyond theirs, the sum kept; where the room
// is short, the short columns share what there is in proportion.
std::vector<int> StatsFitCols(std::span<const int> widths, std::span<const int> need);
// StatsRecordCell is a run's cell text of a column.
std::string StatsRecordCell(const protocol::StoredMeasurement& run, std::string_view key, const Zone& zone);

// StatsColumnBar is the rectangle of bar i of n in a chart area w × h at
// (x, y): at most 24 wide, centred in its slot.
struct BarRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const BarRect&, const BarRect&) = default;
};
BarRect StatsColumnBar(int x, int y, int w, int h, int n, int i);

// StatsBucketLabel is expstats' bucket label, here for the panels.
inline expstats::BucketLabel StatsBucketLabel(int64_t ms, bool weekly, const Zone& zone) {
  return expstats::StatsBucketLabel(ms, weekly, zone);
}

}  // namespace bd::statswin
