#include "parse/parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bd::parse {
namespace {

TEST(Level, ReadsOneToThreeDigitsInRange) {
  struct Case {
    std::string_view text;
    std::optional<int> want;
  } cases[] = {
      {"42", 42},
      {"Lv.42", 42},
      {" 7 ", 7},
      {"1", 1},
      {"200", 200},
      {"007", 7},
      {"4 2", 42},  // OCR's stray blank between digits
      {"0", std::nullopt},
      {"201", std::nullopt},
      {"1234", std::nullopt},
      {"", std::nullopt},
      {"Lv.", std::nullopt},
      {"４２", std::nullopt},  // full-width digits are not the game's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Level(c.text), c.want) << c.text;
  }
}

TEST(Exp, ReadsTheLineAndItsUsualMisreadings) {
  struct Case {
    std::string_view text;
    std::optional<ExpValue> want;
  } cases[] = {
      // The bracket path.
      {"38,810[13.19%]", ExpValue{38810, 13.19}},
      {"38,810 [13.19%]", ExpValue{38810, 13.19}},
      {"38,810(13.19%)", ExpValue{38810, 13.19}},
      {"38,810{13.19%}", ExpValue{38810, 13.19}},
      {"38,810|13.19%|", ExpValue{38810, 13.19}},
      {"38,810l13.19%]", ExpValue{38810, 13.19}},
      {"38,810I13.19%]", ExpValue{38810, 13.19}},
      {"[38,810[13.19%]", ExpValue{38810, 13.19}},
      {"38,810[1319%]", ExpValue{38810, 13.19}},  // the point lost
      {"32,411[6.92%]", ExpValue{32411, 6.92}},
      {"0[0.00%]", ExpValue{0, 0}},
      {"1[100.00%]", ExpValue{1, 100}},
      {"1[100.01%]", std::nullopt},
      {"999,999,999,999,999[1.00%]", ExpValue{999999999999999, 1}},
      {"1,000,000,000,000,000[1.00%]", std::nullopt},  // 16 digits
      {"[13.19%]", std::nullopt},
      {"38,810[6.9%]", std::nullopt},     // two digits of percent
      {"38,810[113.190%]", std::nullopt}, // six digits of percent
      {",[13.19%]", std::nullopt},
      {"", std::nullopt},
      {"[", std::nullopt},
      {"garbage", std::nullopt},
      // Two lines.
      {"38,810\n[13.19%]", ExpValue{38810, 13.19}},
      {"38,810\r\n\r\n[13.19%]", ExpValue{38810, 13.19}},
      {"x\n38,810[13.19%]", ExpValue{38810, 13.19}},
      {"[13.19%]\n38,810", std::nullopt},  // the percent line comes first
      {"38,810\n13.19%", std::nullopt},     // joined "38,810 13.19": two readings
      {"99\n38,810113.19%", ExpValue{38810, 13.19}},  // more than 5 digits before "%"
      {"38,810\n\n", std::nullopt},
      // The tolerant path: bracket lost or read as "1".
      {"38,810113.19%", ExpValue{38810, 13.19}},
      {"38,81013.19%", std::nullopt},  // 3.19 or 13.19
      {"38,810 113.19%", ExpValue{38810, 13.19}},
      {"38,810 13.19%", std::nullopt},  // 13.19 or 3.19
      {"38,810 23.19%", ExpValue{38810, 23.19}},
      {"38,810 100.00%", ExpValue{38810, 100}},
      {"38,810 100.01%", std::nullopt},
      {"38,810 023.19%", std::nullopt},  // a leading zero
      {"38,810 1100.00%", ExpValue{38810, 100}},  // "1" + 100.00
      {"38810 23.19%", std::nullopt},    // a long amount needs its separator
      {"38.810 23.19%", ExpValue{38810, 23.19}},
      {"38,,810 23.19%", ExpValue{38810, 23.19}},  // empty groups vanish
      {",38,810 23.19%", ExpValue{38810, 23.19}},  // a leading separator is dropped
      {"38,810, 23.19%", std::nullopt},            // a trailing one is not
      {"38,81 23.19%", std::nullopt},              // groups after the first have three digits
      {"1,234 5.00%", ExpValue{1234, 5}},
      {"3 8,810 23.19%", ExpValue{38810, 23.19}},  // blanks inside the amount
      {"38,810 23.19", ExpValue{38810, 23.19}},    // the "%" lost
      {"38,810 23.19]]", ExpValue{38810, 23.19}},
      {"38,810 23.1", std::nullopt},
      {"38,810 23,19%", ExpValue{38810, 23.19}},
      {"38,810123.19%", ExpValue{38810, 23.19}},  // only "1" + 23.19 fits
      {"1,234523.19%", std::nullopt},  // "523" is no percent
      {"38810113.19%", std::nullopt},  // no separator anywhere
      {".19%", std::nullopt},
      {"5.19%", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::optional<ExpValue> got = Exp(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->amount, c.want->amount);
      EXPECT_DOUBLE_EQ(got->percent, c.want->percent);
    }
  }
}

TEST(Job, FindsTheNearestJobWithinAThirdOfTheLetters) {
  struct Case {
    std::string_view text;
    std::string_view want;
  } cases[] = {
      {"Hermit", "Hermit"},
      {"Hermlt", "Hermit"},
      {"wizard fp", "Wizard (F/P)"},
      {"Wizard (I/L)", "Wizard (I/L)"},
      {"Crusadr", "Crusader"},         // distance 1, bound 3
      {"ArchMage(F/P)", "Arch Mage (F/P)"},
      {"GM", "GM"},
      {"Gm", "GM"},
      {"GX", ""},                      // two letters allow no error
      {"Superg M", "SuperGM"},
      {"Dark Knlght", "Dark Knight"},
      {"Knight", ""},                  // far from every knight
      {"Pag", "Page"},                 // three letters allow one error
      {"Pa", ""},
      {"Pages", "Page"},               // five letters allow one
      {"123 !!", ""},
      {"", ""},
      {"Ηermit", "Hermit"},            // a Greek eta costs two bytes, within the bound of 3
      {"HERMIT", "Hermit"},
      {"Hermit\n", "Hermit"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Job(c.text), c.want) << c.text;
  }
  // The answer kept for the last text (a tick asks about the same line
  // again and again) is never another text's: each asked twice running,
  // then after its neighbour.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Case& next = cases[(i + 1) % std::size(cases)];
    EXPECT_EQ(Job(c.text), c.want) << c.text << ", asked again";
    EXPECT_EQ(Job(next.text), next.want) << next.text << ", after " << c.text;
    EXPECT_EQ(Job(c.text), c.want) << c.text << ", after " << next.text;
  }
}

// Jobs at the same distance: the one listed first wins.
TEST(Job, TiesGoToTheJobListedFirst) {
  EXPECT_EQ(Job("magefl"), "Mage (F/P)");
  EXPECT_EQ(Job("Wizardxx"), "Wizard (F/P)");
  EXPECT_EQ(Job("archmagexx"), "Arch Mage (F/P)");
}

TEST(Name, TakesTheFirstWordOfTwoToTwelveAsciiLettersAndDigits) {
  struct Case {
    std::string_view text;
    std::string_view want;
  } cases[] = {
      {"Tamsin", "Tamsin"},
      {"  Ab!cd  ", "Abcd"},
      {"x Ab", "Ab"},
      {"x", ""},
      {"ABCDEFGHIJKLM short", "short"},  // 13 letters are skipped
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},  // 12 are kept
      {"Zoë", "Zo"},                     // accented letters are dropped
      {"ééé Bob", "Bob"},
      {"\tDelta9\n", "Delta9"},
      {"a\u00A0b", ""},                  // a no-break space splits words too
      {"a\vb", ""},                      // so do a vertical tab,
      {"x\xc2\x85" "Bo", "Bo"},             // a next-line character (U+0085)
      {"a\u2003b\u3000Cd", "Cd"},          // and the typographic spaces
      {"", ""},
      {"!!! ??", ""},
      {"\xff\xfe Ok", "Ok"},             // invalid UTF-8 is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.text), c.want) << c.text;
  }
}

}  // namespace
}  // namespace bd::parse
