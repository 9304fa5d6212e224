// The bell, the inbox, the icon bar and tucking away, plugged into the
// running control widget: the unread count of the server's status (App+20)
// rings the bell, a list from the bell's requests (App+21) redraws the bell,
// the bar and the inbox, the
// bar's slide runs on the widget's timers 28 and 29, and the Notices tab's
// section, the bell's control 197, the full-widget control 26 and the
// minimize control 1 reach these windows through the widget's click steps.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "notices/notice.h"
#include "widget/iface.h"

namespace bd::notices {

inline constexpr uint32_t kAppBellCount = 20;  // the server's status brought an unread count
inline constexpr uint32_t kAppBellList = 21;   // the bell's request answered a new list

// Board holds the list the bell's requests answered last and the unread
// count of the server's last status, for the widget to read; the setters
// store and tell the widget. Any thread.
class Board {
 public:
  void Set(const BellInfo& info);
  BellInfo Get() const;
  void SetCount(int64_t unread, int64_t rev);
  std::pair<int64_t, int64_t> Count() const;  // unread and revision
  // SetPost gives the call that tells the widget (posts App+n).
  void SetPost(std::function<void(uint32_t)> post);

 private:
  void tell(uint32_t n);

  mutable std::mutex mu_;
  BellInfo info_{};
  int64_t unread_ = 0;
  int64_t rev_ = 0;
  std::function<void(uint32_t)> post_;
};

// OnBellFn hands one request of the inbox to the controller.
using OnBellFn = std::function<void(const BellOp&)>;

// kNotBuilt are the icon bar's buttons whose features this program does not
// have yet (the EXP meter window): the bar leaves them out.
inline const std::set<int> kNotBuilt = {179};

// OpenMapFn opens the world map on a map (UI thread).
using OpenMapFn = std::function<void(const std::string& mapId)>;
// OpenQuestsFn opens the Quests window on a quest (UI thread).
using OpenQuestsFn = std::function<void(const std::string& questId)>;

// PlugInto adds the bell, the inbox, the icon bar, the taskbar button and the
// Notices tab to the widget face drives; before its UI thread starts. absent
// are the icon bar's buttons to leave out; openMap opens a shared map from
// its notice (empty where the program has no world map: the notice is only
// marked read), and openQuests a shared quest from its notice (likewise).
void PlugInto(widget::Iface& face, std::shared_ptr<Board> board, OnBellFn onBell,
              std::set<int> absent = kNotBuilt, OpenMapFn openMap = {}, OpenQuestsFn openQuests = {});

}  // namespace bd::notices
