/*
 * Finds a skill tooltip near the cursor and reads the level it states. FindSkillTip yields a dot,
 * SkillDivider scans downwards from that dot, and SkillLevelArea turns the divider's row into a
 * rectangle. ReadSkillLevel and SkillLevelHash both work on that rectangle, so the hash covers the
 * same area that is read. Without a divider the rectangle is empty, and the read ends at level 0
 * before the engine is called.
 */
#include "tooltips/skilltip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <re2/re2.h>

#include "tooltips/reader.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipname.h"

namespace bd::tooltips {
namespace {

// Where the skill tooltip is sought around the cursor, units.
constexpr double kSkillLeft = 440, kSkillRight = 80, kSkillAbove = 60, kSkillBelow = 140;
// The divider: its width, and how far under the dot it may stand, units.
constexpr double kDividerWidth = 150, kDividerFrom = 60, kDividerTo = 420;
// The level line under the divider, units.
constexpr double kLevelLeft = 4, kLevelRight = 170, kLevelDown = 6, kLevelHeight = 18;
// The ink hash's seed.
constexpr uint64_t kLevelSeed = 0xcbf29ce484222325ULL;
constexpr int kNamePasses = 2;

}  // namespace

bool DividerWhite(img::RGBA c) {
  const uint8_t lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
  return lo >= 200 && hi - lo <= 30;
}

std::optional<img::Point> FindSkillTip(const img::Image& frame, int cursorX, int cursorY, double s) {
  // Written as a negation so that a NaN scale is refused as well; s <= 0 would let it through.
  if (!(s > 0)) return std::nullopt;
  const img::Rect area{cursorX - UnitPx(kSkillLeft, s), cursorY - UnitPx(kSkillAbove, s),
                       cursorX + UnitPx(kSkillRight, s), cursorY + UnitPx(kSkillBelow, s)};
  const std::vector<img::Point> dots = FindDots(
      frame, area.Intersect(frame.Bounds()), [&](int x, int y) { return NameInk(frame, x, y, s); }, s);
  std::optional<img::Point> best;
  double nearest = 0;
  for (img::Point d : dots) {
    const double dist = std::hypot(double(d.x - cursorX), double(d.y - cursorY));
    if (!best || dist < nearest) {
      best = d;
      nearest = dist;
    }
  }
  return best;
}

int SkillDivider(const img::Image& frame, img::Point dot, double s) {
  if (!(s > 0)) return -1;
  const img::Rect b = frame.Bounds();
  const int w = UnitPx(kDividerWidth, s);
  // A tiny scale truncates the width to 0, as 150 x 0.005 = 0.75 does. The 90 % test below would
  // then hold for a row without any white.
  if (w <= 0) return -1;
  const int x0 = std::max(dot.x, b.x0), x1 = std::min(dot.x + w, b.x1);
  for (int r = std::max(dot.y + UnitPx(kDividerFrom, s), b.y0); r < dot.y + UnitPx(kDividerTo, s) && r < b.y1; ++r) {
    int white = 0;
    for (int x = x0; x < x1; ++x) white += DividerWhite(frame.At(x, r));
    // Whole numbers keep the limit exact: at scale 2 the width is 300, and 270 white pixels pass
    // while 269 do not.
    if (white * 10 >= w * 9) return r;
  }
  return -1;
}

img::Rect SkillLevelArea(const img::Image& frame, img::Point dot, double s) {
  const int d = SkillDivider(frame, dot, s);
  if (d < 0) return {};
  const int top = d + UnitPx(kLevelDown, s);
  return img::Rect{dot.x - UnitPx(kLevelLeft, s), top, dot.x + UnitPx(kLevelRight, s), top + UnitPx(kLevelHeight, s)}
      .Intersect(frame.Bounds());
}

int ParseSkillLevel(std::string_view text) {
  // The search is not anchored, so noise around the words does no harm. The capture stops after
  // two digits.
  static const RE2 kLevel(R"((?i)current\s*level\s*:?\s*(\d{1,2}))");
  std::string t(text);
  std::replace(t.begin(), t.end(), '|', 'l');
  int level = 0;
  if (!RE2::PartialMatch(t, kLevel, &level)) return 0;
  return level;
}

Result<int> ReadSkillLevel(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s) {
  static const RE2 kNext(R"((?i)next\s*level)");
  const img::Rect area = SkillLevelArea(frame, dot, s);
  if (area.Empty()) return 0;
  const img::Image crop = Crop(frame, area);
  const int e = TipUpScale(s);
  for (int pass = 0; pass < kNamePasses; ++pass) {
    const std::string text = BD_TRY(engine.Read(PrepareTipName(crop, e, pass), ocr::Mode::kLine));
    const int level = ParseSkillLevel(text);
    if (level > 0) return level;
    // Tested after the current level, so a text that names both still gives the current one.
    // Ending here saves the second OCR read for a skill that has no level yet.
    if (RE2::PartialMatch(text, kNext)) return 0;
  }
  return 0;
}

uint64_t SkillLevelHash(const img::Image& frame, img::Point dot, double s) {
  return InkHash(frame, SkillLevelArea(frame, dot, s), kLevelSeed);
}

}  // namespace bd::tooltips
