/*
 * Converts between "YYYY-MM-DD" text and sys_days through year_month_day, and supplies a zone
 * whose offset is zero at any wall time.
 */
#include "pricechart/day.h"

#include <fmt/format.h>

namespace bd::pricechart {
namespace {

class UtcZone : public Zone {
 public:
  std::string Name() const override { return "UTC"; }
  std::chrono::seconds Offset(WallTime) const override { return std::chrono::seconds{0}; }
  std::string Abbreviation(WallTime) const override { return "UTC"; }
};

bool Digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<std::chrono::sys_days> ParseDay(std::string_view text) {
  using namespace std::chrono;
  // With the length fixed at 10, the substr calls below stay in range and cut fields of exactly 4,
  // 2 and 2 characters.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  // std::stoi would take a sign or leading blanks and throws on text without a number, so only
  // plain digits may reach it.
  if (!Digits(y) || !Digits(m) || !Digits(d)) return std::nullopt;
  const year_month_day date{year{std::stoi(std::string(y))}, month{static_cast<unsigned>(std::stoi(std::string(m)))},
                            day{static_cast<unsigned>(std::stoi(std::string(d)))}};
  // "2023-02-29" passes the digit checks and is turned down here.
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

std::string DayText(std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

const Zone& Utc() {
  static const UtcZone kUtc;
  return kUtc;
}

}  // namespace bd::pricechart
