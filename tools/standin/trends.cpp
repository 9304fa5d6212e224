/*
 * Answers trends requests from a JSON fixture whose times are moved, so that they look as recent
 * at the time of the request as they did at the fixture's own time. Both kinds of answer go
 * through Load, which parses a file on first use and keeps it in a process-wide cache, then
 * through ShiftOf, which gives one offset for timestamps and another for calendar days. The cached
 * fixture is shared by const reference, so an answer moves its own copy and shifts do not add up
 * from one request to the next.
 */
#include "trends.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "base/files.h"
#include "base/wire.h"

namespace bd::standin {
namespace {

constexpr int64_t kDayMs = 86'400'000;

struct Fixture {
  int64_t now = 0;
  protocol::MarketTrends trends;
  std::map<std::string, protocol::MarketItemView> items;
};

// Load reads the fixture once per file; an unreadable one reads as empty.
const Fixture& Load(const std::filesystem::path& file) {
  static std::mutex mu;
  static std::map<std::filesystem::path, Fixture> loaded;
  std::lock_guard l(mu);
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  // The empty entry goes in before the file is read, so a failed read is cached too: it is
  // reported once and not tried again in this process. The returned reference outlives the lock
  // because std::map does not move its elements on later inserts, and an entry is not changed once
  // Load has returned it.
  Fixture& f = loaded[file];
  auto text = ReadFile(file);
  auto json = text ? wire::ParseJSON(*text) : Result<wire::Json>(std::unexpected(text.error()));
  if (!json || !json->is_object() || !json->contains("trends")) {
    std::fprintf(stderr, "standin: the trends fixture %s cannot be read\n", file.string().c_str());
    return f;
  }
  // The non-const [] adds a null for a missing key, so an absent "now" or "items" fails its type
  // check and is skipped.
  if ((*json)["now"].is_number_integer()) f.now = (*json)["now"].get<int64_t>();
  (void)wire::Decode((*json)["trends"], f.trends);
  if ((*json)["items"].is_object()) {
    for (const auto& [id, v] : (*json)["items"].items()) (void)wire::Decode(v, f.items[id]);
  }
  return f;
}

// MovedDay is a "YYYY-MM-DD" day moved by days; any other text as it is.
std::string MovedDay(const std::string& day, int64_t days) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::sscanf(day.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return day;
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!ymd.ok()) return day;
  // Going through sys_days carries over month and year ends: 2026-12-30 moved by 3 gives
  // 2027-01-02.
  const std::chrono::year_month_day moved{std::chrono::sys_days{ymd} + std::chrono::days{days}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(moved.year()), static_cast<unsigned>(moved.month()),
                     static_cast<unsigned>(moved.day()));
}

// Shift is how far the fixture moves: in milliseconds, and in whole UTC
// days between the fixture's day and now's.
struct Shift {
  int64_t ms = 0;
  int64_t days = 0;
};
Shift ShiftOf(const Fixture& f, int64_t nowMs) {
  // Rounds down, where plain division would round toward zero: -1 ms becomes -86,400,000 /
  // 86,400,000 = -1, the day before 1970, and not day 0.
  const auto dayOf = [](int64_t ms) { return (ms >= 0 ? ms : ms - kDayMs + 1) / kDayMs; };
  // The days are counted between the two dates, not from the milliseconds: from 23:00 to 01:00 the
  // next morning is only two hours, yet the days must move by 1.
  return {nowMs - f.now, dayOf(nowMs) - dayOf(f.now)};
}

// A time of 0 or less stays as it is, so an unset stamp does not turn into a plausible date.
int64_t Moved(int64_t at, const Shift& s) { return at > 0 ? at + s.ms : at; }

}  // namespace

std::filesystem::path TrendsFile() { return STANDIN_TRENDS; }

std::string DayText(int64_t ms) {
  // The same rounding down as in ShiftOf, so both put a given time on the same UTC day.
  const int64_t day = (ms >= 0 ? ms : ms - kDayMs + 1) / kDayMs;
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

protocol::MarketTrends MarketTrendsAnswer(const std::filesystem::path& file, const std::string& region,
                                          const std::string& server, int64_t nowMs) {
  const Fixture& f = Load(file);
  const Shift s = ShiftOf(f, nowMs);
  protocol::MarketTrends t = f.trends;
  t.region = region;
  t.server = server;
  t.builtAt = Moved(t.builtAt, s);
  t.feedAt = Moved(t.feedAt, s);
  for (auto& d : t.today.days) d.day = MovedDay(d.day, s.days);
  for (auto& d : t.deals) d.listedAt = Moved(d.listedAt, s);
  for (auto& n : t.feed) n.listedAt = Moved(n.listedAt, s);
  for (auto& x : t.sold) x.soldAt = Moved(x.soldAt, s);
  return t;
}

std::optional<std::vector<protocol::MarketItemDay>> TrendsItemDays(const std::filesystem::path& file,
                                                                   const std::string& id, int64_t nowMs) {
  const Fixture& f = Load(file);
  auto it = f.items.find(id);
  // An id the fixture lacks gives nullopt, as does any id when the fixture could not be read; a
  // listed item without days gives an empty list instead.
  if (it == f.items.end()) return std::nullopt;
  const Shift s = ShiftOf(f, nowMs);
  std::vector<protocol::MarketItemDay> days = it->second.days;
  for (auto& d : days) d.day = MovedDay(d.day, s.days);
  return days;
}

}  // namespace bd::standin
