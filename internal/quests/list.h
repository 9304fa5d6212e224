// The quest list kept in "quests.json" beside the configuration, kept fresh
// from the server, and a small cache of quest details.
//
// The list is asked again 60 s after an empty one, 10 minutes after the
// last check when the Quests window opens, 24 hours otherwise, and at once
// when the server's game data changed. One list request runs at a time, one
// detail request per quest. Only a non-empty answer with a new version
// replaces the list (and empties the detail cache); any good answer is
// written with its new check time. Requests run on tasks; callbacks come
// after the lock is released.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/wire.h"
#include "questtypes/questtypes.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::quests {

using questtypes::Area;
using questtypes::Detail;
using questtypes::Entry;

inline constexpr std::string_view kQuestsFile = "quests.json";
// The detail cache is emptied before it grows past this many quests.
inline constexpr size_t kDetailCache = 64;
inline constexpr std::chrono::seconds kEmptyEvery{60};
inline constexpr std::chrono::minutes kOpenEvery{10};
inline constexpr std::chrono::hours kIdleEvery{24};

// KeptQuests is the whole content of "quests.json".
struct KeptQuests {
  std::string ver{};
  std::string checked{};  // RFC 3339, local time with its offset
  std::string dataRev{};
  std::vector<Entry> quests{};
  std::vector<Area> areas{};

  bool operator==(const KeptQuests&) const = default;
};
BD_WIRE_RECORD(KeptQuests);

// ReadKeptQuests is the file's content; anything unreadable is the empty
// record, never half of one.
KeptQuests ReadKeptQuests(const std::filesystem::path& path);

class QuestList : public std::enable_shared_from_this<QuestList> {
 public:
  struct Hooks {
    std::function<std::shared_ptr<const ctl::Client>()> server{};  // null: none
    std::function<void(std::string, std::function<void()>)> startTask{};
  };
  using ListDone = std::function<void(const std::vector<Entry>&, const std::vector<Area>&)>;
  using DetailDone = std::function<void(const Error* err, const Detail& detail)>;

  // file is "quests.json" (empty: nothing kept on disk).
  QuestList(std::filesystem::path file, Hooks hooks);

  struct Kept {
    std::vector<Entry> quests;
    std::vector<Area> areas;
  };
  // List gives the kept list at once and, when it is due, asks the server
  // on the task "quests"; done (may be empty) hears of a replaced list, or of
  // any answer while the list is empty, and of every failure. While a request
  // is on its way already, done hears of its answer the same way.
  Kept List(WallTime now, bool opening, ListDone done);
  // Current is the kept list as it stands, asking nothing.
  Kept Current();
  // Note is the note over an empty list, translated; empty when the list
  // holds quests or nothing was asked yet.
  std::string Note() const;
  // DetailOf gives a cached detail; else it asks on the task "quest" unless
  // that quest is asked already (then done is never called).
  std::optional<Detail> DetailOf(const std::string& id, DetailDone done);
  // FollowDataRev takes the server's game-data revision from its status.
  void FollowDataRev(std::string_view rev);
  // Stop: no request starts from now on.
  void Stop() { stopped_ = true; }

  // For tests and the controller.
  bool Asking() const;
  size_t DetailsCached() const;

 private:
  void Load();
  void Ask(const ctl::Client& client, WallTime start, std::chrono::seconds interval, std::string ver,
           std::string rev, ListDone done);
  void Save(const std::string& bytes);

  const std::filesystem::path file_;
  const Hooks hooks_;
  std::atomic<bool> stopped_{false};

  mutable std::mutex mu_;
  bool loaded_ = false;
  bool asking_ = false;
  std::vector<ListDone> waiting_;  // those who asked while a request was on its way
  bool failed_ = false;
  bool answered_ = false;
  std::string rev_;
  WallTime checked_{};
  KeptQuests data_;
  std::map<std::string, Detail> details_;
  std::set<std::string> asked_;
};

}  // namespace bd::quests
