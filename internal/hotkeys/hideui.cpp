/*
 * Toggles a stored hidden setting by click or hotkey, and captures a new key for that hotkey.
 * Apply carries the setting out when it differs from hidden_. A capture starts by dropping the
 * registration; EndCapture and an accepted key both finish it first and then register the stored
 * key through ApplyKey.
 */
#include "hotkeys/hideui.h"

#include "hotkeys/settle.h"

namespace bd::hotkeys {
namespace {
const Owned& Self() { return kHideUiShortcut.Of(); }
}  // namespace

void HideOthers::SetHidden(bool on) {
  actions_.storeHidden(on);
  Apply();
  if (actions_.redraw) actions_.redraw();
}

void HideOthers::Apply() {
  const bool want = actions_.hiddenSetting();
  // exchange returns the previous state, so a repeated Apply with an unchanged setting stops here
  // and cannot overwrite closedOpen_.
  if (hidden_.exchange(want) == want) return;
  if (want) {
    // Asked before closeClosing runs, so that showing again reopens only what was open.
    closedOpen_ = actions_.closingOpen && actions_.closingOpen();
    if (actions_.closeClosing) actions_.closeClosing();
  } else if (closedOpen_ && !(actions_.gameAway && actions_.gameAway())) {
    closedOpen_ = false;
    if (actions_.reopenClosing) actions_.reopenClosing();
  }
  if (actions_.syncOthers) actions_.syncOthers();
}

bool HideOthers::Click(int control, MonoTime now) {
  switch (control) {
    case kSwitch:
      SetHidden(!actions_.hiddenSetting());
      return true;
    case kShortcut:
      if (Capturing()) {
        // A second click cancels: the stored key was never changed, so EndCapture registers it
        // again.
        EndCapture(now);
      } else {
        StartCapture();
      }
      break;
    case kClear:
      captures_.Finish(Self());
      note_.clear();
      registrar_.Drop(Self().id);
      actions_.storeKey({});
      if (actions_.syncPlainPoll) actions_.syncPlainPoll();
      break;
    default:
      return false;
  }
  if (actions_.redraw) actions_.redraw();
  return true;
}

void HideOthers::ApplyKey() {
  if (Capturing()) {
    registrar_.Drop(Self().id);
    return;
  }
  const Hotkey k = actions_.key();
  const Registration r = registrar_.Want(Self().id, k);
  if (!Works(r)) note_ = Note(r, k);
}

void HideOthers::DropClashing() {
  const Hotkey k = actions_.key();
  // A vk of 0 means no key is set, so there is nothing to clear.
  if (k.vk == 0 || KeyClash(k, OtherKeys(actions_.keys(), Self())).empty()) return;
  actions_.storeKey({});
}

void HideOthers::StartCapture() {
  captures_.Start(Self());
  registrar_.Drop(Self().id);
  note_.clear();
  if (actions_.takeKeyboard) actions_.takeKeyboard();
  if (actions_.redraw) actions_.redraw();
}

void HideOthers::CaptureKey(uint32_t vk, uint32_t mods, MonoTime now) {
  if (!Capturing()) return;
  const Hotkey k{mods, vk};
  const Captured c = Judge(k, Self(), actions_.keys(), actions_.translate);
  const bool accepted = Settle(
      c, [&] { EndCapture(now); },
      [&](const std::string& note) {
        note_ = note;
        if (actions_.redraw) actions_.redraw();
      });
  if (!accepted) return;
  // The order matters: ApplyKey registers nothing while the capture runs, reads the key back from
  // the settings, and may leave a new note that a later clear would wipe.
  captures_.Finish(Self());
  note_.clear();
  actions_.storeKey(k);
  quiet_.Start(now);
  ApplyKey();
  if (actions_.syncPlainPoll) actions_.syncPlainPoll();
  if (actions_.redraw) actions_.redraw();
  if (actions_.giveBack) actions_.giveBack();
}

void HideOthers::EndCapture(MonoTime now) {
  captures_.Finish(Self());
  quiet_.Start(now);
  ApplyKey();
  if (actions_.syncPlainPoll) actions_.syncPlainPoll();
  if (actions_.redraw) actions_.redraw();
  if (actions_.giveBack) actions_.giveBack();
}

bool HideOthers::OnHotkey(uint64_t id, MonoTime now) {
  if (id != Self().id) return false;
  // A press in the quiet time after a capture toggles nothing, yet still counts as taken.
  if (quiet_.Allows(now)) SetHidden(!actions_.hiddenSetting());
  return true;
}

}  // namespace bd::hotkeys
