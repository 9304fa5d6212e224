#include "skilldetail/text.h"

#include <gtest/gtest.h>

namespace bd::skilldetail {
namespace {

constexpr int kBase = gfx::kSegText;

// Seven logical pixels per character, as the pop-up measures without a
// painter.
int Seven(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return 7 * n;
}

// Numbers lists the number runs of text with their kinds.
std::vector<Seg> Numbers(std::string_view text) {
  std::vector<Seg> out;
  for (const Seg& s : SkillSegs(text, kBase)) {
    if (s.text.find_first_of("0123456789") != std::string::npos) out.push_back(s);
  }
  return out;
}

TEST(SkillSegs, EachNumberTakesTheKindOfTheWordsAroundIt) {
  using gfx::kSegChance, gfx::kSegDamage, gfx::kSegHP, gfx::kSegMeso, gfx::kSegMP, gfx::kSegStage,
      gfx::kSegTime, gfx::kSegCrit, gfx::kSegSpeed;
  const struct {
    const char* text;
    std::vector<Seg> numbers;
  } cases[] = {
      // The look-back names the HP; the words after 30 and 2 name time.
      {"Recover HP 24 in 30 sec. Cooldown: 2 min.", {{"24", kSegHP}, {"30", kSegTime}, {"2", kSegTime}}},
      // Each part ends at its ";": +130's look-back stops at "70%;".
      {"HP -8; MP -6; Damage 70%; Range +130", {{"-8", kSegHP}, {"-6", kSegMP}, {"70%", kSegDamage}, {"+130", kBase}}},
      // Three words after 140% name nothing, the one before it does; a count stays plain.
      {"Damage 140% to up to 3 enemies", {{"140%", kSegDamage}, {"3", kBase}}},
      {"50%", {{"50%", kSegChance}}},
      {"attack speed +2", {{"+2", kSegStage}}},
      {"1,000 mesos", {{"1,000", kSegMeso}}},
      {"12.5% trigger rate", {{"12.5%", kSegChance}}},
      {"15 % more", {{"15 %", kSegChance}}},
      // Critical comes first of several kinds, damage last.
      {"Critical damage 150%", {{"150%", kSegCrit}}},
      {"speed +20; jump +10", {{"+20", kSegSpeed}, {"+10", kSegSpeed}}},
      {"MP -5; HP +30 for 4 sec", {{"-5", kSegMP}, {"+30", kSegHP}, {"4", kSegTime}}},
      {"2 hits of 60% Damage", {{"2", kBase}, {"60%", kSegDamage}}},
      {"Stage 3 for 20 sec", {{"3", kSegStage}, {"20", kSegTime}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers(c.text), c.numbers) << c.text;
}

TEST(SkillSegs, TheRunsGiveTheTextBack) {
  for (std::string_view text : {"", "no numbers at all", "HP -8; MP -6; Damage 70%; Range +130", "  10  ", "x2 y,3 -"}) {
    std::string joined;
    for (const Seg& s : SkillSegs(text, kBase)) {
      EXPECT_FALSE(s.text.empty()) << text;
      joined += s.text;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(SkillPlain, TrimsPunctuationFromBothEndsAndLowers) {
  EXPECT_EQ(SkillPlain("(Sec.)"), "sec");
  EXPECT_EQ(SkillPlain("\"M.ATK!\""), "m.atk");
  EXPECT_EQ(SkillPlain("[]"), "");
  const std::vector<WordSpan> w = SkillWords("HP  -8; x");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[1], (WordSpan{.from = 4, .to = 7, .plain = "-8", .endsPart = true, .number = true}));
}

// Units lists the pieces a line never breaks: with a width of one pixel
// each fills a line.
std::vector<std::string> Units(std::string_view text) {
  std::vector<std::string> out;
  for (const Line& l : SkillWrap(text, 1, 0, Seven)) out.push_back(Joined(l));
  return out;
}

TEST(SkillWrap, KeepsANumberOnOneLineWithItsUnit) {
  EXPECT_EQ(Units("Recover HP 24 in 30 sec. Cooldown: 2 min."),
            (std::vector<std::string>{"Recover", "HP 24", "in", "30 sec.", "Cooldown:", "2 min."}));
  EXPECT_EQ(Units("HP +50 MP +30 for 15 % of 10 mesos"),
            (std::vector<std::string>{"HP +50 MP +30", "for", "15 %", "of", "10 mesos"}));
  // A number that ends a part keeps no unit; "HP," starts no unit.
  EXPECT_EQ(Units("30, sec HP, 20"), (std::vector<std::string>{"30,", "sec", "HP,", "20"}));
  EXPECT_TRUE(SkillWrap(" \t\n ", 100, 0, Seven).empty());
}

TEST(SkillWrap, FillsLinesGreedilyAndKeepsEachRunsKind) {
  // "MP -3; Damage 165%;" is 19 characters: 133 pixels.
  const std::vector<Line> lines = SkillWrap("MP -3;   Damage 165%; MP -4; Damage 170%", 133, 0, Seven);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Joined(lines[0]), "MP -3; Damage 165%;");
  EXPECT_EQ(Joined(lines[1]), "MP -4; Damage 170%");
  EXPECT_EQ(lines[1], (Line{{"MP ", kBase}, {"-4", gfx::kSegMP}, {"; Damage ", kBase}, {"170%", gfx::kSegDamage}}));
  // One word wider than the width: one line holding it.
  const std::vector<Line> wide = SkillWrap("Unbreakablewordhere", 21, 3, Seven);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(Joined(wide[0]), "Unbreakablewordhere");
}

TEST(SkillWrap, NineLinesAtMostFiveEndInAnEllipsis) {
  // Nine words of nine letters, each a line of its own at 63 pixels.
  std::string text;
  for (int i = 1; i <= 9; ++i) text += std::string(9, static_cast<char>('a' + i)) + " ";
  ASSERT_EQ(SkillWrap(text, 63, 0, Seven).size(), 9u);
  const std::vector<Line> five = SkillWrap(text, 63, 5, Seven);
  ASSERT_EQ(five.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Joined(five[static_cast<size_t>(i)]), std::string(9, static_cast<char>('b' + i)));
  // The rest from the fifth word on, cut to 8 letters and "…" in 63 pixels.
  EXPECT_EQ(Joined(five[4]), "ffffffff\u2026");
  EXPECT_EQ(five[4].back(), (Seg{"\u2026", kBase}));
  // Enough lines allowed: nothing is cut.
  EXPECT_EQ(SkillWrap(text, 63, 9, Seven).size(), 9u);
  EXPECT_EQ(Joined(SkillWrap(text, 63, 9, Seven)[8]), std::string(9, 'j'));
}

TEST(SkillWrap, TheEllipsisCutsOnAWholeCharacter) {
  // Two-byte letters: a cut inside one would break the text.
  const std::string word = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
  const std::vector<Line> lines = SkillWrap(word + " " + word + " " + word, 42, 2, Seven);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Joined(lines[1]), "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026");
}

}  // namespace
}  // namespace bd::skilldetail
