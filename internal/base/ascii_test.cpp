#include "base/ascii.h"

#include <gtest/gtest.h>

namespace bd {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters) {
  // Bytes of UTF-8 sequences (É is C3 89) and symbols pass unchanged,
  // whatever the process's locale would do with them.
  EXPECT_EQ(LowerAscii("MapleStory.EXE"), "maplestory.exe");
  EXPECT_EQ(LowerAscii("\xC3\x89T\xC3\x89 @[`{"), "\xC3\x89t\xC3\x89 @[`{");
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"Content-Type", "content-type", true}, {"", "", true},         {"abc", "abcd", false},
      {"[", "{", false},                      {"\xC3\x89", "\xC3\xA9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualFoldAscii(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace bd
