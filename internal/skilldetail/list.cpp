/*
 * Holds a skill list in memory, renews it from the server and finds the skill that a name read
 * from the screen means. KeepFresh first loads the list from the file or the seed, then starts Ask
 * as a task when the list is due; Ask takes in the answer and writes the file. FollowDataRev only
 * notes a revision for the next KeepFresh to compare. Named searches the list held at that moment,
 * through a cache that a new list empties. One mutex guards the changing state.
 */
#include "skilldetail/list.h"

#include <fmt/ranges.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/format.h"
#include "base/timefmt.h"
#include "ctl/ctl.h"
#include "resolver/resolver.h"
#include "skills/list.h"

namespace bd::skilldetail {

using wire::NullEmpty;
using wire::OmitEmpty;

namespace {

// The kept list is bounded as the server's answer is (skills::Skill's own
// caps): a file edited by hand cannot size the pop-up either.
constexpr wire::Cap kStamp{.bytes = 256};
constexpr wire::Cap kList{.entries = 5'000};

}  // namespace

BD_WIRE_FIELDS(KeptSkills,
               BD_FIELD(ver, "ver", kStamp),
               BD_FIELD(checked, "checked", kStamp),
               BD_FIELD(dataRev, "dataRev", OmitEmpty, kStamp),
               BD_FIELD(skills, "skills", NullEmpty, kList));

namespace {

WallTime TimeOf(std::string_view s) {
  auto t = ParseRFC3339(s);
  return t ? *t : WallTime{};
}

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// AsRead is a name as read with its words joined by one blank, the letter
// case kept.
std::string AsRead(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Space(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !Space(s[i])) ++i;
    if (i > start) {
      if (!out.empty()) out += ' ';
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

std::filesystem::path SkillsPath(const std::filesystem::path& dataDir) {
  // An empty folder must give an empty path, which turns off reading and writing; joined, it would
  // name a file in the working directory.
  return dataDir.empty() ? std::filesystem::path() : dataDir / kSkillsFile;
}

KeptSkills ReadKeptSkills(const std::filesystem::path& path, const Seeding& seeding) {
  if (!path.empty()) {
    if (auto bytes = ReadFile(path)) {
      auto kept = wire::Unmarshal<KeptSkills>(*bytes);
      if (kept && !kept->skills.empty()) return std::move(*kept);
      if (!kept) applog::Logf("client: skills: {} unreadable, the built-in list serves: {}", path.filename().string(), kept.error());
    }
  }
  Result<skills::Data> seed = seeding ? seeding() : skills::Seed();
  if (!seed) {
    applog::Errorf("client: skills: {}", seed.error());
    return {};
  }
  return KeptSkills{.skills = std::move(seed->skills)};
}

int MatchSkill(const std::vector<skills::Skill>& list, std::string_view name, const std::vector<std::string>& line) {
  if (auto i = skills::Find(list, name, line)) return static_cast<int>(*i);
  int kept = -1;
  double best = kLikeEnough;
  for (size_t i = 0; i < list.size(); ++i) {
    // The second test admits a likeness of exactly 0.85 as the first hit; after that only a higher
    // one replaces it.
    const double like = resolver::NameLikeness(name, list[i].name);
    // Among equals the first in list order stays.
    if (like > best || (kept < 0 && like >= best)) {
      best = like;
      kept = static_cast<int>(i);
    }
  }
  if (kept < 0) return -1;
  // The likeness pass ignores the job line, so the listed name is looked up again: where several
  // skills share it, the line's own may stand elsewhere in the list.
  if (auto i = skills::Find(list, list[static_cast<size_t>(kept)].name, line)) return static_cast<int>(*i);
  return kept;
}

SkillList::SkillList(std::filesystem::path file, Hooks hooks) : file_(std::move(file)), hooks_(std::move(hooks)) {}

void SkillList::KeepFresh(WallTime now) {
  bool loaded = false;
  {
    std::lock_guard lock(mu_);
    loaded = loaded_;
  }
  if (!loaded) {
    // The disk and the unpacking before the lock: naming never waits for them.
    KeptSkills read = ReadKeptSkills(file_, hooks_.seed);
    std::lock_guard lock(mu_);
    // Checked again, because another caller may have loaded the list while the lock was free.
    if (!loaded_) {
      loaded_ = true;
      checked_ = TimeOf(read.checked);
      data_ = std::move(read);
      matchedMade_ = false;
      matched_.clear();
    }
  }
  std::unique_lock lock(mu_);
  const bool due = !asking_ && (now - checked_ >= kAskEvery || (!rev_.empty() && rev_ != data_.dataRev));
  if (!due) return;
  asking_ = true;
  std::string ver = data_.ver, rev = rev_;
  // Ask locks mu_, which is not recursive, so it must be free before the task is handed over, in
  // case that runs on this thread.
  lock.unlock();
  std::shared_ptr<const ctl::Client> client = hooks_.server ? hooks_.server() : nullptr;
  if (client == nullptr || !hooks_.startTask) {
    std::lock_guard again(mu_);
    asking_ = false;
    return;
  }
  // The captured shared_ptr keeps the list alive until the task is done.
  hooks_.startTask("skills", [self = shared_from_this(), client, now, ver = std::move(ver), rev = std::move(rev)]() mutable {
    self->Ask(*client, now, std::move(ver), std::move(rev));
  });
}

void SkillList::Ask(const ctl::Client& client, WallTime start, std::string ver, std::string rev) {
  // Whatever way this ends, the next ask may start.
  struct Done {
    SkillList* list;
    ~Done() {
      std::lock_guard lock(list->mu_);
      list->asking_ = false;
    }
  } done{this};
  Result<skills::Answer> got = client.Skills(ver);
  std::string bytes;
  {
    std::lock_guard lock(mu_);
    // Noted even when the ask failed; otherwise the revision would still differ and the next
    // KeepFresh would ask again at once. A revision that arrives during the ask differs from this
    // one and makes the list due again.
    if (!rev.empty()) data_.dataRev = rev;
    if (!got) {
      applog::Errorf("client: skills: {}", got.error());
      // A failure at 12:00 is stamped 13:00 of the day before, so the 24 hours are up at 13:00
      // today. The return leaves the file as it was.
      checked_ = start - kFailedWait;
      data_.checked = FormatKeptTime(checked_);
      return;
    }
    checked_ = start;
    data_.checked = FormatKeptTime(start);
    // An empty answer keeps the skills and ver already held; the time of the ask is still renewed
    // and written.
    if (!got->skills.empty()) {
      data_.ver = got->ver;
      data_.skills = std::move(got->skills);
      matchedMade_ = false;
      matched_.clear();
    }
    // Encoded under the lock, so the bytes show one consistent state. asking_ stays set until the
    // write is over, which keeps two asks from writing at once.
    bytes = wire::Marshal(data_);
  }
  if (file_.empty()) return;
  Result<void> w = hooks_.write ? hooks_.write(file_, bytes) : [&]() -> Result<void> {
    BD_TRY(MakeDirs(file_.parent_path()));
    return WriteFileAtomic(file_, bytes,
                           std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                               std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  }();
  if (!w) applog::Errorf("client: keep skills: {}", w.error());
}

void SkillList::FollowDataRev(std::string_view rev) {
  if (rev.empty()) return;
  std::lock_guard lock(mu_);
  rev_ = rev;
}

std::optional<skills::Skill> SkillList::Named(std::string_view nameRead, std::string_view jobRead) {
  const std::string name = AsRead(nameRead);
  if (name.size() < 3) return std::nullopt;
  const std::vector<std::string> line = skills::JobLine(jobRead);
  const std::string lineKey = fmt::format("{}", fmt::join(line, ","));
  std::lock_guard lock(mu_);
  // The cache serves one job line, since MatchSkill prefers that line's skills; another job or a
  // new list starts it afresh.
  if (!matchedMade_ || lineKey != line_) {
    matched_.clear();
    matchedMade_ = true;
    line_ = lineKey;
  }
  int index = -1;
  if (auto it = matched_.find(name); it != matched_.end()) {
    index = it->second;
  } else {
    index = MatchSkill(data_.skills, name, line);
    if (matched_.size() >= kMatchedMost) matched_.clear();
    // A name that matches nothing is kept as -1, so reading it again does not search the whole
    // list again.
    matched_[name] = index;
  }
  if (index < 0 || static_cast<size_t>(index) >= data_.skills.size()) return std::nullopt;
  // Returned as a copy, since Ask may replace the list once the lock is released.
  return data_.skills[static_cast<size_t>(index)];
}

bool SkillList::Asking() const {
  std::lock_guard lock(mu_);
  return asking_;
}

bool SkillList::Loaded() const {
  std::lock_guard lock(mu_);
  return loaded_;
}

KeptSkills SkillList::Kept() const {
  std::lock_guard lock(mu_);
  return data_;
}

WallTime SkillList::Checked() const {
  std::lock_guard lock(mu_);
  return checked_;
}

}  // namespace bd::skilldetail
