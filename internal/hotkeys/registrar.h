// Registrar keeps the system-wide shortcuts of one window: a shortcut is
// registered only while the game or one of the program's own windows is in
// front, so that no other program loses its keys; a plain shortcut is never
// registered (it is polled), nor one holding Win, whoever it belongs to.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hotkeys/hotkey.h"
#include "platform/input.h"
#include "platform/types.h"

namespace bd::hotkeys {

enum class Registration {
  kNone,     // no key: nothing to do
  kPolled,   // a plain shortcut: the poll watches it while the game is in front
  kWaiting,  // neither the game nor an own window is in front: registered when one is
  kInForce,  // registered with the system
  kRefused,  // breaks the rules (Win): never offered to the system
  kTaken,    // the system refused it: another program holds it
};

// Works tells whether the shortcut does what it should from here on.
inline bool Works(Registration r) { return r != Registration::kRefused && r != Registration::kTaken; }

// Note is the message a failed registration shows ("" when it worked).
std::string Note(Registration r, Hotkey k);

class Registrar {
 public:
  Registrar(platform::Input& input, platform::Handle window) : input_(input), window_(window) {}
  // Unregisters every id it ever registered on the window.
  ~Registrar();
  Registrar(const Registrar&) = delete;
  Registrar& operator=(const Registrar&) = delete;

  // Want makes id stand for k from now on, dropping what it stood for. With
  // repeat the held key fires on every auto-repeat (hold mode); otherwise
  // once per press.
  Registration Want(uint64_t id, Hotkey k, bool repeat = false);

  // Drop unregisters id and forgets it.
  void Drop(uint64_t id);

  // SetFront says whether the game or an own window is in front. Coming to
  // the front registers every wanted shortcut; leaving it unregisters them.
  // Returns the ids the system refused on the way to the front.
  std::vector<uint64_t> SetFront(bool front);
  bool Front() const { return front_; }

  bool Registered(uint64_t id) const { return registered_.contains(id); }

  // UnregisterAll lets go of every id this window ever registered (the
  // window's end), not only the ones it holds now.
  void UnregisterAll();

 private:
  struct Wanted {
    Hotkey key;
    bool repeat = false;
  };
  Registration Apply(uint64_t id, const Wanted& w);
  void Unregister(uint64_t id);

  platform::Input& input_;
  platform::Handle window_;
  bool front_ = false;
  std::map<uint64_t, Wanted> wanted_;
  std::set<uint64_t> registered_;
  std::set<uint64_t> ever_;
};

// ModsDown are the modifiers held on the keyboard now, as Hotkey bits: what
// a capture of a new shortcut takes with the key pressed.
uint32_t ModsDown(platform::Input& in);

}  // namespace bd::hotkeys
