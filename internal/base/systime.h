// The calendar fields of an instant, as the C library keeps them, on every
// system: localtime_r and gmtime_r where POSIX has them, their Windows
// counterparts elsewhere.
#pragma once

#include <ctime>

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

}  // namespace bd
