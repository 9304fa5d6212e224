// A first start on the try-out's desktop: the client with its defaults on
// the prepared screen with the game, every window and button it opens on its
// own shown (the monsters window, the Shades button, the bell and its inbox),
// so that a person can check that none covers another nor the game's minimap
// and status bar.
#pragma once

#include <filesystem>

// FirstStartShots writes first-start.png (the monsters window open) and
// first-start-monsters-off.png (switched off: its button stands in for it)
// into folder; 0 when written.
int FirstStartShots(const std::filesystem::path& folder);
