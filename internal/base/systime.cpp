#include "base/systime.h"

#include <chrono>
#include <exception>
#include <string>

#ifdef _WIN32
#include <cstdlib>

#include <date/ptz.h>
#include <date/tz.h>
#endif

namespace bd {

#ifdef _WIN32
namespace {

// TzInfo is what TZ says of t, read as glibc reads it: a zone of the
// time-zone database ("Europe/Berlin", a leading ':' allowed), else a POSIX
// rule ("CET-1CEST,M3.5.0,M10.5.0/3"). Windows' C runtime knows neither: it
// reads only the names and the offset of a rule and applies the United
// States' summer time to every zone. False when TZ is neither (Windows' own
// zone then).
bool TzInfo(const char* tz, std::time_t t, date::sys_info& info) {
  const date::sys_seconds sys{std::chrono::seconds(t)};
  const std::string_view name = tz[0] == ':' ? tz + 1 : tz;
  try {
    info = date::locate_zone(name)->get_info(sys);
    return true;
  } catch (const std::exception&) {
    // not in the database (or no database): a rule, perhaps
  }
  if (tz[0] == ':') return false;
  try {
    info = Posix::time_zone{tz}.get_info(sys);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TzTm(const char* tz, std::time_t t, std::tm& out) {
  using namespace std::chrono;
  date::sys_info info;
  if (!TzInfo(tz, t, info)) return false;
  const date::sys_seconds sys{seconds(t)};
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
}

bool TzAbbreviation(const char* tz, std::time_t t, std::string& out) {
  date::sys_info info;
  if (!TzInfo(tz, t, info)) return false;
  out = info.abbrev;
  return true;
}

}  // namespace
#endif

bool LocalTm(std::time_t t, std::tm& tm) {
  std::tm out{};
#ifdef _WIN32
  const char* tz = std::getenv("TZ");
  if (tz == nullptr || tz[0] == '\0' || !TzTm(tz, t, out)) {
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
  const char* tz = std::getenv("TZ");
  std::string name;
  if (tz != nullptr && tz[0] != '\0' && TzAbbreviation(tz, t, name)) return name;
  ::_tzset();
  const char* own = _tzname[local.tm_isdst > 0 ? 1 : 0];
  return own != nullptr ? std::string(own) : std::string();
#else
  (void)t;
  return local.tm_zone != nullptr ? std::string(local.tm_zone) : std::string();
#endif
}

}  // namespace bd
