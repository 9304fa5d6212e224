// The bell, the inbox, the icon bar and tucking away, plugged into the
// running control widget: the unread count (App+20) rings the bell, a list
// from the controller (App+21) redraws the bell, the bar and the inbox, the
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

inline constexpr uint32_t kAppBellList = 21;  // the controller answered a new list

// Board holds the list the controller answered last, for the widget to
// read; Set stores it and tells the widget. Any thread.
class Board {
 public:
  void Set(const BellInfo& info);
  BellInfo Get() const;
  // SetPost gives the call that tells the widget (posts App+21).
  void SetPost(std::function<void()> post);

 private:
  mutable std::mutex mu_;
  BellInfo info_{};
  std::function<void()> post_;
};

// OnBellFn hands one request of the inbox to the controller.
using OnBellFn = std::function<void(const BellOp&)>;

// kNotBuilt are the icon bar's buttons whose features this program does not
// have yet (the EXP meter window, the Market, the world
// map, the quests window): the bar leaves them out.
inline const std::set<int> kNotBuilt = {179, 148, 106, 244};

// PlugInto adds the bell, the inbox, the icon bar, the taskbar button and the
// Notices tab to the widget face drives; before its UI thread starts. absent
// are the icon bar's buttons to leave out.
void PlugInto(widget::Iface& face, std::shared_ptr<Board> board, OnBellFn onBell,
              std::set<int> absent = kNotBuilt);

}  // namespace bd::notices
