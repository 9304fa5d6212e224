#include "settingsfile/bounds.h"

#include <algorithm>
#include <cmath>

namespace bd::settingsfile {

bool IsMeasure(std::string_view key) {
  if (key.size() == 1) return key == "x" || key == "y" || key == "w" || key == "h";
  if (key.size() < 2) return false;
  const char last = key.back();
  const char before = key[key.size() - 2];
  return (last == 'X' || last == 'Y' || last == 'W' || last == 'H') && before >= 'a' && before <= 'z';
}

int64_t ClipMeasure(int64_t v) { return std::clamp(v, -kMeasureLimit, kMeasureLimit); }

int64_t ClipMeasure(double v) {
  if (std::isnan(v)) return 0;
  // Compared as doubles first: converting a double beyond int64's range is
  // undefined.
  const double limit = static_cast<double>(kMeasureLimit);
  return static_cast<int64_t>(std::trunc(std::clamp(v, -limit, limit)));
}

std::string_view CutText(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t end = max;
  // Back over continuation bytes (10xxxxxx) to the start of the character
  // that does not fit whole.
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

}  // namespace bd::settingsfile
