// The skill pop-up over skills of the built-in list, in both themes, at
// 1x and 1.5x: a plain one, one of 30 levels beside a synthetic tooltip of
// the game, a pinned one scrolled, one mirrored for a right-to-left
// language; and the control widget on its Skills tab.
#pragma once

#include <filesystem>

namespace bd::uishot {

// SkillShots writes skill-popup-*.png and skills-section.png into folder;
// non-zero when one failed.
int SkillShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
