// The Shades button with its darkness drawer, its settings page, and the
// window buttons of the EXP meter and the Vistrel, as a player sees them.
#pragma once

#include <filesystem>

// ShadesShots writes shades-drawer.png, window-buttons.png and
// shades-page.png into folder; 0 when all were written.
int ShadesShots(const std::filesystem::path& folder);
