/*
 * Works out the clock's faces from a moment, two zones and the settings, and does the arithmetic
 * for its window. ClockOrder reads the stored order, ClockAll drops hidden and duplicate faces
 * from it, and ClockFaces cuts that list to one when folded. ClockFoldable and ClockNext start
 * from the same list, so they agree with what is drawn. Both zone pointers must be set before
 * faces are asked for.
 */
#include "expmeter/clock.h"

#include <algorithm>
#include <fmt/format.h>

#include "expmeter/keys.h"
#include "gfx/palette.h"

namespace bd::expmeter {
namespace {

using settingsfile::Settings;

constexpr std::string_view kEast = "east";
constexpr std::string_view kUtc = "utc";
constexpr std::string_view kLocal = "local";

// Rounds towards minus infinity where plain division rounds towards zero: -1 by 1000 gives -1, not
// 0. Moments before 1970 need it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// DayClock writes a time of day given as seconds since midnight.
std::string DayClock(int64_t secondsOfDay, bool h12) {
  const int hour = static_cast<int>(secondsOfDay / 3600);
  const int minute = static_cast<int>(secondsOfDay / 60 % 60);
  if (!h12) return fmt::format("{:02}:{:02}", hour, minute);
  // Hours 0 and 12 are both written as 12: 00:05 reads "12:05 AM" and 13:05 reads "1:05 PM".
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  return fmt::format("{}:{:02} {}", shown, minute, hour < 12 ? "AM" : "PM");
}

std::string_view Bool(bool b) { return b ? "true" : "false"; }

// Utc is UTC itself, which no database is needed for.
class Utc final : public Zone {
 public:
  std::string Name() const override { return "UTC"; }
  std::chrono::seconds Offset(WallTime) const override { return std::chrono::seconds(0); }
  std::string Abbreviation(WallTime) const override { return "UTC"; }
};

}  // namespace

std::string ClockTime(WallTime t, const Zone& z, bool h12) {
  const int64_t seconds = FloorDiv(UnixMillis(t), 1000) + z.Offset(t).count();
  // Taking off whole days leaves 0 to 86399 even for negative seconds: -1 becomes 86399, which
  // reads 23:59.
  const int64_t ofDay = seconds - FloorDiv(seconds, 86400) * 86400;
  return DayClock(ofDay, h12);
}

std::vector<std::string> ClockOrder(const Settings& s) {
  const std::vector<std::string> fallback = {std::string(kEast), std::string(kUtc), std::string(kLocal)};
  const std::string stored = s.Get(kClockOrder);
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = stored.find(',', start);
    parts.push_back(stored.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Three parts that hold each key once can only be a reordering of them. "utc,utc,local" falls
  // back for want of "east", and a trailing comma fails by making a fourth part.
  if (parts.size() != 3) return fallback;
  for (const std::string& key : fallback) {
    if (std::count(parts.begin(), parts.end(), key) != 1) return fallback;
  }
  return parts;
}

bool ClockShown(const Settings& s, std::string_view key) {
  if (key == kUtc) return !s.Get(kClockNoUTC);
  if (key == kEast) return !s.Get(kClockNoEast);
  return !s.Get(kClockNoLocal);
}

std::string_view ClockName(std::string_view key) {
  if (key == kEast) return "US East";
  if (key == kUtc) return "UTC";
  return "Local";
}

int ClockLabelKind(std::string_view key) {
  if (key == kUtc) return gfx::kSegExp;    // green
  if (key == kEast) return gfx::kSegInfo;  // blue
  return gfx::kSegLevel;                   // orange
}

std::vector<ClockFace> ClockAll(WallTime now, const Zones& z, const Settings& s) {
  const bool h12 = s.Get(kClock12);
  const std::string local = ClockTime(now, *z.local, h12);
  const bool noLocal = s.Get(kClockNoLocal);
  std::vector<ClockFace> out;
  for (const std::string& key : ClockOrder(s)) {
    if (!ClockShown(s, key)) continue;
    ClockFace face{key, "Local", local};
    if (key == kUtc) {
      face = {key, "UTC", ClockTime(now, Utc(), h12)};
    } else if (key == kEast) {
      face = {key, z.east->Abbreviation(now), ClockTime(now, *z.east, h12)};
    }
    // A face that shows the local time already gives way to the local one.
    if (key != kLocal && face.time == local && !noLocal) continue;
    out.push_back(std::move(face));
  }
  if (out.empty()) out.push_back({std::string(kLocal), "Local", local});
  return out;
}

std::vector<ClockFace> ClockFaces(WallTime now, const Zones& z, const Settings& s) {
  std::vector<ClockFace> all = ClockAll(now, z, s);
  if (!s.Get(kClockFolded)) return all;
  const std::string current = s.Get(kClockCurrent);
  for (ClockFace& f : all) {
    if (f.key == current) return {std::move(f)};
  }
  // front() is valid because ClockAll returns at least one face.
  return {std::move(all.front())};
}

bool ClockFoldable(WallTime now, const Zones& z, const Settings& s) { return ClockAll(now, z, s).size() > 1; }

// Steps through the faces ClockAll has now and wraps at the end: with east, utc, local and utc
// showing alone it gives local, and after that east. A lone face gives itself.
std::string ClockNext(WallTime now, const Zones& z, const Settings& s) {
  const std::vector<ClockFace> all = ClockAll(now, z, s);
  const std::string first = ClockFaces(now, z, s).front().key;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].key == first) return all[(i + 1) % all.size()].key;
  }
  return all.front().key;
}

void MoveClock(Settings& s, std::string_view key, int step) {
  std::vector<std::string> order = ClockOrder(s);
  auto it = std::find(order.begin(), order.end(), key);
  if (it == order.end()) return;
  const int i = static_cast<int>(it - order.begin());
  const int j = i + step;
  if (j < 0 || j >= static_cast<int>(order.size())) return;
  std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
  s.Set(kClockOrder, fmt::format("{},{},{}", order[0], order[1], order[2]));
}

int ClockOpacityNow(const Settings& s) {
  const int64_t v = s.Get(kClockOpacity);
  // 0 has to be caught before the test below 20, or it would come out as 20. The cast comes last,
  // when the value is known to fit an int.
  if (v == 0 || v > 100) return 100;
  if (v < 20) return 20;
  return static_cast<int>(v);
}

Settings ClockLook(const Settings& s) {
  Settings look = s;
  const int opacity = ClockOpacityNow(s);
  // The widget's own translucency is not the clock's: only its opacity counts.
  look.translucent = opacity < 100;
  look.opacity = opacity;
  return look;
}

std::string ClockKey(const std::vector<ClockFace>& faces, bool foldable, const Settings& s) {
  std::string key;
  for (const ClockFace& f : faces) key += f.label + " " + f.time + "|";
  key += Bool(foldable);
  key += Bool(s.light);
  key += Bool(s.Get(kClockColour));
  key += Bool(s.Get(kClockWide));
  return key;
}

std::vector<std::string> ClockTimeSamples(bool h12, char digit) {
  std::vector<std::string> out;
  const std::string dd(2, digit);
  for (int hour = 0; hour < 24; ++hour) {
    std::string t = DayClock(int64_t{hour} * 3600, h12);
    // Only the minutes are replaced, as the loop already covers the hours: with digit 8, "1:00 PM"
    // becomes "1:88 PM".
    if (const size_t at = t.find(":00"); at != std::string::npos) t.replace(at, 3, ":" + dd);
    out.push_back(std::move(t));
  }
  return out;
}

int ClockTimeW(bool h12) { return h12 ? 78 : 52; }

int ClockTimeFit(bool h12, int measured) {
  const int least = ClockTimeW(h12);
  if (measured <= 0) return least;
  // In the 12-hour form a measured 80 gives 84, while 70 gives 74 and so falls back to the least,
  // 78.
  return measured + 4 > least ? measured + 4 : least;
}

img::Point ClockSizeW(int faces, int timeW, bool row) {
  // Counts at least one face. Two faces at timeW 52 give 238 by 36 in a row and 128 by 60 in a
  // column; the steps of timeW + 58 and 24 must match those in ClockFaceAt.
  const int n = std::max(faces, 1);
  if (row) return {n * (timeW + 58) + 18, 36};
  return {timeW + 76, n * 24 + 12};
}

gfx::Point ClockFaceAt(int i, int timeW, bool row) {
  if (row) return {6 + i * (timeW + 58), 6};
  return {6, 6 + i * 24};
}

gfx::Rect ClockFoldRect(int width) { return {width - 24, 6, 18, 24}; }

// Compares squares, so no root is needed: (4, 0) gives 16 and drags, (3, 2) gives 13 and does not.
bool TravelDrags(int dx, int dy) { return dx * dx + dy * dy >= 16; }

}  // namespace bd::expmeter
