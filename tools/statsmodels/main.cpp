// statsmodels reads an all-maps EXP history (the server's answer, as
// protocol::StatsHistory) and prints every statistics model of it as JSON:
// the maps, over time, the best maps, the best hours, the levels with their
// projections, the goal with its maps, and the trend and party figures over
// the whole history.
//
//   statsmodels [-zone NAME] [-now RFC3339] [-days N] [-target LV] [-date RFC3339] [-pct P] history.json
//
// -zone is a time-zone database name (the process's zone without it), -now
// the present (the newest row's time without it), -days the range (30, 90
// or 365; 30 without it). The goal reads from the newest run's level to
// -target (that level + 2 without it) by -date (14 days after now without
// it), -pct percent into the current level.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/timefmt.h"
#include "base/wire.h"
#include "expstats/allmaps.h"
#include "expstats/models.h"
#include "protocol/stats.h"
#include "base/zone.h"

namespace {

using namespace bd::expstats;
using Json = nlohmann::ordered_json;

constexpr std::string_view kUsage =
    "usage: statsmodels [-zone NAME] [-now RFC3339] [-days N] [-target LV] [-date RFC3339] [-pct P] history.json\n";

// The ordered JSON type keeps keys in the order they are written here, so two outputs can be
// compared line by line.
Json Sums(const Totals& t) {
  return {{"runs", t.Runs}, {"sec", t.Sec}, {"gain", t.Gain}, {"ups", t.Ups}, {"deaths", t.Deaths}, {"rate", t.Rate()}};
}

Json Groups(const std::vector<Group>& gs) {
  // Starting from an array makes an empty list print as [] and not as null.
  Json out = Json::array();
  for (const Group& g : gs) out.push_back({{"key", g.Key}, {"totals", Sums(g.T)}});
  return out;
}

// Turns the map indexes of the models into names for the output. It keeps only a reference to the
// history, so the history must outlive it; Run holds both in one scope.
class Printer {
 public:
  explicit Printer(const bd::protocol::StatsHistory& h) : history_(h) {}

  // Map names a map index by the history's map list.
  Json Map(int64_t m) const {
    // The marker for the remaining maps is tested before the value is used as an index. The sign
    // is checked before the cast, since a negative number would become a huge size_t; an index
    // outside the list prints as text such as "map 12".
    if (m == kOtherMaps) return "others";
    if (m >= 0 && static_cast<size_t>(m) < history_.maps.size()) return history_.maps[static_cast<size_t>(m)].name;
    return fmt::format("map {}", m);
  }

  // The maps behind the best hour and those behind each level are both printed through here, which
  // keeps the two lists in the same shape.
  Json Parts(const std::vector<MapPart>& parts) const {
    Json out = Json::array();
    for (const MapPart& p : parts) out.push_back({{"map", Map(p.Map)}, {"totals", Sums(p.T)}, {"parties", Groups(p.Parties)}});
    return out;
  }

 private:
  const bd::protocol::StatsHistory& history_;
};

// This function hides the expstats one of the same name in plain lookup, so Run writes
// bd::expstats::When where it wants the time of a row.
std::string When(int64_t ms) {
  return bd::FormatRFC3339(bd::WallTime{std::chrono::duration_cast<bd::WallTime::duration>(std::chrono::milliseconds{ms})});
}

// Accepts the text only if all of it is a number: "30d" is refused because parsing stops before
// the end, and so are an empty text, a leading space and a value too large for T.
template <class T>
bool Number(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Leaves out untouched when the text does not parse; fractions finer than a millisecond are cut
// off.
bool Instant(std::string_view text, int64_t& out) {
  auto t = bd::ParseRFC3339(text);
  if (!t) return false;
  out = std::chrono::duration_cast<std::chrono::milliseconds>(t->time_since_epoch()).count();
  return true;
}

// Returns the exit code: 2 with the usage text for bad arguments, 1 for a file that cannot be read
// or decoded, 0 once the JSON is printed. In now, date and target a 0 means not given, so "-target
// 0" gets the default too. Those defaults depend on the newest row and are filled in only after
// the history is read.
int Run(std::vector<std::string_view> args) {
  std::string zoneName;
  std::string_view path;
  int64_t now = 0, date = 0, target = 0;
  int days = 30;
  double pct = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Dropping one dash lets "--days" match the same branch as "-days".
    if (a.starts_with("--")) a.remove_prefix(1);
    // An option in last place has no value, so it misses its own branch, is no path because of its
    // dash, and ends in the usage message.
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (a == "-zone" && hasValue) {
      zoneName = args[++i];
    } else if (a == "-now" && hasValue) {
      ok = Instant(args[++i], now);
    } else if (a == "-date" && hasValue) {
      ok = Instant(args[++i], date);
    } else if (a == "-days" && hasValue) {
      ok = Number(args[++i], days) && days > 0;
    } else if (a == "-target" && hasValue) {
      ok = Number(args[++i], target);
    } else if (a == "-pct" && hasValue) {
      ok = Number(args[++i], pct);
    } else if (path.empty() && !a.starts_with('-')) {
      // Only one file is taken: a second plain argument finds path already set and is refused.
      path = args[i];
    } else {
      ok = false;
    }
    if (!ok) {
      fmt::print(stderr, "{}", kUsage);
      return 2;
    }
  }
  if (path.empty()) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  auto text = bd::ReadFile(std::string(path));
  if (!text) {
    fmt::print(stderr, "statsmodels: {}\n", text.error().Message());
    return 1;
  }
  auto history = bd::wire::Unmarshal<bd::protocol::StatsHistory>(*text);
  if (!history) {
    fmt::print(stderr, "statsmodels: {}: {}\n", path, history.error().Message());
    return 1;
  }
  // loaded owns the zone and zone only refers to it, so loaded has to stay in scope until the last
  // model is computed.
  const std::unique_ptr<bd::Zone> loaded = zoneName.empty() ? nullptr : bd::LoadZone(zoneName);
  const bd::Zone& zone = loaded ? *loaded : bd::LocalZone();
  const std::vector<Row>& rows = history->rows;
  const Row* newest = nullptr;
  for (const Row& r : rows) {
    // The rows need not be in time order; with >=, the later row in the file wins when two have
    // the same time.
    if (newest == nullptr || bd::expstats::When(r) >= bd::expstats::When(*newest)) newest = &r;
  }
  // The order matters here, since date builds on now and target on level. A newest run at level 38
  // gives target 40; a history without rows gives now 0, level 0 and target 2.
  if (now == 0) now = newest != nullptr ? bd::expstats::When(*newest) : 0;
  const int64_t level = newest != nullptr ? Int((*newest)[kLevel]) : 0;
  if (target == 0) target = level + 2;
  if (date == 0) date = now + 14 * kDayMs;

  const Printer p(*history);
  // A model that returns nothing leaves its whole section out of the output, while "maps" is
  // written even when empty.
  Json out;
  out["zone"] = zone.Name();
  out["now"] = When(now);
  out["days"] = days;
  out["rows"] = rows.size();

  Json maps = Json::array();
  for (const MapTotals& m : MapsOf(rows, days, now, zone)) maps.push_back({{"map", p.Map(m.Map)}, {"totals", Sums(m.T)}});
  out["maps"] = maps;

  if (const auto o = OverTimeOf(rows, days, now, zone)) {
    Json series = Json::array();
    for (const MapSeries& s : o->Series) series.push_back({{"map", p.Map(s.Map)}, {"values", s.Values}});
    Json starts = Json::array();
    for (int64_t s : o->Starts) starts.push_back(When(s));
    // The OK flags tell an unknown figure from a real 0: without its flag, a figure prints as
    // null.
    out["overTime"] = {{"starts", starts},         {"series", series},
                       {"hours", o->Hours},         {"thisWeek", Sums(o->ThisWeek)},
                       {"lastWeek", Sums(o->LastWeek)},
                       {"change", o->ChangeOK ? Json(o->Change) : Json()},
                       {"streak", o->Streak},
                       {"levels", o->LevelsOK ? Json(o->Levels) : Json()},
                       {"all", Sums(o->All)}};
  }

  // Kept outside the if because the goal section further down needs it again for its maps.
  const auto best = BestMapsOf(rows, days, now, zone);
  if (best) {
    Json ranked = Json::array();
    for (const RankedMap& m : best->Ranked) {
      ranked.push_back({{"map", p.Map(m.Map)}, {"totals", Sums(m.T)}, {"parties", Groups(m.Parties)}});
    }
    out["bestMaps"] = {{"level", best->Level}, {"band", best->Band}, {"tried", best->Tried}, {"ranked", ranked}};
  }

  if (const auto h = HeatOf(rows, days, now, zone)) {
    Json grid = Json::array();
    for (const auto& day : h->Rates) grid.push_back(Json(std::vector<double>(day.begin(), day.end())));
    Json bestCell;
    // A negative BestDay means there is no best hour. It must be tested before the casts below,
    // which would turn it into an index far out of range; bestCell then stays null.
    if (h->BestDay >= 0) {
      const auto& cell = h->Sums[static_cast<size_t>(h->BestDay)][static_cast<size_t>(h->BestHour)];
      bestCell = {{"weekday", h->BestDay}, {"hour", h->BestHour}, {"totals", Sums(cell)},
                  {"maps", p.Parts(h->Parts[static_cast<size_t>(h->BestDay)][static_cast<size_t>(h->BestHour)])}};
    }
    out["heat"] = {{"rates", grid}, {"best", bestCell}};
  }

  // LevelsOf gets neither the range nor the zone, so -days and -zone do not change this section.
  const auto levels = LevelsOf(rows, now);
  if (levels) {
    Json each = Json::array();
    for (const LevelTime& l : levels->Levels) {
      each.push_back({{"level", l.Level},
                      {"sec", l.Sec},
                      {"gain", l.Gain},
                      {"ups", l.Ups},
                      {"est", l.EstOK ? Json(l.Est) : Json()},
                      {"done", l.Done},
                      {"maps", p.Parts(l.Parts)}});
    }
    Json next = Json::array();
    for (const Projection& n : levels->Next) {
      // The two flags are separate, so a level can show its EXP while its hours are null.
      next.push_back({{"level", n.Level}, {"exp", n.ExpOK ? Json(n.Exp) : Json()}, {"hours", n.HoursOK ? Json(n.Hours) : Json()}});
    }
    out["levels"] = {{"levels", each},
                     {"growth", levels->GrowthOK ? Json(levels->Growth) : Json()},
                     {"rate", levels->Rate},
                     {"top", levels->Top},
                     {"next", next}};
  }

  // The goal itself does not depend on -days or -zone, but its maps do, because they are picked
  // from best, which was computed with both.
  const auto goal = GoalOf(rows, target, level, date, now, pct);
  if (goal) {
    Json goalMaps = Json::array();
    // best may hold nothing here; it is handed on as it is, without a check.
    for (const GoalMap& m : GoalMapsOf(best, goal, 8)) {
      goalMaps.push_back({{"map", p.Map(m.Map)}, {"rate", m.Rate}, {"hours", m.Hours}, {"meets", m.Meets}});
    }
    out["goal"] = {{"from", level},
                   {"target", target},
                   {"by", When(date)},
                   {"needed", goal->Needed},
                   {"playPerDay", goal->PlayPerDay},
                   {"daysLeft", goal->DaysLeft},
                   {"hoursLeft", goal->HoursLeft},
                   {"needRate", goal->NeedRateOK ? Json(goal->NeedRate) : Json()},
                   {"rate", goal->Rate},
                   {"hoursNeeded", goal->HoursNeededOK ? Json(goal->HoursNeeded) : Json()},
                   {"onTrack", goal->OnTrack},
                   {"maps", goalMaps}};
  }

  if (const auto t = TrendOf(rows, days, now, zone)) {
    Json line = Json::array();
    // Line and LineOK are read by the same index. A point without a value becomes null and is not
    // dropped, so the points after it keep their positions.
    for (size_t i = 0; i < t->Line.size(); ++i) line.push_back(t->LineOK[i] ? Json(t->Line[i]) : Json());
    out["trend"] = {{"rates", t->Rates},       {"best", t->Best},         {"line", line},
                    {"roll", t->Roll},         {"last7", Sums(t->Last7)}, {"prev7", Sums(t->Prev7)},
                    {"change", t->ChangeOK ? Json(t->Change) : Json()}};
  }
  // BestLevel is tested before its Key is read, so a history without one prints null for it.
  if (const auto party = PartyOf(rows, days, now, zone)) {
    out["party"] = {{"parties", Groups(party->Parties)},
                    {"levels", Groups(party->Levels)},
                    {"solo", Sums(party->Solo)},
                    {"grouped", Sums(party->Grouped)},
                    {"bestLevel", party->BestLevel ? Json(party->BestLevel->Key) : Json()},
                    {"deathsPerHour", party->DeathsOK ? Json(party->DeathsPerHour) : Json()},
                    {"change", party->ChangeOK ? Json(party->Change) : Json()}};
  }
  // Printed in one go at the end, with errors going to stderr, so a run that stops early leaves no
  // half-written JSON on stdout.
  fmt::print("{}\n", out.dump(2));
  return 0;
}

}  // namespace

// Skips the program's name. The views point into argv, which lasts as long as the program, so
// nothing needs copying.
int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
