// The floating icon bar and the notifications bell: the bar closed, open in
// each direction, hovered, paused and peeking, and the bell read, unread,
// ringing and muted.
#pragma once

#include <filesystem>

// IconbarShots writes iconbar-*.png into folder; 0 when all were written.
int IconbarShots(const std::filesystem::path& folder);
