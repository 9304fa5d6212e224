/*
 * Takes a shortcut from a key press to the settings: a captured key is judged, then registered,
 * and stored only if that works; otherwise the saved one is put back. Captures knows whether this
 * owner is capturing, the registrar what is in force, and want_ the last key asked for. A
 * capture's end starts the quiet time, in which OnHotkey still claims its hotkey but does not
 * press the hold.
 */
#include "hotkeys/shortcut.h"

#include <fmt/format.h>

#include "hotkeys/settle.h"

namespace bd::hotkeys {

Captured Judge(Hotkey k, const Owned& owner, const OwnerKeys& keys, const Translate& translate) {
  if (IsModifierKey(k.vk)) return {};
  if (k.vk == 27 && k.mods == 0) return {CaptureStep::kCancel, ""};
  std::string note = Problem(k);
  if (note.empty()) note = KeyClash(k, OtherKeys(keys, owner), translate);
  if (!note.empty()) return {CaptureStep::kRefused, std::move(note)};
  return {CaptureStep::kAccept, ""};
}

bool HeldShortcut::RegisterKey(Hotkey k, bool holdMode) {
  want_ = k;
  const Registration r = registrar_.Want(owner_.id, k, holdMode);
  if (r == Registration::kNone || r == Registration::kPolled) {
    if (actions_.syncPlainPoll) actions_.syncPlainPoll();
  }
  // A taken key leaves note_ alone; the callers that report one write that note themselves.
  if (r == Registration::kRefused) note_ = Note(r, k);
  return Works(r);
}

void HeldShortcut::RegisterSaved() {
  const HoldSettings s = actions_.settings();
  if (RegisterKey(s.key, s.hold)) return;
  if (s.key.mods & kModWin) {
    if (actions_.warn) actions_.warn(fmt::format("widget: shortcut {} refused: {}", String(s.key), note_));
    return;
  }
  note_ = Taken(s.key);
  if (actions_.warn) actions_.warn(fmt::format("widget: shortcut {} is taken by another program", String(s.key)));
}

void HeldShortcut::RegisterSavedQuietly(MonoTime now) {
  quiet_.Start(now);
  const HoldSettings s = actions_.settings();
  // The result is dropped on purpose: a saved key that is taken writes no note, so the one
  // CaptureKey set before EndCapture survives.
  RegisterKey(s.key, s.hold);
}

void HeldShortcut::StartCapture(MonoTime now) {
  captures_.Start(owner_);
  hold_.End(actions_.settings(), now);
  // Dropped, not just unregistered: the registrar would otherwise register it again if the front
  // changed during the capture.
  registrar_.Drop(owner_.id);
  note_.clear();
  if (actions_.takeKeyboard) actions_.takeKeyboard();
  if (actions_.redraw) actions_.redraw();
}

void HeldShortcut::CaptureKey(uint32_t vk, uint32_t mods, MonoTime now) {
  if (!Capturing()) return;
  const Hotkey k{mods, vk};
  const Captured c = Judge(k, owner_, actions_.keys(), actions_.translate);
  const bool accepted = Settle(
      c, [&] { EndCapture(now); },
      [&](const std::string& note) {
        eatKeys_ = true;
        note_ = note;
        if (actions_.redraw) actions_.redraw();
      });
  if (!accepted) return;
  eatKeys_ = true;
  quiet_.Start(now);
  // A key that is only waiting for the front counts as working here and is stored untried.
  if (RegisterKey(k, actions_.settings().hold)) {
    captures_.Finish(owner_);
    note_.clear();
    actions_.store(k);
    if (actions_.redraw) actions_.redraw();
    if (actions_.giveBack) actions_.giveBack();
    return;
  }
  note_ = Taken(k);
  EndCapture(now);
}

void HeldShortcut::EndCapture(MonoTime now) {
  captures_.Finish(owner_);
  RegisterSavedQuietly(now);
  if (actions_.redraw) actions_.redraw();
  if (actions_.giveBack) actions_.giveBack();
}

void HeldShortcut::Clear(MonoTime now) {
  hold_.End(actions_.settings(), now);
  captures_.Finish(owner_);
  note_.clear();
  registrar_.Drop(owner_.id);
  want_ = {};
  actions_.store({});
  if (actions_.syncPlainPoll) actions_.syncPlainPoll();
  if (actions_.redraw) actions_.redraw();
}

void HeldShortcut::ToggleHold(MonoTime now) {
  HoldSettings s = actions_.settings();
  s.hold = !s.hold;
  actions_.storeHold(s.hold);
  hold_.StopFade();
  // The hold ends with the settings as they were: no stay after leaving hold mode.
  hold_.End(actions_.settings(), now);
  // During a capture nothing is registered; its end reads the new mode from the settings. A note
  // already there, such as a refusal RegisterKey has just written, is kept.
  if (!Capturing() && !RegisterKey(s.key, s.hold) && note_.empty()) note_ = Taken(s.key);
  if (actions_.redraw) actions_.redraw();
}

bool HeldShortcut::OnHotkey(uint64_t id, MonoTime now) {
  if (id != owner_.id) return false;
  if (quiet_.Allows(now)) hold_.Press(actions_.settings(), now);
  return true;
}

void HeldShortcut::GameFront(bool inFront, MonoTime now) {
  if (!Capturing() && IsPlain(want_) && !inFront) hold_.End(actions_.settings(), now);
}

}  // namespace bd::hotkeys
