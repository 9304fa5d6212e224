// Matching names and titles that OCR read from the game against names the
// system knows. Reads are noisy ("l" for "1", "|" for "l", a digit glued to a
// word, trailing garbage, a lost start, a missing or misread number), and map
// names come in numbered families (Ant Tunnel, Ant Tunnel 2, ... or I, II),
// so number words get special care: a wrong number rules a match out, a
// missing one costs little.
//
// Text lengths and edit distances count bytes of UTF-8 text. All functions
// are pure; a Titles is read-only once built and may be used from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bd::resolver {

// Normalize lower-cases text, keeps its runs of letters and decimal digits as
// words joined by single blanks, and drops a last word "world" (Ellinia World
// is Ellinia). It is the form of every lookup key.
std::string Normalize(std::string_view text);

// Similarity rates a read text against a known name, 0..1, with number words
// aligned: a read whose number differs from the known one's rates 0.
double Similarity(std::string_view read, std::string_view known);

// NameLikeness is the plain edit-distance likeness of two normalised names:
// 1 − distance / longer length; 0 when both are empty.
double NameLikeness(std::string_view a, std::string_view b);

// NameCut is a name without the mark the game puts on a name cut short.
struct NameCut {
  std::string name;
  bool cut = false;
};

// CutName strips trailing dots and ellipses from a trimmed name; the name was
// cut when that tail was two dots or more, or an ellipsis ("Red Potio..").
NameCut CutName(std::string_view text);

// StartsLike tells whether the read begins like the known name, allowing a
// wrong byte or two in names long enough for that to be safe.
bool StartsLike(std::string_view read, std::string_view known);

// MapRef is one known map: its identifier, street and name.
struct MapRef {
  std::string id;
  std::string street;
  std::string name;
};

// Candidate is one known map title prepared for judging reads.
struct Candidate {
  std::string id;
  std::string norm;   // Normalize(street + " " + name)
  std::string name;   // Normalize(name)
  std::string title;  // street + " : " + name, for display
  std::string bare;   // norm without its number words
  int nums = 0;       // how many number words norm holds

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// BuildCandidates prepares one candidate per map, in the list's order.
std::vector<Candidate> BuildCandidates(std::span<const MapRef> maps);

// Titles holds the known map titles, prepared once per titles list.
class Titles {
 public:
  Titles() = default;
  explicit Titles(std::vector<Candidate> cands) : cands_(std::move(cands)) {}

  // Score rates 0..1 how surely a read map title names one known map.
  // expanded is true for the two-line title over the expanded minimap (street
  // above, name below), false for the one-line title bar ("street : name").
  double Score(std::string_view read, bool expanded) const;

 private:
  std::vector<Candidate> cands_;
};

}  // namespace bd::resolver
