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

}  // namespace
}  // namespace bd
