// The control widget's General tab: dark, light (translucent, a refused
// shortcut's note and a running capture) and right to left.
#pragma once

#include <filesystem>

// GeneralShots writes general-dark.png, general-light.png and
// general-ar.png into folder; 0 when all were written.
int GeneralShots(const std::filesystem::path& folder);
