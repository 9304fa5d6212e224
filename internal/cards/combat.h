// The combat row of a monster card: the character's chance to hit and to
// evade, the damage dealt and taken, the hits to kill and to survive, as
// parts with a picture, a text and a key, and which parts each card mode shows.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/vistrel.h"

namespace bd::cards {

// Part is one part of a combat row.
struct Part {
  int pic = 0;
  std::string text;
  std::string key;    // highlighted when among the view's buffed parts
  bool hits = false;  // hits to kill, drawn in its own colour
  bool acc = false;   // the chance to hit, drawn in its own colour
  bool operator==(const Part&) const = default;
};

// The card modes: every part, the hits view and the damage view.
enum Mode : int { kAllParts = 0, kHitsView = 1, kDamageView = 2 };

using Line = std::optional<protocol::CombatLine>;

// Combat is the row's parts in their order for the mode; none without a line.
std::vector<Part> Combat(const Line& line, bool attacksNote, int mode);
// Survive is the hits the character survives.
std::optional<Part> Survive(const Line& line);
// MagicAbove is the magic damage of a monster that also hits with weapons.
std::optional<Part> MagicAbove(const Line& line, int mode);
// HoverLines are the two rows of a hover: chances, hits and survival; then
// damage dealt, magic and weapon damage taken.
std::pair<std::vector<Part>, std::vector<Part>> HoverLines(const Line& line, bool attacksNote);
// MinHits and MinTake are the minimal card's hits and survival.
std::optional<Part> MinHits(const Line& line);
std::optional<Part> MinTake(const Line& line);

}  // namespace bd::cards
