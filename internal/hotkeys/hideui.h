// Hiding the other windows: one switch (and its shortcut, id 10) hides every
// window of the client but the control widget and the icon bar, and brings
// them back; the choice is kept in the settings.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/registrar.h"
#include "hotkeys/shortcut.h"

namespace bd::hotkeys {

// The shortcut, a key of the control widget's own record; its capture holds
// back only its own key in the poll.
inline const OwnedShortcut kHideUiShortcut{{
    .owner = "hideui",
    .name = "hiding the other windows'",
    .setting = "hideUIKey",
    .id = 10,
    .rank = 90,
    .read = [](const settingsfile::Settings& s) { return s.hideUIKey; },
    .write = [](settingsfile::Settings& s, Hotkey k) { s.hideUIKey = k; },
    .captureHoldsOwnOnly = true,
}};

class HideOthers {
 public:
  // The row's controls on the control widget.
  static constexpr int kSwitch = 251;
  static constexpr int kShortcut = 252;
  static constexpr int kClear = 253;

  struct Actions {
    std::function<bool()> hiddenSetting{};    // UIHidden, under the lock
    std::function<void(bool)> storeHidden{};  // UIHidden = flag, saved
    std::function<Hotkey()> key{};            // HideUIKey, under the lock
    std::function<void(Hotkey)> storeKey{};   // HideUIKey = key, saved
    std::function<OwnerKeys()> keys{};        // every owner's shortcut
    // A window that closes with the others instead of hiding is closed
    // while they hide and opened again when they come back, unless the game
    // is away then: closingOpen tells whether it is open.
    std::function<bool()> closingOpen{};
    std::function<void()> closeClosing{};
    std::function<void()> reopenClosing{};
    std::function<bool()> gameAway{};
    std::function<void()> syncOthers{};  // every feature window and floating button
    std::function<void()> redraw{};
    std::function<void()> takeKeyboard{};
    std::function<void()> giveBack{};
    std::function<void()> syncPlainPoll{};
    Translate translate{};
  };

  HideOthers(Actions actions, Registrar& registrar, Captures& captures)
      : actions_(std::move(actions)), registrar_(registrar), captures_(captures) {}

  // Hidden is the state in effect; any thread may read it.
  bool Hidden() const { return hidden_.load(); }

  void SetHidden(bool on);
  // Apply makes the state in effect follow the setting (start, imports).
  void Apply();
  // Click handles the row's controls; false for any other id.
  bool Click(int control, MonoTime now);
  // ApplyKey registers id 10 when wanted; the registrar knows the front.
  void ApplyKey();
  // DropClashing clears, at start, a shortcut another owner already has.
  void DropClashing();

  void StartCapture();
  void CaptureKey(uint32_t vk, uint32_t mods, MonoTime now);
  void EndCapture(MonoTime now);
  // OnHotkey takes id 10 (true) and toggles after the quiet time.
  bool OnHotkey(uint64_t id, MonoTime now);

  bool Capturing() const { return captures_.Running(kHideUiShortcut.Of()); }
  const std::string& NoteText() const { return note_; }
  // The row's label: the note when set.
  std::string Label() const { return note_.empty() ? "Hide other windows" : note_; }

 private:
  Actions actions_;
  Registrar& registrar_;
  Captures& captures_;
  std::atomic<bool> hidden_{false};
  std::string note_;
  Quiet quiet_;
  bool closedOpen_ = false;
};

}  // namespace bd::hotkeys
