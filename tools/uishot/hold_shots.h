// The monsters window held by its shortcut over the game on the sim desktop:
// shown whole while held, then at the fade's opacities after the keys are
// let go.
#pragma once

#include <filesystem>

// HoldShots writes monsters-hold-fade.png into folder; 0 when written.
int HoldShots(const std::filesystem::path& folder);
