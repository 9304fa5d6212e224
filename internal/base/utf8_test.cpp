#include "base/utf8.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(AppendUtf8, EveryLengthAndItsEdges) {
  struct Case {
    char32_t c;
    std::string want;
  };
  for (const Case& k : std::vector<Case>{{U'A', "A"},
                                         {0x7F, "\x7F"},
                                         {0x80, "\xC2\x80"},
                                         {U'é', "\xC3\xA9"},
                                         {0x7FF, "\xDF\xBF"},
                                         {0x800, "\xE0\xA0\x80"},
                                         {U'€', "\xE2\x82\xAC"},
                                         {0xFFFF, "\xEF\xBF\xBF"},
                                         {0x10000, "\xF0\x90\x80\x80"},
                                         {U'😀', "\xF0\x9F\x98\x80"}}) {
    std::string out = "x";
    AppendUtf8(out, k.c);
    EXPECT_EQ(out, "x" + k.want) << static_cast<uint32_t>(k.c);
  }
}

TEST(CutUtf8, NeverEndsInsideACharacter) {
  struct Case {
    std::string in;
    std::size_t n;
    std::string want;
  };
  const Case cases[] = {
      {"abc", 10, "abc"},
      {"abcdef", 3, "abc"},
      {"ab\xC3\xA9", 3, "ab"},  // é cut after its first byte
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
      {"a\xE2\x82\xAC", 3, "a"},  // € cut after two of three bytes
      {"a\xF0\x9F\x98\x80z", 4, "a"},  // emoji cut after three of four bytes
      {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
      {"ab\xFF\xFE" "cd", 3, "ab"},  // a lead byte without its followers is dropped
      {"ab\xC3", 10, "ab"},  // a text that ends inside a character loses it even uncut
      {"", 0, ""},
      {"abc", 0, ""},
  };
  for (const Case& tc : cases) {
    EXPECT_EQ(CutUtf8(tc.in, tc.n), tc.want) << tc.in << " " << tc.n;
    std::string s = tc.in;
    EXPECT_EQ(CutTo(s, tc.n), tc.want != tc.in) << tc.in << " " << tc.n;
    EXPECT_EQ(s, tc.want);
  }
}

}  // namespace
}  // namespace bd
