// The Market's shortcut (hotkey 4 of the control widget's window): declared
// for the clash test and the plain-key poll, kept registered only while the
// game or one of our windows is in front, and chosen anew on the Market tab.
#pragma once

#include <functional>
#include <string>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/owners.h"
#include "hotkeys/registrar.h"
#include "hotkeys/shortcut.h"
#include "market/keys.h"

namespace bd::market {

inline constexpr uint64_t kMarketHotkey = 4;

inline const hotkeys::OwnedShortcut kShortcut{{
    .owner = "market",
    .name = "the Market's",
    .setting = "marketKey",
    .id = kMarketHotkey,
    .rank = 40,
    .read = [](const settingsfile::Settings& s) { return s.Get(kMarketKey); },
    .write = [](settingsfile::Settings& s, settingsfile::Hotkey k) { s.Set(kMarketKey, k); },
}};

// MarketKey keeps the shortcut on the UI thread.
class MarketKey {
 public:
  struct Actions {
    std::function<settingsfile::Hotkey()> read{};        // under the widget's lock
    std::function<void(settingsfile::Hotkey)> store{};  // under the widget's lock
    std::function<hotkeys::OwnerKeys()> keys{};         // every owner's shortcut
    std::function<void()> save{};
    std::function<void()> redraw{};
    std::function<void()> takeKeyboard{};
    std::function<void()> giveBack{};
    std::function<void()> syncPlainPoll{};
    std::function<void()> toggle{};  // opens or closes the Market
  };
  MarketKey(hotkeys::Registrar& registrar, hotkeys::Captures& captures, Actions actions)
      : registrar_(registrar), captures_(captures), a_(std::move(actions)) {}

  // Register puts the saved shortcut in force (or leaves it to the poll, or
  // to the front coming back); false only when the system refused it.
  bool Register();
  // RegisterSaved is Register with a refusal told in the note.
  void RegisterSaved();
  // StartCapture and EndCapture begin and end choosing a new shortcut.
  void StartCapture(MonoTime now);
  void EndCapture(MonoTime now);
  // CaptureKey takes a key pressed while choosing (mods: Hotkey bits).
  void CaptureKey(uint32_t vk, uint32_t mods, MonoTime now);
  // Clear forgets the shortcut.
  void Clear();
  // OnHotkey answers a press of id at pressed: true when it is the
  // Market's, which toggles it unless it came in the quiet time.
  bool OnHotkey(uint64_t id, MonoTime pressed);

  bool Capturing() const { return captures_.Running(kShortcut.Of()); }
  bool Registered() const { return registrar_.Registered(kMarketHotkey); }
  const std::string& Note() const { return note_; }

 private:
  hotkeys::Registrar& registrar_;
  hotkeys::Captures& captures_;
  Actions a_;
  hotkeys::Quiet quiet_;
  std::string note_;
};

}  // namespace bd::market
