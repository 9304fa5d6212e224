/*
 * Runs the shortcut's keeper against a simulated platform and a clock that moves only when a test
 * advances it. The fixture wires the keeper's callbacks to plain fields and counters, and a sim
 * window hands hotkey messages to the keeper. Tests either press keys through the sim, which shows
 * what is really registered, or call the keeper directly to play the steps of a choice.
 */
#include "market/shortcut.h"

#include <gtest/gtest.h>

#include "hotkeys/keeper.h"

#include "platform/sim/sim_platform.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;
using hotkeys::kModAlt;
using hotkeys::kModCtrl;
using hotkeys::kModShift;
using settingsfile::Hotkey;

// The Market's shortcut on a sim window that stands for the control widget:
// the saved key is a plain field, the Market's opening a counter.
class MarketKeyDesk : public ::testing::Test {
 protected:
  // The capture callback uses key_, which is still null when captures_ is built; it may run only
  // after the constructor's body has set key_.
  MarketKeyDesk()
      : clockScope_(clock_), platformScope_(sim_), captures_([this](const hotkeys::Owned&) {
          key_->EndCapture(Mono());
        }) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (m.id == platform::msg::kHotkey) key_->OnHotkey(m.wParam, Mono());
                                                return std::nullopt;
                                              }}));
    window_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(10, 10, 100, 100), {}});
    registrar_ = std::make_unique<hotkeys::Registrar>(sim_.Input(), window_);
    // In front from the start, so that a registration takes effect at once; the last test takes
    // this back.
    registrar_->SetFront(true);
    key_ = std::make_unique<hotkeys::Keeper>(
        kShortcut.Of(), *registrar_, captures_,
        hotkeys::Keeper::Actions{.read = [this] { return saved_; },
                           .store = [this](Hotkey k) { saved_ = k; },
                           .keys = [this] { return hotkeys::OwnerKeys{{&kShortcut.Of(), saved_}}; },
                           .save = [this] { ++saves_; },
                           .redraw = [] {},
                           .takeKeyboard = [] {},
                           .giveBack = [this] { ++givenBack_; },
                           .syncPlainPoll = [this] { ++pollSyncs_; },
                           .press = [this](uint64_t) { ++toggles_; }});
  }
  // Holds every key down before the first goes up, so list modifiers first: {17, 'M'} is Ctrl+M.
  // The queue is then emptied, so the hotkey message has reached the keeper before the test looks
  // at a counter.
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }

  // The order of the fields matters: the clock and the sim come before the scopes that install
  // them, and key_ comes after the registrar and captures it refers to, so it is destroyed before
  // them.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform platformScope_;
  platform::Handle window_;
  Hotkey saved_{kModCtrl, 'M'};
  hotkeys::Captures captures_;
  std::unique_ptr<hotkeys::Registrar> registrar_;
  std::unique_ptr<hotkeys::Keeper> key_;
  int toggles_ = 0, saves_ = 0, givenBack_ = 0, pollSyncs_ = 0;
};

TEST_F(MarketKeyDesk, TheSavedShortcutTogglesTheMarket) {
  key_->RegisterSaved();
  EXPECT_TRUE(key_->Registered());
  Press({17, 'M'});
  EXPECT_EQ(toggles_, 1);
  // Called directly with a press time one second ahead; this adds the second toggle, while the
  // wrong id below adds none.
  EXPECT_TRUE(key_->OnHotkey(kShortcut.Of().id, Mono() + 1s));
  EXPECT_FALSE(key_->OnHotkey(kShortcut.Of().id + 1, Mono())) << "another window's id is left to it";
  EXPECT_EQ(toggles_, 2);
}

TEST_F(MarketKeyDesk, AKeyAnotherProgramHoldsKeepsTheOldOneWithANote) {
  // Alt+T is taken before the choice starts, so the keeper learns of it only when it tries to
  // register.
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true}, 'T');
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  EXPECT_FALSE(key_->Registered()) << "the old shortcut is out of the way while choosing";
  key_->CaptureKey('T', kModAlt, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(key_->Note(), "Alt+T is used by another program: choose another.");
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'M'}));
  EXPECT_TRUE(key_->Registered()) << "the old shortcut is in force again";
  // A choice starts a quiet time of half a second, so a press without this step would prove
  // nothing about the registration.
  clock_.Advance(1s);
  Press({17, 'M'});
  EXPECT_EQ(toggles_, 1);
}

TEST_F(MarketKeyDesk, ShiftMIsPolledNotRegistered) {
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  // Counted after StartCapture, so only syncs made by CaptureKey can raise it.
  const int syncs = pollSyncs_;
  key_->CaptureKey('M', kModShift, Mono());
  EXPECT_EQ(saved_, (Hotkey{kModShift, 'M'}));
  EXPECT_FALSE(key_->Registered());
  EXPECT_EQ(key_->Note(), "");
  EXPECT_GT(pollSyncs_, syncs) << "the poll watches it from now on";
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(givenBack_, 1);
  Press({17, 'M'});
  EXPECT_EQ(toggles_, 0) << "the old shortcut is gone";
}

TEST_F(MarketKeyDesk, TheNewShortcutIsQuietForHalfASecond) {
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  key_->CaptureKey('K', kModCtrl | kModShift, Mono());
  EXPECT_TRUE(key_->Registered());
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 0) << "the keys that ended the choice";
  clock_.Advance(500ms);
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 0) << "still inside the quiet time";
  // At exactly 500 ms the press was still held back, so the limit belongs to the quiet time; 501
  // ms is past it.
  clock_.Advance(1ms);
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 1);
}

TEST_F(MarketKeyDesk, RefusedKeysKeepTheChoiceAndEscKeepsTheOldShortcut) {
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  // 17 is Ctrl itself: with no other key yet, the choice has to go on waiting.
  key_->CaptureKey(17, kModCtrl, Mono());
  EXPECT_TRUE(key_->Capturing()) << "a modifier alone";
  key_->CaptureKey('K', hotkeys::kModWin, Mono());
  EXPECT_TRUE(key_->Capturing());
  EXPECT_EQ(key_->Note(), "Use Ctrl, Alt or Shift, not Win: choose again.");
  key_->CaptureKey(27, 0, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'M'}));
  // Neither the refused keys nor Esc changed the saved key, so nothing is written.
  EXPECT_EQ(saves_, 0);
  EXPECT_TRUE(key_->Registered());
}

TEST_F(MarketKeyDesk, ClearingForgetsAndUnregisters) {
  key_->RegisterSaved();
  key_->Clear();
  EXPECT_EQ(saved_, Hotkey{});
  EXPECT_FALSE(key_->Registered());
  Press({17, 'M'});
  EXPECT_EQ(toggles_, 0);
}

TEST_F(MarketKeyDesk, NotInFrontWaitsAndRegistersWhenTheGameComesBack) {
  registrar_->SetFront(false);
  key_->RegisterSaved();
  EXPECT_FALSE(key_->Registered());
  // Waiting for the front is not a clash, so the user gets no note about it.
  EXPECT_EQ(key_->Note(), "");
  EXPECT_TRUE(registrar_->SetFront(true).empty());
  EXPECT_TRUE(key_->Registered());
}

}  // namespace
}  // namespace bd::market
