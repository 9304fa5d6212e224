/*
 * Checks how a name splits into base and tag, when two entries count as phases of one monster, how
 * joined entries replace those they stand for, and how groups gather and get their rings. M builds
 * the monsters, and Ids reduces a result list to its ids, so order and omissions show in one
 * comparison. The tests share no state.
 */
#include "cards/phase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::cards {
namespace {

using ::testing::ElementsAre;

Monster M(std::string id, std::string name = "", int64_t phase = 0, std::string group = "") {
  Monster m;
  m.id = std::move(id);
  // The fallback reads m.id because id itself has been moved from by now.
  m.name = name.empty() ? m.id : std::move(name);
  m.phase = phase;
  m.group = std::move(group);
  return m;
}

std::vector<std::string> Ids(const Monsters& list) {
  std::vector<std::string> out;
  for (const Monster& m : list) out.push_back(m.id);
  return out;
}

TEST(Phases, NameAndTag) {
  struct Case {
    const char* name;
    int64_t phase;
    const char* base;
    const char* tag;
  };
  const Case cases[] = {
      {"Mossback - Phase 2", 2, "Mossback", "- 2"},
      {"Mossback - 2", 2, "Mossback", "- 2"},  // the second cut stands on its own
      {"Mossback - Phase 2", 3, "Mossback - Phase 2", "- 3"},
      {"Mossback - Phase 2", 0, "Mossback - Phase 2", ""},
      {"Mossback - 2 - Phase 2", 2, "Mossback", "- 2"},
      {"Mossback - Phase 12", 2, "Mossback - Phase 12", "- 2"},
  };
  for (const Case& c : cases) {
    const auto [base, tag] = PhaseParts(c.name, c.phase);
    EXPECT_EQ(base, c.base) << c.name << " " << c.phase;
    EXPECT_EQ(tag, c.tag) << c.name << " " << c.phase;
  }
}

// The ending is cut with its case as written, while the bases compare folded: "mossback - phase 2"
// keeps its ending and differs, but "MOSSBACK - Phase 2" becomes "MOSSBACK" and matches. Phase 0
// makes no match even for equal names.
TEST(Phases, SamePhasesFoldsCase) {
  struct Case {
    Monster a, b;
    bool same;
  };
  const Case cases[] = {
      {M("1", "Mossback - Phase 1", 1), M("2", "mossback - phase 2", 2), false},
      {M("1", "Mossback - Phase 1", 1), M("2", "Mossback - Phase 2", 2), true},
      {M("1", "Mossback - Phase 1", 1), M("2", "MOSSBACK - Phase 2", 2), true},
      {M("1", "Straße - Phase 1", 1), M("2", "STRASSE - Phase 2", 2), true},  // Unicode folding
      {M("1", "Mossback", 0), M("2", "Mossback", 2), false},
      {M("1", " Mossback - 1", 1), M("2", "Mossback - Phase 2", 2), true},
  };
  for (const Case& c : cases) EXPECT_EQ(SamePhases(c.a, c.b), c.same) << c.a.name << " / " << c.b.name;
}

TEST(Phases, JoinedEntriesStandForTheirPhases) {
  Monster a = M("A"), b = M("B"), c = M("C");
  c.also = {"B"};
  Monster j = M("A", "Joined");
  j.joined = true;
  j.also = {"C"};
  const Monsters got = WithJoinedPhases({a, b, c}, {j});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "Joined");
  // C's own index entry maps B to C's place, so the joined entry covers
  // positions 0 and 2: C goes, B stays.
  EXPECT_EQ(got[1].id, "B");

  // One id that is not in the list makes the joined entry unusable as a whole, so even its own A
  // stays as it was.
  Monster stranger = M("A", "Stranger");
  stranger.also = {"Z"};
  EXPECT_THAT(Ids(WithJoinedPhases({a, b, c}, {stranger})), ElementsAre("A", "B", "C")) << "unknown id";
  Monster single = M("B", "Single");
  EXPECT_THAT(Ids(WithJoinedPhases({a, b, c}, {single})), ElementsAre("A", "B", "C")) << "one monster only";
  EXPECT_THAT(Ids(WithJoinedPhases({a, b, c}, {})), ElementsAre("A", "B", "C"));
}

// g2 is the group's first member, at index 1, so g1 moves up from index 4 and goes before it by
// phase. solo is alone in its group and keeps its place among the others.
TEST(Phases, GroupsPullTogetherSortedByPhase) {
  const Monsters list = {M("x"), M("g2", "", 2, "G"), M("y"), M("z"), M("g1", "", 1, "G"), M("solo", "", 1, "S")};
  EXPECT_THAT(Ids(GroupRows(list)), ElementsAre("x", "g1", "g2", "y", "z", "solo"));
  Monster joined = M("j", "", 3, "G");
  joined.joined = true;
  EXPECT_THAT(Ids(GroupRows({M("g2", "", 2, "G"), joined, M("a"), M("g1", "", 1, "G")})),
              ElementsAre("g1", "g2", "j", "a"))
      << "a joined entry keeps its place and is no member";
}

TEST(Phases, RingsAroundARowOrAColumnOrEachCard) {
  // The cards span x 8 to 212, which is 204 wide; a margin of 2 on both sides gives x 6 and width
  // 208.
  EXPECT_THAT(GroupRings({{8, 40, 100, 50}, {112, 40, 100, 50}}, 2), ElementsAre(Rect{6, 38, 208, 54}));
  EXPECT_THAT(GroupRings({{8, 40, 100, 50}, {8, 94, 100, 60}}, 2), ElementsAre(Rect{6, 38, 104, 118}));
  EXPECT_THAT(GroupRings({{8, 40, 100, 50}, {112, 94, 100, 50}}, 2),
              ElementsAre(Rect{6, 38, 104, 54}, Rect{110, 92, 104, 54}));
  // A card without width gets no ring.
  EXPECT_THAT(GroupRings({{8, 40, 0, 50}, {112, 94, 100, 50}}, 2), ElementsAre(Rect{110, 92, 104, 54}));
  EXPECT_TRUE(GroupRings({{8, 40, 0, 50}}, 2).empty());
}

}  // namespace
}  // namespace bd::cards
