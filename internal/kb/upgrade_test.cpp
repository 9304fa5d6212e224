/*
 * Runs SplitUpgrade over a table of names, both those that split and those that must come back
 * whole with an empty suffix.
 */
#include <gtest/gtest.h>

#include "kb/kb.h"

namespace bd::kb {
namespace {

TEST(SplitUpgrade, TrailingCountInAnyBracket) {
  struct Case {
    std::string name;
    std::string base;
    std::string suffix;
  };
  // With two counts only the last is split off, since the pattern must reach the end of the name.
  // Spaces before the bracket belong to the match, so the base has none trailing, and a match
  // starting at byte 0 leaves the name whole.
  const Case cases[] = {
      {"Blue Anelis (+7)", "Blue Anelis", " (+7)"},
      {"Blue Anelis [+7]", "Blue Anelis", " (+7)"},
      {"Blue Anelis {+7}", "Blue Anelis", " (+7)"},
      {"Blue Anelis (+7", "Blue Anelis", " (+7)"},
      {"Blue Anelis(+12)", "Blue Anelis", " (+12)"},
      {"Blue Anelis ( + 3 ) ", "Blue Anelis", " (+3)"},
      {"Blue Anelis (+7) (+8)", "Blue Anelis (+7)", " (+8)"},
      {"Blue Anelis (+123)", "Blue Anelis (+123)", ""},  // three digits: no count
      {"Blue Anelis +7", "Blue Anelis +7", ""},          // no bracket
      {"Blue Anelis (+7) x", "Blue Anelis (+7) x", ""},  // not at the end
      {"(+7)", "(+7)", ""},                              // only the count
      {"  (+7)", "  (+7)", ""},                          // the match starts at the first character
      {"Blue Anelis (7)", "Blue Anelis (7)", ""},
      {"", "", ""},
      {"Épée (+5)", "Épée", " (+5)"},
  };
  for (const Case& tc : cases) {
    const Upgrade u = SplitUpgrade(tc.name);
    EXPECT_EQ(u.base, tc.base) << tc.name;
    EXPECT_EQ(u.suffix, tc.suffix) << tc.name;
  }
}

}  // namespace
}  // namespace bd::kb
