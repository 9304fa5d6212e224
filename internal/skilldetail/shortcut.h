// The skill details' shortcut: held over a skill in hold mode. It is never
// registered with the system (no hotkey id): the skill check reads the
// keys' state itself, so the shortcut is declared only for the clash test
// and the captures.
#pragma once

#include "hotkeys/owners.h"
#include "skilldetail/keys.h"

namespace bd::skilldetail {

inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kSkillKey>({.owner = "skills", .name = "the skill details'", .id = 0, .rank = 30})};

}  // namespace bd::skilldetail
