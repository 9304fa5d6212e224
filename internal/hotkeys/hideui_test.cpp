/*
 * Checks HideOthers on a simulated platform. The fixture binds the class's actions to plain
 * fields, so a test sets the settings, the map or the game's state by writing a field and reads
 * the outcome from another. A simulated key press goes through the message queue and the window's
 * handler to OnHotkey, while clicks and captured keys are passed in directly. Time is a fake clock
 * that a test advances itself, which matters for the quiet time after a capture.
 */
#include "hotkeys/hideui.h"

#include <gtest/gtest.h>

#include "hotkeys/owners_test_support.h"
#include "platform/sim/sim_platform.h"
#include "ui/pump.h"

namespace bd::hotkeys {
namespace {

using namespace std::chrono_literals;
using namespace testowners;

// The order of the fields matters: they are destroyed from last to first, so hide_ goes before the
// registrar and the captures it refers to, and clockScope_ before its clock.
class HideDesk : public ::testing::Test {
 protected:
  HideDesk()
      : clockScope_(clock_), captures_([this](const Owned& o) {
          // The owner is told apart by address. hide_ is still null while captures_ is built, so
          // no capture may end before the constructor's body has filled it.
          if (&o == &HideUi()) hide_->EndCapture(Mono());
        }) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (m.id == platform::msg::kHotkey) hide_->OnHotkey(m.wParam, Mono());
                                                return std::nullopt;
                                              }}));
    window_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(10, 10, 100, 100), {}});
    registrar_ = std::make_unique<Registrar>(sim_.Input(), window_);
    // redraw, takeKeyboard, giveBack and syncPlainPoll are left empty. Calling an empty
    // std::function throws, so a path these tests take must check such an action first.
    hide_ = std::make_unique<HideOthers>(HideOthers::Actions{
                                             .hiddenSetting = [this] { return uiHidden_; },
                                             .storeHidden =
                                                 [this](bool on) {
                                                   uiHidden_ = on;
                                                   ++saves_;
                                                 },
                                             .key = [this] { return key_; },
                                             .storeKey =
                                                 [this](Hotkey k) {
                                                   key_ = k;
                                                   ++saves_;
                                                 },
                                             .keys =
                                                 [this] {
                                                   // The shortcut's own entry is in the list, so a
                                                   // clash check has to pass over it; otherwise the key
                                                   // would clash with itself.
                                                   OwnerKeys k = others_;
                                                   k.push_back({&HideUi(), key_});
                                                   return k;
                                                 },
                                             .closingOpen = [this] { return mapOpen_; },
                                             .closeClosing = [this] { mapOpen_ = false; },
                                             .reopenClosing = [this] { mapOpen_ = true; },
                                             .gameAway = [this] { return away_; },
                                             .syncOthers = [this] { ++syncs_; },
                                         },
                                         *registrar_, captures_);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // Puts the keys down in list order before letting one go, so modifiers must come first: {17,
  // 'H'} holds Ctrl when H goes down.
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    Pump();
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::Handle window_;
  bool uiHidden_ = false, mapOpen_ = false, away_ = false;
  Hotkey key_{kModCtrl, 'H'};
  OwnerKeys others_;
  int saves_ = 0, syncs_ = 0;
  Captures captures_;
  std::unique_ptr<Registrar> registrar_;
  std::unique_ptr<HideOthers> hide_;
};

TEST_F(HideDesk, TheMapClosesWithTheWindowsAndComesBackUnlessTheGameIsAway) {
  mapOpen_ = true;
  hide_->Click(HideOthers::kSwitch, Mono());
  EXPECT_TRUE(hide_->Hidden());
  EXPECT_FALSE(mapOpen_);
  EXPECT_EQ(syncs_, 1);
  hide_->Click(HideOthers::kSwitch, Mono());
  EXPECT_FALSE(hide_->Hidden());
  EXPECT_TRUE(mapOpen_);

  hide_->SetHidden(true);
  away_ = true;
  hide_->SetHidden(false);
  EXPECT_FALSE(mapOpen_) << "not while the game is away";
  // Four changes gave four syncs: two clicks, then SetHidden(true) and SetHidden(false). This
  // second false finds its state already in effect.
  hide_->SetHidden(false);
  EXPECT_EQ(syncs_, 4) << "no change, no re-sync";
}

TEST_F(HideDesk, TheShortcutWorksOnlyWithTheGameOrTheClientInFront) {
  hide_->ApplyKey();
  Press({17, 'H'});
  EXPECT_FALSE(hide_->Hidden()) << "a browser in front keeps Ctrl+H";
  // The front changes without another ApplyKey: the registrar still knows the wanted key and takes
  // it up now.
  registrar_->SetFront(true);
  Press({17, 'H'});
  EXPECT_TRUE(hide_->Hidden());
  // The clock has not moved since the last press: the quiet time follows a capture, not a toggle.
  Press({17, 'H'});
  EXPECT_FALSE(hide_->Hidden());
}

TEST_F(HideDesk, CaptureThenQuietHalfSecond) {
  registrar_->SetFront(true);
  hide_->ApplyKey();
  hide_->Click(HideOthers::kShortcut, Mono());
  ASSERT_TRUE(hide_->Capturing());
  Press({17, 'H'});
  EXPECT_FALSE(hide_->Hidden()) << "unregistered during the capture";
  hide_->CaptureKey('J', kModCtrl | kModAlt | kModShift, Mono());
  EXPECT_EQ(hide_->Label(), "At most two of Ctrl, Alt and Shift: 2 or 3 keys.");
  // The refusal above left the capture running, so this key is still taken and ends it.
  hide_->CaptureKey('J', kModCtrl, Mono());
  EXPECT_FALSE(hide_->Capturing());
  EXPECT_EQ(key_, (Hotkey{kModCtrl, 'J'}));
  Press({17, 'J'});
  EXPECT_FALSE(hide_->Hidden()) << "within 0.5 s of the capture";
  clock_.Advance(600ms);
  Press({17, 'J'});
  EXPECT_TRUE(hide_->Hidden());
}

TEST_F(HideDesk, AShiftShortcutIsNeverRegistered) {
  registrar_->SetFront(true);
  key_ = {kModShift, 'H'};
  hide_->ApplyKey();
  EXPECT_FALSE(registrar_->Registered(HideUi().id));
  EXPECT_TRUE(hide_->OnHotkey(HideUi().id, Mono() + 1s)) << "the poll delivers it";
  EXPECT_TRUE(hide_->Hidden());
}

TEST_F(HideDesk, TakenElsewhereShowsInTheRow) {
  // The combination is held before ApplyKey, so the registration fails and its note replaces the
  // row's usual label.
  sim_.SimWindows().HoldHotkeyElsewhere({.ctrl = true}, 'H');
  registrar_->SetFront(true);
  hide_->ApplyKey();
  EXPECT_EQ(hide_->Label(), "Ctrl+H is used by another program: choose another.");
}

TEST_F(HideDesk, ClashAtStartAndClearing) {
  // Both owners have Ctrl+H at start. This one gives way, and its emptied key is saved once.
  others_ = {{&kLoose, {kModCtrl, 'H'}}};
  hide_->DropClashing();
  EXPECT_EQ(key_, Hotkey{});
  EXPECT_EQ(saves_, 1);
  others_ = {};
  key_ = {kModCtrl, 'K'};
  // Now only its own entry holds Ctrl+K, which is no clash.
  hide_->DropClashing();
  EXPECT_EQ(key_, (Hotkey{kModCtrl, 'K'}));
  registrar_->SetFront(true);
  hide_->ApplyKey();
  EXPECT_TRUE(registrar_->Registered(HideUi().id));
  EXPECT_TRUE(hide_->Click(HideOthers::kClear, Mono()));
  EXPECT_EQ(key_, Hotkey{});
  EXPECT_FALSE(registrar_->Registered(HideUi().id));
  EXPECT_FALSE(hide_->Click(99, Mono()));
}

TEST_F(HideDesk, OtherIdsAreNotTaken) { EXPECT_FALSE(hide_->OnHotkey(kHeld.id, Mono())); }

TEST(HideUiShortcut, IsNamedInTheTrace) { EXPECT_EQ(ui::HotkeyName(10), "hideui"); }

}  // namespace
}  // namespace bd::hotkeys
