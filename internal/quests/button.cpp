#include "quests/button.h"

#include "gfx/pictures.h"
#include "quests/bar_button.h"
#include "quests/keys.h"
#include "quests/shortcut.h"

namespace bd::quests {

using settingsfile::Settings;

const winbuttons::Floating kButton{
    .name = "quests button",
    .log = "quests: the Quests button",
    .windowClass = kButtonClass,
    .title = "Brannockdale Quests button",
    // After the Market's and the bell's, before Shades'.
    .slot = 8,
    // 310 logical pixels below the widget's top, when nothing else places it.
    .besideOffset = 310,
    .corner = {.x = &kQuestsX, .y = &kQuestsY, .placed = &kQuestsPlaced, .pin = &kQuestsPin},
    .shows = [](const Settings& s) {
      return s.Get(kQuestsOff) || s.Get(kQuestsButtonOff) ? winbuttons::Shows::kNever : winbuttons::Shows::kAlways;
    },
    .size = winbuttons::StepSize<kQuestsButtonSize, 84, 68>,
    .radius = winbuttons::StepRadius<kQuestsButtonSize>,
    .glow = winbuttons::HoverGlow<0.9>,
    .glowColour = 0xFFD640,
    .picture = [] { return gfx::HeaderPicture("menu_quests"); },
    .tip = [](const Settings&) -> std::string {
      return "Quests: every quest, who gives it, what to bring and how to get it. Click to open; drag to move it.";
    },
    // Outside any map (a cash shop, a loading screen) it steps aside.
    .hidesOutside = true,
    .clickEndsHover = true,
    .shortcut = &kShortcut,
    .bar = &kBarButton,
};

}  // namespace bd::quests
