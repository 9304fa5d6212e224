// SkillInfo: what the skill check hands the pop-up, and the record that
// withdraws it (Show clear).
#pragma once

#include <cstdint>

#include "img/image.h"
#include "skills/skills.h"

namespace bd::skilldetail {

struct SkillInfo {
  bool show = false;
  skills::Skill skill{};
  int64_t level = 0;        // the skill's level as the tooltip reads; 0 not learnt
  int64_t playerLevel = 0;  // the character's level as the status bar reads; 0 unknown
  img::Rect anchor{};       // the game's tooltip on the screen, beside which the pop-up stands

  friend bool operator==(const SkillInfo&, const SkillInfo&) = default;
};

}  // namespace bd::skilldetail
