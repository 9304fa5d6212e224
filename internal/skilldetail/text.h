// Skill texts (a skill's description and each level's text) coloured and
// wrapped: every number gets the colour kind of what it measures, read
// from the words around it (HP, MP, damage, mesos, critical, speed, chance,
// time, stage), while counts of targets or hits stay in the line's base
// colour; wrapping keeps a number on one line with its unit ("30 sec",
// "HP +50") and may end after a number of lines in "…". Pure functions of
// their arguments and three fixed word tables; any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/palette.h"

namespace bd::skilldetail {

using gfx::Seg;

// Line is one wrapped line, as its coloured runs.
using Line = std::vector<Seg>;

// WordSpan is one word of a text: the run between blanks.
struct WordSpan {
  size_t from = 0, to = 0;  // byte offsets in the text
  std::string plain;        // SkillPlain of the word
  bool endsPart = false;    // its last byte is ",", ";" or "."
  bool number = false;      // it holds a digit
  friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// SkillPlain is a word lower-cased, with full stops, commas, semicolons,
// colons, round and square brackets, exclamation and question marks and
// double and single quotes trimmed from both ends.
std::string SkillPlain(std::string_view word);

// SkillWords cuts text into words at blanks (only the blank separates).
std::vector<WordSpan> SkillWords(std::string_view text);

// SkillValueKind is the colour kind of the number at [start, end) of the
// text the words were cut from: the words after it explain it first, then
// the words before it; a count after it keeps base.
int SkillValueKind(const std::vector<WordSpan>& words, size_t start, size_t end, int base);

// SkillSegs cuts text into runs: each number in its value kind (a bare
// percentage that no word explains is a chance), the rest in base. The
// runs' texts joined give the text back.
std::vector<Seg> SkillSegs(std::string_view text, int base);

// Measure is a text's drawn width in logical pixels.
using Measure = std::function<int(std::string_view)>;

// SegMeasure is the width of text as the pop-up draws it: the sum of
// measure over its SkillSegs runs of the base kind.
int SegMeasure(std::string_view text, const Measure& measure);

// SkillWrap breaks text (its white space collapsed) into lines no wider
// than width, never breaking a number from its unit; a unit wider than
// width fills a line alone. With mostLines above 0 and more lines needed,
// the last line holds as much of the rest as fits before "…". segMeasure
// may be empty: SegMeasure over measure.
std::vector<Line> SkillWrap(std::string_view text, int width, int mostLines, const Measure& measure,
                            const Measure& segMeasure = {});

// Joined is the text of a line's runs.
std::string Joined(const Line& line);

}  // namespace bd::skilldetail
