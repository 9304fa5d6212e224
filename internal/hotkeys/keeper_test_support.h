// A desk for the tests of one owner's shortcut as a Keeper keeps it: a sim
// window that stands for the control widget, its hotkey presses handed to
// the keeper, a registrar with the game in front, and counters of what the
// keeper asked for. The owner's saved key and the other owners' keys come
// from the test.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include "base/clock.h"
#include "hotkeys/captures.h"
#include "hotkeys/keeper.h"
#include "hotkeys/registrar.h"
#include "platform/sim/sim_platform.h"

namespace bd::hotkeys::testing {

class KeeperDesk {
 public:
  struct Hooks {
    std::function<Hotkey()> read;
    std::function<void(Hotkey)> store;
    std::function<OwnerKeys()> keys;
    std::function<void(uint64_t id)> press;
  };

  KeeperDesk(const Owned& owner, Hooks hooks)
      : clockScope_(clock), platformScope_(sim), captures_([this](const Owned&) { key->EndCapture(Mono()); }) {
    (void)sim.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                         if (m.id == platform::msg::kHotkey) key->OnHotkey(m.wParam, Mono());
                                         return std::nullopt;
                                       }});
    window = *sim.Windows().Create({"Widget", "widget", platform::Rect::XYWH(10, 10, 100, 100), {}});
    registrar = std::make_unique<Registrar>(sim.Input(), window);
    registrar->SetFront(true);
    key = std::make_unique<Keeper>(owner, *registrar, captures_,
                                   Keeper::Actions{.read = std::move(hooks.read),
                                                   .store = std::move(hooks.store),
                                                   .keys = std::move(hooks.keys),
                                                   .save = [this] { ++saves; },
                                                   .redraw = [] {},
                                                   .takeKeyboard = [] {},
                                                   .giveBack = [this] { ++givenBack; },
                                                   .syncPlainPoll = [this] { ++pollSyncs; },
                                                   .press = std::move(hooks.press)});
  }

  // Press holds the keys down in turn, lets them go, and runs what came of
  // it on the desk's window.
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim.SimWindows().KeyDown(k);
    for (auto k : keys) sim.SimWindows().KeyUp(k);
    while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  }

  FakeClock clock;
  platform::sim::SimPlatform sim;

 private:
  ScopedClock clockScope_;
  platform::ScopedPlatform platformScope_;
  Captures captures_;

 public:
  platform::Handle window{};
  std::unique_ptr<Registrar> registrar;
  std::unique_ptr<Keeper> key;
  int saves = 0, givenBack = 0, pollSyncs = 0;
};

}  // namespace bd::hotkeys::testing
