// The pieces a game-update card is laid out from: colour classes for its
// keys, its key/value cells, its description in runs with the monsters,
// items and NPCs it names marked, the per-level lines of a changed skill for
// its hover tip, and where numbers changed between two texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "changecards/changecards.h"

namespace bd::changecards {

// Tone is a colour class; the drawing maps each to its theme's colour.
enum Tone : int {
  TonePlain = 0,    // a key with no class; a number inside a description
  ToneText = 1,     // a description's running text
  ToneUp = 2,       // a changed field that went up
  ToneDown = 3,     // a changed field that went down
  ToneLevel = 4,
  ToneExp = 5,
  ToneMeso = 6,
  ToneMonster = 7,
  ToneItem = 8,
  ToneNpc = 9,
};

struct Cell {
  std::string Key;    // the raw key, shown through Label
  std::string Value;  // empty for a picture cell
  Tone tone = TonePlain;
  bool Long = false;  // more than 24 characters, or a line break: a row of its own
  bool Picture = false;
  std::array<std::string, 2> Pics;  // old and new picture names
  bool operator==(const Cell&) const = default;
};

struct Run {
  std::string Text;
  Tone tone = ToneText;
  bool operator==(const Run&) const = default;
};

struct HoverLine {
  int64_t Level = 0;  // 0 for the description line
  std::string Old;
  std::string New;
  bool Changed = false;
  bool operator==(const HoverLine&) const = default;
};

// KeyTone is the tone of a key, or of its prefix before the first colon.
Tone KeyTone(std::string_view key);

// Cells is a card's key/value cells; skipText leaves out the description
// and the level texts (a skill card shows them in its tip and summary).
std::vector<Cell> Cells(bool skipText, const GameUpdateCard& card);

// DescRuns splits a card's description into runs: the names of its monster,
// item and NPC keys in their tones, numbers plain, the rest text.
std::vector<Run> DescRuns(const GameUpdateCard& card);

// HoverLines is a skill card's description line, then its level lines,
// lowest level first.
std::vector<HoverLine> HoverLines(const GameUpdateCard& card);

// MovedAt is where each changed number starts in the new text and its old
// text, for two texts that differ in their numbers alone; ok false otherwise.
struct Moves {
  std::vector<size_t> at;
  std::vector<std::string> old;
  bool ok = false;
};
Moves MovedAt(std::string_view oldText, std::string_view newText);

}  // namespace bd::changecards
