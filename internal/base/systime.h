// The calendar fields of an instant, as the C library keeps them, on every
// system: localtime_r and gmtime_r where POSIX has them, their Windows
// counterparts elsewhere.
#pragma once

#include <ctime>
#include <string>

namespace bd {

// LocalTm fills tm with t in the process's time zone (the TZ variable where
// one is set); false, with tm untouched, when t cannot be converted.
bool LocalTm(std::time_t t, std::tm& tm);

// UtcTm fills tm with t in UTC; false, with tm untouched, when t cannot be
// converted.
bool UtcTm(std::time_t t, std::tm& tm);

// UtcOffsetSeconds is how far local, the local fields of t, lie east of UTC:
// 3600 for 13:00 local at 12:00 UTC.
long UtcOffsetSeconds(std::time_t t, const std::tm& local);

// ZoneAbbreviation is the short name of the process's time zone at t, whose
// local fields LocalTm gave as local ("CET", "CEST"); Windows' own zone
// names itself in full ("W. Europe Standard Time"). Empty when the system
// keeps no name.
std::string ZoneAbbreviation(std::time_t t, const std::tm& local);

}  // namespace bd
