/*
 * Holds the quest list in memory, backed by a kept file, and asks the server for a newer one when
 * it is due. A caller gets what is held at once; the request runs as a task, and its answer is
 * stored, saved and then reported through the callbacks. Quest details are fetched one by one and
 * cached in memory only. One mutex guards the shared state and is released around file access,
 * requests and callbacks.
 */
#include "quests/list.h"

#include <utility>

#include "applog/log.h"
#include "base/files.h"
#include "base/timefmt.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"

namespace bd::quests {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(KeptQuests,
               BD_FIELD(ver, "ver"),
               BD_FIELD(checked, "checked"),
               BD_FIELD(dataRev, "dataRev", OmitEmpty),
               BD_FIELD(quests, "quests", NullEmpty),
               BD_FIELD(areas, "areas", NullEmpty));

namespace {

// An empty or unreadable time becomes the zero time, so the next List finds the request due.
WallTime TimeOf(std::string_view s) {
  auto t = ParseRFC3339(s);
  return t ? *t : WallTime{};
}

}  // namespace

// Every failure gives an empty value, so the caller starts with no quests. Only content that
// cannot be parsed is logged; a file that cannot be read is passed over silently.
KeptQuests ReadKeptQuests(const std::filesystem::path& path) {
  if (path.empty()) return {};
  auto bytes = ReadFile(path);
  if (!bytes) return {};
  auto kept = wire::Unmarshal<KeptQuests>(*bytes);
  if (!kept) {
    applog::Logf("client: quests: {} unreadable: {}", path.filename().string(), kept.error());
    return {};
  }
  return std::move(*kept);
}

QuestList::QuestList(std::filesystem::path file, Hooks hooks) : file_(std::move(file)), hooks_(std::move(hooks)) {}

void QuestList::Load() {
  {
    std::lock_guard lock(mu_);
    if (loaded_) return;
  }
  KeptQuests read = ReadKeptQuests(file_);
  std::lock_guard lock(mu_);
  // Checked again because the file was read without the lock: another thread may have loaded
  // meanwhile, and an answer it has since stored must not be overwritten.
  if (loaded_) return;
  loaded_ = true;
  checked_ = TimeOf(read.checked);
  data_ = std::move(read);
}

QuestList::Kept QuestList::List(WallTime now, bool opening, ListDone done) {
  Load();
  std::unique_lock lock(mu_);
  const std::chrono::seconds interval =
      data_.quests.empty() ? kEmptyEvery : (opening ? std::chrono::seconds(kOpenEvery) : std::chrono::seconds(kIdleEvery));
  // Due when the interval has run out, or earlier when the server's data revision differs from the
  // one last asked for. An empty rev_ means none is known and triggers nothing.
  const bool due = !asking_ && (now - checked_ >= interval || (!rev_.empty() && rev_ != data_.dataRev));
  if (due) {
    // Set under the same lock as the test, so two callers cannot both start a request.
    asking_ = true;
  } else if (asking_ && done) {
    // The window opened while the start's request is on its way: it hears
    // of that answer, or it would never see the list it brings.
    waiting_.push_back(std::move(done));
  }
  Kept kept{data_.quests, data_.areas};
  std::string ver = data_.ver, rev = rev_;
  lock.unlock();
  if (due) {
    std::shared_ptr<const ctl::Client> client = hooks_.server ? hooks_.server() : nullptr;
    if (client == nullptr || stopped_) {
      std::lock_guard again(mu_);
      // Nothing was started, so the mark is taken back; otherwise no later call would ever ask.
      asking_ = false;
    } else {
      hooks_.startTask("quests", [self = shared_from_this(), client, now, interval, ver = std::move(ver),
                                  rev = std::move(rev), done = std::move(done)]() mutable {
        self->Ask(*client, now, interval, std::move(ver), std::move(rev), std::move(done));
      });
    }
  }
  return kept;
}

void QuestList::Ask(const ctl::Client& client, WallTime start, std::chrono::seconds interval, std::string ver,
                    std::string rev, ListDone done) {
  Result<questtypes::Answer> got = stopped_ ? Result<questtypes::Answer>(Failf("stopped")) : client.Quests(ver);
  std::unique_lock lock(mu_);
  // Noted even when the request failed. The revision would otherwise still differ, and every List
  // would ask again without the wait set below.
  if (!rev.empty()) data_.dataRev = rev;
  if (!got) {
    asking_ = false;
    const std::vector<ListDone> waiting = std::exchange(waiting_, {});
    applog::Logf("client: quests: {}", got.error());
    failed_ = true;
    // Due again 60 s after this request started, with the same interval.
    checked_ = start + kEmptyEvery - interval;
    // With a start at 10:00:00 and an interval of 3600 s, checked_ is now 09:01:00, so the next
    // request is due at 10:01:00.
    data_.checked = FormatKeptTime(checked_);
    Kept kept{data_.quests, data_.areas};
    // Released before the callbacks, which may call back into this object.
    lock.unlock();
    if (done) done(kept.quests, kept.areas);
    for (const ListDone& d : waiting) d(kept.quests, kept.areas);
    return;
  }
  failed_ = false;
  answered_ = true;
  checked_ = start;
  data_.checked = FormatKeptTime(start);
  // An empty answer never replaces a list already held.
  const bool replaced = !got->quests.empty() && got->ver != data_.ver;
  if (replaced) {
    data_.ver = got->ver;
    data_.quests = std::move(got->quests);
    data_.areas = std::move(got->areas);
    // The cached details may belong to the old list.
    details_.clear();
  }
  const std::string bytes = wire::Marshal(data_);
  lock.unlock();
  Save(bytes);
  lock.lock();
  // Cleared only after the save, so no second answer can write the file at the same time.
  asking_ = false;
  const std::vector<ListDone> waiting = std::exchange(waiting_, {});
  // An unchanged list is not reported, but one still empty is, so that the caller can show what
  // Note now says.
  const bool tell = replaced || data_.quests.empty();
  Kept kept{data_.quests, data_.areas};
  lock.unlock();
  if (!tell) return;
  if (done) done(kept.quests, kept.areas);
  for (const ListDone& d : waiting) d(kept.quests, kept.areas);
}

void QuestList::Save(const std::string& bytes) {
  if (file_.empty()) return;
  if (auto dir = MakeDirs(file_.parent_path()); !dir) {
    applog::Logf("client: keep quests: {}", dir.error());
    return;
  }
  auto w = WriteFileAtomic(file_, bytes,
                           std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                               std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  if (!w) applog::Logf("client: keep quests: {}", w.error());
}

QuestList::Kept QuestList::Current() {
  Load();
  std::lock_guard lock(mu_);
  return Kept{data_.quests, data_.areas};
}

std::string QuestList::Note() const {
  std::lock_guard lock(mu_);
  if (!data_.quests.empty()) return {};
  if (failed_) return i18n::T("The quests could not be loaded right now. Brannockdale asks again in a minute.");
  if (answered_) return i18n::T("The server has no quests yet: they come with its next game data update.");
  return {};
}

// Returns a cached detail at once; otherwise starts a request and returns nothing. The id stays in
// asked_ while its request runs, so the same quest is not asked for twice.
std::optional<Detail> QuestList::DetailOf(const std::string& id, DetailDone done) {
  std::unique_lock lock(mu_);
  if (auto it = details_.find(id); it != details_.end()) return it->second;
  if (asked_.contains(id)) return std::nullopt;
  asked_.insert(id);
  lock.unlock();
  std::shared_ptr<const ctl::Client> client = hooks_.server ? hooks_.server() : nullptr;
  if (client == nullptr || stopped_) {
    std::lock_guard again(mu_);
    asked_.erase(id);
    return std::nullopt;
  }
  hooks_.startTask("quest", [self = shared_from_this(), client, id, done = std::move(done)] {
    Result<Detail> got = self->stopped_ ? Result<Detail>(Failf("stopped")) : client->QuestDetail(id);
    {
      std::lock_guard lock(self->mu_);
      self->asked_.erase(id);
      if (got) {
        // A full cache is emptied as a whole before the new detail goes in.
        if (self->details_.size() >= kDetailCache) self->details_.clear();
        self->details_[id] = *got;
      }
    }
    if (!got) applog::Logf("client: quest {}: {}", id, got.error());
    if (done) {
      if (got) {
        done(nullptr, *got);
      } else {
        // The error pointer is good only during the call.
        done(&got.error(), Detail{});
      }
    }
  });
  return std::nullopt;
}

// Only notes the revision; the next List compares it. An empty one is ignored, so a known revision
// is not lost.
void QuestList::FollowDataRev(std::string_view rev) {
  if (rev.empty()) return;
  std::lock_guard lock(mu_);
  rev_ = rev;
}

bool QuestList::Asking() const {
  std::lock_guard lock(mu_);
  return asking_;
}

size_t QuestList::DetailsCached() const {
  std::lock_guard lock(mu_);
  return details_.size();
}

}  // namespace bd::quests
