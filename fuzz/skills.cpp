// The skill list as the server answers it and "skills.json" keeps it: the
// record decodes within its bounds, every skill's pop-up lines are laid out
// at a few levels and scrolls (text colouring and wrapping included), names
// are matched against the list along a job line, and what is written reads
// back the same.
#include "harness.h"
#include "skilldetail/lines.h"
#include "skilldetail/list.h"
#include "skills/list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  auto kept = bd::wire::Unmarshal<bd::skilldetail::KeptSkills>(text);
  if (!kept) {
    (void)bd::wire::Unmarshal<bd::skills::Answer>(text);
    return 0;
  }
  const std::vector<std::string> line = bd::skills::JobLine("Hermit");
  size_t n = 0;
  for (const bd::skills::Skill& s : kept->skills) {
    if (++n > 20) break;
    for (int64_t level : {int64_t{0}, int64_t{1}, s.maxLevel, int64_t{-3}}) {
      for (int64_t shift : {int64_t{0}, int64_t{1}, int64_t{-400}}) {
        const auto lines = bd::skilldetail::WithSPLine(
            bd::skilldetail::SkillLinesAt(level, shift, bd::skilldetail::kTextW, {}, s, "credit"),
            bd::skilldetail::SkillInfo{.show = true, .skill = s, .level = level, .playerLevel = 45});
        // All the levels while they take fewer than 25 lines, else a window
        // of at most 22; the credit last.
        size_t inLevel = 0;
        for (const auto& l : lines) inLevel += l.inLevel;
        FUZZ_CHECK(inLevel < static_cast<size_t>(bd::skilldetail::kAllLevelsBelow));
        FUZZ_CHECK(!lines.empty() && lines.back().text == "credit");
      }
    }
    (void)bd::skilldetail::MatchSkill(kept->skills, s.name, line);
  }
  const std::string again = bd::wire::Marshal(*kept);
  auto back = bd::wire::Unmarshal<bd::skilldetail::KeptSkills>(again);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(*back == *kept);
  return 0;
}
