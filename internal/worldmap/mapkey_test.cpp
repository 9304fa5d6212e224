/*
 * Drives the map's shortcut keeper and EscKey on a simulated desktop. Key presses go into the sim
 * and come back as hotkey messages; the window procedure offers each to the keeper first and to
 * EscKey only when the keeper does not take it. The actions they call count or set fields that the
 * tests read. Time comes from a fake clock that the tests advance, which the quiet spell after
 * choosing a key depends on.
 */
#include "worldmap/mapkey.h"

#include <gtest/gtest.h>

#include "hotkeys/keeper.h"
#include "platform/sim/sim_platform.h"

namespace bd::worldmap {
namespace {

using namespace std::chrono_literals;
using hotkeys::kModAlt;
using hotkeys::kModCtrl;
using hotkeys::kModShift;
using settingsfile::Hotkey;

// Another owner's shortcut for the clash rule, as the Vistrel window
// declares its own.
const settingsfile::Key<Hotkey> kOtherKey{"testMapOtherKey", Hotkey{}};
// Its name turns up in the refusal the clash test expects; the desk pairs it with other_, Ctrl+V.
const hotkeys::OwnedShortcut kOther{{
    .owner = "other",
    .name = "the Vistrel's",
    .setting = "testMapOtherKey",
    .id = 91,
    .rank = 10,
    .read = [](const settingsfile::Settings& s) { return s.Get(kOtherKey); },
    .write = [](settingsfile::Settings& s, Hotkey k) { s.Set(kOtherKey, k); },
}};

// The world map's shortcuts on a sim window that stands for the control
// widget: the saved key is a plain field, the map's actions counters.
class MapKeyDesk : public ::testing::Test {
 protected:
  // The order matters: the class comes before the window, the window before the registrar, and the
  // registrar before the keeper built on it. The captures_ callback uses key_, which is null until
  // then, so no capture may end earlier.
  MapKeyDesk()
      : clockScope_(clock_), platformScope_(sim_), captures_([this](const hotkeys::Owned&) {
          key_->EndCapture(Mono());
        }) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Widget", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                // The message id is tested first, so other messages,
                                                // such as those sent during creation, never touch a
                                                // null key_.
                                                if (m.id == platform::msg::kHotkey && !key_->OnHotkey(m.wParam, Mono())) {
                                                  esc_->OnHotkey(m.wParam);
                                                }
                                                return std::nullopt;
                                              }}));
    window_ = *sim_.Windows().Create({"Widget", "widget", platform::Rect::XYWH(10, 10, 100, 100), {}});
    registrar_ = std::make_unique<hotkeys::Registrar>(sim_.Input(), window_);
    registrar_->SetFront(true);
    // The keys action lists both owners with their present keys for the clash rule. In press, id
    // before :: names the namespace, not the parameter, and an id other than kCurrentMap counts as
    // a toggle.
    key_ = std::make_unique<hotkeys::Keeper>(
        kMapShortcut.Of(), *registrar_, captures_,
        hotkeys::Keeper::Actions{.read = [this] { return saved_; },
                                 .store = [this](Hotkey k) { saved_ = k; },
                                 .keys =
                                     [this] {
                                       return hotkeys::OwnerKeys{{&kMapShortcut.Of(), saved_}, {&kOther.Of(), other_}};
                                     },
                                 .save = [this] { ++saves_; },
                                 .redraw = [] {},
                                 .takeKeyboard = [] {},
                                 .giveBack = [this] { ++givenBack_; },
                                 .syncPlainPoll = [this] { ++pollSyncs_; },
                                 .press = [this](uint64_t id) { ++(id == id::kCurrentMap ? heres_ : toggles_); }});
    esc_ = std::make_unique<EscKey>(sim_.Input(), window_,
                                    EscKey::Actions{.close = [this] { ++closes_; },
                                                    .mapOpen = [this] { return open_; },
                                                    .gameFront = [this] { return front_; }});
  }
  // Holds every key down before letting any go, so the modifiers are still down when the letter
  // arrives, then empties the queue, since hotkeys come as messages.
  void Press(std::initializer_list<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }

  // Members are destroyed in reverse: esc_ may still unregister Esc through sim_, so sim_ must
  // stay declared above it.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform platformScope_;
  platform::Handle window_;
  Hotkey saved_{kModCtrl, 'M'};
  Hotkey other_{kModCtrl, 'V'};
  bool open_ = false, front_ = true;
  hotkeys::Captures captures_;
  std::unique_ptr<hotkeys::Registrar> registrar_;
  std::unique_ptr<hotkeys::Keeper> key_;
  std::unique_ptr<EscKey> esc_;
  int toggles_ = 0, heres_ = 0, closes_ = 0, saves_ = 0, givenBack_ = 0, pollSyncs_ = 0;
};

TEST_F(MapKeyDesk, RegistrationsFollowTheKeysModifiers) {
  struct Case {
    std::string name;
    Hotkey key;
    bool main, here;
    std::string line;
    int toggles, heres;  // after pressing the key, then the key with Shift
  };
  // Ctrl+M also claims Ctrl+Shift+M for the current map. A key that already has Shift leaves no
  // second combination, so here is false; Shift+M is not registered at all, and its note replaces
  // the usual line.
  const std::vector<Case> cases = {
      {"Ctrl+M", {kModCtrl, 'M'}, true, true, "Opens and closes the world map; with Shift, on your current map.", 1, 1},
      {"Ctrl+Shift+M", {kModCtrl | kModShift, 'M'}, true, false,
       "Opens and closes the world map; with Shift, on your current map.", 1, 0},
      {"Shift+M", {kModShift, 'M'}, false, false, "Shift+M works only while the game is in front.", 0, 0},
  };
  for (const Case& k : cases) {
    saved_ = k.key;
    toggles_ = heres_ = 0;
    key_->RegisterSaved();
    EXPECT_EQ(key_->Registered(), k.main) << k.name;
    EXPECT_EQ(key_->ShiftedOn(), k.here) << k.name;
    EXPECT_EQ(MapKeyLine(saved_, false, key_->Note()).first, k.line) << k.name;
    clock_.Advance(1s);
    std::vector<platform::KeyCode> keys;
    if (k.key.mods & kModCtrl) keys.push_back(17);
    if (k.key.mods & kModShift) keys.push_back(16);
    keys.push_back('M');
    for (auto c : keys) sim_.SimWindows().KeyDown(c);
    for (auto c : keys) sim_.SimWindows().KeyUp(c);
    // For Ctrl+Shift+M this second press would be the main key again and count another toggle.
    if (!(k.key.mods & kModShift)) {
      const std::vector<platform::KeyCode> shifted = {17, 16, 'M'};
      for (auto c : shifted) sim_.SimWindows().KeyDown(c);
      for (auto c : shifted) sim_.SimWindows().KeyUp(c);
    }
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
    EXPECT_EQ(toggles_, k.toggles) << k.name;
    EXPECT_EQ(heres_, k.heres) << k.name;
  }
}

TEST_F(MapKeyDesk, ARefusingDesktopKeepsTheOldKeyAndSaysSo) {
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true}, 'T');
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  EXPECT_FALSE(key_->Registered()) << "the old shortcut is out of the way while choosing";
  EXPECT_FALSE(key_->ShiftedOn());
  // A key another program holds ends the choice and brings the old registrations back, whereas a
  // clash with another owner's key, tested below, keeps the choice open.
  key_->CaptureKey('T', kModAlt, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(key_->Note(), "Alt+T is used by another program: choose another.");
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'M'}));
  EXPECT_TRUE(key_->Registered());
  EXPECT_TRUE(key_->ShiftedOn());
  EXPECT_EQ(MapKeyLine(saved_, false, key_->Note()), std::make_pair(key_->Note(), true));

  // A saved key another program holds: the note names it, the key stays.
  sim_.SimWindows().HoldHotkeyElsewhere({.ctrl = true}, 'J');
  // Written straight into the saved field, so there is no capture and no earlier key to return to.
  saved_ = {kModCtrl, 'J'};
  key_->RegisterSaved();
  EXPECT_EQ(key_->Note(), "Ctrl+J is used by another program: choose another.");
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'J'}));
}

TEST_F(MapKeyDesk, CaptureRefusesClashesAndStaysQuietAfterward) {
  key_->RegisterSaved();
  key_->StartCapture(Mono());
  key_->CaptureKey('V', kModCtrl, Mono());
  EXPECT_TRUE(key_->Capturing());
  EXPECT_EQ(key_->Note(), "Ctrl+V is the Vistrel's shortcut: choose another.");
  // 27 is Esc: with Ctrl it is a refused choice, while alone, further down, it cancels.
  key_->CaptureKey(27, kModCtrl, Mono());
  EXPECT_TRUE(key_->Capturing()) << "Ctrl+Esc breaks the rules";
  EXPECT_NE(key_->Note(), "");
  key_->CaptureKey('K', kModCtrl, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'K'}));
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(givenBack_, 1);
  // The clock has not moved since Ctrl+K was chosen, so both presses are swallowed; 501 ms later
  // the same two count once each.
  Press({17, 'K'});
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_ + heres_, 0) << "the keys that ended the choice";
  clock_.Advance(501ms);
  Press({17, 'K'});
  Press({17, 16, 'K'});
  EXPECT_EQ(toggles_, 1);
  EXPECT_EQ(heres_, 1);

  // Esc alone keeps the old key.
  key_->StartCapture(Mono());
  key_->CaptureKey(27, 0, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(saved_, (Hotkey{kModCtrl, 'K'}));
  EXPECT_TRUE(key_->Registered());

  key_->Clear();
  EXPECT_EQ(saved_, Hotkey{});
  EXPECT_FALSE(key_->Registered());
  EXPECT_FALSE(key_->ShiftedOn());
}

TEST_F(MapKeyDesk, EscClosesTheMapOnlyWhileItIsOpenOverTheGame) {
  struct Case {
    bool open, front, on;
  };
  // The rows share one EscKey and run in this order: the first registers Esc, the second must
  // release it because the game is no longer in front, and the third finds nothing to release.
  for (const Case& k : std::vector<Case>{{true, true, true}, {true, false, false}, {false, true, false}}) {
    open_ = k.open;
    front_ = k.front;
    esc_->ApplyEsc();
    EXPECT_EQ(esc_->EscOn(), k.on) << k.open << k.front;
    closes_ = 0;
    Press({27});
    EXPECT_EQ(closes_, k.on ? 1 : 0) << k.open << k.front;
  }
}

}  // namespace
}  // namespace bd::worldmap
