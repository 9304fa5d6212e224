#include "resolver/resolver.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "resolver/words.h"

namespace bd::resolver {
namespace {

TEST(Normalize, KeepsWordsOfLettersAndDigits) {
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"Henesys Hunting Ground I", "henesys hunting ground i"},
      {"Ellinia World", "ellinia"},
      {"World", ""},
      {"World Tour", "world tour"},  // only a last "world" goes
      {"  Ant--Tunnel!!   2 ", "ant tunnel 2"},
      {"Sleepywood's Hall", "sleepywood s hall"},
      {"", ""},
      {"ÄRGER Straße", "ärger straße"},  // letters of any script, lower-cased
      {"ab\xff" "cd", "ab cd"},          // a broken byte separates like punctuation
  };
  for (const Case& c : cases) EXPECT_EQ(Normalize(c.text), c.want) << c.text;
}

TEST(NormalizeRead, MendsOcrsUsualConfusions) {
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"Ant Tunne|2", "ant tunnel 2"},
      {"Ha!!", "hall"},  // "!" is a misread "l" too
      {"tunnel2", "tunnel 2"},
      {"ab12", "ab 12"},
      {"b2", "b2"},  // too short to be a name with a glued number
      {"12", "12"},
      {"a1b2", "a1b 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::NormalizeRead(c.text), c.want) << c.text;
}

TEST(Levenshtein, CountsBytes) {
  struct Case {
    std::string_view a, b;
    size_t want;
  } cases[] = {
      {"", "", 0}, {"abc", "", 3}, {"", "abc", 3}, {"kitten", "sitting", 3}, {"flaw", "lawn", 2},
      {"é", "e", 2},  // two bytes against one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::Levenshtein(c.a, c.b), c.want) << c.a << " / " << c.b;
  }
}

TEST(NumberWords, ReadAndFold) {
  using detail::Number;
  EXPECT_EQ(detail::NumberWord("iii"), (Number{"3", true}));
  EXPECT_EQ(detail::NumberWord("xv"), (Number{"15", true}));
  EXPECT_EQ(detail::NumberWord("xvi"), std::nullopt);
  EXPECT_EQ(detail::NumberWord("007"), (Number{"7", false}));
  EXPECT_EQ(detail::NumberWord("123456789012345678901234567890"),
            (Number{"123456789012345678901234567890", false}));
  EXPECT_EQ(detail::NumberWord("2a"), std::nullopt);
  EXPECT_EQ(detail::NumberWord(""), std::nullopt);

  struct Case {
    std::string_view word;
    bool roman;
    std::optional<std::string> want;
  } cases[] = {
      {"l", true, "1"},     {"l", false, "1"},  {"1", true, "1"},    {"ll", true, "2"}, {"j", true, "1"},
      {"lo", false, "10"},  {"2", true, {}},    {"ii", false, "11"}, {"vj", true, "6"}, {"iiiiii", true, {}},
      {"123456", false, {}},  // longer than any family's number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::FoldedNumber(c.word, c.roman), c.want) << c.word << (c.roman ? " roman" : " decimal");
  }
}

TEST(Candidates, AreBuiltOncePerMap) {
  const MapRef maps[] = {{"105050100", "Sleepywood", "Ant Tunnel II"}, {"104040000", "Victoria Road", "Ellinia World"}};
  const auto cands = BuildCandidates(maps);
  ASSERT_EQ(cands.size(), 2u);
  EXPECT_EQ(cands[0], (Candidate{"105050100", "sleepywood ant tunnel ii", "ant tunnel ii", "Sleepywood : Ant Tunnel II",
                                 "sleepywood ant tunnel", 1}));
  EXPECT_EQ(cands[1].norm, "victoria road ellinia");
  EXPECT_EQ(cands[1].nums, 0);
}

TEST(Similarity, NumbersDecideAndGarbageIsForgiven) {
  struct Case {
    const char* why;
    std::string_view read, known;
    double want;
  } cases[] = {
      {"clean", "Ant Tunnel 2", "Ant Tunnel 2", 1},
      {"another number", "Ant Tunnel 2", "Ant Tunnel 3", 0},
      {"another roman number", "Hunting Ground II", "Hunting Ground III", 0},
      {"number missing", "Ant Tunnel", "Ant Tunnel 2", 0.99},
      {"l as decimal 1", "Ant Tunnel l", "Ant Tunnel 1", 1},
      {"l as roman i", "Hunting Ground l", "Hunting Ground I", 1},
      {"1 as roman i", "Hunting Ground 1", "Hunting Ground I", 1},
      // A number in the other numbering has no slot: the known text loses its
      // number and the read keeps a stray "2".
      {"other numbering", "Hunting Ground 2", "Hunting Ground II", (1 - 2.0 / 16) * 0.99},
      {"number glued on", "Ant Tunne|2", "Ant Tunnel 2", 1},
      // Only the number after the name's word is the name's number.
      {"a number elsewhere", "Zone 5 Ant Tunnel 2", "Ant Tunnel 2", 1 - 7.0 / 19},
      // Trailing garbage without numbers: the cut keeps 10 of 15 bytes.
      {"trailing garbage", "Ant Tunnel xqzv", "Ant Tunnel", 0.85 + 0.15 * 10 / 15},
      // Garbage that looks like a number is not cut away.
      {"trailing number-like", "Ant Tunnel xv", "Ant Tunnel", 1 - 3.0 / 13},
      // The start lost: 14 bytes cover the title's last 14 of 22.
      {"start lost", "Hunting Ground", "Henesys Hunting Ground", 0.9 + 0.1 * 14 / 22},
      {"nothing alike", "zzzzzz", "Ellinia", 0},
      {"both empty", "", "", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Similarity(c.read, c.known), c.want) << c.why;
}

TEST(NameLikeness, IsPlainEditLikeness) {
  EXPECT_EQ(NameLikeness("", ""), 0);
  EXPECT_EQ(NameLikeness("!!!", "..."), 0) << "both normalise to nothing";
  EXPECT_EQ(NameLikeness("Red Potion", "red  potion"), 1);
  EXPECT_DOUBLE_EQ(NameLikeness("abcd", "abce"), 0.75);
  EXPECT_EQ(NameLikeness("abc", ""), 0);
}

TEST(CutName, TellsACutNameFromAFullStop) {
  struct Case {
    std::string_view text, name;
    bool cut;
  } cases[] = {
      {"Red Potio..", "Red Potio", true},
      {"Red Potion.", "Red Potion", false},
      {"Red Potio\u2026", "Red Potio", true},
      {"  Red Potio...  ", "Red Potio", true},
      {"Red Potio.\u2026", "Red Potio", true},
      {"Red Potion", "Red Potion", false},
      {"\u3000Red Potion\u3000", "Red Potion", false},  // ideographic spaces
      {"...", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const NameCut got = CutName(c.text);
    EXPECT_EQ(got.name, c.name) << c.text;
    EXPECT_EQ(got.cut, c.cut) << c.text;
  }
}

TEST(StartsLike, AllowsErrorsOnlyInLongNames) {
  struct Case {
    std::string_view read, known;
    bool want;
  } cases[] = {
      {"Red Potion Box", "Red Potion", true},
      {"Rad Potion Box", "Red Potion", true},    // 10 bytes: one wrong byte
      {"Red Pottion x", "Red Potion", true},     // one byte too many
      {"Rad Potiom Box", "Red Potion", false},   // two wrong bytes
      {"Red Pot 2", "Red Pot", true},            // 7 bytes: a true prefix...
      {"Rad Pot 2", "Red Pot", false},           // ...or nothing
      {"Red", "Red Potion", false},
      {"anything", "", false},
      {"", "", false},
      {"Mystarious Glowinq Crystal!", "Mysterious Glowing Crystal", true},  // 26 bytes: two
      {"Mystarious Glowinq Crystel", "Mysterious Glowing Crystal", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartsLike(c.read, c.known), c.want) << c.read << " / " << c.known;
}

}  // namespace
}  // namespace bd::resolver
