// The monsters window and its tab in the running control widget: the
// window is made on the widget's UI thread once the widget's window exists
// (owned by it) and handed to the late window the controller already
// holds; it follows the widget's settings, theme and scale, reports the
// settings it changes back to the widget, and goes before the widget does.
// The monsters tab's section is plugged in beside it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "settingsfile/settings.h"
#include "vistrel/late_window.h"
#include "widget/iface.h"

namespace bd::vistrel {

// The App+n the window part answers when the account's choice of joined
// phases changed the settings: the cards are laid out again.
inline constexpr uint32_t kAppPhases = 106;
// The monsters window's group among the feature windows' groups, in their
// table order (the control widget's group is 1).
inline constexpr int kStackSlot = 2;

// Hooks are what the window part tells the monsters controller; every slot
// may be empty. UI thread.
struct Hooks {
  std::function<void(bool on)> switched{};  // the user switched the window on or off
  // The user opened the drops of these monsters; an empty list: the
  // window's cards were reset.
  std::function<void(const std::vector<std::string>& ids)> opened{};
  // The user joined (true) or split the phases: kept on the account too.
  std::function<void(bool join)> joinPhases{};
  // A drop of the strip is hovered (its item name and its icon on the
  // screen) or none is (an empty name): its prices show beside it.
  std::function<void(const std::string& name, img::Rect at)> dropHover{};
  // A row of the drops drawer is hovered (its item name and the row on the
  // screen) or none is (an empty name).
  std::function<void(const std::string& name, img::Rect at)> drawerHover{};
};

// Account follows the account's choice of joined phases as every good
// status poll brings it. Any thread.
class Account {
 public:
  explicit Account(widget::Widget& w) : w_(w) {}
  // Take takes the poll's value (absent: the account has none).
  void Take(std::optional<bool> join);

 private:
  widget::Widget& w_;
  std::mutex mu_;
  std::optional<bool> last_;  // the account's value the last poll gave
};

// TakeAccountJoinPhases is the rule Account follows: the account's value is
// remembered, and a new one that the settings do not show yet becomes the
// settings' "split" turned around; true when the settings changed (saved,
// and the cards laid out again).
bool TakeAccountJoinPhases(std::optional<bool>& last, settingsfile::Settings& s, std::optional<bool> join);

// PlugInto hangs the monsters window and the monsters tab on face's
// widget; late is the window the controller was given. Before the widget
// runs. The returned record follows the account.
std::shared_ptr<Account> PlugInto(widget::Iface& face, std::shared_ptr<LateWindow> late, Hooks hooks);

}  // namespace bd::vistrel
