// Desktop screenshots of a run, for trying the client on a machine without
// a display: with BD_SHOTS naming a folder, the desktop (the widget over the
// game) is written there at start, after the first reading of the game with
// the monsters window, after a scripted click on each tab, with the inbox
// open and in minimal mode (the icon bar); each is printed as
// "shot: WHAT: PATH".
#pragma once

#include <filesystem>
#include <stop_token>

#include "widget/iface.h"

namespace bd::clientapp {

// TakeShots writes the pictures into folder while st allows; it
// returns when done or stopped. Run on a thread of its own.
void TakeShots(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown);

}  // namespace bd::clientapp
