// A held window's shortcut as the control widget keeps it: registering the
// saved shortcut, capturing a new one (the model the other owners follow),
// its quiet time, and a press handed on to the hold. The window's feature
// declares the shortcut (owners.h); this keeps it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/hold.h"
#include "hotkeys/owners.h"
#include "hotkeys/registrar.h"

namespace bd::hotkeys {

// Judging a key pressed during a capture.
enum class CaptureStep { kIgnore, kCancel, kRefused, kAccept };
struct Captured {
  CaptureStep step = CaptureStep::kIgnore;
  std::string note;  // why it was refused
};

// Judge decides on a key pressed while owner captures: a modifier alone is
// ignored, Esc alone cancels, a shortcut that breaks the rules or is another
// owner's is refused with the reason.
Captured Judge(Hotkey k, const Owned& owner, const OwnerKeys& keys, const Translate& translate = {});

// Quiet keeps the keys still held from a capture from firing the new
// shortcut at once.
struct Quiet {
  static constexpr std::chrono::milliseconds kFor{500};
  MonoTime until{};
  void Start(MonoTime now) { until = now + kFor; }
  bool Allows(MonoTime now) const { return now > until; }
};

class HeldShortcut {
 public:
  struct Actions {
    std::function<HoldSettings()> settings{};  // read under the widget's lock
    std::function<OwnerKeys()> keys{};         // every owner's shortcut, under the lock
    std::function<void(Hotkey)> store{};       // the new shortcut into the settings, saved
    std::function<void(bool)> storeHold{};     // hold mode into the settings, saved
    std::function<void()> redraw{};
    std::function<void()> takeKeyboard{};  // the control widget to the front with the focus
    std::function<void()> giveBack{};      // the keyboard back to the game
    std::function<void()> syncPlainPoll{};
    std::function<void(std::string_view)> warn{};
    Translate translate{};
  };

  // owner is the declared shortcut: its id and its place among the owners.
  HeldShortcut(const Owned& owner, Actions actions, Registrar& registrar, Hold& hold, Captures& captures)
      : owner_(owner), actions_(std::move(actions)), registrar_(registrar), hold_(hold), captures_(captures) {}

  // RegisterKey puts k in force (or leaves it to the poll, or to the front
  // coming back); false when the system or the rules refuse it.
  bool RegisterKey(Hotkey k, bool holdMode);
  // RegisterSaved registers the saved shortcut; a refusal becomes the note
  // and a warning.
  void RegisterSaved();
  void RegisterSavedQuietly(MonoTime now);

  void StartCapture(MonoTime now);
  // CaptureKey takes a key-down while capturing; mods from the key state.
  void CaptureKey(uint32_t vk, uint32_t mods, MonoTime now);
  void EndCapture(MonoTime now);
  // Clear removes the shortcut.
  void Clear(MonoTime now);
  // ToggleHold switches hold mode and registers the shortcut again: hold
  // mode needs the key's auto-repeat.
  void ToggleHold(MonoTime now);

  // OnHotkey takes the owner's id (true) after the quiet time and hands it
  // to the hold.
  bool OnHotkey(uint64_t id, MonoTime now);
  // GameFront: a plain shortcut's hold ends when the game leaves the front
  // (the poll no longer sees its keys).
  void GameFront(bool inFront, MonoTime now);

  bool Capturing() const { return captures_.Running(owner_); }
  bool EatKeys() const { return eatKeys_; }
  void KeysEaten() { eatKeys_ = false; }
  const std::string& NoteText() const { return note_; }

 private:
  const Owned& owner_;
  Actions actions_;
  Registrar& registrar_;
  Hold& hold_;
  Captures& captures_;
  Quiet quiet_;
  std::string note_;
  bool eatKeys_ = false;
  Hotkey want_{};
};

}  // namespace bd::hotkeys
