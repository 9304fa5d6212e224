// The client's icon in the notification area: a left click brings the widget
// back (and what was cloaked with the game), a right click opens a menu of
// the most used switches, a balloon click shows the widget and tells the
// controller. The menu always gives the keyboard back to the game after.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "widget/plug.h"

namespace bd::follow {

struct TrayActions {
  std::function<bool()> paused{};            // reading the screen is paused
  std::function<bool()> clickThrough{};      // the click-through setting
  std::function<void()> showFromTray{};      // uncloak what hid with the game
  std::function<void()> show{};              // the widget back on the screen
  std::function<void(int control)> click{};  // the control widget's click dispatch
  std::vector<widget::TrayItem> items{};     // the features' own entries, in order
  std::function<void()> openLogs{};          // empty: no item
  std::function<void()> confirmClose{};      // the close question
  std::function<void()> notifyClick{};       // a balloon clicked (when the controller wants it)
  std::function<void(bool)> menuOpen{};      // while the menu is open the keyboard is not handed back
  std::function<void()> giveBack{};          // the keyboard back to the game
  std::function<void(std::string_view)> error{};
};

class Tray {
 public:
  static constexpr uint32_t kId = 1;
  static constexpr platform::MessageId kCallback = platform::msg::kApp + 1;
  static constexpr std::string_view kTip = "Brannockdale client";
  // The menu's commands.
  // The features' entries take kFeatureItem and the numbers after it.
  enum Command : uint32_t { kShow = 1, kPause = 2, kExit = 3, kClickThrough = 4, kOpenLogs = 6, kFeatureItem = 100 };
  // The control widget's controls the menu clicks.
  static constexpr int kPauseControl = 32;
  static constexpr int kClickThroughControl = 52;

  Tray(platform::Platform& p, platform::Handle widget, TrayActions actions)
      : platform_(p), widget_(widget), actions_(std::move(actions)) {}
  ~Tray() { Remove(); }
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Add shows the icon; a failure is logged and the client runs on without.
  void Add(platform::Bitmap icon);
  void Remove();
  bool Shown() const { return shown_; }

  // OnMessage takes the icon's callback; false for any other message.
  bool OnMessage(const platform::Message& m);

  // Items is the menu as it would open now.
  std::vector<platform::MenuItem> Items() const;
  void Menu();

 private:
  void Run(uint32_t command);

  platform::Platform& platform_;
  platform::Handle widget_;
  TrayActions actions_;
  bool shown_ = false;
};

}  // namespace bd::follow
