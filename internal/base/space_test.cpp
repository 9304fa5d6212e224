#include "base/space.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(Space, TrimSpaceDropsEveryWhiteSpaceCharacterAtTheEnds) {
  struct Case {
    std::string_view in;
    std::string_view want;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\v a b \f", "a b"},
      {"\xc2\x85" "Henesys\u00a0", "Henesys"},                    // next line, no-break space
      {"\u3000\u2003x\u2028\u2029\u202f\u205f\u1680", "x"},  // ideographic, em and other spaces
      {"\u200bx\u200b", "\u200bx\u200b"},                    // a zero-width space is no white space
      {"\u00e0", "\u00e0"},                                  // shares its lead byte with U+00A0
      {"a\u00a0", "a"},
      {"\xa0x\xc2", "\xa0x\xc2"},                            // broken UTF-8 is kept
      {"\xc2\x85\xc2", "\xc2"},
      {"x\xe3\x80", "x\xe3\x80"},                            // a cut U+3000
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

TEST(Space, BlankAndIsSpace) {
  EXPECT_EQ(SpaceAt("\u3000x"), 3u);
  EXPECT_EQ(SpaceAt("\xc2\x85"), 2u);
  EXPECT_EQ(SpaceAt("x "), 0u);
  EXPECT_EQ(SpaceAt(""), 0u);
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(" \xc2\x85\v"));
  EXPECT_FALSE(IsBlank(" . "));
  for (char32_t c : {U'\v', char32_t{0x85}, char32_t{0xA0}, char32_t{0x2000}, char32_t{0x200A}}) {
    EXPECT_TRUE(IsSpace(c)) << static_cast<uint32_t>(c);
  }
  for (char32_t c : {char32_t{0}, U'a', char32_t{0x1F}, char32_t{0x200B}, char32_t{0xFEFF}, char32_t{0x180E}}) {
    EXPECT_FALSE(IsSpace(c)) << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace bd
