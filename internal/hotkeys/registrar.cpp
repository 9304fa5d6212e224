/*
 * Keeps two records per id: what it is wanted for, and whether the system holds it now. Want and
 * SetFront both go through Apply, the one place that registers, so the same rules decide in either
 * case. A shortcut wanted while another program is in front stays recorded and is tried at the
 * next SetFront(true).
 */
#include "hotkeys/registrar.h"

namespace bd::hotkeys {

std::string Note(Registration r, Hotkey k) {
  switch (r) {
    case Registration::kRefused:
      return Problem(k);
    case Registration::kTaken:
      return Taken(k);
    default:
      return "";
  }
}

Registrar::~Registrar() { UnregisterAll(); }

Registration Registrar::Want(uint64_t id, Hotkey k, bool repeat) {
  // Released before Apply runs: the new key may be plain or refused, and the old combination would
  // then stay registered under this id.
  Unregister(id);
  const Wanted w{k, repeat};
  wanted_[id] = w;
  return Apply(id, w);
}

void Registrar::Drop(uint64_t id) {
  Unregister(id);
  wanted_.erase(id);
}

std::vector<uint64_t> Registrar::SetFront(bool front) {
  front_ = front;
  std::vector<uint64_t> failed;
  for (const auto& [id, w] : wanted_) {
    if (!front) {
      Unregister(id);
    } else if (!registered_.contains(id) && Apply(id, w) == Registration::kTaken) {
      failed.push_back(id);
    }
  }
  return failed;
}

void Registrar::UnregisterAll() {
  // ever_ is left as it is, so the destructor repeats these calls after an explicit UnregisterAll;
  // their results are ignored.
  for (uint64_t id : ever_) (void)input_.UnregisterHotkey(window_, id);
  registered_.clear();
}

Registration Registrar::Apply(uint64_t id, const Wanted& w) {
  if (w.key.vk == 0) return Registration::kNone;
  // A Win shortcut would shadow the system's own; refused for every owner,
  // a hand-edited settings file included.
  if (w.key.mods & kModWin) return Registration::kRefused;
  // Decided before front_, so a plain key is reported as polled even when nothing of ours is in
  // front.
  if (IsPlain(w.key)) return Registration::kPolled;
  if (!front_) return Registration::kWaiting;
  platform::Modifiers m;
  m.alt = (w.key.mods & kModAlt) != 0;
  m.ctrl = (w.key.mods & kModCtrl) != 0;
  m.shift = (w.key.mods & kModShift) != 0;
  m.noRepeat = !w.repeat;
  if (!input_.RegisterHotkey(window_, id, m, w.key.vk)) return Registration::kTaken;
  registered_.insert(id);
  ever_.insert(id);
  return Registration::kInForce;
}

void Registrar::Unregister(uint64_t id) {
  if (registered_.erase(id) > 0) (void)input_.UnregisterHotkey(window_, id);
}

uint32_t ModsDown(platform::Input& in) {
  uint32_t mods = 0;
  if (in.KeyState(17)) mods |= kModCtrl;
  if (in.KeyState(18)) mods |= kModAlt;
  if (in.KeyState(16)) mods |= kModShift;
  if (in.KeyState(91) || in.KeyState(92)) mods |= kModWin;
  return mods;
}

}  // namespace bd::hotkeys
