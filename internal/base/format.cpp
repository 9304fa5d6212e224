#include "base/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/utf8.h"

namespace bd {
namespace {

// FmtFrac writes the fraction of v with prec digits, trailing zeros dropped
// (and the point too when nothing is left), into buf ending at w; it returns the
// new start and v with the fraction removed.
std::size_t FmtFrac(char* buf, std::size_t w, uint64_t& v, int prec) {
  bool print = false;
  for (int i = 0; i < prec; i++) {
    char digit = static_cast<char>(v % 10);
    print = print || digit != 0;
    if (print) buf[--w] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) buf[--w] = '.';
  return w;
}

std::size_t FmtInt(char* buf, std::size_t w, uint64_t v) {
  if (v == 0) {
    buf[--w] = '0';
    return w;
  }
  while (v > 0) {
    buf[--w] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return w;
}

// One decoded UTF-8 sequence; size 1 with valid false marks an invalid byte.
struct Rune {
  char32_t r;
  std::size_t size;
  bool valid;
};

// DecodeRune reads the first character of s as strict UTF-8: overlong forms,
// surrogates and values past U+10FFFF are invalid, as is a cut sequence.
Rune DecodeRune(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1, true};
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  char32_t r;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    n = 2;
    r = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    n = 3;
    r = c0 & 0x0F;
    if (c0 == 0xE0) lo = 0xA0;
    if (c0 == 0xED) hi = 0x9F;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    n = 4;
    r = c0 & 0x07;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }
  if (s.size() < n) return {0xFFFD, 1, false};
  for (std::size_t i = 1; i < n; i++) {
    unsigned char c = b(i);
    unsigned char least = i == 1 ? lo : 0x80, most = i == 1 ? hi : 0xBF;
    if (c < least || c > most) return {0xFFFD, 1, false};
    r = (r << 6) | (c & 0x3F);
  }
  return {r, n, true};
}

// Characters written escaped although they are valid: controls, format
// characters, separators other than the ASCII space, private use and
// noncharacters. This is the complement of "letter, mark, number, punctuation,
// symbol or ASCII space" for the assigned characters a game or a server is
// likely to send; unassigned code points are not listed and count as printable,
// which keeps the table small at the cost of writing a few of them unescaped.
struct Range {
  char32_t lo, hi;
};
constexpr Range kNotPrintable[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F},  // C0 controls, DEL, C1 controls
    {0x00A0, 0x00A0},                    // no-break space
    {0x00AD, 0x00AD},                    // soft hyphen
    {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
    {0x08E2, 0x08E2},
    {0x1680, 0x1680},                    // Ogham space mark
    {0x180E, 0x180E},                    // Mongolian vowel separator
    {0x2000, 0x200F},                    // spaces, zero-width characters, marks of direction
    {0x2028, 0x202F},                    // line and paragraph separators, embeddings, narrow no-break space
    {0x205F, 0x206F},                    // medium math space, invisible operators, isolates
    {0x3000, 0x3000},                    // ideographic space
    {0xE000, 0xF8FF},                    // private use
    {0xFDD0, 0xFDEF},                    // noncharacters
    {0xFEFF, 0xFEFF},                    // byte order mark
    {0xFFF9, 0xFFFB},                    // interlinear annotation
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},                  // musical format characters
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F},  // language tags
    {0xF0000, 0x10FFFF},                 // planes 15 and 16: private use
};

bool IsPrint(char32_t r) {
  if (r >= 0x20 && r < 0x7F) return true;
  if ((r & 0xFFFE) == 0xFFFE) return false;  // U+xFFFE and U+xFFFF of every plane
  for (const Range& g : kNotPrintable) {
    if (r < g.lo) return true;  // the table is sorted
    if (r <= g.hi) return false;
  }
  return true;
}

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, char32_t v, int digits) {
  for (int i = digits - 1; i >= 0; i--) out += kHex[(v >> (4 * i)) & 0xF];
}

}  // namespace

std::string FormatDuration(std::chrono::nanoseconds d) {
  // Same shape as Go's time.Duration.String, which the program's texts follow.
  char buf[32];
  std::size_t w = sizeof buf;
  int64_t n = d.count();
  bool neg = n < 0;
  uint64_t u = static_cast<uint64_t>(n);
  if (neg) u = 0 - u;  // well defined for the smallest value too

  if (u < 1'000'000'000) {
    buf[--w] = 's';
    int prec;
    if (u == 0) {
      return "0s";
    } else if (u < 1'000) {
      prec = 0;
      buf[--w] = 'n';
    } else if (u < 1'000'000) {
      prec = 3;
      buf[--w] = '\xB5';  // "µ", U+00B5 MICRO SIGN, written backwards
      buf[--w] = '\xC2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    w = FmtFrac(buf, w, u, prec);
    w = FmtInt(buf, w, u);
  } else {
    buf[--w] = 's';
    w = FmtFrac(buf, w, u, 9);
    w = FmtInt(buf, w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      w = FmtInt(buf, w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        w = FmtInt(buf, w, u);
      }
    }
  }
  if (neg) buf[--w] = '-';
  return std::string(buf + w, sizeof buf - w);
}

std::string Thousands(int64_t n) {
  // The magnitude as unsigned, so the lowest value has one too.
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits = std::to_string(m);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string FormatFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(sci.ptr - buf));
  const std::string_view digits = text.substr(text.find('e') + 1);
  int exp = 0;
  std::from_chars(digits.data() + (digits.front() == '+' ? 1 : 0), digits.data() + digits.size(), exp);
  if (exp < -4 || exp >= 6) return std::string(text);
  auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

namespace {

// AppendEscaped writes s with Quote's escapes; quotes and backslashes are
// escaped only when quoted.
void AppendEscaped(std::string& out, std::string_view s, bool quoted) {
  while (!s.empty()) {
    Rune c = DecodeRune(s);
    if (!c.valid) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[0]), 2);
      s.remove_prefix(1);
      continue;
    }
    std::string_view raw = s.substr(0, c.size);
    s.remove_prefix(c.size);
    char32_t r = c.r;
    if (quoted && (r == '"' || r == '\\')) {
      out += '\\';
      out += static_cast<char>(r);
    } else if (IsPrint(r)) {
      out += raw;
    } else {
      switch (r) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (r < 0x20 || r == 0x7F) {
            out += "\\x";
            AppendHex(out, r, 2);
          } else if (r < 0x10000) {
            out += "\\u";
            AppendHex(out, r, 4);
          } else {
            out += "\\U";
            AppendHex(out, r, 8);
          }
      }
    }
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  AppendEscaped(out, s, true);
  out += '"';
  return out;
}

std::string Escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendEscaped(out, s, false);
  return out;
}

std::string Clipped(std::string_view s, bool quoted, std::size_t max) {
  // Invalid bytes of a text short enough are escaped, not dropped.
  const std::string_view kept = s.size() > max ? CutUtf8(s, max) : s;
  std::string out = quoted ? Quote(kept) : Escaped(kept);
  if (kept.size() < s.size()) out += fmt::format("… ({} bytes)", s.size());
  return out;
}

}  // namespace bd
