// Owners of shortcuts for the tests, shaped as the client's parts declare
// them: a held window's shortcut, an owner whose key with Shift added is
// its own too, one whose capture outlasts the held window's, and a plain
// one. They are not declared (registered) unless a test does so.
#pragma once

#include "hotkeys/hideui.h"
#include "hotkeys/owners.h"

namespace bd::hotkeys::testowners {

inline const settingsfile::Key<bool> kHeldHold{"testHeldHold", false};
inline const settingsfile::Key<int64_t> kHeldStay{"testHeldStayS", 0};

inline const Owned kHeld{.owner = "held",
                         .name = "the held window's",
                         .setting = "testHeldKey",
                         .id = 1,
                         .rank = 10,
                         .hold = &kHeldHold,
                         .staySeconds = &kHeldStay,
                         .controls = {.capture = 36, .clear = 37, .hold = 38}};
inline const Owned kTwin{
    .owner = "twin", .name = "the atlas'", .setting = "testTwinKey", .id = 2, .rank = 20, .shifted = true};
inline const Owned kBeside{.owner = "beside",
                           .name = "the ledger's",
                           .setting = "testBesideKey",
                           .id = 4,
                           .rank = 40,
                           .outlastsHeldCapture = true};
inline const Owned kLoose{.owner = "loose", .name = "the diary's", .setting = "testLooseKey", .id = 7, .rank = 70};
inline const Owned& HideUi() { return kHideUiShortcut.Of(); }

}  // namespace bd::hotkeys::testowners
