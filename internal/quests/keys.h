// The Quests window's keys of "widget.json": whether the quests are
// switched off, the window's place and size, the column widths and the
// folded pinned column, the list's order and grouping, and its opacity.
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
// The list's order, its direction and its grouping ("", "npc", "region");
// "questsGroup" is the older yes/no form of the grouping, read when
// "questsGroupBy" is empty.
inline const Key<std::string> kQuestsOrder{"questsOrder", ""};
inline const Key<bool> kQuestsOrderRev{"questsOrderRev", false};
inline const Key<std::string> kQuestsGroupBy{"questsGroupBy", ""};
inline const Key<bool> kQuestsGroup{"questsGroup", false};
// The window's own opacity in per cent; 0 follows the control widget's.
inline const Key<int64_t> kQuestsOpacity{"questsOpacity", 0};

inline const settingsfile::PlaceKeys kQuestsPlace{kQuestsWinX, kQuestsWinY};
inline const settingsfile::SizeKeys kQuestsSize{kQuestsWinW, kQuestsWinH};

}  // namespace bd::quests
