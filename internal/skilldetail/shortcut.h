// The skill details' shortcut: held over a skill in hold mode. It is never
// registered with the system (no hotkey id): the skill check reads the
// keys' state itself, so the shortcut is declared only for the clash test
// and the captures.
#pragma once

#include "hotkeys/owners.h"
#include "skilldetail/keys.h"

namespace bd::skilldetail {

inline const hotkeys::OwnedShortcut kShortcut{{
    .owner = "skills",
    .name = "the skill details'",
    .setting = "skillKey",
    .id = 0,
    .rank = 30,
    .read = [](const settingsfile::Settings& s) { return s.Get(kSkillKey); },
    .write = [](settingsfile::Settings& s, Hotkey k) { s.Set(kSkillKey, k); },
}};

}  // namespace bd::skilldetail
