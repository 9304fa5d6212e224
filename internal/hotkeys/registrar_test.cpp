/*
 * Runs the registrar against a simulated desktop, with a real window class whose handler records
 * the id of each hotkey message. Tests press keys through the simulator, pump the queue and
 * compare the recorded ids, so they check what reaches the window as well as what Want returns. A
 * combination held elsewhere stands for another program.
 */
#include "hotkeys/registrar.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::hotkeys {
namespace {

// Hotkey ids as owners hold them; ten are taken at most.
constexpr uint64_t kFirst = 1;
constexpr uint64_t kSecond = 4;
constexpr uint64_t kThird = 7;
constexpr uint64_t kLast = 10;

// An own window on the sim desktop that counts the shortcuts reaching it.
class RegistrarDesk : public ::testing::Test {
 protected:
  RegistrarDesk() {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Keys", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (m.id == platform::msg::kHotkey) fired_.push_back(m.wParam);
                                                return std::nullopt;
                                              }}));
    window_ = *sim_.Windows().Create({"Keys", "keys", platform::Rect::XYWH(10, 10, 100, 100), {}});
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Press(std::initializer_list<platform::KeyCode> keys, int repeats = 0) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    // Only the last key of the list repeats, as with a chord held down, so the list must not be
    // empty when repeats is above 0. The messages are pumped after the keys are up.
    if (repeats > 0) sim_.SimWindows().Repeat(*(keys.end() - 1), repeats);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    Pump();
  }

  platform::sim::SimPlatform sim_;
  platform::Handle window_;
  std::vector<uint64_t> fired_;
};

TEST_F(RegistrarDesk, WhatEachShortcutBecomes) {
  Registrar r(sim_.Input(), window_);
  r.SetFront(true);
  const struct {
    Hotkey key;
    Registration want;
  } cases[] = {
      {{0, 0}, Registration::kNone},
      {{kModShift, 'K'}, Registration::kPolled},
      {{0, 'K'}, Registration::kPolled},
      {{kModWin | kModCtrl, 'K'}, Registration::kRefused},
      {{kModWin, 'K'}, Registration::kRefused},
      {{kModCtrl, 'K'}, Registration::kInForce},
  };
  // The rows share one id. Only Ctrl+K is offered to the system; the others are settled before
  // that, so Registered must stay false for them.
  for (const auto& c : cases) {
    EXPECT_EQ(r.Want(kSecond, c.key), c.want) << String(c.key);
    EXPECT_EQ(r.Registered(kSecond), c.want == Registration::kInForce) << String(c.key);
  }
  EXPECT_EQ(Note(Registration::kRefused, {kModWin | kModAlt, 'K'}), "Use Ctrl, Alt or Shift, not Win: choose again.");
  EXPECT_EQ(Note(Registration::kInForce, {kModAlt, 'K'}), "");
}

TEST_F(RegistrarDesk, RegisteredOnlyWhileInFront) {
  Registrar r(sim_.Input(), window_);
  EXPECT_EQ(r.Want(kFirst, {kModAlt, 192}), Registration::kWaiting);
  // Key 18 is Alt, as ModsDown reads it, so this press matches the wanted combination and would
  // fire if it were registered.
  Press({18, 192});
  EXPECT_TRUE(fired_.empty()) << "another program in front keeps its keys";
  EXPECT_TRUE(r.SetFront(true).empty());
  Press({18, 192});
  EXPECT_EQ(fired_, std::vector<uint64_t>{kFirst});
  r.SetFront(false);
  EXPECT_FALSE(r.Registered(kFirst));
  Press({18, 192});
  EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(RegistrarDesk, TakenElsewhereIsReportedOnTheWayToTheFront) {
  sim_.SimWindows().HoldHotkeyElsewhere({.ctrl = true}, 'M');
  Registrar r(sim_.Input(), window_);
  EXPECT_EQ(r.Want(kSecond, {kModCtrl, 'M'}), Registration::kWaiting);
  EXPECT_EQ(r.Want(kThird, {kModCtrl, 'N'}), Registration::kWaiting);
  // Both waiting shortcuts are tried here, and one refusal does not stop the walk: Ctrl+M comes
  // back as failed, Ctrl+N goes into force.
  EXPECT_EQ(r.SetFront(true), std::vector<uint64_t>{kSecond});
  EXPECT_TRUE(r.Registered(kThird));
  // Now in front, the same call reaches the system at once and gives kTaken where it gave kWaiting
  // before.
  EXPECT_EQ(r.Want(kSecond, {kModCtrl, 'M'}), Registration::kTaken);
  EXPECT_EQ(Note(Registration::kTaken, {kModCtrl, 'M'}), "Ctrl+M is used by another program: choose another.");
}

TEST_F(RegistrarDesk, HoldModeKeepsTheAutoRepeat) {
  Registrar r(sim_.Input(), window_);
  r.SetFront(true);
  r.Want(kFirst, {kModAlt, 'V'});
  Press({18, 'V'}, 3);
  EXPECT_EQ(fired_.size(), 1u) << "one press, no repeats";
  fired_.clear();
  // Wanting the same id again replaces its registration, which is how the repeat setting changes.
  r.Want(kFirst, {kModAlt, 'V'}, /*repeat=*/true);
  Press({18, 'V'}, 3);
  EXPECT_EQ(fired_.size(), 4u) << "the press and three repeats";
}

TEST_F(RegistrarDesk, TheEndLetsGoOfEveryIdEverRegistered) {
  {
    Registrar r(sim_.Input(), window_);
    r.SetFront(true);
    // Ids 1 to 10 take Ctrl+B to Ctrl+K, since 'A' + 1 is 'B' and 'A' + 10 is 'K'.
    for (uint64_t i = 1; i <= kLast; ++i) r.Want(i, {kModCtrl, static_cast<uint32_t>('A' + i)});
  }
  // Were any id still held, registering its combination again would fail.
  Registrar again(sim_.Input(), window_);
  again.SetFront(true);
  for (uint64_t i = 1; i <= kLast; ++i) {
    // Ids 21 to 30 ask for the same ten combinations, so success depends on the keys being free
    // and not on an id being reused.
    EXPECT_EQ(again.Want(i + 20, {kModCtrl, static_cast<uint32_t>('A' + i)}), Registration::kInForce) << i;
  }
}

}  // namespace
}  // namespace bd::hotkeys
