// The keyboard's hand-over while a feature window lets the player type (the
// world search, the Market search, the Quests search): the window names its
// windows once and tells when typing starts, when a character or an
// input-method composition comes and when the typing ends; following the
// game gives the game the foreground back once the player has moved on.
// The follow feature publishes this; a window finds it with
// Features::Find<Typing>. UI thread; before the widget's window exists and
// after it went, every call does nothing.
#pragma once

#include <functional>
#include <vector>

#include "base/clock.h"
#include "platform/types.h"

namespace bd::follow {

// The features that type, each with its timer on the control widget's window.
enum class Typist { kWorldSearch, kMarketSearch, kQuestsSearch };

// TypingWindows are a typist's windows as they are now: the entry it types
// in and the others the cursor may rest on without leaving the typing (the
// world map beside its search panel, an open drop-down list).
struct TypingWindows {
  std::function<platform::Handle()> entry;
  std::function<std::vector<platform::Handle>()> others;
};

class Typing {
 public:
  virtual ~Typing() = default;
  // Windows names a typist's windows; before the widget runs.
  virtual void Windows(Typist who, TypingWindows windows) = 0;
  // Start: the typist's entry took the keyboard for typing.
  virtual void Start(Typist who, MonoTime now) = 0;
  // Key: a character was typed into the entry.
  virtual void Key(Typist who, MonoTime now) = 0;
  // Composing: an input-method composition opened or closed on the entry.
  virtual void Composing(Typist who, bool on) = 0;
  // Stop: the typing ended (the feature closed its entry).
  virtual void Stop(Typist who) = 0;
};

}  // namespace bd::follow
