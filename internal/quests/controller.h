// The quests controller: it answers the Quests window's requests, keeps what
// the window shows, and hands the whole view over whenever it changes. The
// window itself is not built here; it reaches the controller through Op and
// hears of it through the sink.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "piclib/picture.h"
#include "protocol/account.h"
#include "protocol/world.h"
#include "quests/list.h"

namespace bd::quests {

// QuestOp is one request of the Quests window.
struct QuestOp {
  std::string op{};    // "open", "close", "detail", "pics", "order", "pin", "navigate", "share"
  std::string id{};    // the quest (detail, pin, share) or the navigation target
  std::string kind{};  // navigate: "monster", "npc" or "item"
  std::string name{};  // navigate: the target's name as shown
  std::vector<std::string> paths{};  // pics
  bool on = false;                 // pin: true pins, false unpins
  std::string names{};               // share: names as typed, commas between
  std::vector<std::string> order{};  // order: every pinned quest in its new order
};

// The server's pin limit when it names none.
inline constexpr int64_t kDefaultPinMax = 20;
// The view's picture map is emptied once it holds more than this many.
inline constexpr size_t kMaxPictures = 2000;

// QuestsData is the whole view the window shows.
struct QuestsData {
  std::vector<Entry> list{};
  std::vector<Area> areas{};
  std::string detailID{};
  std::shared_ptr<const Detail> detail{};
  bool loading = false;
  bool failed = false;
  std::map<std::string, piclib::Picture> pics{};
  int level = 0;  // the character's level as last read; 0 unknown
  std::string note{};
  std::string listNote{};
  std::vector<protocol::QuestPin> pins{};
  std::string pinsCharacter{};
  std::string pinsNote{};
  int64_t pinsMax = kDefaultPinMax;
};

// NavRule is how a farther map wins over the nearest: at least min and at
// most max maps farther, with more spawn points; 0 sends none of them.
struct NavRule {
  int64_t min = 0, max = 0, more = 0;
};

class Controller : public std::enable_shared_from_this<Controller> {
 public:
  struct Hooks {
    std::function<std::shared_ptr<const ctl::Client>()> server{};  // null: none
    std::function<void(std::string, std::function<void()>)> startTask{};
    std::function<WallTime()> now{};
    std::function<int()> level{};
    std::function<bool()> gameGone{};
    std::function<std::string()> hereNow{};// the player's map; empty unknown
    std::function<NavRule()> navRule{};// empty: no rule
    // begin starts navigating to a map; route is the answer when it was found.
    std::function<void(std::string target, std::string name, std::optional<protocol::Route> route,
                       std::string from)>
        begin{};
    // pictures gives the pictures of the paths it could read or fetch.
    std::function<std::map<std::string, piclib::Picture>(const std::vector<std::string>& paths)> pictures{};
  };
  struct Sink {
    std::function<void(QuestsData)> setQuests{};                      // the window's copy
    std::function<void(std::map<std::string, int>)> setQuestGivers{};  // NPC name → quests
  };

  Controller(std::shared_ptr<QuestList> list, Hooks hooks, Sink sink);

  // Op runs one request of the window; returns at once. UI thread.
  void Op(const QuestOp& op);
  // Push hands the view to the window while it is open.
  void Push();
  // PushGivers counts the quests of every giver, by the giver's trimmed
  // lower-case name.
  void PushGivers(const std::vector<Entry>& list);
  // PreloadGivers asks the list once and hands its givers over (start-up).
  void PreloadGivers();
  // DetailCame stores a fetched detail unless the user moved on.
  void DetailCame(const std::string& id, const Error* err, const Detail& detail);
  // Stop: no request starts from now on.
  void Stop();

  // View is a copy of what the window would be handed (tests).
  QuestsData View() const;

 private:
  struct PinJob {
    uint64_t seq = 0;
    enum Kind { kReload, kPin, kOrder } kind = kReload;
    std::string id{};
    bool on = false;
    std::vector<std::string> order{};
  };
  void Task(std::string name, std::function<void()> fn);
  void QueuePins(PinJob job);
  void RunPins();
  void Pictures(const std::vector<std::string>& paths);
  void Share(const std::string& id, const std::string& names);
  void Navigate(const QuestOp& op);
  void Note(std::string text);
  QuestsData BuildLocked() const;
  std::shared_ptr<const ctl::Client> Server() const;

  std::shared_ptr<QuestList> list_{};
  const Hooks hooks_;
  const Sink sink_;

  mutable std::mutex mu_;
  bool stopped_ = false;
  bool open_ = false;
  std::string detailID_{};
  std::shared_ptr<const Detail> detail_{};
  bool loading_ = false;
  bool failed_ = false;
  std::map<std::string, piclib::Picture> pics_{};
  std::string note_{};
  std::vector<protocol::QuestPin> pins_{};
  std::string pinsChar_{};
  std::string pinsNote_{};
  int64_t pinsMax_ = kDefaultPinMax;
  // Pin requests run one at a time in the order asked; only the newest's
  // answer is shown.
  std::deque<PinJob> pinJobs_{};
  bool pinsRunning_ = false;
  uint64_t pinSeq_ = 0;
};

}  // namespace bd::quests
