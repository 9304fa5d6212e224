#include "worldmap/mapkey.h"

#include "applog/log.h"
#include "i18n/i18n.h"

namespace bd::worldmap {

using hotkeys::Registration;
using settingsfile::Hotkey;

namespace {
constexpr platform::KeyCode kEscKey = 27;
}  // namespace

std::pair<std::string, bool> MapKeyLine(Hotkey k, bool capturing, const std::string& note) {
  if (!note.empty()) return {note, true};
  if (capturing) return {i18n::T("Hold Ctrl, Alt or Shift and press a key. Esc cancels."), false};
  if (k.vk == 0) return {i18n::T("Click the box, then press the keys. Esc cancels."), false};
  if (hotkeys::IsPlain(k)) return {hotkeys::PlainKeyNote(k), false};
  return {i18n::T("Opens and closes the world map; with Shift, on your current map."), false};
}

MapKey::~MapKey() {
  if (escOn_) (void)input_.UnregisterHotkey(window_, id::kEscClosesMap);
}

bool MapKey::Register() {
  const Hotkey k = a_.read ? a_.read() : Hotkey{};
  // While a new one is chosen the old shortcut stays out of the way.
  const Hotkey want = Capturing() ? Hotkey{} : k;
  // The current-map key goes first: it may hold the combination asked now.
  registrar_.Drop(id::kCurrentMap);
  const Registration r = registrar_.Want(id::kWorldMap, want);
  // The current-map key rides on the main one: only for a registered key
  // without Shift.
  const bool here = (r == Registration::kInForce || r == Registration::kWaiting) && !(want.mods & hotkeys::kModShift);
  if (here) {
    (void)registrar_.Want(id::kCurrentMap, Hotkey{want.mods | hotkeys::kModShift, want.vk});
  } else {
    registrar_.Drop(id::kCurrentMap);
  }
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  return hotkeys::Works(r);
}

void MapKey::RegisterSaved() {
  if (Register()) return;
  const Hotkey k = a_.read ? a_.read() : Hotkey{};
  note_ = hotkeys::Taken(k);
  applog::Logf("widget: world map: shortcut {} is taken by another program", hotkeys::String(k));
}

void MapKey::Unregister() {
  registrar_.Drop(id::kWorldMap);
  registrar_.Drop(id::kCurrentMap);
}

void MapKey::ApplyEsc() {
  // The poll follows who is in front by itself: this runs on that change.
  const bool want = a_.mapOpen && a_.mapOpen() && a_.gameFront && a_.gameFront();
  if (want) {
    if (!escOn_) {
      escOn_ = input_.RegisterHotkey(window_, id::kEscClosesMap, {.noRepeat = true}, kEscKey).has_value();
    }
    return;
  }
  if (escOn_) (void)input_.UnregisterHotkey(window_, id::kEscClosesMap);
  escOn_ = false;
}

void MapKey::StartCapture(MonoTime) {
  captures_.Start(kMapShortcut.Of());
  note_.clear();
  Register();
  if (a_.takeKeyboard) a_.takeKeyboard();
  if (a_.redraw) a_.redraw();
}

void MapKey::EndCapture(MonoTime now) {
  captures_.Finish(kMapShortcut.Of());
  quiet_.Start(now);
  Register();
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void MapKey::CaptureKey(uint32_t vk, uint32_t mods, MonoTime now) {
  if (!Capturing()) return;
  const Hotkey next{mods, vk};
  const hotkeys::Captured c = hotkeys::Judge(next, kMapShortcut.Of(), a_.keys ? a_.keys() : hotkeys::OwnerKeys{});
  switch (c.step) {
    case hotkeys::CaptureStep::kIgnore:
      return;
    case hotkeys::CaptureStep::kCancel:
      EndCapture(now);
      return;
    case hotkeys::CaptureStep::kRefused:
      note_ = c.note;
      if (a_.redraw) a_.redraw();
      return;
    case hotkeys::CaptureStep::kAccept:
      break;
  }
  captures_.Finish(kMapShortcut.Of());
  note_.clear();
  const Hotkey old = a_.read ? a_.read() : Hotkey{};
  if (a_.store) a_.store(next);
  quiet_.Start(now);
  if (!Register()) {
    // Another program holds it: the old shortcut comes back.
    if (a_.store) a_.store(old);
    Register();
    note_ = hotkeys::Taken(next);
  }
  if (a_.save) a_.save();
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void MapKey::Clear() {
  captures_.Finish(kMapShortcut.Of());
  note_.clear();
  Unregister();
  if (a_.store) a_.store({});
  if (a_.save) a_.save();
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  if (a_.redraw) a_.redraw();
}

bool MapKey::OnHotkey(uint64_t id, MonoTime pressed) {
  switch (id) {
    case id::kWorldMap:
      if (quiet_.Allows(pressed) && a_.toggle) a_.toggle();
      return true;
    case id::kCurrentMap:
      if (quiet_.Allows(pressed) && a_.toggleHere) a_.toggleHere();
      return true;
    case id::kEscClosesMap:
      if (a_.close) a_.close();
      return true;
    default:
      return false;
  }
}

}  // namespace bd::worldmap
