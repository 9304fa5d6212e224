/*
 * Keeps one shortcut working in one of two ways: registered as a hotkey when it has Ctrl, Alt or
 * Win, else handed to the key poll. Register rereads the stored key and picks the way, so it has
 * to run again after the key, the capture state or the foreground changes. A capture suspends both
 * ways until it ends.
 */
#include "shades/key.h"

#include <fmt/format.h>

#include "i18n/i18n.h"

namespace bd::shades {
using settingsfile::Hotkey;

namespace {
constexpr uint32_t kVkEscape = 0x1B;
bool Modifier(uint32_t vk) {
  // Shift, Ctrl, Alt, their left and right forms, and both Win keys.
  return (vk >= 0x10 && vk <= 0x12) || (vk >= 0xA0 && vk <= 0xA5) || vk == 0x5B || vk == 0x5C;
}
bool Chorded(const Hotkey& k) {
  return (k.mods & (settingsfile::kModCtrl | settingsfile::kModAlt | settingsfile::kModWin)) != 0;
}
}  // namespace

std::string KeyName(const Hotkey& k) {
  std::string name;
  if (k.mods & settingsfile::kModCtrl) name += "Ctrl+";
  if (k.mods & settingsfile::kModAlt) name += "Alt+";
  if (k.mods & settingsfile::kModShift) name += "Shift+";
  if (k.mods & settingsfile::kModWin) name += "Win+";
  if ((k.vk >= '0' && k.vk <= '9') || (k.vk >= 'A' && k.vk <= 'Z')) {
    name += static_cast<char>(k.vk);
  } else if (k.vk >= 0x70 && k.vk <= 0x87) {
    // F1 is 0x70, so 0x70 - 0x6F gives 1, and 0x87 gives F24.
    name += fmt::format("F{}", k.vk - 0x6F);
  } else if (k.vk == 0xC0) {
    name += "`";
  } else {
    name += fmt::format("Key {:#04x}", k.vk);
  }
  return name;
}

Result<void> PlatformKeys::Register(const Hotkey& k) {
  platform::Modifiers m{.alt = (k.mods & settingsfile::kModAlt) != 0,
                        .ctrl = (k.mods & settingsfile::kModCtrl) != 0,
                        .shift = (k.mods & settingsfile::kModShift) != 0,
                        .win = (k.mods & settingsfile::kModWin) != 0,
                        .noRepeat = true};
  return p_.Input().RegisterHotkey(window_, kShadesHotkey, m, static_cast<platform::KeyCode>(k.vk));
}

void PlatformKeys::Unregister() { (void)p_.Input().UnregisterHotkey(window_, kShadesHotkey); }

std::string RefusedNote(const Hotkey& k) {
  return i18n::F("{key} is used by another program: choose another.", {"key", KeyName(k)});
}

void ShadesKey::unregister() {
  // The flag keeps the system call to hotkeys that Register really obtained.
  if (!registered_) return;
  keys_.Unregister();
  registered_ = false;
}

bool ShadesKey::Register() {
  unregister();
  Hotkey k = h_.read();
  if (k.vk == 0 || capture_ || !Chorded(k)) {
    keys_.Poll(k.vk == 0 || capture_ ? std::nullopt : std::optional(k));
    return true;
  }
  keys_.Poll(std::nullopt);
  // True here means only that nothing was refused; Registered() stays false until a later call
  // finds the foreground.
  if (!keys_.InFront()) return true;
  registered_ = keys_.Register(k).has_value();
  return registered_;
}

void ShadesKey::RegisterSaved() {
  if (!Register()) note_ = RefusedNote(h_.read());
}

void ShadesKey::StartCapture() {
  unregister();
  capture_ = true;
  note_.clear();
  keys_.Poll(std::nullopt);
}

void ShadesKey::EndCapture() {
  capture_ = false;
  quietUntil_ = Mono() + kQuiet;
  Register();
}

bool ShadesKey::Capture(uint32_t vk, uint32_t mods) {
  // A modifier alone is eaten but leaves the capture open, so Ctrl can be held first and S pressed
  // after it.
  if (!capture_ || Modifier(vk)) return capture_;
  // Plain Escape cancels and brings the stored shortcut back; with a modifier it goes on as a
  // candidate.
  if (vk == kVkEscape && mods == 0) {
    EndCapture();
    return true;
  }
  Hotkey next{mods, vk};
  std::string problem = h_.problem ? h_.problem(next) : "";
  if (problem.empty() && !settingsfile::HotkeyAllowed(next)) problem = i18n::F("{key} cannot be a shortcut.", {"key", KeyName(next)});
  if (!problem.empty()) {
    note_ = problem;
    return true;
  }
  capture_ = false;
  note_.clear();
  Hotkey old = h_.read();
  // Stored before Register, which reads the key through the hook and would otherwise take the old
  // one.
  h_.store(next);
  quietUntil_ = Mono() + kQuiet;
  if (!Register()) {
    // Another program holds it: the old shortcut comes back.
    h_.store(old);
    Register();
    note_ = RefusedNote(next);
  }
  if (h_.save) h_.save();
  return true;
}

void ShadesKey::Clear() {
  h_.store({});
  capture_ = false;
  note_.clear();
  unregister();
  keys_.Poll(std::nullopt);
  if (h_.save) h_.save();
}

bool ShadesKey::OnHotkey(uint64_t id, MonoTime pressed) {
  if (id != kShadesHotkey) return false;
  // Compares the time of the press, not of its handling, so one delivered late is still ignored,
  // though eaten.
  if (pressed > quietUntil_ && h_.toggle) h_.toggle();
  return true;
}

}  // namespace bd::shades
