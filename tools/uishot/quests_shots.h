// The Quests window's pictures, from an invented quest list over the
// stand-in's monsters and items: grouped with a quest open (dark, 1× and
// 1.5×), small in the light theme, an NPC's card, waiting for the quests,
// a search that finds quests by their chain and NPC, and a right-to-left
// check of the mirroring.
#pragma once

#include <filesystem>

namespace bd::uishot {

// QuestsShots writes the quests-*.png pictures into folder; 0 when all
// were written.
int QuestsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
