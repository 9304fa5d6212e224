// The Quests button in the icon bar: there while the quests are on and the
// floating Quests button is off; a click opens or closes the window from
// any tab. It has no hover text of its own.
#pragma once

#include "iconbar/buttons.h"
#include "quests/keys.h"
#include "quests/tab.h"

namespace bd::quests {

inline const iconbar::BarButton kBarButton{{
    .control = tab::kQuestsOpen,
    .rank = 22,
    .shown = [](const settingsfile::Settings& s) { return !s.Get(kQuestsOff) && s.Get(kQuestsButtonOff); },
    .hint = [](const settingsfile::Settings&) -> std::string { return ""; },
    .picture = "menu_quests",
}};

}  // namespace bd::quests
