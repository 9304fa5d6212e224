// The Quests window's keys of "widget.json": whether the quests are
// switched off, the window's place and size, the column widths and the
// folded pinned column, the list's order and grouping, its opacity, and
// the floating button and shortcut that open it.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::quests {

using settingsfile::Key;

inline const Key<bool> kQuestsOff{"questsOff", false};
// The window's top-left in screen pixels, and whether the user placed it.
inline const Key<int64_t> kQuestsWinX{"questsWinX", 0};
inline const Key<int64_t> kQuestsWinY{"questsWinY", 0};
inline const Key<bool> kQuestsWinPlaced{"questsWinPlaced", false};
// The window's size in logical pixels; 0 for the default.
inline const Key<int64_t> kQuestsWinW{"questsWinW", 0};
inline const Key<int64_t> kQuestsWinH{"questsWinH", 0};
// The list's and the pinned column's widths (0: default), the pinned
// column folded away.
inline const Key<int64_t> kQuestsListW{"questsListW", 0};
inline const Key<int64_t> kQuestsPinsW{"questsPinsW", 0};
inline const Key<bool> kQuestsPinsClosed{"questsPinsClosed", false};
// The pinned quests' order ("": the player's own, "name", "level", "exp",
// "meso") and whether it runs the other way round.
inline const Key<std::string> kQuestsPinsOrder{"questsPinsOrder", ""};
inline const Key<bool> kQuestsPinsRev{"questsPinsRev", false};
// The list's order, its direction and its grouping ("", "npc", "region");
// "questsGroup" is the older yes/no form of the grouping, read when
// "questsGroupBy" is empty.
inline const Key<std::string> kQuestsOrder{"questsOrder", ""};
inline const Key<bool> kQuestsOrderRev{"questsOrderRev", false};
inline const Key<std::string> kQuestsGroupBy{"questsGroupBy", ""};
inline const Key<bool> kQuestsGroup{"questsGroup", false};
// The window's own opacity in per cent; 0 follows the control widget's.
inline const Key<int64_t> kQuestsOpacity{"questsOpacity", 0};

// No quest tip inside the game's quest window.
inline const Key<bool> kQuestTipOff{"questTipOff", false};
// The rule by which Navigate picks a farther map: at least this many maps
// farther, at most this many, and more spawn points by more than this; 0
// for the defaults 1, 5 and 5.
inline const Key<int64_t> kNavMin{"navMin", 0};
inline const Key<int64_t> kNavMax{"navMax", 0};
inline const Key<int64_t> kNavMore{"navMore", 0};

// The floating Quests button: off, pinned, its size step (0 for 100) and
// the corner the player dragged it to.
inline const Key<bool> kQuestsButtonOff{"questsButtonOff", false};
inline const Key<bool> kQuestsPin{"questsPin", false};
inline const Key<int64_t> kQuestsButtonSize{"questsSize", 0, {.check = settingsfile::SizeStep}};
inline const Key<int64_t> kQuestsX{"questsX", 0};
inline const Key<int64_t> kQuestsY{"questsY", 0};
inline const Key<bool> kQuestsPlaced{"questsPlaced", false};
// The shortcut that opens and closes the window, Ctrl+Q until the player
// chooses another; a key the window system would refuse reads as none.
inline const Key<settingsfile::Hotkey> kQuestsKey{"questsKey",
                                                   settingsfile::Hotkey{settingsfile::kModCtrl, 'Q'},
                                                   {.check = settingsfile::AllowedOrNone, .always = true}};

inline const settingsfile::PlaceKeys kQuestsPlace{kQuestsWinX, kQuestsWinY};
inline const settingsfile::SizeKeys kQuestsSize{kQuestsWinW, kQuestsWinH};

}  // namespace bd::quests
