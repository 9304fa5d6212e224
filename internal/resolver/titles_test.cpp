#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "resolver/resolver.h"

namespace bd::resolver {
namespace {

Titles TitlesOf(std::vector<MapRef> maps) { return Titles(BuildCandidates(maps)); }

TEST(Score, JudgesReadTitlesAgainstTheKnownOnes) {
  struct Case {
    const char* why;
    std::vector<MapRef> maps;
    std::string_view read;
    bool expanded;
    double want;
  } cases[] = {
      {"clean title bar", {{"1", "Victoria Road", "Ellinia"}}, "Victoria Road : Ellinia", false, 1},
      {"clean two-line title", {{"1", "Victoria Road", "Ellinia"}}, "Victoria Road\nEllinia\n", true, 1},
      {"too short to judge", {{"1", "", "Ant"}}, "Ant", false, 0},
      {"no titles", {}, "Victoria Road : Ellinia", false, 0},
      {"nothing alike", {{"1", "Victoria Road", "Ellinia"}}, "zzzzzzzzzzzz", false, 0},
      // The same title listed twice is no rival of itself.
      {"title twice",
       {{"1", "Victoria Road", "Ellinia"}, {"1", "Victoria Road", "Ellinia"}},
       "Victoria Road : Ellinia",
       false,
       1},
      // The name alone matches the other street's map at 0.985, but the
      // street tells them apart.
      {"same name, other street",
       {{"1", "Victoria Road", "Ellinia"}, {"2", "Ossyria", "Ellinia"}},
       "Victoria Road : Ellinia",
       false,
       1},
      {"same name, other street first",
       {{"2", "Ossyria", "Ellinia"}, {"1", "Victoria Road", "Ellinia"}},
       "Victoria Road : Ellinia",
       false,
       1},
      // The numbered twins of the read map are no rivals.
      {"numbered twins",
       {{"1", "Sleepywood", "Ant Tunnel"}, {"2", "Sleepywood", "Ant Tunnel 2"}, {"3", "Sleepywood", "Ant Tunnel 3"}},
       "Sleepywood : Ant Tunnel",
       false,
       1},
      // With the twins left out, the same name in a street that matches
      // clearly worse is no rival either.
      {"twins and the same name elsewhere",
       {{"1", "Sleepywood", "Ant Tunnel"}, {"2", "Sleepywood", "Ant Tunnel 2"}, {"3", "Perion", "Ant Tunnel"}},
       "Sleepywood : Ant Tunnel",
       false,
       1},
      {"one of the twins",
       {{"1", "Sleepywood", "Ant Tunnel"}, {"2", "Sleepywood", "Ant Tunnel 2"}, {"3", "Sleepywood", "Ant Tunnel 3"}},
       "Sleepywood : Ant Tunne|2",
       false,
       1},
      // Two unrelated titles one byte from the read: a close call.
      {"close call",
       {{"1", "Victoria Road", "Kerning City"}, {"2", "Victoria Road", "Kerning Citz"}},
       "Victoria Road : Kerning Citx",
       false,
       0.7 * (1 - 1.0 / 26)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TitlesOf(c.maps).Score(c.read, c.expanded), c.want) << c.why;
  }
}

TEST(Score, ReadsTheNamePartOnItsOwn) {
  // The street is misread beyond use; the name on its own line still names
  // the map, at a small discount.
  const Titles t = TitlesOf({{"1", "Victoria Road", "Ellinia"}, {"2", "Perion", "Rocky Mountain"}});
  const double twoLines = t.Score("Vxxxxxxxxxxxxx\nEllinia", true);
  EXPECT_DOUBLE_EQ(twoLines, 0.985);
  const double oneLine = t.Score("Vxxxxxxxxxxxxx : Ellinia", false);
  EXPECT_DOUBLE_EQ(oneLine, 0.985);
  // One line of an expanded title, or a title bar without a colon, has no
  // name part of its own.
  EXPECT_LT(t.Score("Vxxxxxxxxxxxxx Ellinia", true), 0.985);
  EXPECT_LT(t.Score("Vxxxxxxxxxxxxx Ellinia", false), 0.985);
}

}  // namespace
}  // namespace bd::resolver
