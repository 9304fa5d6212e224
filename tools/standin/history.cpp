/*
 * Makes up play history, characters and measured runs from a fixed seed, so the same arguments
 * give the same data. InventedBundle joins them for one map: it picks that map's rows, hands each
 * to a character, adds invented and sent runs, and sums the runs per character. The row functions
 * share a column layout in which column 0 is a time in milliseconds and column 1 a map index,
 * which the bundle replaces with a character index.
 */
#include "history.h"

#include <algorithm>

namespace bd::standin {
namespace {

// Steps is a small fixed-seed generator: invented data, the same every run.
struct Steps {
  uint64_t s = 0x2545F4914F6CDD1DULL;
  uint32_t Next() {
    // The multiplication wraps modulo 2^64, as unsigned arithmetic does. The shift keeps the top
    // 31 bits, because the low bits of such a generator repeat in short cycles.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s >> 33);
  }
  // A bound of zero or less gives 0 without taking a step.
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
};

constexpr int64_t kDayMs = 86'400'000;

// LevelExp is the invented EXP one level takes, growing with the level: a
// run's share of its level is its gain over it, so runs of one level agree.
double LevelExp(int64_t level) { return 320.0 * static_cast<double>(level * level * level); }

}  // namespace

std::vector<protocol::HistoryRow> InventedHistory(int maps, int64_t nowMs, int days) {
  std::vector<protocol::HistoryRow> rows;
  if (maps <= 0 || days <= 0) return rows;
  // The order of the draws fixes the data, so adding, removing or moving one changes every row
  // after it.
  Steps r;
  for (int d = days - 1; d >= 0; --d) {
    const int runs = r.Below(4);  // a quarter of the days rest
    // The level climbs from 30 on the oldest day: with 100 days the last one gives 30 + 99 * 40 /
    // 100 = 69.
    const int level = 30 + (days - 1 - d) * 40 / days;
    for (int k = 0; k < runs; ++k) {
      // Run k lies k + 1 hours back plus less than 50 minutes, so a day's runs never share a time.
      // Days go from old to new but the runs within a day from new to old, so the rows are not
      // sorted by time.
      const int64_t when = nowMs - d * kDayMs - (k + 1) * 3'600'000LL - r.Below(3'000'000);
      int party = 1 + (r.Below(3) == 0 ? r.Below(5) : 0);
      if (r.Below(9) == 0) party = 0;
      const double sec = 600 + r.Below(3000);
      // Each member beyond the first adds 15 percent, and a party of 0 counts as one. Level 40
      // with a draw of 2 and a party of 3 gives 40 * 10 * 1.3 = 520 a second.
      const double perSec = level * (8 + r.Below(6)) * (1 + 0.15 * (std::max(party, 1) - 1));
      const double gain = sec * perSec;
      const double ups = r.Below(20) == 0 ? 1 : 0;
      const double deaths = r.Below(6) == 0 ? 1 + r.Below(2) : 0;
      rows.push_back({static_cast<double>(when), static_cast<double>(r.Below(maps)), static_cast<double>(level),
                      static_cast<double>(party), 1, sec, gain, ups, deaths, 5.0 + r.Below(40), 0});
    }
  }
  return rows;
}

std::vector<std::string> InventedCharacters(const std::string& live) {
  std::vector<std::string> out{live.empty() ? std::string("Standin") : live};
  // A live character with one of these names is not listed twice: "Juno" gives Juno and Rainfall.
  for (const char* name : {"Rainfall", "Juno"})
    if (out.front() != name) out.emplace_back(name);
  return out;
}

int InventedCharacterOf(const protocol::HistoryRow& row, int characters) {
  if (characters <= 1) return 0;
  // Mostly the live character, now and then the others.
  const auto when = static_cast<int64_t>(row[0] / 1000);
  // The second modulo keeps the pick within 0 to 6 for times before 1970 too.
  const int pick = static_cast<int>(((when % 7) + 7) % 7);
  // With three characters, picks 0 to 3 give the live one, 4 and 6 the second and 5 the third.
  return pick < 4 ? 0 : 1 + pick % (characters - 1);
}

std::vector<protocol::StoredMeasurement> InventedRuns(const std::string& mapId, const std::string& mapName,
                                                      const std::vector<std::string>& characters, int64_t nowMs) {
  std::vector<protocol::StoredMeasurement> runs;
  if (characters.empty()) return runs;
  Steps r;
  // Of several characters the last gets no runs. With three, every fifth run goes to the second
  // and the rest to the first; with two, all go to the first.
  const int playing = std::max<int>(1, static_cast<int>(characters.size()) - 1);
  for (int i = 0; i < 26; ++i) {
    protocol::StoredMeasurement m;
    m.id = 1000 + i;
    m.character = characters[static_cast<size_t>(i % 5 == 4 ? 1 % playing : 0)];
    m.mapId = mapId;
    m.mapName = mapName;
    m.levelStart = 41 + i / 8;
    // Every eighth run ends a level higher, where the next one starts: run 7 goes from 41 to 42
    // and run 8 begins at 42.
    m.levelEnd = m.levelStart + (i % 8 == 7 ? 1 : 0);
    m.durationSec = 900 + r.Below(2700);
    m.fullMinutes = i % 9 == 3 ? 0 : static_cast<int64_t>(m.durationSec / 60);
    const double perSec = m.levelStart * (9 + r.Below(5));
    m.totalGain = static_cast<int64_t>(m.durationSec * perSec);
    m.avgPerSec = perSec;
    m.avgPerMin = perSec * 60;
    m.perHour = perSec * 3600;
    m.maxPerMin = m.fullMinutes > 0 ? static_cast<int64_t>(m.avgPerMin * 1.35) : 0;
    m.minPerMin = m.fullMinutes > 0 ? static_cast<int64_t>(m.avgPerMin * 0.6) : 0;
    m.samples = static_cast<int64_t>(m.durationSec / 2);
    m.levelUps = m.levelEnd - m.levelStart;
    m.deaths = r.Below(5) == 0 ? 1 : 0;
    m.pctGain = i % 6 == 5 ? 0 : static_cast<double>(m.totalGain) * 100.0 / LevelExp(m.levelStart);
    m.partyOnMap = i % 4 == 1 ? 0 : i % 4 == 2 ? 3 : 1;
    // Runs end 19 hours apart, the last 19 hours before now, and last less than an hour, so they
    // do not overlap.
    m.endedAt = nowMs - (26 - i) * 19 * 3'600'000LL;
    m.startedAt = m.endedAt - static_cast<int64_t>(m.durationSec * 1000);
    m.createdAt = m.endedAt + 2000;
    runs.push_back(m);
  }
  return runs;
}

protocol::MapStatsBundle InventedBundle(const std::string& mapId, const std::string& mapName, int mapIndex,
                                        const std::string& live, const std::vector<protocol::HistoryRow>& history,
                                        int64_t nowMs, bool withRuns, std::vector<protocol::StoredMeasurement> sent) {
  const std::vector<std::string> characters = InventedCharacters(live);
  protocol::MapStatsBundle b{.mapId = mapId, .mapName = mapName, .live = live, .characters = characters};
  // A negative index stands for a map without history: the rows stay empty, while runs may still
  // be added.
  if (mapIndex >= 0) {
    b.since = nowMs - 365 * kDayMs;
    // In one map's rows column 1 is the character's index.
    for (protocol::HistoryRow row : history) {
      if (row[1] != static_cast<double>(mapIndex)) continue;
      row[1] = InventedCharacterOf(row, static_cast<int>(characters.size()));
      b.rows.push_back(row);
    }
  }
  if (withRuns) b.records = InventedRuns(mapId, mapName, characters, nowMs);
  // The sent runs join before the totals are made, so they count in them.
  for (auto& r : sent) b.records.push_back(std::move(r));
  // Each character's totals of its runs here.
  for (const std::string& who : characters) {
    protocol::MapStats s{.mapId = mapId, .mapName = mapName};
    for (const auto& r : b.records) {
      if (r.character != who) continue;
      s.measurements++;
      s.durationSec += r.durationSec;
      s.samples += r.samples;
      s.totalGain += r.totalGain;
      s.levelUps += r.levelUps;
      s.deaths += r.deaths;
      if (r.maxPerMin > 0) {
        s.maxPerMin = std::max(s.maxPerMin, r.maxPerMin);
        // Zero means no minimum yet. Runs without a full minute were skipped above, as their 0
        // would otherwise be taken for that.
        s.minPerMin = s.minPerMin == 0 ? r.minPerMin : std::min(s.minPerMin, r.minPerMin);
      }
      s.lastAt = std::max(s.lastAt, r.createdAt);
    }
    if (s.durationSec > 0) {
      // Averages come from the sums, so long runs weigh more: 1000 in 100 s and 6000 in 300 s give
      // 17.5 a second, not 15.
      s.avgPerSec = static_cast<double>(s.totalGain) / s.durationSec;
      s.avgPerMin = s.avgPerSec * 60;
      s.perHour = s.avgPerSec * 3600;
    }
    // A character without runs gets an entry of zeros too, so the entries line up with the list of
    // characters.
    b.stats.push_back(s);
  }
  return b;
}

}  // namespace bd::standin
