/*
 * Turns a seed and a request number into a misbehaviour by arithmetic alone. No state is kept
 * between calls, so numbers can be asked in any order. Pick rules out the calm stretches first,
 * then walks the table of shares with a mixed roll; the other functions classify its result.
 */
#include "schedule.h"

namespace bd::standin {
namespace {

// splitmix64: a well-mixed 64-bit value from any input.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Parts per thousand of each misbehaviour in a stormy stretch; the rest
// answer as they should.
struct Share {
  Misbehaviour m;
  uint64_t perMille;
};
// The shares add up to 420 of 1000, the 0.42 that the schedule test expects, so a changed weight
// moves that total.
constexpr Share kShares[] = {
    {Misbehaviour::kSlow, 60},         {Misbehaviour::kLate, 60},         {Misbehaviour::kFail, 60},
    {Misbehaviour::kResetBefore, 50},  {Misbehaviour::kResetAfter, 40},   {Misbehaviour::kTruncated, 40},
    {Misbehaviour::kOversized, 30},    {Misbehaviour::kWrongJSON, 40},    {Misbehaviour::kRedirectAway, 20},
    {Misbehaviour::kRedirectPage, 20},
};

}  // namespace

std::string_view Name(Misbehaviour m) {
  switch (m) {
    case Misbehaviour::kNone: return "none";
    case Misbehaviour::kSlow: return "slow";
    case Misbehaviour::kLate: return "late";
    case Misbehaviour::kFail: return "500";
    case Misbehaviour::kResetBefore: return "reset-before";
    case Misbehaviour::kResetAfter: return "reset-after";
    case Misbehaviour::kTruncated: return "truncated";
    case Misbehaviour::kOversized: return "oversized";
    case Misbehaviour::kWrongJSON: return "wrong-json";
    case Misbehaviour::kRedirectAway: return "redirect-away";
    case Misbehaviour::kRedirectPage: return "redirect-page";
  }
  return "?";
}

bool Handles(Misbehaviour m) {
  switch (m) {
    case Misbehaviour::kFail:
    case Misbehaviour::kResetBefore:
    case Misbehaviour::kRedirectAway:
    case Misbehaviour::kRedirectPage: return false;
    default: return true;
  }
}

bool AnswerArrives(Misbehaviour m) {
  switch (m) {
    case Misbehaviour::kLate:
    case Misbehaviour::kResetBefore:
    case Misbehaviour::kResetAfter:
    case Misbehaviour::kTruncated: return false;
    default: return true;
  }
}

Misbehaviour Pick(uint64_t seed, uint64_t n) {
  // Requests 0 to 49 are calm, 50 to 149 stormy, 150 to 199 calm again.
  if ((n / kStretch) % 3 == 0) return Misbehaviour::kNone;
  uint64_t roll = Mix(Mix(seed) ^ n) % 1000;
  // Each share takes its slice by subtraction: a roll of 130 is not below 60, drops to 70, then to
  // 10, and picks kFail. A roll of 420 or more outlasts the table and gives kNone.
  for (const Share& s : kShares) {
    if (roll < s.perMille) return s.m;
    roll -= s.perMille;
  }
  return Misbehaviour::kNone;
}

}  // namespace bd::standin
