#include "base/systime.h"

#include <chrono>
#include <exception>
#include <string>

#ifdef _WIN32
#include <cstdlib>

#include <date/ptz.h>
#endif

namespace bd {

#ifdef _WIN32
namespace {

// PosixZoneTm reads t in the zone of a POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3")
// as glibc does; Windows' C runtime reads only the names and the offset of
// such a rule and applies the United States' summer time to every zone.
bool PosixZoneTm(const char* rule, std::time_t t, std::tm& out) {
  using namespace std::chrono;
  try {
    const Posix::time_zone zone{rule};
    const date::sys_seconds sys{seconds(t)};
    const auto info = zone.get_info(sys);
    const auto local = sys + info.offset;
    const auto day = floor<days>(local);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<seconds> hms{local - day};
    out.tm_year = int(ymd.year()) - 1900;
    out.tm_mon = int(unsigned(ymd.month())) - 1;
    out.tm_mday = int(unsigned(ymd.day()));
    out.tm_hour = int(hms.hours().count());
    out.tm_min = int(hms.minutes().count());
    out.tm_sec = int(hms.seconds().count());
    out.tm_wday = int(date::weekday(day).c_encoding());
    out.tm_yday = int((day - date::sys_days(ymd.year() / 1 / 1)).count());
    out.tm_isdst = info.save != minutes(0) ? 1 : 0;
    return true;
  } catch (const std::exception&) {
    return false;  // not a rule (a zone name, say): Windows' own zone
  }
}

// PosixZoneAbbreviation is the short name a POSIX TZ rule gives t; false
// when rule is no such rule.
bool PosixZoneAbbreviation(const char* rule, std::time_t t, std::string& out) {
  try {
    const Posix::time_zone zone{rule};
    out = zone.get_info(date::sys_seconds{std::chrono::seconds(t)}).abbrev;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace
#endif

bool LocalTm(std::time_t t, std::tm& tm) {
  std::tm out{};
#ifdef _WIN32
  const char* rule = std::getenv("TZ");
  if (rule == nullptr || rule[0] == '\0' || !PosixZoneTm(rule, t, out)) {
    if (localtime_s(&out, &t) != 0) return false;
  }
#else
  if (localtime_r(&t, &out) == nullptr) return false;
#endif
  tm = out;
  return true;
}

bool UtcTm(std::time_t t, std::tm& tm) {
  std::tm out{};
#ifdef _WIN32
  if (gmtime_s(&out, &t) != 0) return false;
#else
  if (gmtime_r(&t, &out) == nullptr) return false;
#endif
  tm = out;
  return true;
}

long UtcOffsetSeconds(std::time_t t, const std::tm& local) {
  using namespace std::chrono;
  // The local fields read as if they were UTC, less the instant itself.
  const year_month_day ymd{year(local.tm_year + 1900), month(unsigned(local.tm_mon + 1)),
                           day(unsigned(local.tm_mday))};
  const auto fields = sys_days(ymd).time_since_epoch() + hours(local.tm_hour) + minutes(local.tm_min) +
                      seconds(local.tm_sec);
  return static_cast<long>(duration_cast<seconds>(fields).count() - static_cast<long long>(t));
}

std::string ZoneAbbreviation(std::time_t t, const std::tm& local) {
#ifdef _WIN32
  const char* rule = std::getenv("TZ");
  std::string name;
  if (rule != nullptr && rule[0] != '\0' && PosixZoneAbbreviation(rule, t, name)) return name;
  ::_tzset();
  const char* own = _tzname[local.tm_isdst > 0 ? 1 : 0];
  return own != nullptr ? std::string(own) : std::string();
#else
  (void)t;
  return local.tm_zone != nullptr ? std::string(local.tm_zone) : std::string();
#endif
}

}  // namespace bd
