/*
 * Registers one global hotkey and lets the user choose, clear and fire it, with the host's side
 * supplied as optional callbacks in a_. Register reads the saved key anew each time, so a change
 * means storing the key first and registering after. While a choice runs an empty key is
 * registered instead, which is why captures_ is finished before the key is put back.
 */
#include "market/shortcut.h"

#include "applog/log.h"

namespace bd::market {

using hotkeys::Registration;
using settingsfile::Hotkey;

bool MarketKey::Register() {
  const Hotkey k = a_.read ? a_.read() : Hotkey{};
  // While a new one is chosen the old shortcut stays out of the way.
  const Registration r = registrar_.Want(kMarketHotkey, Capturing() ? Hotkey{} : k);
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  return hotkeys::Works(r);
}

void MarketKey::RegisterSaved() {
  if (Register()) return;
  const Hotkey k = a_.read ? a_.read() : Hotkey{};
  note_ = hotkeys::Taken(k);
  applog::Logf("widget: market: shortcut {} is taken by another program", hotkeys::String(k));
}

void MarketKey::StartCapture(MonoTime) {
  captures_.Start(kShortcut.Of());
  note_.clear();
  Register();
  if (a_.takeKeyboard) a_.takeKeyboard();
  if (a_.redraw) a_.redraw();
}

void MarketKey::EndCapture(MonoTime now) {
  captures_.Finish(kShortcut.Of());
  quiet_.Start(now);
  Register();
  if (a_.redraw) a_.redraw();
  if (a_.giveBack) a_.giveBack();
}

void MarketKey::CaptureKey(uint32_t vk, uint32_t mods, MonoTime now) {
  if (!Capturing()) return;
  const Hotkey next{mods, vk};
  const hotkeys::Captured c = hotkeys::Judge(next, kShortcut.Of(), a_.keys ? a_.keys() : hotkeys::OwnerKeys{});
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
  captures_.Finish(kShortcut.Of());
  note_.clear();
  // Read before the store below overwrites it; it is the only copy to go back to if next is taken.
  const Hotkey old = a_.read ? a_.read() : Hotkey{};
  if (a_.store) a_.store(next);
  // Started before the registration, so the keys that made the choice do not also toggle the
  // Market.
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

void MarketKey::Clear() {
  captures_.Finish(kShortcut.Of());
  note_.clear();
  registrar_.Drop(kMarketHotkey);
  if (a_.store) a_.store({});
  if (a_.save) a_.save();
  if (a_.syncPlainPoll) a_.syncPlainPoll();
  if (a_.redraw) a_.redraw();
}

bool MarketKey::OnHotkey(uint64_t id, MonoTime pressed) {
  if (id != kMarketHotkey) return false;
  // A press inside the quiet time toggles nothing but still counts as handled, since the id is
  // ours.
  if (quiet_.Allows(pressed) && a_.toggle) a_.toggle();
  return true;
}

}  // namespace bd::market
