// The labels of dated chart columns: month abbreviations and the labels of
// a day or week bucket in the user's time zone.
#pragma once

#include <cstdint>
#include <string>

#include "base/zone.h"

namespace bd::expstats {

// StatsMonth is the translated abbreviation of month m (1 is "Jan"); empty
// for a number outside 1..12.
std::string StatsMonth(int m);

// BucketLabel is the long label of a bucket (its tip and table) and the
// short one under its column.
struct BucketLabel {
  std::string longText;
  std::string shortText;
  friend bool operator==(const BucketLabel&, const BucketLabel&) = default;
};

// StatsBucketLabel labels the bucket starting at ms (Unix milliseconds) by
// its date in zone: a day bucket reads "Mar 5" long and "5" short, a week
// bucket "Week of Mar 3" long and "Mar 3" short.
BucketLabel StatsBucketLabel(int64_t ms, bool weekly, const Zone& zone);

}  // namespace bd::expstats
