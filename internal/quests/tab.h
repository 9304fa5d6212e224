// The Quests tab's controls of the control widget, by number: the switch,
// the quest tip's box, the floating button's switch, pin and size, the
// shortcut's box and its clearing, the button that opens the window, and
// the navigate rule's six steppers.
#pragma once

#include "widget/layout.h"

namespace bd::quests::tab {

inline constexpr widget::Control kQuestsOn = 237;
inline constexpr widget::Control kQuestTip = 238;
inline constexpr widget::Control kQuestsButton = 239;
inline constexpr widget::Control kQuestsPin = 240;
inline constexpr widget::Control kQuestsSize = 241;
inline constexpr widget::Control kQuestsKey = 242;
inline constexpr widget::Control kQuestsKeyClear = 243;
inline constexpr widget::Control kQuestsOpen = 244;
inline constexpr widget::Control kNavMinDown = 245;
inline constexpr widget::Control kNavMinUp = 246;
inline constexpr widget::Control kNavMaxDown = 247;
inline constexpr widget::Control kNavMaxUp = 248;
inline constexpr widget::Control kNavMoreDown = 249;
inline constexpr widget::Control kNavMoreUp = 250;

}  // namespace bd::quests::tab
