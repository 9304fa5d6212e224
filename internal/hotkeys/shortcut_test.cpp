/*
 * Tests Judge on its own, then the whole path of a held shortcut: simulated keys become hotkey
 * messages, the window's handler hands them to OnHotkey, and the hold's toggle raises a counter.
 * The settings are a plain record that the actions read and write, so a test can see what was
 * saved and how often. Time moves only through the fake clock, which makes the quiet time exact.
 * Captured keys are passed to CaptureKey directly, since the handler acts on hotkey messages
 * alone.
 */
#include "hotkeys/shortcut.h"

#include <gtest/gtest.h>

#include "hotkeys/owners_test_support.h"
#include "platform/sim/sim_platform.h"

namespace bd::hotkeys {
namespace {

using namespace std::chrono_literals;
using namespace testowners;

TEST(Judge, KeysDuringACapture) {
  // The twin's Ctrl+M also rules out Ctrl+Shift+M in the table below, while Alt+P meets its
  // owner's shortcut exactly.
  const OwnerKeys keys{{&kTwin, {kModCtrl, 'M'}}, {&kBeside, {kModAlt, 'P'}}};
  const struct {
    Hotkey k;
    CaptureStep step;
    std::string note;
  } cases[] = {
      {{kModCtrl, 17}, CaptureStep::kIgnore, ""},
      {{kModShift, 160}, CaptureStep::kIgnore, ""},
      {{0, 27}, CaptureStep::kCancel, ""},
      {{kModShift, 27}, CaptureStep::kRefused, "Esc cancels the choice: choose another key."},
      {{kModCtrl | kModShift, 27}, CaptureStep::kRefused, "Ctrl+Shift+Esc belongs to Windows: choose another."},
      {{kModWin, 'K'}, CaptureStep::kRefused, "Use Ctrl, Alt or Shift, not Win: choose again."},
      {{kModCtrl | kModAlt | kModShift, 'K'},
       CaptureStep::kRefused,
       "At most two of Ctrl, Alt and Shift: 2 or 3 keys."},
      {{kModCtrl | kModShift, 'M'}, CaptureStep::kRefused, "Ctrl+Shift+M is the atlas' shortcut: choose another."},
      {{kModAlt, 'P'}, CaptureStep::kRefused, "Alt+P is the ledger's shortcut: choose another."},
      {{kModShift, 'K'}, CaptureStep::kAccept, ""},
      {{kModAlt, 'K'}, CaptureStep::kAccept, ""},
  };
  // The translate argument is left at its empty default, so clashes are judged without one.
  for (const auto& c : cases) {
    const Captured got = Judge(c.k, kHeld, keys);
    EXPECT_EQ(got.step, c.step) << String(c.k);
    EXPECT_EQ(got.note, c.note) << String(c.k);
  }
}

// A held window's shortcut on a sim window: the widget's settings are a plain
// record here, the window's on/off a counter.
class ShortcutDesk : public ::testing::Test {
 protected:
  ShortcutDesk()
      : clockScope_(clock_), platformScope_(sim_), captures_([this](const Owned& o) {
          if (&o == &kHeld) shortcut_->EndCapture(Mono());
          ended_.push_back(&o);
        }) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                if (m.id == platform::msg::kHotkey) {
                                                  // Counted before OnHotkey, so hotkeys_ includes the
                                                  // messages that the quiet time keeps from the hold.
                                                  ++hotkeys_;
                                                  shortcut_->OnHotkey(m.wParam, Mono());
                                                }
                                                return std::nullopt;
                                              }}));
    window_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(10, 10, 100, 100), {}});
    registrar_ = std::make_unique<Registrar>(sim_.Input(), window_);
    // In front from the start, so a modified shortcut is registered at once and does not wait.
    registrar_->SetFront(true);
    hold_ = std::make_unique<Hold>(Hold::Actions{.toggle = [this] { ++toggles_; }},
                                   [this](uint32_t vk) { return sim_.Input().AsyncKeyState(vk); });
    shortcut_ = std::make_unique<HeldShortcut>(kHeld, HeldShortcut::Actions{
                                                      .settings = [this] { return settings_; },
                                                      .keys =
                                                          [this] {
                                                            OwnerKeys k = others_;
                                                            // The held shortcut's own key is in the list too, as
                                                            // it is for every owner; Judge passes the list
                                                            // through OtherKeys together with the owner.
                                                            k.push_back({&kHeld, settings_.key});
                                                            return k;
                                                          },
                                                      .store =
                                                          [this](Hotkey k) {
                                                            settings_.key = k;
                                                            ++saves_;
                                                          },
                                                      .storeHold =
                                                          [this](bool on) {
                                                            settings_.hold = on;
                                                            ++saves_;
                                                          },
                                                      .redraw = [] {},
                                                      .takeKeyboard = [] {},
                                                      .giveBack = [this] { ++givenBack_; },
                                                      .syncPlainPoll = [this] { ++pollSyncs_; },
                                                      .warn = [this](std::string_view w) { warnings_.emplace_back(w); },
                                                  },
                                                  *registrar_, *hold_, captures_);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    Pump();
  }

  // The order matters: members are destroyed from the last up, so shortcut_ goes before the hold,
  // registrar and captures it refers to, and the registrar's destructor can still unregister
  // through sim_.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform platformScope_;
  platform::Handle window_;
  HoldSettings settings_{.key = {kModAlt, 192}};
  OwnerKeys others_;
  std::vector<const Owned*> ended_;
  Captures captures_;
  std::unique_ptr<Registrar> registrar_;
  std::unique_ptr<Hold> hold_;
  std::unique_ptr<HeldShortcut> shortcut_;
  int hotkeys_ = 0;
  int toggles_ = 0, saves_ = 0, givenBack_ = 0, pollSyncs_ = 0;
  std::vector<std::string> warnings_;
};

TEST_F(ShortcutDesk, ACapturedShortcutIsQuietForHalfASecond) {
  shortcut_->RegisterSaved();
  Press({18, 192});
  EXPECT_EQ(toggles_, 1);
  shortcut_->StartCapture(Mono());
  // StartCapture dropped the old shortcut, so this press sends the window no hotkey.
  Press({18, 192});
  EXPECT_EQ(toggles_, 1) << "unregistered while capturing";
  shortcut_->CaptureKey('K', kModCtrl | kModShift, Mono());
  EXPECT_FALSE(shortcut_->Capturing());
  EXPECT_EQ(settings_.key, (Hotkey{kModCtrl | kModShift, 'K'}));
  EXPECT_EQ(saves_, 1);
  EXPECT_TRUE(shortcut_->EatKeys());
  // The new shortcut is registered already and the hotkey arrives, but it is swallowed, not
  // postponed: the count later goes from 1 to 2, not to 3.
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 1) << "inside the quiet half second";
  // Allows needs a time later than the start plus 500 ms, so at exactly 500 the key would still be
  // quiet and 501 is enough.
  clock_.Advance(501ms);
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 2);
  Press({18, 192});
  EXPECT_EQ(toggles_, 2) << "the old shortcut is gone";
}

TEST_F(ShortcutDesk, RefusedKeysKeepTheCaptureAndEscBringsTheOldBack) {
  others_ = {{&kTwin, {kModCtrl, 'M'}}};
  shortcut_->RegisterSaved();
  shortcut_->StartCapture(Mono());
  // A refusal sets the note and leaves the capture running, so the next key is judged afresh and
  // can replace the note.
  shortcut_->CaptureKey(27, kModCtrl | kModShift, Mono());
  EXPECT_TRUE(shortcut_->Capturing());
  EXPECT_EQ(shortcut_->NoteText(), "Ctrl+Shift+Esc belongs to Windows: choose another.");
  shortcut_->CaptureKey('M', kModCtrl | kModShift, Mono());
  EXPECT_EQ(shortcut_->NoteText(), "Ctrl+Shift+M is the atlas' shortcut: choose another.");
  // An ignored key returns before anything changes, so the capture and its last note both stay.
  shortcut_->CaptureKey(16, kModShift, Mono());
  EXPECT_TRUE(shortcut_->Capturing()) << "a modifier alone";
  shortcut_->CaptureKey(27, 0, Mono());
  EXPECT_FALSE(shortcut_->Capturing());
  EXPECT_EQ(saves_, 0);
  // Only the capture's end gives the keyboard back; the two refusals before it did not.
  EXPECT_EQ(givenBack_, 1);
  // Cancelling starts the quiet time as well, so the clock must pass it before the restored
  // shortcut can toggle.
  clock_.Advance(1s);
  Press({18, 192});
  EXPECT_EQ(toggles_, 1) << "the saved shortcut works again";
}

TEST_F(ShortcutDesk, APlainShortcutIsSavedWithoutRegistering) {
  shortcut_->StartCapture(Mono());
  // Counted after StartCapture, so the rise below can come only from the captured key.
  const int syncs = pollSyncs_;
  shortcut_->CaptureKey('K', kModShift, Mono());
  EXPECT_EQ(settings_.key, (Hotkey{kModShift, 'K'}));
  EXPECT_FALSE(registrar_->Registered(kHeld.id));
  EXPECT_GT(pollSyncs_, syncs) << "the poll decides again";
}

TEST_F(ShortcutDesk, TakenElsewhereEndsTheCaptureWithANote) {
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true}, 'T');
  shortcut_->RegisterSaved();
  shortcut_->StartCapture(Mono());
  // Judge accepts Alt+T, as no owner in the list has it; the failure comes later, from the
  // registration. EndCapture then registers the saved shortcut again, and the note is still there
  // afterwards.
  shortcut_->CaptureKey('T', kModAlt, Mono());
  EXPECT_FALSE(shortcut_->Capturing());
  EXPECT_EQ(shortcut_->NoteText(), "Alt+T is used by another program: choose another.");
  EXPECT_EQ(settings_.key, (Hotkey{kModAlt, 192})) << "the old shortcut stays saved";
  EXPECT_TRUE(registrar_->Registered(kHeld.id));
}

TEST_F(ShortcutDesk, SavedShortcutRefusals) {
  settings_.key = {kModCtrl | kModWin, 'K'};  // hand-edited
  shortcut_->RegisterSaved();
  EXPECT_EQ(shortcut_->NoteText(), "Use Ctrl, Alt or Shift, not Win: choose again.");
  EXPECT_FALSE(registrar_->Registered(kHeld.id));
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true}, 'T');
  // This key breaks no rule, so it gets as far as the system and takes the other warning path.
  settings_.key = {kModAlt, 'T'};
  shortcut_->RegisterSaved();
  EXPECT_EQ(shortcut_->NoteText(), "Alt+T is used by another program: choose another.");
  // An assert, since the next line indexes the second warning and must not run without it.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(warnings_[1], "widget: shortcut Alt+T is taken by another program");
}

TEST_F(ShortcutDesk, AnotherCaptureEndsThisOne) {
  shortcut_->RegisterSaved();
  shortcut_->StartCapture(Mono());
  // Starting another owner's capture ends the running one through the callback, which calls
  // EndCapture and so brings the saved shortcut back.
  captures_.Start(HideUi());
  EXPECT_FALSE(shortcut_->Capturing());
  EXPECT_TRUE(registrar_->Registered(kHeld.id)) << "the saved shortcut came back";
  captures_.EndAll();
}

TEST_F(ShortcutDesk, HoldModeRegistersWithRepeat) {
  settings_.hold = true;
  // With no stay, the hold may end as soon as the keys are found up.
  settings_.staySeconds = 0;
  shortcut_->RegisterSaved();
  sim_.SimWindows().KeyDown(18);
  sim_.SimWindows().KeyDown(192);
  sim_.SimWindows().Repeat(192, 3);
  // Pumped while both keys are still down; Press would release them first, and the hold asks for
  // the key state through AsyncKeyState.
  Pump();
  EXPECT_TRUE(hold_->Holding());
  sim_.SimWindows().KeyUp(192);
  sim_.SimWindows().KeyUp(18);
  // No hotkey message tells of a release, so the hold learns of it here, when Track looks at the
  // keys.
  hold_->Track(settings_, Mono());
  EXPECT_FALSE(hold_->Holding());
}

TEST_F(ShortcutDesk, SwitchingHoldModeRegistersAgain) {
  // How many presses reach the window for one press with three repeats.
  auto delivered = [&] {
    // Takes the difference of the raw message count, as the toggle count would depend on what the
    // hold makes of the repeats.
    const int before = hotkeys_;
    sim_.SimWindows().KeyDown(18);
    sim_.SimWindows().KeyDown(192);
    sim_.SimWindows().Repeat(192, 3);
    sim_.SimWindows().KeyUp(192);
    sim_.SimWindows().KeyUp(18);
    Pump();
    return hotkeys_ - before;
  };
  shortcut_->RegisterSaved();
  EXPECT_EQ(delivered(), 1) << "no-repeat outside hold mode";
  shortcut_->ToggleHold(Mono());
  EXPECT_TRUE(settings_.hold);
  // One press and three repeats make four messages. ToggleHold starts no quiet time and needs no
  // clock step.
  EXPECT_EQ(delivered(), 4) << "hold mode needs the repeats";
  shortcut_->ToggleHold(Mono());
  EXPECT_FALSE(settings_.hold);
  EXPECT_FALSE(hold_->Holding()) << "switching the mode ends the hold";
  EXPECT_EQ(delivered(), 1) << "back to no-repeat";
}

TEST_F(ShortcutDesk, APlainHoldEndsWhenTheGameLeaves) {
  settings_ = {.key = {kModShift, 'V'}, .hold = true};
  shortcut_->RegisterSaved();
  // Shift+V is plain and never registered, so the hold is pressed directly. RegisterSaved is still
  // needed: it sets want_, by which GameFront knows the shortcut is plain.
  hold_->Press(settings_, Mono());
  ASSERT_TRUE(hold_->Holding());
  shortcut_->GameFront(true, Mono());
  EXPECT_TRUE(hold_->Holding());
  shortcut_->GameFront(false, Mono());
  EXPECT_FALSE(hold_->Holding());
}

}  // namespace
}  // namespace bd::hotkeys
