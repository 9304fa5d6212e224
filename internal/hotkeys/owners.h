// The owners of shortcuts and the clash test that keeps two owners from
// sharing one. Each shortcut is declared once, by the part of the client
// that owns it, as an inline const OwnedShortcut in a header of its own
// package; the core reads them all from here and names none. A shortcut of
// a part that is not built is not declared: it is not polled, not listed,
// and no other shortcut clashes with it (its key stays in "widget.json" as
// it was read).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "hotkeys/hotkey.h"
#include "settingsfile/key.h"
#include "settingsfile/settings.h"

namespace bd::ui {
class NamedHotkey;
}

namespace bd::hotkeys {

// Owned is one shortcut as its owner declares it.
struct Owned {
  std::string_view owner{};    // the owner's id in traces, its hotkey id's name too ("hideui")
  std::string_view name{};     // how messages name the owner ("hiding the other windows'")
  std::string_view setting{};  // its key of "widget.json"
  uint64_t id = 0;             // the hotkey id its presses arrive as; 0 for none
  int rank = 0;                // owners stand in rising rank: the clash list, the shortcuts registered again
  Hotkey (*read)(const settingsfile::Settings&) = nullptr;
  void (*write)(settingsfile::Settings&, Hotkey) = nullptr;
  // With Alt, Ctrl or Win and no Shift, the key with Shift added belongs to
  // the owner too (it registers that one for a second purpose, as
  // shiftedId, when it names one).
  bool shifted = false;
  uint64_t shiftedId = 0;
  // While its capture runs, the poll holds back only its own key; any other
  // owner's capture holds back every polled key.
  bool captureHoldsOwnOnly = false;
  // Its capture goes on when a held window's shortcut starts one.
  bool outlastsHeldCapture = false;
  // A held window's shortcut (the window may show only while the key is
  // held) names its hold switch, the seconds the window stays after the
  // release, and the controls of its row on the window's tab.
  const settingsfile::Key<bool>* hold = nullptr;
  const settingsfile::Key<int64_t>* staySeconds = nullptr;
  struct Controls {
    int capture = 0;  // the key button: starts and ends the capture
    int clear = 0;    // no shortcut
    int hold = 0;     // "Hold to show"
  } controls{};
};

// SavedIn is a shortcut saved in a key of "widget.json": the key's name as
// its setting, reading and writing it; a reading the owner gave (a switch
// that takes the shortcut out of force) stays.
template <const settingsfile::Key<Hotkey>& key>
Owned SavedIn(Owned o) {
  o.setting = key.Name();
  if (o.read == nullptr) o.read = [](const settingsfile::Settings& s) { return s.Get(key); };
  o.write = [](settingsfile::Settings& s, Hotkey k) { s.Set(key, k); };
  return o;
}

// OwnedShortcut declares a shortcut for as long as it lives, and names its
// hotkey id after the owner in the trace (ui::HotkeyName).
class OwnedShortcut {
 public:
  explicit OwnedShortcut(Owned o);
  OwnedShortcut(const OwnedShortcut&) = delete;
  OwnedShortcut& operator=(const OwnedShortcut&) = delete;
  ~OwnedShortcut();

  const Owned& Of() const { return o_; }

 private:
  Owned o_;
  std::unique_ptr<const ui::NamedHotkey> name_;
};

// Owners are the declared shortcuts in rank order.
std::vector<const Owned*> Owners();

// OwnerOfId is the declared owner of a hotkey id, null for none.
const Owned* OwnerOfId(uint64_t id);

// HeldOwner is the declared shortcut of a held window, null for none.
const Owned* HeldOwner();

// OwnersRefused is the first conflict among the declarations: two owners
// of one settings key (in any letter case) or of one hotkey id. The
// control widget does not start with one.
std::optional<Error> OwnersRefused();

// OwnerKey is one owner's shortcut as the settings hold it.
struct OwnerKey {
  const Owned* owner = nullptr;
  Hotkey key{};
};
using OwnerKeys = std::vector<OwnerKey>;

// OwnerKeysOf reads every declared owner's shortcut out of the settings.
OwnerKeys OwnerKeysOf(const settingsfile::Settings& s);

struct OtherKey {
  std::string owner;  // the owner's name as messages use it
  Hotkey key;
  friend bool operator==(const OtherKey&, const OtherKey&) = default;
};

// OtherKeys lists the shortcuts of the owners besides caller, in the order
// given; then, for each shifted owner but the caller, its shortcut with
// Shift added when that shortcut is set, has no Shift and has Alt, Ctrl or
// Win.
std::vector<OtherKey> OtherKeys(const OwnerKeys& keys, const Owned& caller);

// Translate gives an owner's name in the player's language.
using Translate = std::function<std::string(std::string_view)>;

// KeyClash is "{key} is {owner} shortcut: choose another." for the first
// entry holding the same shortcut, empty when none does or k has no key.
std::string KeyClash(Hotkey k, const std::vector<OtherKey>& others, const Translate& translate = {});

}  // namespace bd::hotkeys
