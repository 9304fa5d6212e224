/*
 * Turns a skill record and the levels read from the game into the rows of a pop-up, and computes
 * where it stands and what a point in it hits. SkillLinesAt builds the rows from the top down,
 * with LevelWindow choosing the levels that fit. WithSPLine then inserts SpLine's text by counting
 * back from the end, so the closing separator and the credit must stay the last two rows. No
 * function here keeps state between calls.
 */
#include "skilldetail/lines.h"

#include <algorithm>
#include <array>

#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::skilldetail {
namespace {

// The character levels that end a job's stretch of skill points.
constexpr std::array<int64_t, 4> kStretchEnds{30, 70, 120, 200};
constexpr int64_t kPointsPerLevel = 3;

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): an em dash is three
// bytes but counts as 1.
int Characters(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

SkillLine Plain(std::string text) { return {.text = std::move(text)}; }
SkillLine Rule() { return {.rule = true}; }

}  // namespace

std::pair<size_t, size_t> LevelWindow(const std::vector<int>& linesPerLevel, int64_t focus) {
  const size_t count = linesPerLevel.size();
  int total = 0;
  for (int n : linesPerLevel) total += n;
  if (total < kAllLevelsBelow) return {0, count};
  // focus counts from 1, so focus - 3 is the index two levels above it. With 30 one-line levels,
  // focus 99 starts at 29, takes one line, and the backward loop adds 21 more: {8, 30}.
  int64_t start = std::min<int64_t>(static_cast<int64_t>(count) - 1, focus - 3);
  if (start < 1) start = 0;
  size_t first = static_cast<size_t>(start), end = first;
  int taken = 0;
  while (end < count && taken + linesPerLevel[end] <= kLevelLinesMost) taken += linesPerLevel[end++];
  while (first > 0 && taken + linesPerLevel[first - 1] <= kLevelLinesMost) taken += linesPerLevel[--first];
  return {first, end};
}

std::vector<SkillLine> SkillLinesAt(int64_t level, int64_t shift, int width, const Measure& given,
                                    const skills::Skill& skill, const std::string& credit) {
  const Measure measure = given ? given : Measure([](std::string_view s) { return 7 * Characters(s); });
  std::vector<SkillLine> out;
  std::string header = skill.job;
  if (!skill.advancement.empty() && skill.advancement != skill.job) header += " \u00b7 " + skill.advancement;
  if (skill.maxLevel > 0) header += i18n::F(" \u00b7 max level {n}", {"n", std::to_string(skill.maxLevel)});
  out.push_back(Plain(header));
  if (!skill.required.empty()) {
    const std::string needs = i18n::F("Needs: {what}", {"what", skill.required});
    for (std::string& l : ui::WrapWords(needs, width, [&](std::string_view s) { return measure(s); })) {
      out.push_back(Plain(std::move(l)));
    }
  }
  if (!skill.description.empty()) {
    for (Line& l : SkillWrap(skill.description, width, kDescriptionLines, measure)) {
      out.push_back({.text = Joined(l), .segs = std::move(l), .kind = 1});
    }
  }
  out.push_back(Rule());

  const int64_t count = static_cast<int64_t>(skill.levels.size());
  std::vector<std::vector<SkillLine>> levels;
  std::vector<int> sizes;
  for (int64_t i = 1; i <= count; ++i) {
    const std::string& text = skill.levels[static_cast<size_t>(i - 1)];
    std::vector<SkillLine> lines;
    for (Line& l : SkillWrap(text.empty() ? "\u2014" : text, kLevelW, 0, measure)) {
      lines.push_back({.text = Joined(l), .segs = std::move(l), .inLevel = true, .lit = i == level, .kind = 1});
    }
    // front() below needs a row, and LevelWindow a line count for this level too.
    if (lines.empty()) lines.push_back({.text = "\u2014", .inLevel = true, .lit = i == level, .kind = 1});
    lines.front().level = i;
    sizes.push_back(static_cast<int>(lines.size()));
    levels.push_back(std::move(lines));
  }
  int64_t focus = level;
  // Scrolling starts from level 3 at least: focus 0 to 3 all open the window at the top, so a
  // first notch from 0 would change nothing. Not learnt with shift 1 gives focus 4, and 30
  // one-line levels then open at level 2.
  if (shift != 0) focus = std::clamp<int64_t>(shift + std::max<int64_t>(level, 3), 1, std::max<int64_t>(count, 1));
  const auto [first, end] = LevelWindow(sizes, focus);
  if (first > 0) out.push_back(Plain(i18n::F("\u25b2 levels 1\u2013{n} above", {"n", std::to_string(first)})));
  for (size_t i = first; i < end; ++i) {
    for (SkillLine& l : levels[i]) out.push_back(std::move(l));
  }
  if (static_cast<int64_t>(end) < count) {
    out.push_back(Plain(i18n::F("\u25bc levels {from}\u2013{to} below",
                                {"from", std::to_string(end + 1), "to", std::to_string(count)})));
  }
  out.push_back(Rule());
  out.push_back(Plain(credit));
  return out;
}

std::string SpLine(int64_t playerLevel, int64_t level, int64_t maxLevel) {
  std::vector<std::string> parts;
  if (playerLevel > 0) {
    for (int64_t end : kStretchEnds) {
      // A level that ends a stretch counts towards the next: 30 gives 3 * (70 - 30) = 120 points.
      // From 200 on this part is left out.
      if (end > playerLevel) {
        parts.push_back(i18n::F("SP left in this job: {sp} (until Lv {lv})",
                                {"sp", std::to_string(kPointsPerLevel * (end - playerLevel)), "lv", std::to_string(end)}));
        break;
      }
    }
  }
  if (maxLevel > 0) {
    // The division rounds up: at level 5 of 20, 15 points are missing and (15 + 2) / 3 = 5; at 0
    // of 20, 22 / 3 = 7.
    if (level < maxLevel) {
      // The character levels that earn the missing points.
      const int64_t n = (maxLevel - level + kPointsPerLevel - 1) / kPointsPerLevel;
      parts.push_back(i18n::N("max level in {n} level of SP", "max level in {n} levels of SP", n, std::to_string(n)));
    } else {
      parts.push_back(i18n::T("mastered"));
    }
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " \u00b7 ") + p;
  return out;
}

std::vector<SkillLine> WithSPLine(std::vector<SkillLine> lines, const SkillInfo& info) {
  const std::string text = SpLine(info.playerLevel, info.level, info.skill.maxLevel);
  // The size check keeps end() - 2 inside the vector; with no text to add, no stray separator is
  // inserted either.
  if (text.empty() || lines.size() < 2) return lines;
  const auto at = lines.end() - 2;
  lines.insert(at, {Rule(), SkillLine{.text = text, .kind = 1}});
  return lines;
}

std::string Credit(const std::string& host) {
  if (host.empty()) return i18n::T("Skill data: Velmadex");
  return i18n::F("Skill data: Velmadex ({host})", {"host", host});
}

img::Point PopupPlace(img::Rect anchor, img::Rect work, int w, int h, int gap) {
  int x = anchor.x1 + gap;
  if (x + w > work.x1) x = anchor.x0 - gap - w;
  // The left edge is applied last, so it wins when the pop-up is wider than the work area; the top
  // edge does the same for y.
  x = std::max(std::min(x, work.x1 - w), work.x0);
  const int y = std::max(std::min(anchor.y0, work.y1 - h), work.y0);
  return {x, y};
}

PopupHit PopupHitAt(int x, int y, double s, bool pinned) {
  const int X = static_cast<int>(x / s), Y = static_cast<int>(y / s);
  // The button lies inside the strip, so it must be tested first; while not pinned, the same spot
  // counts as strip.
  if (pinned && X >= kPopupW - 34 && X < kPopupW - 12 && Y >= 12 && Y < kTopStrip) return PopupHit::kClose;
  if (Y < kTopStrip) return PopupHit::kStrip;
  return PopupHit::kBody;
}

}  // namespace bd::skilldetail
