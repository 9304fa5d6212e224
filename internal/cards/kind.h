// The window kind whose size the monster card takes wherever it is shown:
// the monsters window's, so that a card beside the map panel or the world
// search is as big as the cards in that window.
#pragma once

namespace bd::cards {

inline constexpr int kCardWindowKind = 1;

}  // namespace bd::cards
