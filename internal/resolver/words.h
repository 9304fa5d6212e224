// The resolver's inner measures, shared by its files and its tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bd::resolver::detail {

// Levenshtein is the edit distance over bytes: insertion, deletion and
// substitution each cost 1.
size_t Levenshtein(std::string_view a, std::string_view b);

// NormalizeRead prepares an OCR read: "|" and "!" become "l", the text is
// normalised, and a word ending in digits after at least two other bytes is
// split before the digits (tunnel2 is tunnel 2; b2 and 12 stay whole).
std::string NormalizeRead(std::string_view text);

// Words splits text at white space.
std::vector<std::string> Words(std::string_view text);

// JoinWords joins words with single blanks.
std::string JoinWords(const std::vector<std::string>& ws);

// Number is the value of a number word and its numbering. Decimal values are
// kept as digit strings without leading zeros, so no length overflows.
struct Number {
  std::string value;
  bool roman = false;

  friend bool operator==(const Number&, const Number&) = default;
};

// NumberWord reads a word of the roman table (i to xv) or of decimal digits.
std::optional<Number> NumberWord(std::string_view word);

// FoldedNumber reads a word of 1 to 5 bytes in one numbering after folding
// OCR's confusions: "l", "1" and "j" as "i" for roman; "l" and "i" as "1" and
// "o" as "0" for decimal. Returns the value.
std::optional<std::string> FoldedNumber(std::string_view word, bool roman);

// NumberLike tells whether some word of text is a number word or folds to a
// roman numeral.
bool NumberLike(std::string_view text);

// Numbers counts the number words of text; WithoutNumbers joins its other words.
int Numbers(std::string_view text);
std::string WithoutNumbers(std::string_view text);

// WordsAlike: a equals b, or b is no number word and the two are at least
// half alike.
bool WordsAlike(std::string_view a, std::string_view b);

// Aligned is a read and a known text with their number words aligned.
struct Aligned {
  std::string read;   // the read's words, matched numbers spelt as known
  std::string known;  // the known words, numbers without a slot left out
  bool mismatch = false;  // a number of the read contradicts the known one
  bool missing = false;   // a known number has no counterpart in the read
};

// AlignNumbers finds, for each number word of the known text, its slot in the
// read: a word in the same numbering standing right after a word alike to the
// known word before the number.
Aligned AlignNumbers(std::string_view read, std::string_view known);

// SimilarityCore is 1 − distance / longer length, or, for a read that lost the
// start of the known text but covers 40 % of it, a slightly discounted match
// against the known text's end when that is better.
double SimilarityCore(std::string_view a, std::string_view b);

// Similarity rates a normalised read against a normalised known text: numbers
// aligned, trailing garbage forgiven, a missing number costing 1 %.
double Similarity(std::string_view read, std::string_view known);

}  // namespace bd::resolver::detail
