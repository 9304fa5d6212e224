// The monsters window's pictures, from a fixture of one forest map's
// monsters: tall, wide, minimal and bare, with a strip and the drops drawer
// open, in both themes.
#pragma once

#include <filesystem>

// MonstersShots writes the monsters-*.png pictures into folder; 0 when all
// were written.
int MonstersShots(const std::filesystem::path& folder);
