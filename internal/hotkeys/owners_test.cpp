/*
 * Checks the clash list, the clash message, the registry of declared owners and the names their
 * ids get in the trace. The first tests pass hand-made keys straight to OtherKeys and KeyClash, so
 * the owners they use need no declaration. The later ones declare shortcuts in inner scopes and
 * look again after the scope closes, because the registry is shared by the whole program and must
 * be left as it was found.
 */
#include "hotkeys/owners.h"

#include <gtest/gtest.h>

#include "hotkeys/hideui.h"
#include "hotkeys/owners_test_support.h"
#include "ui/pump.h"

namespace bd::hotkeys {
namespace {

using namespace testowners;

TEST(OtherKeys, ListsTheOthersAndTheShiftedTwin) {
  // kBeside has no key yet is still listed. For kHeld that makes three other owners plus the
  // twin's Ctrl+Shift+M at the end, four entries.
  const OwnerKeys keys{
      {&kHeld, {kModAlt, 192}}, {&kTwin, {kModCtrl, 'M'}}, {&kBeside, {}}, {&HideUi(), {kModCtrl, 'H'}}};
  const auto forHeld = OtherKeys(keys, kHeld);
  ASSERT_EQ(forHeld.size(), 4u);
  EXPECT_EQ(forHeld[0].owner, "the atlas'");
  EXPECT_EQ(forHeld[2].owner, "hiding the other windows'");
  EXPECT_EQ(forHeld[3], (OtherKey{"the atlas'", {kModCtrl | kModShift, 'M'}}));
  // Both the caller's own key and its shifted form are left out, which leaves the three other
  // owners.
  EXPECT_EQ(OtherKeys(keys, kTwin).size(), 3u) << "the twin does not clash with itself";

  // Capturing the twin's shortcut with Shift is refused as the twin's.
  EXPECT_EQ(KeyClash({kModCtrl | kModShift, 'M'}, forHeld), "Ctrl+Shift+M is the atlas' shortcut: choose another.");
  EXPECT_EQ(KeyClash({kModCtrl, 'H'}, forHeld), "Ctrl+H is hiding the other windows' shortcut: choose another.");
  EXPECT_EQ(KeyClash({kModCtrl, 'J'}, forHeld), "");
  EXPECT_EQ(KeyClash({0, 0}, forHeld), "") << "no key never clashes with unset owners";

  // No extra entry when the twin's shortcut has Shift already or is plain.
  for (const Hotkey twin : {Hotkey{kModCtrl | kModShift, 'M'}, Hotkey{0, 'M'}}) {
    // A fresh copy each time round, so that only the twin's key differs from the list above.
    OwnerKeys changed = keys;
    changed[1].key = twin;
    EXPECT_EQ(OtherKeys(changed, kHeld).size(), 3u) << String(twin);
  }
}

TEST(KeyClash, TranslatesTheOwner) {
  const std::vector<OtherKey> others{{"the Market's", {kModAlt, 'P'}}};
  EXPECT_EQ(KeyClash({kModAlt, 'P'}, others, [](std::string_view s) { return "[" + std::string(s) + "]"; }),
            "Alt+P is [the Market's] shortcut: choose another.");
}

// The declared owners of this program: hiding the other windows, and the
// ones a test declares while it runs.
TEST(Owners, DeclaredOnesAreReadInRankOrderAndGoWithTheirDeclaration) {
  // Holds only if no other test leaves a declaration behind and no other shortcut is linked into
  // this program.
  EXPECT_EQ(Owners(), (std::vector<const Owned*>{&HideUi()}));
  {
    const OwnedShortcut loose{
        {.owner = "loose", .setting = "testLooseKey", .id = 7, .rank = 70, .read = [](const settingsfile::Settings&) {
           return Hotkey{kModShift, 'L'};
         }}};
    // Declared after loose but expected before it: rank 10 beats rank 70, whatever the order of
    // declaration.
    const OwnedShortcut held{{.owner = "held", .setting = "testHeldKey", .id = 1, .rank = 10, .hold = &kHeldHold}};
    EXPECT_EQ(Owners(), (std::vector<const Owned*>{&held.Of(), &loose.Of(), &HideUi()}));
    EXPECT_EQ(OwnerOfId(7), &loose.Of());
    EXPECT_EQ(OwnerOfId(3), nullptr);
    EXPECT_EQ(HeldOwner(), &held.Of());
    settingsfile::Settings s;
    s.hideUIKey = {kModAlt, 'H'};
    const OwnerKeys keys = OwnerKeysOf(s);
    ASSERT_EQ(keys.size(), 3u);
    // The owner without a reader still takes its place in the list, so the positions match those
    // of Owners().
    EXPECT_EQ(keys[0].key, Hotkey{}) << "an owner without a reader holds no key";
    EXPECT_EQ(keys[1].key, (Hotkey{kModShift, 'L'}));
    EXPECT_EQ(keys[2].key, (Hotkey{kModAlt, 'H'}));
    EXPECT_EQ(OwnersRefused(), std::nullopt);
  }
  // Both inner declarations are destroyed by now and have erased themselves.
  EXPECT_EQ(Owners(), (std::vector<const Owned*>{&HideUi()}));
  EXPECT_EQ(HeldOwner(), nullptr);
}

TEST(Owners, TwoOwnersOfOneKeyOrOneIdAreRefused) {
  // Each second owner conflicts with hideui in one respect only: the first two rows have an id of
  // their own, the last a setting of its own.
  const struct {
    const char* name;
    Owned second;
    const char* want;
  } cases[] = {
      {"one key",
       {.owner = "copy", .setting = "hideUIKey", .id = 11, .rank = 100},
       "hotkeys: the shortcut key \"hideUIKey\" is declared by hideui and by copy"},
      {"one key in another case",
       {.owner = "copy", .setting = "HIDEUIKEY", .id = 11, .rank = 100},
       "hotkeys: the shortcut key \"HIDEUIKEY\" is declared by hideui and by copy"},
      {"one id",
       {.owner = "copy", .setting = "testCopyKey", .id = 10, .rank = 100},
       "hotkeys: hotkey id 10 is declared by hideui and by copy"},
  };
  for (const auto& c : cases) {
    {
      // At rank 100 the copy stands after hideui, which is why the messages name hideui first.
      const OwnedShortcut second{c.second};
      const std::optional<Error> refused = OwnersRefused();
      ASSERT_TRUE(refused) << c.name;
      EXPECT_EQ(refused->Message(), c.want) << c.name;
    }
    // Also shows that one row's conflict does not leak into the next.
    EXPECT_EQ(OwnersRefused(), std::nullopt) << c.name << ": the copy is gone";
  }
  // Owners without a hotkey id share "none".
  const OwnedShortcut a{{.owner = "a", .setting = "testAKey"}};
  // Both ids are 0, which the id check skips; their settings differ, so nothing else can conflict.
  const OwnedShortcut b{{.owner = "b", .setting = "testBKey"}};
  EXPECT_EQ(OwnersRefused(), std::nullopt);
}

TEST(OwnedShortcut, NamesItsIdInTheTraceForAsLongAsItLives) {
  {
    const OwnedShortcut atlas{{.owner = "atlas", .setting = "testAtlasKey", .id = 12, .rank = 100}};
    EXPECT_EQ(ui::HotkeyName(12), "atlas");
    // A second declaration of the program's own id names it while it lives;
    // the program's name stands again after it.
    const OwnedShortcut copy{{.owner = "copy", .setting = "testCopyKey", .id = kHideUiShortcut.Of().id, .rank = 100}};
    EXPECT_EQ(ui::HotkeyName(10), "copy");
  }
  // With its declaration gone, the id falls back to the generic form.
  EXPECT_EQ(ui::HotkeyName(12), "id-12");
  EXPECT_EQ(ui::HotkeyName(10), "hideui");
  // An owner without an id names none.
  const OwnedShortcut loose{{.owner = "no-id", .setting = "testNoIdKey"}};
  EXPECT_EQ(ui::HotkeyName(0), "id-0");
}

}  // namespace
}  // namespace bd::hotkeys
