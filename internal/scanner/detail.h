// The scanner's inner steps, open to its tests and the calibration tools.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"

namespace bd::scanner::detail {

// PrepareVariant is Prepare, or with alternative the swapped preparation:
// bright text for the level, white text for every other region.
img::Gray PrepareVariant(int index, const img::Image& crop, int scale, bool alternative);

// FitScale lowers an enlargement for crops taller than their region's height
// in virtual units: max(1, (scale × regionHeight + cropHeight/2) / cropHeight).
int FitScale(int scale, int regionHeight, int cropHeight);

// ExpParts are the pieces of an EXP line split at its green brackets, each a
// copy of the crop's full height with bounds from (0, 0).
struct ExpParts {
  img::Image number;   // left of the opening bracket
  img::Image percent;  // between the brackets
  img::Image whole;    // up to and including the closing bracket
};

// SplitExp splits a cleaned EXP crop at exactly two narrow bracket runs that
// stand apart and clear of the left edge; nullopt otherwise.
std::optional<ExpParts> SplitExp(const img::Image& crop);

// JoinExp makes one EXP text of the two split reads ("38,810 [13.19%]"), or
// "" when the percent lacks its two decimals or the number is empty.
std::string JoinExp(std::string_view number, std::string_view percent);

// TextLikeInk tells whether a cleaned crop of white text holds ink shaped
// like text: light, unsaturated strokes that stand apart from their ground
// and fill little of the box around them. A gauge, a gradient or a coloured
// texture does not.
bool TextLikeInk(const img::Image& crop);

// TitleTry is one way to read a map title: an enlargement and a preparation.
struct TitleTry {
  int scale = 1;
  enum class Prep { kSmooth, kPlain, kBright } prep = Prep::kSmooth;
  friend bool operator==(const TitleTry&, const TitleTry&) = default;
};

// TitleTries lists the tries for a title crop of height h, in reading order.
std::vector<TitleTry> TitleTries(int h);

// PrepareTitle prepares a title crop of region 0 or 1 for one try.
img::Gray PrepareTitle(int index, const img::Image& crop, const TitleTry& t);

// ShowsTitle tells whether a cleaned title crop shows its title's background.
bool ShowsTitle(int index, const img::Image& crop);

}  // namespace bd::scanner::detail
