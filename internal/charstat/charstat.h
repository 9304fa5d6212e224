// The game's character stat window read by OCR: the reading, the parsers of
// its row texts, the plausibility check that decides whether a reading can be
// sent, and the wire document it becomes.
//
// The window finder and the row reader (the voted OCR of each row) build on
// these; the parsers and checks are pure and safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/charstats.h"

namespace bd::charstat {

// Primary is one of STR, DEX, INT and LUK as the window shows it: the total,
// then base and bonus in brackets ("45 (40+5)").
struct Primary {
  int64_t total = 0;
  int64_t base = 0;   // 0 when the row shows no brackets
  int64_t bonus = 0;  // negative for "(40-5)"
  bool red = false;   // the row is shown in red
  friend bool operator==(const Primary&, const Primary&) = default;
};

// Detail is one row of the detail panel.
struct Detail {
  int64_t value = 0;
  bool red = false;
  friend bool operator==(const Detail&, const Detail&) = default;
};

// The detail panel's rows below the attack, in the window's order.
enum DetailRow { kWDef, kMagic, kMDef, kAcc, kEva, kCrit, kCritDmg, kSpeed, kJump, kDetailRows };

// Stats is one reading of the window.
struct Stats {
  std::string name;
  int64_t level = 0;
  int64_t hpCur = 0, hpMax = 0;
  int64_t mpCur = 0, mpMax = 0;
  int64_t fame = 0;
  std::array<Primary, 4> primary;  // STR, DEX, INT, LUK
  bool detail = false;     // the detail panel was read
  bool uncertain = false;  // some read stayed unconfirmed
  int64_t attackMin = 0, attackMax = 0;
  bool attackRed = false;
  std::array<Detail, kDetailRows> details;

  // Plausible tells whether the reading can be sent: certain, named, with a
  // level, HP and MP maxima, totals and bracketed sums that add up, and
  // detail values within what the level allows.
  bool Plausible() const;

  friend bool operator==(const Stats&, const Stats&) = default;
};

// ParseInt reads the digits of text, taking the OCR's usual letter-for-digit
// confusions (O and o for 0; I, l and | for 1; S for 5); 0 without digits.
int64_t ParseInt(std::string_view text);

// Pair is "current / max"; without "/", the number and 0.
struct Pair {
  int64_t cur = 0, max = 0;
  friend bool operator==(Pair, Pair) = default;
};
Pair ParsePair(std::string_view text);

// Range is the attack "minimum ~ maximum" (a tilde, hyphen, en or em dash,
// blanks allowed); 0 and 0 without a separator.
struct Range {
  int64_t min = 0, max = 0;
  friend bool operator==(Range, Range) = default;
};
Range ParseRange(std::string_view text);

// FirstWord is the first blank-separated field, trimmed of . , : ; | ' and ".
std::string FirstWord(std::string_view text);

// ParsePrimary reads "45 (40+5)", "35 (40-5)", a bare "45", and "45 (4045)"
// where the sign was read as a digit (the split whose parts add up to the
// total wins).
Primary ParsePrimary(std::string_view text);

// SameName tells whether two names are the same character's: equal ignoring
// letter case, or of name likeness at least 0.8.
bool SameName(std::string_view a, std::string_view b);

// CharStatDoc turns a reading into the wire record. Each primary stat's "b"
// carries its bonus (the record's meaning of "b"); the detail rows carry
// their value alone.
protocol::CharacterStats CharStatDoc(std::string_view job, const Stats& s);

}  // namespace bd::charstat
