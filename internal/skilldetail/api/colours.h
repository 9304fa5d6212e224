// The skill details' colouring as other windows reach it (What's New's tip
// for a changed skill): a skill text cut into runs, each number in the
// colour of what it measures. The skill details' feature offers this face;
// a program built without skill details offers none, and its callers draw
// the numbers in their text's colour.
#pragma once

#include <string_view>
#include <vector>

#include "gfx/palette.h"

namespace bd::skilldetail {

class SkillColours {
 public:
  virtual ~SkillColours() = default;
  // SkillRuns cuts text into runs: each number in the colour kind of what
  // it measures, the rest in base; the runs' texts joined give the text
  // back. Any thread.
  virtual std::vector<gfx::Seg> SkillRuns(std::string_view text, int base) const = 0;
};

}  // namespace bd::skilldetail
