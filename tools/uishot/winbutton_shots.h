// The monsters window's button as it stands over the game while the window
// is closed: off, under the pointer, and on with the window closed, over a
// dark and a light scene.
#pragma once

#include <filesystem>

// WinButtonShots writes winbutton-dark.png and winbutton-light.png into
// folder; 0 when both were written.
int WinButtonShots(const std::filesystem::path& folder);
