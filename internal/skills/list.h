// The skill list as the client uses it: the built-in job table, the job line
// of a job, the lookup of a skill by name along a job line, and the
// built-in seed list (a stand-in, invented, see scripts/make-skill-seed),
// which serves until the server's list has been kept.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "skills/skills.h"

namespace bd::skills {

// Job is one row of the job table: its id, its display name and the id of
// the job it advances from (empty for the first).
struct Job {
  std::string_view id;
  std::string_view name;
  std::string_view from;
};

// Jobs is the job table, 25 rows, the first jobs before the ones that
// advance from them.
std::span<const Job> Jobs();

// ClassKey is the comparison form of a job name: its words joined with
// nothing between them, lower-cased ("White Knight" gives "whiteknight").
std::string ClassKey(std::string_view job);

// JobLine is the line of job ids from the first job down to job (named by
// its display name in any spacing and case); empty for a job the table
// does not hold. Fighter gives beginner, warrior, fighter.
std::vector<std::string> JobLine(std::string_view job);

// Find is the index of the skill named name (its words in any spacing, any
// letter case) whose job lies on line, the first such in list order; else
// the first skill of that name; none when no skill has it.
std::optional<size_t> Find(const std::vector<Skill>& skills, std::string_view name,
                           const std::vector<std::string>& line);

// The seed list's place among the embedded files, and the most its JSON may
// unpack to.
inline constexpr std::string_view kSeedPath = "skills/seed.json.gz";
inline constexpr size_t kSeedLimit = 8 << 20;

// Unpack decodes a gzip-compressed list in the seed's form; an error for a
// broken stream, one that unpacks past kSeedLimit, or JSON that is not a
// list.
Result<Data> Unpack(std::string_view gz);

// Seed unpacks the built-in seed list.
Result<Data> Seed();

}  // namespace bd::skills
