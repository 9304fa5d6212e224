// The typing watches of the running widget: each feature window that lets
// the player type (the world search, the Market search, the Quests search)
// names its windows here once, and tells the watch when typing starts, when
// a character or an input-method composition comes and when the typing ends.
// The watch runs on its own timer of the control widget's window and gives
// the game the foreground back once the player has moved on (TypingWatch).
// UI thread only, once the widget's window exists; before that, and after
// the widget stopped, every call does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "follow/api/typing.h"
#include "follow/typing.h"

namespace bd::follow {

// The features that type (api/typing.h), each with its timer on the control
// widget's window.
inline constexpr uint64_t kTimerTypingWorld = 32;
inline constexpr uint64_t kTimerTypingMarket = 33;
inline constexpr uint64_t kTimerTypingQuests = 41;
inline constexpr std::array<Typist, 3> kTypists{Typist::kWorldSearch, Typist::kMarketSearch, Typist::kQuestsSearch};
uint64_t TimerOf(Typist who);

class TypingWatches {
 public:
  // Windows names a typist's windows; before the widget runs.
  void Windows(Typist who, TypingWindows windows) { users_[Index(who)].windows = std::move(windows); }

  // Bind starts the watches on the widget's window (its start); Unbind ends
  // them and kills their timers (its stop).
  void Bind(platform::Platform& p, platform::Handle widget, std::function<platform::Handle()> game);
  void Unbind();

  // Start: the typist's entry took the keyboard for typing. The watch
  // remembers whether the game was in front.
  void Start(Typist who, MonoTime now);
  // Key: a character was typed into the entry.
  void Key(Typist who, MonoTime now);
  // Composing: an input-method composition opened or closed on the entry.
  void Composing(Typist who, bool on);
  // Stop: the typing ended (the feature closed its entry); the timer goes.
  void Stop(Typist who);
  // Tick is one check on the typist's timer; true when the watch ended.
  bool Tick(Typist who, MonoTime now);

  bool Running(Typist who) const { return users_[Index(who)].running; }
  bool Any() const;

 private:
  struct User {
    TypingWindows windows;
    TypingIdle idle;
    bool running = false;
  };
  static size_t Index(Typist who) { return static_cast<size_t>(who); }

  std::array<User, kTypists.size()> users_;
  platform::Platform* platform_ = nullptr;
  platform::Handle widget_ = platform::Handle::kNone;
  std::optional<TypingWatch> watch_;
};

}  // namespace bd::follow
