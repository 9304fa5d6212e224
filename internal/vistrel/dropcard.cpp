/*
 * Measures text in logical pixels and hands the layout to ItemCardBody, with the hovered drop and
 * its fuller record, if one is found.
 */
#include "vistrel/dropcard.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vistrel/itemcard.h"

namespace bd::vistrel {

std::vector<ui::CardLine> DropCardLines(const gfx::Dc& measure,
                                        const std::optional<std::map<std::string, protocol::VistrelDrop>>& cards,
                                        const protocol::VistrelDrop& drop) {
  // The floor keeps the division below from dividing by zero; a width of 101 at scale 2 rounds up
  // to 51.
  const double s = std::max(measure.Scale(), 0.01);
  auto textW = [&](std::string_view text) {
    return static_cast<int>(std::ceil(measure.TextWidth(text, gfx::Font::kScSmall) / s));
  };
  protocol::VistrelDrop full;
  if (cards) {
    if (auto it = cards->find(drop.id); it != cards->end()) full = it->second;
  }
  return ItemCardBody(kDropCardW - 2 * ui::kCardMargin, textW, true, drop, full);
}

}  // namespace bd::vistrel
