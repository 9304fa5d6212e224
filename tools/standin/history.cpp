#include "history.h"

namespace bd::standin {
namespace {

// Steps is a small fixed-seed generator: invented data, the same every run.
struct Steps {
  uint64_t s = 0x2545F4914F6CDD1DULL;
  uint32_t Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s >> 33);
  }
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
};

constexpr int64_t kDayMs = 86'400'000;

}  // namespace

std::vector<protocol::HistoryRow> InventedHistory(int maps, int64_t nowMs, int days) {
  std::vector<protocol::HistoryRow> rows;
  if (maps <= 0 || days <= 0) return rows;
  Steps r;
  for (int d = days - 1; d >= 0; --d) {
    const int runs = r.Below(4);  // a quarter of the days rest
    const int level = 30 + (days - 1 - d) * 40 / days;
    for (int k = 0; k < runs; ++k) {
      const int64_t when = nowMs - d * kDayMs - (k + 1) * 3'600'000LL - r.Below(3'000'000);
      const int party = 1 + (r.Below(3) == 0 ? r.Below(5) : 0);
      const double sec = 600 + r.Below(3000);
      const double perSec = level * (8 + r.Below(6)) * (1 + 0.15 * (party - 1));
      const double gain = sec * perSec;
      const double ups = r.Below(20) == 0 ? 1 : 0;
      const double deaths = r.Below(6) == 0 ? 1 + r.Below(2) : 0;
      rows.push_back({static_cast<double>(when), static_cast<double>(r.Below(maps)), static_cast<double>(level),
                      static_cast<double>(party), 1, sec, gain, ups, deaths, 5.0 + r.Below(40), 0});
    }
  }
  return rows;
}

}  // namespace bd::standin
