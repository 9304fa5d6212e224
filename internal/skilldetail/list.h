// The skill list in use: "skills.json" beside the configuration (the
// server's list as last kept, else the built-in seed), kept fresh from the
// server, and the naming of a skill read from the game's tooltip.
//
// The list is asked for at most once per 24 hours, one hour after a failed
// ask, and at once after the server's game data changed; one request runs
// at a time. The file is read, and the seed unpacked, before the list's
// lock is taken; an answer is taken in under the lock and written after it,
// so that naming never waits for the disk.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/wire.h"
#include "skills/skills.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::skilldetail {

inline constexpr std::string_view kSkillsFile = "skills.json";
inline constexpr std::chrono::hours kAskEvery{24};
// After a failure the next ask comes an hour later.
inline constexpr std::chrono::hours kFailedWait{23};
// The names matched for a job line are dropped whole at this many.
inline constexpr size_t kMatchedMost = 256;
// A name read is taken for a skill's when it is at least this like it.
inline constexpr double kLikeEnough = 0.85;

// KeptSkills is the whole content of "skills.json".
struct KeptSkills {
  std::string ver{};      // empty while the seed is held
  std::string checked{};  // when the server was last asked (RFC 3339)
  std::string dataRev{};  // the server's game-data revision at that ask
  std::vector<skills::Skill> skills{};

  bool operator==(const KeptSkills&) const = default;
};
BD_WIRE_RECORD(KeptSkills);

// SkillsPath is "skills.json" in the configuration's folder.
std::filesystem::path SkillsPath(const std::filesystem::path& dataDir);

// Seeding unpacks a built-in list (skills::Seed, or a test's).
using Seeding = std::function<Result<skills::Data>()>;

// ReadKeptSkills is the file's record when it holds a list; else (no file,
// unreadable, not the record, an empty list) a record holding only the
// seed's list, never asked; an empty record when the seed is an error. The
// seed is unpacked only then.
KeptSkills ReadKeptSkills(const std::filesystem::path& path, const Seeding& seed);

// MatchSkill is the index of the skill name names on the job line (ids):
// the exact name, preferring the line; else the first skill most like it,
// at least kLikeEnough, or a same-named one of the line; -1 for none.
int MatchSkill(const std::vector<skills::Skill>& list, std::string_view name, const std::vector<std::string>& line);

class SkillList : public std::enable_shared_from_this<SkillList> {
 public:
  struct Hooks {
    std::function<std::shared_ptr<const ctl::Client>()> server{};  // null: none now
    std::function<void(std::string, std::function<void()>)> startTask{};
    Seeding seed{};  // empty: skills::Seed
    // write keeps the encoded list at path (empty: written atomically).
    std::function<Result<void>(const std::filesystem::path&, const std::string&)> write{};
  };

  // file is "skills.json" (empty: nothing kept on disk).
  SkillList(std::filesystem::path file, Hooks hooks);

  // KeepFresh reads the file on the first call and asks the server on the
  // task "skills" when the list is due. Capture thread.
  void KeepFresh(WallTime now);
  // FollowDataRev takes the server's game-data revision (empty: nothing).
  // Any thread; the list's lock alone.
  void FollowDataRev(std::string_view rev);
  // Named is the skill a name read names for the character of job (both as
  // read), matched once per job line; none for a name under three bytes or
  // one matching nothing. Any thread.
  std::optional<skills::Skill> Named(std::string_view nameRead, std::string_view jobRead);

  // For tests and the feature.
  bool Asking() const;
  bool Loaded() const;
  KeptSkills Kept() const;
  WallTime Checked() const;

 private:
  void Ask(const ctl::Client& client, WallTime start, std::string ver, std::string rev);

  const std::filesystem::path file_;
  const Hooks hooks_;

  mutable std::mutex mu_;  // the skill lock: taken alone, never with another feature's
  bool loaded_ = false;
  bool asking_ = false;
  std::string rev_;
  WallTime checked_{};
  KeptSkills data_;
  bool matchedMade_ = false;
  std::map<std::string, int> matched_;
  std::string line_;
};

}  // namespace bd::skilldetail
