/*
 * Pins, character for character, the text that the formatters give for durations, floats, quoted
 * and clipped strings, and lists. Most tests walk a table of input and expected text, with rows
 * placed on both sides of each point where the output changes form. The rest go through
 * fmt::format, so that the formatter specialisations are exercised as well as the plain functions.
 * The tests share no state and can run in any order.
 */
#include "base/format.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd {
namespace {

using namespace std::chrono_literals;

// The rows sit at the unit changes: 999ns stays whole, while 1000ns moves to µs and drops its zero
// fraction. From one minute up the smaller units are written even when zero, hence "1m0s" and
// "1h0m0s".
TEST(FormatDuration, MatchesTheProgramsDurationText) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // The lowest count has a magnitude one above kMax, which int64_t cannot hold. FormatDuration
  // negates it as unsigned, so the two last rows differ only in the sign and the final digit, 7
  // against 8.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    std::chrono::nanoseconds d;
    std::string_view want;
  } cases[] = {
      {0ns, "0s"},
      {1ns, "1ns"},
      {999ns, "999ns"},
      {1000ns, "1µs"},
      {1100ns, "1.1µs"},
      {1500ns, "1.5µs"},
      {2200us, "2.2ms"},
      {250ms, "250ms"},
      {999'999'999ns, "999.999999ms"},
      {1s, "1s"},
      {1500ms, "1.5s"},
      {1250ms, "1.25s"},
      {3300ms, "3.3s"},
      {59s, "59s"},
      {60s, "1m0s"},
      {2min, "2m0s"},
      {4min + 5s, "4m5s"},
      {4min + 5001ms, "4m5.001s"},
      {1h, "1h0m0s"},
      {1h + 2min + 3500ms, "1h2m3.5s"},
      {5h + 6min + 7001ms, "5h6m7.001s"},
      {8min + 1ns, "8m0.000000001s"},
      {72h + 3min + 500ms, "72h3m0.5s"},
      {-1ns, "-1ns"},
      {-1500ms, "-1.5s"},
      {-2min, "-2m0s"},
      {std::chrono::nanoseconds(kMax), "2562047h47m16.854775807s"},
      {std::chrono::nanoseconds(kMin), "-2562047h47m16.854775808s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDuration(c.d), c.want) << c.d.count() << "ns";
  }
}

TEST(FormatDuration, DurFormatsAnyChronoDuration) {
  EXPECT_EQ(fmt::format("{}", Dur{250ms}), "250ms");
  EXPECT_EQ(fmt::format("{}", Dur{2min}), "2m0s");
  // A floating-point count of seconds is cast to whole nanoseconds first: 1.5 becomes
  // 1500000000ns.
  EXPECT_EQ(fmt::format("{}", Dur{std::chrono::duration<double>(1.5)}), "1.5s");
  // The formatter inherits its parsing from the string_view one, so "1s" is padded with four
  // spaces to width 6.
  EXPECT_EQ(fmt::format("[{:>6}]", Dur{1s}), "[    1s]") << "width and alignment apply";
}

TEST(FormatFloat, WritesTheShortestDigitsWithAnExponentOutsideTheUsualRange) {
  struct Case {
    double v;
    std::string_view want;
  };
  // The exponent picks the form: 999999 has exponent 5 and stays plain, 1e6 has 6 and does not;
  // 0.0001 has -4 and stays plain, 0.00001234 has -5 and does not. Negative zero keeps its sign.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {2.5, "2.5"},
      {-1, "-1"},
      {0.1, "0.1"},
      {999999, "999999"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {-3.6e6, "-3.6e+06"},
      {0.0001, "0.0001"},
      {0.00001234, "1.234e-05"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.v), c.want) << c.want;
}

// A bad sequence is consumed one byte at a time: "\xe2\x98" announces three bytes but has two, so
// e2 is escaped alone, and 98, which cannot start a character, follows as its own escape. The NUL
// row needs an explicit length, since a view made from the bare literal would be empty.
TEST(Quote, WritesGoStyleQuotedStrings) {
  struct Case {
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"", R"("")"},
      {"hello world", R"("hello world")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\maple", R"("C:\\maple")"},
      {"\a\b\f\r\n\t\v", R"("\a\b\f\r\n\t\v")"},
      {std::string_view("\x00", 1), R"("\x00")"},
      {"\x04", R"("\x04")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"\x7f", R"("\x7f")"},
      // Invalid UTF-8: each bad byte on its own.
      {"abc\xff" "def", R"("abc\xffdef")"},
      {"\xc0\x80", R"("\xc0\x80")"},               // overlong NUL
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},       // a surrogate
      {"\xe2\x98", R"("\xe2\x98")"},               // cut short
      {"\xe2\x98x", R"("\xe2\x98x")"},
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // past U+10FFFF
      {"\x80", R"("\x80")"},
      // Printable UTF-8 kept as it is.
      {"\u263a", "\"\u263a\""},
      {"日本語", "\"日本語\""},
      {"Mésos 😀", "\"Mésos 😀\""},
      {"e\u0301", "\"e\u0301\""},  // a combining mark
      {"\ufffd", "\"\ufffd\""},    // a real replacement character is valid
      {"\u00b5", "\"\u00b5\""},
      // Valid but not printable: escaped by size.
      {"\u0085", R"("\u0085")"},
      {"!\u00a0!\u2000!\u3000!", R"("!\u00a0!\u2000!\u3000!")"},
      {"\u00ad", R"("\u00ad")"},
      {"a\u200bb", R"("a\u200bb")"},
      {"\u2028", R"("\u2028")"},
      {"\u202e", R"("\u202e")"},
      {"\ufeff", R"("\ufeff")"},
      {"\ue000", R"("\ue000")"},
      {"\uffff", R"("\uffff")"},
      {"\U0001fffe", R"("\U0001fffe")"},
      {"\U000e0041", R"("\U000e0041")"},
      {"\U000f0000", R"("\U000f0000")"},
      {"\U0010ffff", R"("\U0010ffff")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << "input bytes: " << c.in.size();
  }
}

TEST(Quote, EscapedKeepsTextAsItReadsAndEscapesTheRest) {
  // In the raw literal, \b is a backslash and a letter, not a control character, so it passes
  // through unchanged.
  EXPECT_EQ(Escaped(R"({"error":"a\b"} é)"), R"({"error":"a\b"} é)");
  EXPECT_EQ(Escaped("Imp\xff\n\x01"), R"(Imp\xff\n\x01)");
}

TEST(Quote, QFormatsQuoted) {
  EXPECT_EQ(fmt::format("open {}: missing", Q{"a\tb.png"}), R"(open "a\tb.png": missing)");
}

// Outside text in a log line is cut on a whole character, escaped, and says
// how long it was: an 8 MB name makes a line of about a kilobyte.
TEST(Quote, ClipCutsLongTextAndSaysItsLength) {
  const std::string big(8'000'000, 'n');
  // The "é" row is 1023 + 2 = 1025 bytes; cutting at 1024 would split the "é", so only the 1023
  // x's remain. Exactly 1024 bytes is not cut and gets no length note. When quoted, the note
  // follows the closing quote, and the count is of the input's bytes before escaping.
  struct Case {
    std::string in;
    std::string bare, quoted;
  } cases[] = {
      {"Maple Hat", "Maple Hat", R"("Maple Hat")"},
      {"a\"b\n\xff", R"(a"b\n\xff)", R"("a\"b\n\xff")"},
      {big, std::string(kLogTextBytes, 'n') + "… (8000000 bytes)",
       "\"" + std::string(kLogTextBytes, 'n') + "\"… (8000000 bytes)"},
      {std::string(kLogTextBytes - 1, 'x') + "é", std::string(kLogTextBytes - 1, 'x') + "… (1025 bytes)",
       "\"" + std::string(kLogTextBytes - 1, 'x') + "\"… (1025 bytes)"},
      {std::string(kLogTextBytes, 'x'), std::string(kLogTextBytes, 'x'), "\"" + std::string(kLogTextBytes, 'x') + "\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt::format("{}", Clip{c.in}), c.bare) << c.in.size();
    EXPECT_EQ(fmt::format("{}", QClip{c.in}), c.quoted) << c.in.size();
  }
  EXPECT_EQ(fmt::format("{}", Clip{"abcdef", 4}), "abcd… (6 bytes)");
}

TEST(List, WritesElementsWithTheirOwnFormatters) {
  EXPECT_EQ(FormatList(std::vector<int>{}), "[]");
  EXPECT_EQ(FormatList(std::vector<int>{1, 2, 3}), "[1 2 3]");
  // Strings are ranges too, but NestedList leaves out whatever converts to string_view, so they
  // are not split into characters.
  EXPECT_EQ(FormatList(std::vector<std::string>{"a b", "c"}), "[a b c]") << "strings unquoted";
  EXPECT_EQ(FormatList(std::vector<Dur>{1s, 250ms}), "[1s 250ms]");
  // Each inner vector is wrapped in List again, so an empty one still shows its brackets.
  EXPECT_EQ(FormatList(std::vector<std::vector<int>>{{1, 2}, {}, {3}}), "[[1 2] [] [3]]");
  const char* names[] = {"x", "y"};
  EXPECT_EQ(fmt::format("names {}", List(names)), "names [x y]");
  EXPECT_EQ(FormatList(std::vector<bool>{true, false}), "[true false]");
}

}  // namespace
}  // namespace bd
