// Keeper keeps one declared shortcut of a window that toggles (the
// Market's, the world map's, and each one to come): the saved key put in
// force, a new one captured on the owner's tab with the clash note, a key
// another program holds refused with the old one kept, and the quiet time
// after a capture. The owner declares the shortcut (owners.h) and hands the
// presses on; a held window's shortcut is HeldShortcut's (shortcut.h).
#pragma once

#include <functional>
#include <string>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/owners.h"
#include "hotkeys/registrar.h"
#include "hotkeys/shortcut.h"

namespace bd::hotkeys {

class Keeper {
 public:
  struct Actions {
    std::function<Hotkey()> read{};        // the saved key, under the widget's lock
    std::function<void(Hotkey)> store{};  // a new saved key, under the widget's lock
    std::function<OwnerKeys()> keys{};    // every owner's shortcut
    std::function<void()> save{};
    std::function<void()> redraw{};
    std::function<void()> takeKeyboard{};
    std::function<void()> giveBack{};
    std::function<void()> syncPlainPoll{};
    // press acts on a press of the shortcut (its id) or of the key with
    // Shift added (the declaration's shiftedId), after the quiet time.
    std::function<void(uint64_t id)> press{};
  };
  Keeper(const Owned& owner, Registrar& registrar, Captures& captures, Actions actions)
      : owner_(owner), registrar_(registrar), captures_(captures), a_(std::move(actions)) {}

  // Register puts the saved shortcut in force (or leaves it to the poll, or
  // to the front coming back); false only when the system refused it.
  bool Register();
  // RegisterSaved is Register with a refusal told in the note.
  void RegisterSaved();
  // Unregister lets go of the shortcut and its shifted twin.
  void Unregister();
  // StartCapture and EndCapture begin and end choosing a new shortcut.
  void StartCapture(MonoTime now);
  void EndCapture(MonoTime now);
  // SwitchCapture starts the capture, or ends the one running (the key box
  // clicked).
  void SwitchCapture(MonoTime now);
  // CaptureKey takes a key pressed while choosing (mods: Hotkey bits).
  void CaptureKey(uint32_t vk, uint32_t mods, MonoTime now);
  // Clear forgets the shortcut.
  void Clear();
  // OnHotkey answers a press of id at pressed: true when it is the owner's
  // (or its shifted twin's), which acts unless it came in the quiet time.
  bool OnHotkey(uint64_t id, MonoTime pressed);

  const Owned& Of() const { return owner_; }
  bool Capturing() const { return captures_.Running(owner_); }
  bool Registered() const { return registrar_.Registered(owner_.id); }
  // ShiftedOn tells whether the key with Shift added is registered too.
  bool ShiftedOn() const { return owner_.shiftedId != 0 && registrar_.Registered(owner_.shiftedId); }
  const std::string& Note() const { return note_; }

 private:
  Hotkey read() const { return a_.read ? a_.read() : Hotkey{}; }

  const Owned& owner_;
  Registrar& registrar_;
  Captures& captures_;
  Actions a_;
  Quiet quiet_;
  std::string note_;
};

}  // namespace bd::hotkeys
