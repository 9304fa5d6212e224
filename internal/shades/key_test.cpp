/*
 * Tests how the Shades shortcut is captured, stored, registered and fired, without touching the
 * real hotkey registry. A rig joins the key under test to a fake registry, a clock the test moves
 * by hand and hooks that write to plain fields. Each test drives the key through its calls and
 * then reads those fields: what is saved, what the registry holds, what went to the poll, and how
 * often it toggled or saved.
 */
#include "shades/key.h"

#include <gtest/gtest.h>

namespace bd::shades {
namespace {
using settingsfile::Hotkey;
constexpr uint32_t kCtrl = settingsfile::kModCtrl, kShift = settingsfile::kModShift;

// FakeKeys is a hotkey registry that may refuse every registration, as when
// another program holds the combination.
struct FakeKeys : Keys {
  bool refuse = false;
  bool front = true;
  std::optional<Hotkey> held;
  std::optional<Hotkey> polled;
  int registrations = 0;
  Result<void> Register(const Hotkey& k) override {
    // Counted before the refusal, so a refused attempt counts as well.
    ++registrations;
    if (refuse) return Failf("hotkey taken");
    held = k;
    return {};
  }
  void Unregister() override { held.reset(); }
  void Poll(std::optional<Hotkey> k) override { polled = k; }
  bool InFront() override { return front; }
};

struct KeyRig {
  FakeClock clock;
  // Members are built in this order, so the test clock is in place before the key exists, and the
  // key is destroyed before the clock, registry and saved value its hooks use.
  ScopedClock scoped{clock};
  FakeKeys keys;
  Hotkey saved{kCtrl, 'D'};
  int toggles = 0, saves = 0;
  // The hooks capture this rig's address, so a copied or moved rig would still write to the old
  // one.
  ShadesKey key{keys, {.read = [this] { return saved; },
                       .store = [this](Hotkey k) { saved = k; },
                       .toggle = [this] { ++toggles; },
                       .problem = [](const Hotkey& k) {
                         return k == Hotkey{kCtrl, 'N'} ? std::string("Ctrl+N is the News shortcut.") : "";
                       },
                       .save = [this] { ++saves; }}};
};

TEST(ShadesShortcut, CaptureTakesAGoodKey) {
  KeyRig rig;
  rig.key.RegisterSaved();
  EXPECT_EQ(rig.keys.held, (Hotkey{kCtrl, 'D'}));
  rig.key.StartCapture();
  EXPECT_FALSE(rig.keys.held);  // not registered while capturing
  EXPECT_TRUE(rig.key.Capture(0x11, kCtrl));  // Ctrl alone: the capture goes on
  EXPECT_TRUE(rig.key.Capturing());
  EXPECT_TRUE(rig.key.Capture('S', kCtrl));
  EXPECT_FALSE(rig.key.Capturing());
  EXPECT_EQ(rig.saved, (Hotkey{kCtrl, 'S'}));
  EXPECT_EQ(rig.keys.held, (Hotkey{kCtrl, 'S'}));
  EXPECT_TRUE(rig.key.Note().empty());
  EXPECT_EQ(rig.saves, 1);
}

TEST(ShadesShortcut, RefusingRegistryKeepsTheOldKey) {
  KeyRig rig;
  rig.key.StartCapture();
  // The refusal stays on, so putting the old key back fails too. That is why nothing is registered
  // afterwards although the saved key is unchanged.
  rig.keys.refuse = true;
  EXPECT_TRUE(rig.key.Capture('S', kCtrl));
  EXPECT_EQ(rig.saved, (Hotkey{kCtrl, 'D'}));
  EXPECT_EQ(rig.key.Note(), "Ctrl+S is used by another program: choose another.");
  EXPECT_FALSE(rig.key.Registered());
  EXPECT_EQ(rig.keys.registrations, 2);  // the new key, then the old one again

  // At start the saved key refused says so too.
  KeyRig start;
  start.keys.refuse = true;
  start.key.RegisterSaved();
  EXPECT_EQ(start.key.Note(), "Ctrl+D is used by another program: choose another.");
}

TEST(ShadesShortcut, ProblemsKeepTheCaptureGoing) {
  struct Case {
    uint32_t vk, mods;
    std::string note;
  };
  // The rig's problem hook objects to Ctrl+N alone, so the refusal of Ctrl+F12 has to come from
  // the key's own rules.
  for (const Case& c : std::vector<Case>{{'N', kCtrl, "Ctrl+N is the News shortcut."},
                                         {0x7B, kCtrl, "Ctrl+F12 cannot be a shortcut."}}) {
    KeyRig rig;
    rig.key.StartCapture();
    EXPECT_TRUE(rig.key.Capture(c.vk, c.mods));
    EXPECT_TRUE(rig.key.Capturing());
    EXPECT_EQ(rig.key.Note(), c.note);
    EXPECT_EQ(rig.saved, (Hotkey{kCtrl, 'D'}));
  }
  KeyRig esc;
  esc.key.StartCapture();
  EXPECT_TRUE(esc.key.Capture(0x1B, 0));
  EXPECT_FALSE(esc.key.Capturing());
  EXPECT_EQ(esc.keys.held, (Hotkey{kCtrl, 'D'}));  // the old key is back
}

TEST(ShadesShortcut, PlainKeyGoesToThePoll) {
  KeyRig rig;
  rig.key.StartCapture();
  EXPECT_TRUE(rig.key.Capture('S', kShift));
  EXPECT_EQ(rig.saved, (Hotkey{kShift, 'S'}));
  // Shift alone does not make a key the registry is asked for, so the count stays at 0 and the key
  // goes to the poll instead.
  EXPECT_FALSE(rig.keys.held);
  EXPECT_EQ(rig.keys.polled, (Hotkey{kShift, 'S'}));
  EXPECT_EQ(rig.keys.registrations, 0);
}

TEST(ShadesShortcut, PressesRightAfterTheCaptureAreIgnored) {
  KeyRig rig;
  rig.key.StartCapture();
  rig.key.Capture('S', kCtrl);
  EXPECT_FALSE(rig.key.OnHotkey(5, Mono()));
  // True means the id was ours, even when the press is ignored; the toggle count tells whether it
  // acted.
  EXPECT_TRUE(rig.key.OnHotkey(kShadesHotkey, Mono()));
  rig.clock.Advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(rig.key.OnHotkey(kShadesHotkey, Mono()));
  EXPECT_EQ(rig.toggles, 0);
  // 400 + 101 = 501 ms after the capture a press counts again, while at 400 ms it was still
  // ignored.
  rig.clock.Advance(std::chrono::milliseconds(101));
  EXPECT_TRUE(rig.key.OnHotkey(kShadesHotkey, Mono()));
  EXPECT_EQ(rig.toggles, 1);
}

TEST(ShadesShortcut, NotRegisteredWhileNeitherGameNorClientIsInFront) {
  KeyRig rig;
  rig.keys.front = false;
  // Holding back while something else is in front counts as success, not as a refusal.
  EXPECT_TRUE(rig.key.Register());
  EXPECT_FALSE(rig.keys.held);
  rig.keys.front = true;
  EXPECT_TRUE(rig.key.Register());
  EXPECT_EQ(rig.keys.held, (Hotkey{kCtrl, 'D'}));
  rig.key.Clear();
  EXPECT_FALSE(rig.keys.held);
  EXPECT_EQ(rig.saved, Hotkey{});
}

TEST(ShadesShortcut, Names) {
  EXPECT_EQ(KeyName({kCtrl | kShift, 'S'}), "Ctrl+Shift+S");
  EXPECT_EQ(KeyName({settingsfile::kModAlt, 0xC0}), "Alt+`");
  // Function keys run upwards from 0x70 for F1, so 0x71 is F2.
  EXPECT_EQ(KeyName({kCtrl, 0x71}), "Ctrl+F2");
}

}  // namespace
}  // namespace bd::shades
