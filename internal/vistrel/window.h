// The monsters window as its controller reaches it. The window itself is
// built on the toolkit; until then, and in tests, something else stands in.
#pragma once

#include <cstdint>

#include "cards/model.h"
#include "img/image.h"

namespace bd::vistrel {

class Window {
 public:
  virtual ~Window() = default;
  // Exists tells whether the window can be shown at all (the program runs
  // with its windows).
  virtual bool Exists() const = 0;
  // SetVistrel hands over the whole record from any thread; the window
  // stores a copy and redraws only when it differs. The empty record hides it.
  virtual void SetVistrel(const cards::Info& info) = 0;
  // SetHome tells the window where the game's client area lies on screen.
  virtual void SetHome(img::Rect game) = 0;

  // --- the UI thread ---
  // SetHold hands over the monsters shortcut's hold: active while the keys
  // are held or the window stays and fades after them, at alpha (255 until
  // the fade). In hold mode the window shows only while the hold is active.
  // Every window says what it does with them: a wrapper that forgot to pass
  // the hold on would leave the window hidden in hold mode.
  virtual void SetHold(bool active, uint8_t alpha) = 0;
  // Shown tells whether the window is on the screen now.
  virtual bool Shown() const = 0;
};

// NoWindow is the client without the monsters window.
class NoWindow : public Window {
 public:
  bool Exists() const override { return false; }
  void SetVistrel(const cards::Info&) override {}
  void SetHome(img::Rect) override {}
  void SetHold(bool, uint8_t) override {}
  bool Shown() const override { return false; }
};

}  // namespace bd::vistrel
