// Status-bar text parsing: the raw texts that OCR or the glyph matcher read
// from the level, EXP, job and name regions, turned into values.
//
// The texts carry OCR's usual confusions (a bracket read as "1", "(" or "l",
// a lost bracket, a line broken in two, stray letters). Every parser returns
// a value only when the text allows exactly one reading and refuses it
// otherwise: the scanner votes over several reads, so a refusal costs little
// and a guess would be counted as a vote. The scanner also uses these results
// as the vote keys of its reads.
//
// Lengths and edit distances count bytes of UTF-8 text. All functions are
// pure; any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bd::parse {

// ExpValue is one EXP reading: the amount and the percent of the level done.
struct ExpValue {
  int64_t amount = 0;
  double percent = 0;  // 0 to 100, two decimals
  friend bool operator==(const ExpValue&, const ExpValue&) = default;
};

// Level reads the character's level (1 to 200) from the digits of text
// ("Lv.42" reads 42); nullopt for no digits, more than three, or a value
// outside 1..200.
std::optional<int> Level(std::string_view text);

// Exp reads an EXP line such as "38,810[13.19%]", also broken over two lines
// or with its bracket lost or misread; nullopt when the text does not give
// exactly one reading.
std::optional<ExpValue> Exp(std::string_view text);

// Job returns the job's name as the job table spells it ("Wizard (F/P)") for
// the nearest job by edit distance over lower-cased letters, within a third
// of the text's letter bytes; empty when none is that near.
std::string_view Job(std::string_view text);

// Name returns the first word of text that keeps 2 to 12 ASCII letters and
// digits (everything else dropped), or empty.
std::string Name(std::string_view text);

}  // namespace bd::parse
