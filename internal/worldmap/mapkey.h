// The world map's shortcuts on the control widget's window: its own key
// (hotkey 2), the same key with Shift for the player's current map (8) and
// Esc, which closes the map while the game is in front (3). Declared for the
// clash test and the plain-key poll, registered only while the game or one
// of our windows is in front, and chosen anew on the Travel tab.
#pragma once

#include <functional>
#include <string>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/owners.h"
#include "hotkeys/registrar.h"
#include "hotkeys/shortcut.h"
#include "platform/input.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

namespace id {
inline constexpr uint64_t kWorldMap = 2;
inline constexpr uint64_t kEscClosesMap = 3;
inline constexpr uint64_t kCurrentMap = 8;
}  // namespace id

inline const hotkeys::OwnedShortcut kMapShortcut{{
    .owner = "world-map",
    .name = "the world map's",
    .setting = "mapKey",
    .id = id::kWorldMap,
    .rank = 20,
    .read = [](const settingsfile::Settings& s) { return s.Get(kMapKey); },
    .write = [](settingsfile::Settings& s, settingsfile::Hotkey k) { s.Set(kMapKey, k); },
    .shifted = true,
}};

// MapKeyLine is the note under the shortcut box and whether it is a problem
// (drawn in gold).
std::pair<std::string, bool> MapKeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note);

class MapKey {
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
    std::function<void()> toggle{};      // open or close the world map
    std::function<void()> toggleHere{};  // ... on the player's map
    std::function<void()> close{};       // close it
    std::function<bool()> mapOpen{};
    std::function<bool()> gameFront{};
  };
  MapKey(hotkeys::Registrar& registrar, hotkeys::Captures& captures, platform::Input& input,
         platform::Handle window, Actions actions)
      : registrar_(registrar), captures_(captures), input_(input), window_(window), a_(std::move(actions)) {}
  ~MapKey();
  MapKey(const MapKey&) = delete;
  MapKey& operator=(const MapKey&) = delete;

  // Register puts the saved shortcut in force (or leaves it to the poll, or
  // to the front coming back); false only when the system refused it.
  bool Register();
  // RegisterSaved is Register with a refusal told in the note.
  void RegisterSaved();
  // Unregister lets go of 2 and 8.
  void Unregister();
  // ApplyEsc registers Esc while the map is open and the game in front,
  // and lets it go otherwise.
  void ApplyEsc();

  void StartCapture(MonoTime now);
  void EndCapture(MonoTime now);
  // CaptureKey takes a key pressed while choosing (mods: Hotkey bits).
  void CaptureKey(uint32_t vk, uint32_t mods, MonoTime now);
  void Clear();
  // OnHotkey answers a press of id at pressed: true for 2, 3 and 8.
  bool OnHotkey(uint64_t id, MonoTime pressed);

  bool Capturing() const { return captures_.Running(kMapShortcut.Of()); }
  bool Registered() const { return registrar_.Registered(id::kWorldMap); }
  bool HereOn() const { return registrar_.Registered(id::kCurrentMap); }
  bool EscOn() const { return escOn_; }
  const std::string& Note() const { return note_; }

 private:
  hotkeys::Registrar& registrar_;
  hotkeys::Captures& captures_;
  platform::Input& input_;
  platform::Handle window_;
  Actions a_;
  hotkeys::Quiet quiet_;
  std::string note_;
  bool escOn_ = false;
};

}  // namespace bd::worldmap
