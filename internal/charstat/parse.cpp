/*
 * Turns OCR text into stat values and decides whether they can be believed. The parsers never fail
 * outright: text they can't use gives zeros, which the retry checks in Read and then Plausible
 * refuse. Numbers go through Digits and Number, so letter-for-digit confusions and overflow are
 * handled in one place. SameName compares names loosely, and CharStatDoc turns a reading into the
 * document sent to the server without checking it again.
 */
#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "base/space.h"
#include "charstat/charstat.h"
#include "resolver/resolver.h"

namespace bd::charstat {
namespace {

// The digit a read character stands for, if any.
std::optional<int> DigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == 'O' || c == 'o') return 0;
  if (c == 'I' || c == 'l' || c == '|') return 1;
  if (c == 'S') return 5;
  return std::nullopt;
}

// Drops what is no digit, so "12,345" gives "12345". Signs are lost too, and letters inside words
// count: "none" gives "0".
std::string Digits(std::string_view text) {
  std::string d;
  for (char c : text) {
    if (std::optional<int> v = DigitOf(c)) d.push_back(char('0' + *v));
  }
  return d;
}

// Number reads a digit string; a number too long for the type is refused as 0
// (no stat of the game comes near it, so it is a misread).
int64_t Number(std::string_view digits) {
  int64_t v = 0;
  for (char c : digits) {
    // The bound leaves room for one more digit: a v that passes, times 10 plus 9, still fits.
    if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Blanks belong to a number, so one that OCR split, such as "4 0", stays whole.
bool InDigitSet(char c) { return DigitOf(c).has_value() || c == ' '; }

// SignedSum matches "base ± bonus" at the start of the bracket's inside.
bool SignedSum(std::string_view in, int64_t& base, int64_t& bonus) {
  size_t i = 0;
  while (const std::size_t n = SpaceAt(in.substr(i))) i += n;
  size_t a = i;
  while (i < in.size() && InDigitSet(in[i])) ++i;
  if (i == a) return false;
  std::string_view first = in.substr(a, i - a);
  while (const std::size_t n = SpaceAt(in.substr(i))) i += n;
  if (i >= in.size() || (in[i] != '+' && in[i] != '-')) return false;
  const bool minus = in[i] == '-';
  ++i;
  while (const std::size_t n = SpaceAt(in.substr(i))) i += n;
  size_t b = i;
  while (i < in.size() && InDigitSet(in[i])) ++i;
  if (i == b) return false;
  // Written only once both numbers and the sign are found: after a false return, ParsePrimary
  // counts on base and bonus still being 0.
  base = ParseInt(first);
  bonus = ParseInt(in.substr(b, i - b));
  if (minus) bonus = -bonus;
  return true;
}

}  // namespace

int64_t ParseInt(std::string_view text) { return Number(Digits(text)); }

Pair ParsePair(std::string_view text) {
  size_t slash = text.find('/');
  // With no slash the maximum is 0, which Read takes as a miss and reads again.
  if (slash == std::string_view::npos) return {ParseInt(text), 0};
  return {ParseInt(text.substr(0, slash)), ParseInt(text.substr(slash + 1))};
}

Range ParseRange(std::string_view text) {
  text = TrimSpace(text);
  // The first separator: "-", "~", or the UTF-8 en and em dashes.
  size_t at = std::string_view::npos, len = 0;
  for (std::string_view sep : {"-", "~", "\xE2\x80\x93", "\xE2\x80\x94"}) {
    size_t p = text.find(sep);
    // npos is the largest size_t, so a separator that is absent never wins. The length is kept
    // because the two dashes take three bytes each.
    if (p < at) at = p, len = sep.size();
  }
  if (at == std::string_view::npos) return {};
  return {ParseInt(text.substr(0, at)), ParseInt(text.substr(at + len))};
}

std::string FirstWord(std::string_view text) {
  text = TrimSpace(text);
  size_t end = 0;
  while (end < text.size() && SpaceAt(text.substr(end)) == 0) ++end;
  std::string_view w = text.substr(0, end);
  constexpr std::string_view kEdge = ".,:;|'\"";
  while (!w.empty() && kEdge.find(w.front()) != std::string_view::npos) w.remove_prefix(1);
  while (!w.empty() && kEdge.find(w.back()) != std::string_view::npos) w.remove_suffix(1);
  return std::string(w);
}

// Reads "total (base ± bonus)". A total that disagrees with the bracket is kept as read, so that
// the caller's sum check can notice it.
Primary ParsePrimary(std::string_view text) {
  Primary p;
  const size_t open = text.find_first_of("({[");
  if (open == std::string_view::npos) {
    p.total = ParseInt(text);
    return p;
  }
  p.total = ParseInt(text.substr(0, open));
  std::string_view inside = text.substr(open + 1);
  // When the closing bracket was lost, find_first_of gives npos and min keeps the whole rest.
  inside = inside.substr(0, std::min(inside.size(), inside.find_first_of(")}]")));
  if (SignedSum(inside, p.base, p.bonus)) {
    // Misread digits can make numbers whose sum does not fit: no total then.
    int64_t sum = 0;
    if (p.total == 0 && !__builtin_add_overflow(p.base, p.bonus, &sum)) p.total = sum;
    return p;
  }
  // The sign read as a digit: try dropping each inner digit in turn.
  const std::string d = Digits(inside);
  // Each side keeps at least one digit, and the first fit wins. For "45 (4045)", dropping the
  // first 0 gives 4 + 45 = 49; dropping the next digit gives 40 + 5 = 45, a match.
  for (size_t i = 1; i + 1 < d.size(); ++i) {
    const int64_t base = Number(std::string_view(d).substr(0, i));
    const int64_t bonus = Number(std::string_view(d).substr(i + 1));
    int64_t sum = 0;
    if (!__builtin_add_overflow(base, bonus, &sum) && sum == p.total) {
      p.base = base;
      p.bonus = bonus;
      return p;
    }
  }
  // No split fits: base stays 0, which says that only the total is known.
  return p;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() == b.size() &&
      std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char can hold in non-ASCII
        // names.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
      })) {
    return true;
  }
  return resolver::NameLikeness(a, b) >= 0.8;
}

bool Stats::Plausible() const {
  if (uncertain || name.empty() || level <= 0 || hpMax <= 0 || mpMax <= 0 || hpCur > hpMax ||
      mpCur > mpMax) {
    return false;
  }
  for (const Primary& p : primary) {
    if (p.total <= 0) return false;
    // Base 0 means no bracket was read, so only the total is checked. A negative base is refused
    // even if the sum holds.
    if (p.base != 0 && (p.base <= 0 || p.total != p.base + p.bonus)) return false;
  }
  if (detail) {
    // At level 38 the limit is 25 * 38 + 100 = 1050, and 1050 itself still passes.
    const int64_t most = 25 * level + 100;
    for (int r : {kWDef, kMagic, kMDef, kAcc, kEva}) {
      if (details[size_t(r)].value > most) return false;
    }
    if (attackMax <= 0 || attackMax < attackMin) return false;
  }
  return true;
}

protocol::CharacterStats CharStatDoc(std::string_view job, const Stats& s) {
  protocol::CharacterStats d;
  d.level = s.level;
  d.job = std::string(job);
  d.hp = s.hpMax;
  d.mp = s.mpMax;
  d.fame = s.fame;
  // The base isn't sent; it is the total less the bonus, as in 45 - 5 = 40.
  auto primary = [](const Primary& p) { return protocol::StatValue{p.total, p.bonus, p.red}; };
  d.strength = primary(s.primary[0]);
  d.dexterity = primary(s.primary[1]);
  d.intelligence = primary(s.primary[2]);
  d.luck = primary(s.primary[3]);
  // Without the panel these fields keep their defaults, so zeros aren't sent as if they had been
  // read.
  if (s.detail) {
    d.attack = {s.attackMin, s.attackMax};
    d.attackRed = s.attackRed;
    auto detail = [&](DetailRow r) {
      return protocol::StatValue{s.details[size_t(r)].value, 0, s.details[size_t(r)].red};
    };
    d.wdef = detail(kWDef);
    d.magic = detail(kMagic);
    d.mdef = detail(kMDef);
    d.acc = detail(kAcc);
    d.eva = detail(kEva);
    d.crit = detail(kCrit);
    d.critDmg = detail(kCritDmg);
    d.speed = detail(kSpeed);
    d.jump = detail(kJump);
  }
  return d;
}

}  // namespace bd::charstat
