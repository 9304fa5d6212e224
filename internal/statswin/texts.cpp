/*
 * Turns figures into the short texts the statistics panels show and does the layout arithmetic for
 * their tables and bars. Small formatters for hours, rates and party names feed the larger ones: a
 * tip line joins a rate, hours and a party name behind a tab. Words go through i18n as whole
 * sentences with placeholders, so a language can reorder the parts. Nothing here keeps state
 * between calls, but the wording depends on the interface language set at the time. The layout
 * functions work in whole pixels and hand rounding remainders back, so that column widths add up
 * exactly.
 */
#include "statswin/texts.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "expstats/format.h"
#include "i18n/i18n.h"

namespace bd::statswin {

// The switch looks at the seconds, not at the rounded hours: 35,999 gives "10.0" and 36,000 gives
// "10".
std::string Hours(double sec) { return expstats::Fixed(sec / 3600, sec < 36000 ? 1 : 0); }

std::string StatsRuns(const expstats::Totals& t) {
  // A whole number is needed to choose between the singular and the plural text.
  const auto n = static_cast<int64_t>(t.Runs);
  // One text, so a right-to-left language orders the count and the hours.
  return i18n::F("{runs} \u00B7 {h} h", {"runs", i18n::N("{n} run", "{n} runs", n, std::to_string(n)), "h", Hours(t.Sec)});
}

std::pair<std::string, bool> StatsChange(bool known, bool againstSolo, double pct) {
  if (!known) return {"", false};
  // The sign is written separately and the figure is made positive first, so the minus is kMinus
  // and not a hyphen. The sign comes from the unrounded value: 0.3 reads "+0".
  const std::string change = std::string(pct < 0 ? kMinus : "+") + expstats::Fixed(std::fabs(pct), 0);
  const std::string text = againstSolo ? i18n::F("{change}% vs solo", {"change", change})
                                       : i18n::F("{change}% vs the 7 days before", {"change", change});
  return {text, pct >= 0};
}

std::string StatsWhen(int64_t ms, const Zone& zone) {
  using namespace std::chrono;
  const WallTime t{duration_cast<WallTime::duration>(milliseconds{ms})};
  // The offset is asked for the UTC moment itself, then added, so the calendar arithmetic below
  // works on local time.
  const auto local = time_point_cast<seconds>(t) + zone.Offset(t);
  // Rounding down, not towards zero, keeps a moment before 1970 on its own day.
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss clock{local - day};
  return expstats::StatsMonth(static_cast<int>(static_cast<unsigned>(date.month()))) + " " +
         std::to_string(static_cast<unsigned>(date.day())) + ", " +
         fmt::format("{:02}:{:02}", clock.hours().count(), clock.minutes().count());
}

std::string StatsNoHistory(std::string_view mapName, int days) {
  const std::string name = mapName.empty() ? i18n::T("this map") : std::string(mapName);
  return i18n::F("No history for {v1} in the last {range} days: measure EXP on it and it shows here.",
                 {"v1", name, "range", std::to_string(days)});
}

std::string StatsPartyName(int64_t n) {
  if (n == 0) return i18n::T("Party unknown");
  if (n == 1) return i18n::T("Solo");
  return i18n::F("Party of {p}", {"p", std::to_string(n)});
}

std::string PerHour(std::string_view figure) { return i18n::F("{v} / h", {"v", std::string(figure)}); }

std::string HoursText(std::string_view hours) { return i18n::F("{h} h", {"h", std::string(hours)}); }

std::string PerHourText(const expstats::Totals& t) {
  // Without seconds the division below has no meaning. Time without gain is different: it passes
  // and gives a rate of 0.
  if (t.Sec <= 0) return std::string(kUnknown);
  return PerHour(expstats::Short(t.Gain / t.Sec * 3600));
}

// One pass that keeps the best group so far. The result points into the caller's span, so it must
// not outlive those groups.
const expstats::Group* MainParty(std::span<const expstats::Group> parties) {
  const expstats::Group* main = nullptr;
  for (const expstats::Group& g : parties) {
    // Groups without time drop out before sizes are compared, so a known size with 0 seconds can't
    // beat an unknown one that was played.
    if (g.T.Sec <= 0) continue;
    if (main == nullptr) {
      main = &g;
      continue;
    }
    const bool known = g.Key > 0, mainKnown = main->Key > 0;
    // A known size wins whatever the times: 100 seconds in a party of 2 beat 9,000 seconds of
    // unknown size.
    if (known && !mainKnown) {
      main = &g;
    } else if (known == mainKnown && g.T.Sec > main->T.Sec) {
      main = &g;
    }
  }
  return main;
}

std::vector<std::string> AllPartyLines(std::span<const expstats::Group> groups) {
  std::vector<std::string> out;
  for (const expstats::Group& g : groups) {
    if (g.T.Sec <= 0) continue;
    out.push_back(StatsPartyName(g.Key) + "\t" + i18n::F("{rate} \u00B7 {h} h", {"rate", PerHourText(g.T), "h", Hours(g.T.Sec)}));
  }
  return out;
}

std::vector<std::string> PartLines(std::span<const expstats::MapPart> parts,
                                   const std::function<std::string(int64_t map)>& name, int limit) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(parts.size());
  // With limit at n the test in the loop is never true, so no "more" line is added. Otherwise 5
  // parts with limit 3 give three lines and "+2 more", one line above the limit.
  if (limit < 0 || limit >= n) limit = n;
  for (int i = 0; i < n; ++i) {
    if (i == limit) {
      out.push_back(i18n::N("+{n} more", "+{n} more", n - limit, std::to_string(n - limit)));
      break;
    }
    const expstats::MapPart& p = parts[static_cast<size_t>(i)];
    const std::string rate = PerHourText(p.T), hours = Hours(p.T.Sec);
    const expstats::Group* main = MainParty(p.Parties);
    // Without a name function the left text is empty, but the tab stays, so the figures still go
    // to the right side.
    std::string line = (name ? name(p.Map) : std::string()) + "\t" +
                       (main ? i18n::F("{rate} \u00B7 {h} h \u00B7 {party}",
                                       {"rate", rate, "h", hours, "party", StatsPartyName(main->Key)})
                             : i18n::F("{rate} \u00B7 {h} h", {"rate", rate, "h", hours}));
    out.push_back(std::move(line));
  }
  return out;
}

// Adds up what the short columns lack and what the others can spare, moves the smaller of the two
// in proportion, then settles the pixels lost to rounding. For widths 33, 33, 34 and needs 40, 0,
// 31 the lack is 7 and the room 36: the second gives 33 * 7 / 36 = 6, the third 3 * 7 / 36 = 0,
// and the missing pixel comes from the third, which leaves 40, 27, 33.
std::vector<int> StatsFitCols(std::span<const int> widths, std::span<const int> need) {
  std::vector<int> out(widths.begin(), widths.end());
  if (need.size() != widths.size()) return out;
  int64_t deficit = 0, slack = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (need[i] > out[i]) deficit += need[i] - out[i];
    else slack += out[i] - need[i];
  }
  // Besides saving work, this keeps the divisions by deficit and slack below from dividing by
  // zero.
  if (deficit == 0 || slack == 0) return out;
  // What moves: all the deficit where the room covers it, else all the room.
  const int64_t moved = std::min(deficit, slack);
  int64_t given = 0, taken = 0;
  std::vector<int64_t> room(out.size(), 0);
  int lastTaker = -1;
  for (size_t i = 0; i < out.size(); ++i) {
    if (need[i] > out[i]) {
      const int64_t d = (need[i] - out[i]) * moved / deficit;
      given += d;
      out[i] += static_cast<int>(d);
      lastTaker = static_cast<int>(i);
    } else if (need[i] < out[i]) {
      const int64_t d = (out[i] - need[i]) * moved / slack;
      taken += d;
      out[i] -= static_cast<int>(d);
      room[i] = out[i] - need[i];
    }
  }
  // The rounding's remainders: the sum stays the widths', and no column
  // that had room goes below its need for them.
  if (lastTaker >= 0) out[static_cast<size_t>(lastTaker)] += static_cast<int>(moved - given);
  // Runs from the last column to the first; the index is compared before it is lowered, so the
  // unsigned value never wraps inside the body. The room left is enough, since moved is at most
  // slack.
  for (size_t i = out.size(); i-- > 0 && taken < moved;) {
    const int64_t d = std::min(room[i], moved - taken);
    out[i] -= static_cast<int>(d);
    taken += d;
  }
  return out;
}

std::vector<StatsCol> StatsRecordCols(int width, bool all) {
  // These widths are shares, not final pixels: they add up to 710 with the character and 618
  // without. The keys must match those StatsRecordCell compares, or a column stays empty.
  static const StatsCol kCols[] = {
      {"character", "Character", 92, false}, {"createdAt", "Sent", 96, false},     {"durationSec", "Time", 62, true},
      {"totalGain", "EXP", 74, true},        {"pctGain", "%", 52, true},           {"avgPerMin", "/min", 56, true},
      {"perHour", "/hour", 62, true},        {"maxPerMin", "Best / worst", 92, true}, {"level", "Lv", 46, true},
      {"partyOnMap", "Party", 48, true},     {"deaths", "\u2620", 30, true},
  };
  std::vector<StatsCol> out;
  for (const StatsCol& c : kCols)
    if (all || c.key != "character") out.push_back(c);
  int sum = 0;
  for (const StatsCol& c : out) sum += c.w;
  int used = 0;
  for (StatsCol& c : out) {
    c.w = static_cast<int>(static_cast<int64_t>(c.w) * width / sum);
    used += c.w;
  }
  // Each share was rounded down, so the last column takes the rest. At 600 without the character
  // it gets 29 from its share and 4 left over, 33 in all.
  if (!out.empty()) out.back().w += width - used;
  return out;
}

std::string StatsRecordCell(const protocol::StoredMeasurement& run, std::string_view key, const Zone& zone) {
  using expstats::Compact;
  if (key == "character") return run.character.empty() ? i18n::T("Unknown character") : run.character;
  if (key == "createdAt") return StatsWhen(run.createdAt, zone);
  if (key == "durationSec") return expstats::Duration(run.durationSec);
  if (key == "totalGain") return expstats::Num(static_cast<double>(run.totalGain));
  if (key == "pctGain") return run.pctGain == 0 ? std::string(kUnknown) : expstats::Fixed(run.pctGain, 2) + "%";
  if (key == "avgPerMin") return Compact(run.avgPerMin);
  if (key == "perHour") return Compact(run.perHour);
  if (key == "maxPerMin") {
    // The count of full minutes decides, not the two figures, which may hold values even when it
    // is 0.
    if (run.fullMinutes == 0) return std::string(kUnknown);
    return Compact(static_cast<double>(run.maxPerMin)) + " / " + Compact(static_cast<double>(run.minPerMin));
  }
  if (key == "level") {
    if (run.levelStart == run.levelEnd) return std::to_string(run.levelEnd);
    return std::to_string(run.levelStart) + "\u2192" + std::to_string(run.levelEnd);
  }
  if (key == "partyOnMap") return run.partyOnMap == 0 ? std::string(kUnknown) : std::to_string(run.partyOnMap);
  if (key == "deaths") return std::to_string(run.deaths);
  return {};
}

BarRect StatsColumnBar(int x, int y, int w, int h, int n, int i) {
  const double slot = static_cast<double>(w) / std::max(n, 1);
  // A bar leaves 2 pixels of its slot free, but is at least 1 and at most 24 wide. For 30 bars in
  // 548 pixels the slot is 18.27 and the bar 16.
  const int bw = static_cast<int>(std::min(24.0, std::max(1.0, slot - 2)));
  // The position is rounded from the exact slot each time, so errors don't add up: bar 29 above
  // starts at 530.87, which becomes 531.
  const int bx = x + static_cast<int>(std::round(i * slot + (slot - bw) / 2));
  return {bx, y, bw, h};
}

}  // namespace bd::statswin
