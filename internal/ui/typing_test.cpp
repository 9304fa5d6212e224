/*
 * Checks the typing rule on single characters in a table, then on a long run of typing and
 * deleting. Both tests mix letters of one, two and four bytes, so that counting or cutting bytes
 * in place of code points would fail. Each typed result becomes the next input, as in a text box.
 */
#include "ui/typing.h"

#include <gtest/gtest.h>

#include <string>

namespace bd::ui {
namespace {

std::string Repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(TypeChar, Table) {
  const std::string e = "\xC3\xA9";              // é, two bytes
  const std::string ghost = "\xF0\x9F\x91\xBB";  // 👻, four bytes
  struct Case {
    std::string name, text;
    uint32_t code;
    size_t cap;
    Typed want;
  };
  // The cap cases tell code points from bytes: 58 letters and an emoji are 59 code points in 62
  // bytes, so "y" still fits, while 60 two-byte letters are full.
  const Case cases[] = {
      {"plain letter", "ab", 'c', 60, {"abc", true}},
      {"backspace on empty", "", kBackspaceChar, 60, {"", false}},
      {"backspace ascii", "ab", kBackspaceChar, 60, {"a", true}},
      {"backspace takes a whole two-byte letter", "a" + e, kBackspaceChar, 60, {"a", true}},
      {"backspace takes a whole emoji", "a" + ghost, kBackspaceChar, 60, {"a", true}},
      {"tab ignored", "ab", 9, 60, {"ab", false}},
      {"newline ignored", "ab", 13, 60, {"ab", false}},
      {"delete ignored", "ab", 127, 60, {"ab", false}},
      {"surrogate ignored", "ab", 0xD83D, 60, {"ab", false}},
      {"past the last code point ignored", "ab", 0x110000, 60, {"ab", false}},
      {"non-ascii letter appended whole", "a", 0xE9, 60, {"a" + e, true}},
      {"emoji appended whole", "a", 0x1F47B, 60, {"a" + ghost, true}},
      {"full at the cap", Repeat("x", 60), 'y', 60, {Repeat("x", 60), false}},
      {"emoji counts one below the cap", Repeat("x", 58) + ghost, 'y', 60, {Repeat("x", 58) + ghost + "y", true}},
      {"letters count one each at the cap", Repeat(e, 60), 'y', 60, {Repeat(e, 60), false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeChar(c.text, c.code, c.cap), c.want) << c.name;
  }
}

TEST(TypeChar, SixtyTypedStaySixtyAndNothingSplits) {
  std::string text;
  // Even turns type é and odd ones the emoji; the last ten of the 70 are refused, leaving 60 code
  // points in 30 × 2 + 30 × 4 = 180 bytes.
  for (int i = 0; i < 70; ++i) text = TypeChar(text, i % 2 ? 0x1F47B : 0xE9, 60).text;
  EXPECT_EQ(CodePoints(text), 60u);
  for (int i = 0; i < 60; ++i) {
    Typed t = TypeChar(text, kBackspaceChar, 60);
    ASSERT_TRUE(t.changed);
    text = t.text;
    EXPECT_EQ(CodePoints(text), static_cast<size_t>(59 - i));
  }
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace bd::ui
