// The Shades shortcut (hotkey 6 on the control widget's window): keeping it
// registered, capturing a new one on the settings page, and the presses
// that toggle Shades. A shortcut without Ctrl, Alt or Win is not registered
// but watched by the window system's key poll while the game is in front.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/error.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"

namespace bd::shades {

inline constexpr uint64_t kShadesHotkey = 6;
// Presses right after a capture ended are ignored for this long.
inline constexpr std::chrono::milliseconds kQuiet{500};

// KeyName is a shortcut's name as the user reads it ("Ctrl+Shift+S").
std::string KeyName(const settingsfile::Hotkey& k);

// RefusedNote is the page's note for a shortcut another program holds, in
// the player's language with the key named in it.
std::string RefusedNote(const settingsfile::Hotkey& k);

// Keys is what the shortcut needs of the window system.
class Keys {
 public:
  virtual ~Keys() = default;
  // Register makes hotkey 6 the combination k (with no-repeat); Unregister
  // takes it away.
  virtual Result<void> Register(const settingsfile::Hotkey& k) = 0;
  virtual void Unregister() = 0;
  // Poll hands the key poll the shortcut to watch (nullopt: none).
  virtual void Poll(std::optional<settingsfile::Hotkey> k) = 0;
  // InFront tells whether the game or one of the program's windows has the
  // foreground.
  virtual bool InFront() = 0;
};

// PlatformKeys registers hotkey 6 on window through the platform's input.
class PlatformKeys : public Keys {
 public:
  PlatformKeys(platform::Platform& p, platform::Handle window, std::function<bool()> inFront,
               std::function<void(std::optional<settingsfile::Hotkey>)> poll)
      : p_(p), window_(window), inFront_(std::move(inFront)), poll_(std::move(poll)) {}
  Result<void> Register(const settingsfile::Hotkey& k) override;
  void Unregister() override;
  void Poll(std::optional<settingsfile::Hotkey> k) override {
    if (poll_) poll_(k);
  }
  bool InFront() override { return inFront_ ? inFront_() : true; }

 private:
  platform::Platform& p_;
  platform::Handle window_;
  std::function<bool()> inFront_;
  std::function<void(std::optional<settingsfile::Hotkey>)> poll_;
};

// ShadesKey keeps the shortcut. read and store reach "shadesKey" under the
// widget's lock; toggle turns Shades on or off; problem is the window
// system's rule and the clash with other windows' shortcuts ("" for none).
class ShadesKey {
 public:
  struct Hooks {
    std::function<settingsfile::Hotkey()> read;
    std::function<void(settingsfile::Hotkey)> store;
    std::function<void()> toggle;
    std::function<std::string(const settingsfile::Hotkey&)> problem;
    std::function<void()> save;
  };
  ShadesKey(Keys& keys, Hooks hooks) : keys_(keys), h_(std::move(hooks)) {}

  // Register brings hotkey 6 in line with the saved key; false only when
  // the system refused it.
  bool Register();
  // RegisterSaved is Register with the refusal told in the note.
  void RegisterSaved();
  // StartCapture and EndCapture begin and end waiting for a new key.
  void StartCapture();
  void EndCapture();
  // Capture takes a key press while capturing (mods: the Hotkey bits) and
  // tells whether it was eaten.
  bool Capture(uint32_t vk, uint32_t mods);
  // Clear forgets the shortcut.
  void Clear();
  // OnHotkey answers a press of hotkey id at time pressed: true when it was
  // Shades' (toggling unless it came within the quiet time).
  bool OnHotkey(uint64_t id, MonoTime pressed);

  bool Capturing() const { return capture_; }
  bool Registered() const { return registered_; }
  const std::string& Note() const { return note_; }

 private:
  void unregister();

  Keys& keys_;
  Hooks h_;
  bool capture_ = false;
  bool registered_ = false;
  std::string note_;
  MonoTime quietUntil_{};
};

}  // namespace bd::shades
