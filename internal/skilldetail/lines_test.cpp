/*
 * Checks the pop-up's rows, skill-point text, placement and hit areas against literal expected
 * values. Levels makes a skill with one short text per level, LevelPart reduces the built rows to
 * labels such as "Lv 10*", where the star marks the lit level, and Range and Cat write the
 * expected labels in the same form. SkillLinesAt gets an empty measure throughout, so widths
 * follow from 7 pixels a character.
 */
#include "skilldetail/lines.h"

#include <gtest/gtest.h>

namespace bd::skilldetail {
namespace {

// The texts are short enough for one row each, so n levels make n rows and the window can be read
// off the level numbers.
skills::Skill Levels(int n, std::string name = "Combo Attack") {
  skills::Skill s{.id = "1110001", .name = std::move(name), .job = "Crusader", .advancement = "third job", .maxLevel = n};
  for (int i = 1; i <= n; ++i) s.levels.push_back("MP -" + std::to_string(i) + "; Damage " + std::to_string(100 + i) + "%");
  return s;
}

// Shown is what the lines of the levels part say, by line: "Lv n" for a
// level's first line, its text for the above and below lines.
std::vector<std::string> LevelPart(const std::vector<SkillLine>& lines) {
  std::vector<std::string> out;
  bool in = false;
  for (const SkillLine& l : lines) {
    // The first separator opens the levels part and the second closes it, which keeps header,
    // description and credit out of the result.
    if (l.rule) {
      if (in) break;
      in = true;
      continue;
    }
    if (!in) continue;
    out.push_back(l.level > 0 ? "Lv " + std::to_string(l.level) + (l.lit ? "*" : "") : l.text);
  }
  return out;
}

std::vector<std::string> Range(int from, int to, int lit = 0) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("Lv " + std::to_string(i) + (i == lit ? "*" : ""));
  return out;
}

using Strings = std::vector<std::string>;
Strings Cat(std::initializer_list<Strings> parts) {
  Strings out;
  for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(LevelWindow, ShowsAllUnder25LinesElse22FromTwoAboveTheFocus) {
  const std::vector<int> twenty(20, 1), thirty(30, 1);
  // 15 levels of 2 lines make 30 lines, over the threshold. Focus 8 starts at index 5 and takes 10
  // levels, 20 lines; the 2 lines left admit index 4, hence {4, 15}.
  const std::vector<int> doubled(15, 2);
  const struct {
    const char* what;
    const std::vector<int>& lines;
    int64_t focus;
    std::pair<size_t, size_t> want;
  } cases[] = {
      {"20 lines: all", twenty, 10, {0, 20}},
      {"30 at level 10: levels 8 to 29", thirty, 10, {7, 29}},
      {"30 not learnt: levels 1 to 22", thirty, 0, {0, 22}},
      {"focus 4: from level 2", thirty, 4, {1, 23}},
      {"the last level: filled up from above", thirty, 30, {8, 30}},
      {"beyond the list: as the last", thirty, 99, {8, 30}},
      {"two lines a level: 11 levels, filled up from above", doubled, 8, {4, 15}},
      {"two lines a level from the top", doubled, 1, {0, 11}},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelWindow(c.lines, c.focus), c.want) << c.what;
}

// Level 10 starts at index 7, so 22 one-line levels run from 8 to 29. One notch from not learnt
// gives focus 1 + 3 = 4 and opens at level 2; shifts of 60 and -60 are clamped to focus 30 and 1.
TEST(SkillLinesAt, LongListsShow22LevelsWithTheLinesAboveAndBelow) {
  const skills::Skill thirty = Levels(30);
  const struct {
    const char* what;
    int64_t level, shift;
    std::vector<std::string> want;
  } cases[] = {
      {"level 10", 10, 0,
       Cat({Strings{"\u25b2 levels 1\u20137 above"}, Range(8, 29, 10), Strings{"\u25bc levels 30\u201330 below"}})},
      {"not learnt", 0, 0, Cat({Range(1, 22), Strings{"\u25bc levels 23\u201330 below"}})},
      {"not learnt, one notch towards the user", 0, 1,
       Cat({Strings{"\u25b2 levels 1\u20131 above"}, Range(2, 23), Strings{"\u25bc levels 24\u201330 below"}})},
      {"scrolled far past the end", 10, 60, Cat({Strings{"\u25b2 levels 1\u20138 above"}, Range(9, 30, 10)})},
      {"scrolled far before the start", 10, -60, Cat({Range(1, 22, 10), Strings{"\u25bc levels 23\u201330 below"}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelPart(SkillLinesAt(c.level, c.shift, kTextW, {}, thirty, "credit")), c.want) << c.what;
  }
  EXPECT_EQ(LevelPart(SkillLinesAt(5, 0, kTextW, {}, Levels(20), "credit")), Range(1, 20, 5)) << "20 levels: all";
}

TEST(SkillLinesAt, ReadHeaderNeedsDescriptionLevelsAndCredit) {
  skills::Skill s = Levels(3, "Panic");
  s.required = "Requires Combo Attack at level 1.";
  s.description = "A blow that can blind the enemy.";
  // A level without text must still take a row, shown as a dash, or its number and highlight would
  // be lost.
  s.levels[1] = "";
  // Character level 75 lies in the stretch up to 120: 3 * (120 - 75) = 135 points. The one point
  // missing from the maximum of 3 rounds up to 1 level.
  const std::vector<SkillLine> lines = WithSPLine(SkillLinesAt(2, 0, kTextW, {}, s, "Skill data: Velmadex (srv)"),
                                                  SkillInfo{.show = true, .skill = s, .level = 2, .playerLevel = 75});
  std::vector<std::string> texts;
  for (const SkillLine& l : lines) texts.push_back(l.rule ? "---" : l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Crusader \u00b7 third job \u00b7 max level 3",
                                             "Needs: Requires Combo Attack at level 1.",
                                             "A blow that can blind the enemy.", "---", "MP -1; Damage 101%",
                                             "\u2014", "MP -3; Damage 103%", "---",
                                             "SP left in this job: 135 (until Lv 120) \u00b7 max level in 1 level of SP",
                                             "---", "Skill data: Velmadex (srv)"}));
  // Rows 0 to 3 are header, needs, description and separator, so level 2 is row 5.
  EXPECT_EQ(lines[5].level, 2);
  EXPECT_TRUE(lines[5].lit);
  EXPECT_EQ(lines[2].kind, 1) << "the description is coloured";
  EXPECT_EQ(lines[0].kind, 0);
  // The class alone when the step repeats it; no maximum without one.
  const std::vector<SkillLine> bare =
      SkillLinesAt(0, 0, kTextW, {}, skills::Skill{.name = "X", .job = "Beginner", .advancement = "Beginner"}, "c");
  EXPECT_EQ(bare.front().text, "Beginner");
  ASSERT_EQ(bare.size(), 4u) << "header, separator, separator, credit";
}

TEST(SkillLinesAt, AWrappedLevelKeepsItsLabelOnTheFirstLineAndTheDescriptionStopsAtFive) {
  skills::Skill s = Levels(2);
  // Each word is 420 pixels wide and two with a blank are 847, over the 472 of a level's row, so
  // the text takes three rows.
  s.levels[0] = std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(60, 'c');
  // 70 letters are 490 pixels, so each of the nine words needs its own row within 516, and the
  // limit of five has something to cut.
  for (int i = 0; i < 9; ++i) s.description += std::string(70, static_cast<char>('k' + i)) + " ";
  const std::vector<SkillLine> lines = SkillLinesAt(1, 0, kTextW, {}, s, "c");
  int description = 0, level1 = 0;
  for (const SkillLine& l : lines) {
    description += !l.inLevel && l.kind == 1;
    // Continuation rows carry level 0 and are recognised as level 1's by being lit, which works
    // only because level 1 is the current one here.
    if (l.inLevel && (l.level == 1 || (l.level == 0 && l.lit))) ++level1;
  }
  EXPECT_EQ(description, kDescriptionLines);
  EXPECT_EQ(level1, 3) << "472 pixels hold one 60-letter word at 7 a letter";
  for (const SkillLine& l : lines) {
    if (!l.inLevel && l.kind == 1) {
      // The ellipsis is 3 bytes but one character, so 2 come off the byte count.
      EXPECT_LE(7 * static_cast<int>(l.text.size() - (l.text.ends_with("\u2026") ? 2 : 0)), kTextW);
    }
  }
}

// Player level 0 and levels from 200 on drop the first part, and a maximum of 0 drops the second;
// with both gone the text is empty. Level 30 already counts towards 70: 3 * 40 = 120.
TEST(SpLine, PointsLeftInTheJobAndLevelsToTheMaximum) {
  const struct {
    int64_t player, level, max;
    const char* want;
  } cases[] = {
      {45, 5, 20, "SP left in this job: 75 (until Lv 70) \u00b7 max level in 5 levels of SP"},
      {45, 20, 20, "SP left in this job: 75 (until Lv 70) \u00b7 mastered"},
      {200, 5, 20, "max level in 5 levels of SP"},
      {0, 5, 20, "max level in 5 levels of SP"},
      {29, 19, 20, "SP left in this job: 3 (until Lv 30) \u00b7 max level in 1 level of SP"},
      {30, 0, 20, "SP left in this job: 120 (until Lv 70) \u00b7 max level in 7 levels of SP"},
      {120, 0, 0, "SP left in this job: 240 (until Lv 200)"},
      {250, 3, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpLine(c.player, c.level, c.max), c.want) << c.player << " " << c.level;
}

// Near the right edge 1908 + 540 passes 1920, so x becomes 1500 - 8 - 540 = 952; near the bottom y
// becomes 1040 - 400 = 640.
TEST(PopupPlace, BesideTheTooltipWithinTheWorkArea) {
  const img::Rect work{0, 0, 1920, 1040};
  const int w = 540, h = 400, gap = 8;
  const struct {
    const char* what;
    img::Rect anchor;
    img::Point want;
  } cases[] = {
      {"right of the tooltip", {600, 300, 1025, 460}, {1033, 300}},
      {"near the right edge: to its left", {1500, 300, 1900, 460}, {952, 300}},
      {"near the bottom: moved up", {600, 900, 1025, 1060}, {1033, 640}},
      {"off the left edge: held at it", {-100, -50, 400, 110}, {408, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PopupPlace(c.anchor, work, w, h, gap), c.want) << c.what;
  // A work area narrower than the pop-up: its left edge wins.
  EXPECT_EQ(PopupPlace({100, 100, 200, 200}, {0, 0, 400, 300}, w, h, gap), (img::Point{0, 0}));
}

// The button covers x 506 to 527 and y 12 to 37 in logical pixels, so 505 and 528 still hit the
// strip. At scale 1.5, x 765 becomes 510 and y 57 becomes 38, where the body begins.
TEST(PopupHitAt, TheTopStripMovesAndTheCloseButtonOnlyWhilePinned) {
  const struct {
    int x, y;
    double s;
    bool pinned;
    PopupHit want;
  } cases[] = {
      {10, 10, 1, false, PopupHit::kStrip},  {10, 37, 1, false, PopupHit::kStrip}, {10, 38, 1, false, PopupHit::kBody},
      {510, 20, 1, false, PopupHit::kStrip}, {510, 20, 1, true, PopupHit::kClose}, {506, 12, 1, true, PopupHit::kClose},
      {528, 12, 1, true, PopupHit::kStrip},  {505, 37, 1, true, PopupHit::kStrip}, {765, 30, 1.5, true, PopupHit::kClose},
      {765, 57, 1.5, true, PopupHit::kBody},
  };
  for (const auto& c : cases) EXPECT_EQ(PopupHitAt(c.x, c.y, c.s, c.pinned), c.want) << c.x << "," << c.y << " at " << c.s;
}

}  // namespace
}  // namespace bd::skilldetail
