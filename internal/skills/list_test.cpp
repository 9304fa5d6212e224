/*
 * Checks the job line, the skill lookup and the unpacking of the seed list, mostly with tables of
 * cases. The lookup cases build their line with JobLine, so a fault there shows in both tests. The
 * seed test holds the embedded data to the job table, which ties the two together: a job added to
 * the table needs skills in the seed as well. The unpacking test makes its own streams with Gzip
 * instead of relying on the embedded one.
 */
#include "skills/list.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>

namespace bd::skills {
namespace {

using Line = std::vector<std::string>;

// Covers odd spacing and case as well as plain names; an unknown or empty name must give an empty
// line, not a line holding just the beginner.
TEST(JobLine, RunsFromTheFirstJobDownToTheGivenOne) {
  const struct {
    const char* job;
    Line line;
  } cases[] = {
      {"Fighter", {"beginner", "warrior", "fighter"}},
      {"Beginner", {"beginner"}},
      {"Hermit", {"beginner", "thief", "assassin", "hermit"}},
      {"Chief Bandit", {"beginner", "thief", "bandit", "chief-bandit"}},
      {"white knight", {"beginner", "warrior", "page", "white-knight"}},
      {"  Dragon\tKnight ", {"beginner", "warrior", "spearman", "dragon-knight"}},
      {"F/P Mage", {"beginner", "magician", "f-p-wizard", "f-p-mage"}},
      {"Sniper", {"beginner", "bowman", "crossbowman", "sniper"}},
      {"Wanderer", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(JobLine(c.job), c.line) << c.job;
}

// Walking from each row proves the from links whole: a misspelt one would end the walk early and
// leave some other id in front.
TEST(JobLine, EveryRowOfTheTableLeadsBackToTheBeginner) {
  EXPECT_EQ(Jobs().size(), 25u);
  for (const Job& j : Jobs()) {
    const Line line = JobLine(j.name);
    ASSERT_FALSE(line.empty()) << j.name;
    EXPECT_EQ(line.front(), "beginner") << j.name;
    EXPECT_EQ(line.back(), j.id) << j.name;
  }
  // Only white space is dropped, so the slash stays in the key.
  EXPECT_EQ(ClassKey("F/P Wizard"), "f/pwizard");
  EXPECT_EQ(ClassKey("White  Knight"), ClassKey("whiteknight"));
}

TEST(Find, TheJobLinesSkillOfTheNameWinsElseTheFirst) {
  // Bandit's Haste comes first in the list, so only the job line can pick
  // the assassin's for a hermit.
  const std::vector<Skill> list{
      {.id = "1", .name = "Haste", .job = "Bandit"},
      {.id = "2", .name = "Haste", .job = "Assassin"},
      {.id = "3", .name = "Power Strike", .job = "Warrior"},
      {.id = "4", .name = "Final Attack", .job = "Page"},
      {.id = "5", .name = "Final Attack", .job = "Fighter"},
  };
  // For "Final  Attack" and Crusader, index 3 (Page) is remembered but is off the line; index 4
  // (Fighter) is on it and wins. For Warrior neither owner is on the line, so the remembered 3 is
  // returned.
  const struct {
    const char* name;
    const char* job;
    std::optional<size_t> want;
  } cases[] = {
      {"Haste", "Hermit", 1},
      {"Haste", "Chief Bandit", 0},
      {"Haste", "Wanderer", 0},  // no job line: the first of the name
      {"haste", "", 0},
      {"Final  Attack", "Crusader", 4},
      {"FINAL ATTACK", "White Knight", 3},
      {"Final Attack", "Warrior", 3},  // a name of two later jobs: the first
      {"Power Strike", "Crusader", 2},
      {"Power Strik", "Crusader", std::nullopt},
      {"", "Hermit", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(list, c.name, JobLine(c.job)), c.want) << c.name << " / " << c.job;
}

TEST(Seed, HoldsSkillsOfEveryJobEachWithALevelTextPerLevel) {
  auto seed = Seed();
  ASSERT_TRUE(seed) << seed.error().Message();
  std::set<std::string> jobs, ids;
  std::map<std::string, int> names;
  for (const Skill& s : seed->skills) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.id.size(), 7u);
    EXPECT_TRUE(ids.insert(s.id).second) << "id " << s.id << " twice";
    EXPECT_FALSE(s.name.empty());
    EXPECT_FALSE(s.advancement.empty());
    EXPECT_FALSE(s.description.empty());
    EXPECT_FALSE(JobLine(s.job).empty()) << s.job << " is not a job of the table";
    EXPECT_GT(s.maxLevel, 0);
    // Level texts are stored one per level, so their number must equal maxLevel.
    EXPECT_EQ(static_cast<int64_t>(s.levels.size()), s.maxLevel);
    for (const std::string& l : s.levels) EXPECT_FALSE(l.empty());
    jobs.insert(ClassKey(s.job));
    ++names[s.name];
  }
  // Jobs are gathered by ClassKey and each was found in the table above, so equal counts mean that
  // no job lacks skills.
  EXPECT_EQ(jobs.size(), Jobs().size());
  EXPECT_EQ(seed->read.size(), Jobs().size());
  int shared = 0;
  // Adds one for each name held more than once, whatever its count. Such names are what Find needs
  // the job line for.
  for (const auto& [name, n] : names) shared += n > 1;
  EXPECT_GE(shared, 3) << "names held by more than one job";
}

std::string Gzip(std::string_view text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // The output must hold the whole result, because deflate is called once with Z_FINISH and would
  // not report Z_STREAM_END if it ran out of room.
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused tail, which would otherwise follow the stream as zero bytes.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Unpack, RefusesWhatIsNotAWholeListWithinItsLimit) {
  const std::string good = Gzip(R"({"read":{},"skills":[{"id":"1","name":"A","class":"Thief","maxLevel":1}]})");
  auto ok = Unpack(good);
  ASSERT_TRUE(ok) << ok.error().Message();
  ASSERT_EQ(ok->skills.size(), 1u);
  EXPECT_EQ(ok->skills[0].job, "Thief");

  // One byte more than the limit, of a single repeated character, so the packed form stays small.
  const std::string bomb = Gzip(std::string(kSeedLimit + 1, ' '));
  const struct {
    const char* what;
    std::string gz;
  } bad[] = {
      {"empty", ""},
      {"not gzip", "{\"read\":{}}"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"past the limit", bomb},
      {"not the list's JSON", Gzip(R"({"skills":{"id":1}})")},
  };
  for (const auto& b : bad) EXPECT_FALSE(Unpack(b.gz)) << b.what;
}

}  // namespace
}  // namespace bd::skills
