/*
 * Puts one declared shortcut in force through the registrar and replaces it when the player
 * captures a new key. Changes follow one path: the capture state or the stored key changes first,
 * then Register reads both and asks the registrar for what they now call for. CaptureKey therefore
 * stores a candidate before trying it. Presses come back through OnHotkey, where the quiet time
 * may swallow them.
 */
#include "hotkeys/keeper.h"

#include "applog/log.h"
#include "hotkeys/settle.h"

namespace bd::hotkeys {

bool Keeper::Register() {
  // While a new one is chosen the old shortcut stays out of the way.
  const Hotkey want = Capturing() ? Hotkey{} : read();
  if (owner_.shiftedId == 0) {
    const Registration r = registrar_.Want(owner_.id, want);
    if (a_.syncPlainPoll) a_.syncPlainPoll();
    return Works(r);
  }
  // The shifted twin goes first: it may hold the combination asked now.
  registrar_.Drop(owner_.shiftedId);
  const Registration r = registrar_.Want(owner_.id, want);
  // The twin rides on the main one: only for a registered key without Shift.
  const bool twin = (r == Registration::kInForce || r == Registration::kWaiting) && !(want.mods & kModShift);
  // Ctrl+M in force brings Ctrl+Shift+M along under shiftedId; Shift+M brings no twin.
  if (twin) {
    (void)registrar_.Want(owner_.shiftedId, Hotkey{want.mods | kModShift, want.vk});
  } else {
    registrar_.Drop(owner_.shiftedId);
  }
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  return Works(r);
}

void Keeper::RegisterSaved() {
  if (Register()) return;
  const Hotkey k = read();
  note_ = Taken(k);
  applog::Logf("widget: {}: shortcut {} is taken by another program", owner_.owner, String(k));
}

void Keeper::Unregister() {
  registrar_.Drop(owner_.id);
  if (owner_.shiftedId != 0) registrar_.Drop(owner_.shiftedId);
}

void Keeper::StartCapture(MonoTime) {
  captures_.Start(owner_);
  note_.clear();
  Register();
  if (a_.takeKeyboard) a_.takeKeyboard();
  if (a_.redraw) a_.redraw();
}

void Keeper::EndCapture(MonoTime now) {
  // Must come before Register, which would otherwise see the capture still running and ask for the
  // empty key.
  captures_.Finish(owner_);
  quiet_.Start(now);
  Register();
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void Keeper::SwitchCapture(MonoTime now) {
  if (Capturing()) {
    EndCapture(now);
  } else {
    StartCapture(now);
  }
}

void Keeper::CaptureKey(uint32_t vk, uint32_t mods, MonoTime now) {
  if (!Capturing()) return;
  const Hotkey next{mods, vk};
  const Captured c = Judge(next, owner_, a_.keys ? a_.keys() : OwnerKeys{});
  const bool accepted = Settle(
      c, [&] { EndCapture(now); },
      [&](const std::string& note) {
        note_ = note;
        if (a_.redraw) a_.redraw();
      });
  if (!accepted) return;
  captures_.Finish(owner_);
  note_.clear();
  // Read before the store overwrites it: a refusal needs this copy to go back to.
  const Hotkey old = read();
  if (a_.store) a_.store(next);
  quiet_.Start(now);
  if (!Register()) {
    // Another program holds it: the old shortcut comes back.
    if (a_.store) a_.store(old);
    Register();
    note_ = Taken(next);
  }
  // Runs after a refusal too, when the old key has been stored again.
  if (a_.save) a_.save();
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void Keeper::Clear() {
  captures_.Finish(owner_);
  note_.clear();
  Unregister();
  if (a_.store) a_.store({});
  if (a_.save) a_.save();
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  if (a_.redraw) a_.redraw();
}

bool Keeper::OnHotkey(uint64_t id, MonoTime pressed) {
  // The zero test keeps id 0 from matching an owner that has no twin.
  if (id != owner_.id && (owner_.shiftedId == 0 || id != owner_.shiftedId)) return false;
  if (quiet_.Allows(pressed) && a_.press) a_.press(id);
  // The answer tells whose press it was, not whether it acted: a press in the quiet time still
  // gives true.
  return true;
}

}  // namespace bd::hotkeys
