// The floating-button kit: one plug step that hangs a feature's declared
// button (floating.h) and its shortcut on the control widget. It makes the
// button with the widget's window and ends it before the widget; follows
// the settings, the widget's states and a replaced settings file; places it
// beside the widget among the other windows there and in the stacking; and
// keeps the declared shortcut: registered while the game or one of the
// program's windows is in front, its presses handed to the feature, a new
// one captured on the feature's tab. The feature's tab reaches the
// shortcut through Kit::Key.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hotkeys/captures.h"
#include "hotkeys/keeper.h"
#include "hotkeys/registrar.h"
#include "widget/iface.h"
#include "winbuttons/button.h"
#include "winbuttons/floating.h"

namespace bd::winbuttons {

// Kit is one plugged button with its shortcut (UI thread).
class Kit {
 public:
  Kit(widget::Iface& face, const Floating& f, Acts acts);

  // Key is the kept shortcut; null without a declared one, before the
  // widget's window exists and after it went.
  hotkeys::Keeper* Key() { return key_.get(); }
  const hotkeys::Keeper* Key() const { return key_.get(); }
  // Capturing tells whether a new shortcut is being chosen.
  bool Capturing() const { return key_ && key_->Capturing(); }
  // Note is the shortcut's note (a refusal), empty for none.
  std::string Note() const { return key_ ? key_->Note() : std::string(); }
  // SwitchCapture starts a capture of a new shortcut on the feature's tab,
  // or ends the one running; ClearKey clears the saved shortcut. Both do
  // nothing without a kept shortcut.
  void SwitchCapture();
  void ClearKey();
  // Sync brings the button up to date.
  void Sync();
  FloatButton* Button() { return button_.get(); }
  platform::Handle Window() const { return button_ ? button_->Window() : platform::Handle::kNone; }
  // ModsDown are the modifiers held now, as Hotkey bits.
  uint32_t ModsDown() const;

 private:
  friend std::shared_ptr<Kit> Plug(widget::Iface& face, const Floating& f, Acts acts);
  // Plug's steps (kit.cpp).
  static void plugShortcut(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name);
  static void plugBar(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name);
  static void plugLife(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name);
  static void plugPlaces(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name);
  static void plugFollows(widget::Widget& w, const std::shared_ptr<Kit>& kit, const std::string& name);
  void start(platform::Handle window);
  void stop();
  Hidden hidden() const;
  bool inFront() const;
  void front();
  widget::BesideNow besideNow() const;

  widget::Iface& face_;
  widget::Widget& w_;
  const Floating& f_;
  Acts acts_;
  hotkeys::Captures captures_;
  std::unique_ptr<hotkeys::Registrar> registrar_;
  std::unique_ptr<hotkeys::Keeper> key_;
  std::unique_ptr<FloatButton> button_;
};

// TabKeyAct does what every tab of a feature with a kept shortcut does
// alike with its act (an enum with kNone, kNothing, kShortcut and
// kClearKey): an act that is not the tab's is not taken (false), one that
// needs nothing is (true), the shortcut's key box starts or ends a capture
// and its clear button clears the key (true). None for every other act,
// which the tab does itself.
template <class Act>
std::optional<bool> TabKeyAct(Act act, Kit* kit) {
  switch (act) {
    case Act::kNone:
      return false;
    case Act::kNothing:
      return true;
    case Act::kShortcut:
      if (kit) kit->SwitchCapture();
      return true;
    case Act::kClearKey:
      if (kit) kit->ClearKey();
      return true;
    default:
      return std::nullopt;
  }
}

// WindowActs are the acts of a button that opens a feature's window: a
// click runs click, a right-click rightClick (either may be empty), and the
// widget draws again after either.
Acts WindowActs(widget::Widget& w, std::function<void()> click, std::function<void()> rightClick);

// Plug hangs the declared button, and its shortcut when it declares one, on
// face's widget before the widget runs. The kit lives as long as the
// widget's steps hold it.
std::shared_ptr<Kit> Plug(widget::Iface& face, const Floating& f, Acts acts);

}  // namespace bd::winbuttons
