// The Shades button with its darkness drawer, and the window buttons of the
// EXP meter and the Vistrel, as a player sees them over the game.
#pragma once

#include <filesystem>

// ShadesShots writes shades-drawer.png and window-buttons.png into folder;
// 0 when both were written.
int ShadesShots(const std::filesystem::path& folder);
