// A game update as the What's New window shows it: the labels of section
// kinds, item categories and card fields, the items split by category, the
// cards grouped by family and job, a changed value written old → new with
// numbers changed in place, and same-named cards merged. Pure functions and
// constant tables; texts come out in English and the caller translates them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/news.h"

namespace bd::changecards {

using protocol::GameUpdateCard;
using protocol::GameUpdateFact;
using protocol::GameUpdateField;
using protocol::GameUpdateSection;

// Bucket is the cards of one job inside a family, in their order.
struct Bucket {
  std::string Name;
  std::vector<GameUpdateCard> Cards;
};

// Family is the cards of one family, by job.
struct Family {
  std::string Name;
  std::vector<Bucket> Jobs;
  int Count = 0;

  // Flat tells a family not divided into jobs: one bucket named as itself.
  bool Flat() const;
};

// Span is a number's place in a text: byte offsets, end excluded.
struct Span {
  size_t start = 0;
  size_t end = 0;
  bool operator==(const Span&) const = default;
};

// KindLabel is a section kind's English label ("items:equip" → "Equip",
// "npcs" → "NPCs"); an unknown kind or category is its own text.
std::string KindLabel(std::string_view kind);

// Sections is the sections in order, with the items section split into one
// section per item category (uncategorised first, then the categories'
// order, then unknown ones as they came); an items section without cards
// yields none.
std::vector<GameUpdateSection> Sections(const std::vector<GameUpdateSection>& sections);

// Families groups cards by family, then by job, in order of first appearance.
std::vector<Family> Families(const std::vector<GameUpdateCard>& cards);

// FieldLabel is a key's English label and the part of the key shown after
// it; a key no table knows is an empty label and the whole key.
std::pair<std::string, std::string> FieldLabel(std::string_view key);

// Label is the shown label of a key: the translated label and the rest
// (untranslated), joined by a space.
std::string Label(std::string_view key, const std::function<std::string(std::string_view)>& translate);

// ValueText is a changed field's value: the new text with its changed
// numbers written old→new in place, or "old → new" ("—" for empty, "✗" for
// "no", "✓" for "yes"). FieldValue adds " ▲" or " ▼" by direction.
std::string ValueText(const GameUpdateField& f);
std::string FieldValue(const GameUpdateField& f);

// numberSpans is the numbers of a text: a minus sign belongs to one at the
// start or after a byte that is not a letter or digit; "," and "." inside a
// number when a digit follows.
std::vector<Span> numberSpans(std::string_view text);

// inlineNumbers is the new text with "old→" in front of each number that
// changed, when the two texts differ only in their numbers and have words
// around them; ok false otherwise.
std::pair<std::string, bool> inlineNumbers(std::string_view oldText, std::string_view newText);

// CardPicture is the picture a card shows: its own, else its minimap fact's,
// else its minimap field's new one; empty without.
std::string CardPicture(const GameUpdateCard& card);

// MergeSameName merges cards of one non-empty name into one card counting
// them, keeping only what they all share.
std::vector<GameUpdateCard> MergeSameName(const std::vector<GameUpdateCard>& cards);

}  // namespace bd::changecards
