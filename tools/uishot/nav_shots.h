// The navigation window's pictures over a stand-in game: guiding in both
// themes, asking with a spinner frame, the arrived picture half faded, no
// way with its note, the arrow alone; and the navigation pictures with the
// spinner's frames on light and dark.
#pragma once

#include <filesystem>

// NavShots writes nav-*.png and navpics.png into folder; 0 when all were
// written.
int NavShots(const std::filesystem::path& folder);
