#include "expstats/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "i18n/i18n.h"

namespace bd::expstats {
namespace {

// Every double below 1e21 is written exactly with this many decimals: the
// smallest one has 1074 digits after the point.
constexpr int kExactDecimals = 1100;

// HalfUp rounds to an integer with halves going towards positive infinity;
// not-a-number and the infinities pass through.
double HalfUp(double x) {
  if (!std::isfinite(x)) return x;
  const double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

// Round6 keeps six decimals, halves going up.
double Round6(double x) { return HalfUp(x * 1e6) / 1e6; }

std::string NonFinite(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Infinity" : "Infinity";
}

// Digits is the exact decimal expansion of a finite m ≥ 0 with decimals
// digits after the point (precision 0: the whole number).
std::string Digits(double m, int decimals) {
  std::string buf(static_cast<size_t>(decimals) + 340, '\0');
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), m, std::chars_format::fixed, decimals);
  if (ec != std::errc{}) return "0";
  buf.resize(static_cast<size_t>(end - buf.data()));
  return buf;
}

// Grouped puts "," before every digit that has a multiple of three digits
// after it.
std::string Grouped(std::string_view digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Increment adds one to a string of decimal digits.
void Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string Shortest(double x) {
  if (!std::isfinite(x)) return NonFinite(x);
  if (x == 0) return "0";
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (ec != std::errc{}) return "NaN";
  return std::string(buf, end);
}

std::string Fixed(double x, int d) {
  if (std::isnan(x)) return "NaN";
  const std::string sign = x < 0 ? "-" : "";
  const double m = std::fabs(x);
  std::string out = sign;
  if (m >= 1e21) {
    out += Shortest(m);
    return out;
  }
  // The decimals asked for beyond the exact expansion are zeros anyway.
  const int e = std::clamp(d, 0, kExactDecimals);
  const std::string exact = Digits(m, kExactDecimals);
  const size_t point = exact.find('.');
  const std::string whole = exact.substr(0, point);
  const std::string frac = exact.substr(point + 1);
  // n = ⌊m·10^e + 0.5⌋ on the exact value: the digits up to the e-th
  // decimal, plus one when the next digit is 5 or more.
  std::string n = whole + frac.substr(0, static_cast<size_t>(e));
  if (static_cast<size_t>(e) < frac.size() && frac[static_cast<size_t>(e)] >= '5') Increment(n);
  const size_t lead = n.find_first_not_of('0');
  n = lead == std::string::npos ? "0" : n.substr(lead);
  if (e == 0) {
    out += n;
    return out;
  }
  const size_t decimals = static_cast<size_t>(e);
  if (n.size() < decimals + 1) n = std::string(decimals + 1 - n.size(), '0') + n;
  out.append(n, 0, n.size() - decimals);
  out += '.';
  out.append(n, n.size() - decimals, decimals);
  return out;
}

std::string Num(double x) {
  if (!std::isfinite(x)) return NonFinite(x);
  const double r = HalfUp(x);
  std::string out = r < 0 ? "-" : "";
  out += Grouped(Digits(std::fabs(r), 0));
  return out;
}

std::string Short(double x) {
  if (x >= 1'000'000) return Fixed(x / 1'000'000, x < 10'000'000 ? 1 : 0) + "M";
  if (x >= 10'000) return Shortest(HalfUp(x / 1'000)) + "K";
  return Num(x);
}

std::string Compact(double x) {
  if (x >= 1'000'000) return Fixed(x / 1'000'000, 2) + "M";
  if (x >= 1'000) return Fixed(x / 1'000, 1) + "k";
  return Shortest(HalfUp(x));
}

std::string Duration(double seconds) {
  // A negative or not-a-number count has no caller; it reads as no time.
  const double whole = std::floor(seconds);
  const int64_t s = whole > 0 ? (whole < 9.0e18 ? static_cast<int64_t>(whole) : INT64_C(9'000'000'000'000'000'000)) : 0;
  const int64_t h = s / 3600;
  const int64_t m = s % 3600 / 60;
  // The units are the player's language's letters ("15h 17m" in English,
  // "15س 17د" in Arabic): every window that shows a run's length or the
  // time to a level writes it here.
  if (h > 0) return i18n::F("{hours}h {minutes}m", {"hours", std::to_string(h), "minutes", fmt::format("{:02}", m)});
  return i18n::F("{minutes}m {seconds}s", {"minutes", std::to_string(m), "seconds", fmt::format("{:02}", s % 60)});
}

std::vector<double> NiceTicks(int n, double largest) {
  if (!(largest > 0) || !std::isfinite(largest)) return {0, 1};
  // Callers ask for 1 to 4 intervals; a count out of all reason is held.
  n = std::clamp(n, 1, 1000);
  const double raw = largest / n;
  int e = static_cast<int>(std::floor(std::log10(raw)));
  // The power of ten by itself, exact for the whole powers; a negative one
  // divides, so 2.5 tenths is exactly the double nearest 0.25.
  auto scaled = [](double k, int power) { return power >= 0 ? k * std::pow(10.0, power) : k / std::pow(10.0, -power); };
  if (raw >= scaled(1, e + 1)) {
    ++e;
  } else if (raw < scaled(1, e)) {
    --e;
  }
  double step = scaled(10, e);
  for (double k : {1.0, 2.0, 2.5, 5.0}) {
    if (scaled(k, e) >= raw) {
      step = scaled(k, e);
      break;
    }
  }
  const double top = std::ceil(largest / step) * step;
  std::vector<double> ticks;
  for (double v = 0; v <= top + step / 2; v += step) ticks.push_back(Round6(v));
  return ticks;
}

std::string Tick(bool short_, double x) {
  if (!short_) return Num(x);
  if (x >= 1'000'000) return Fixed(x / 1'000'000, std::fmod(x, 1'000'000) != 0 ? 1 : 0) + "M";
  if (x >= 1'000) return Fixed(x / 1'000, std::fmod(x, 1'000) != 0 ? 1 : 0) + "K";
  return Shortest(HalfUp(x));
}

}  // namespace bd::expstats
