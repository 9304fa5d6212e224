#include "tooltips/tipparse.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "resolver/resolver.h"

namespace bd::tooltips {
namespace {

// The label a tooltip label is written as once snapped.
constexpr std::pair<std::string_view, std::string_view> kTipAliases[] = {
    {"Avoidability", "Evasion"},
    {"Weapon Def.", "Weapon Defense"},
    {"Magic Def.", "Magic Defense"},
};

// A snapped label at least this close is taken as the game's label.
constexpr double kTipLabelSure = 0.7;
// A server's base stat label must be this close to count.
constexpr double kBaseLabelSure = 0.95;

bool TipSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view TipTrim(std::string_view s) {
  while (!s.empty() && TipSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && TipSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A stat's numbers stay far below this (the game's largest are below a
// million); a longer number is no stat, and sums of such never overflow.
constexpr int64_t kTipNumberLimit = 1'000'000'000'000;

// The tooltip labels are at most 22 characters; a text over four times as
// long is no label. Its likeness would be tried at every blank near its
// end, which took minutes for a line of many thousand words.
constexpr std::size_t kTipLabelMaxRead = 96;

// TipNumber reads an OCR'd number group: the letters OCR takes for digits are
// put right and blanks dropped; none past kTipNumberLimit.
std::optional<int64_t> TipNumber(std::string_view group, bool dropPlus) {
  std::string s;
  for (char c : group) {
    if (TipSpace(c)) continue;
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'l' || c == '|') c = '1';
    s += c;
  }
  if (dropPlus && !s.empty() && s.front() == '+') s.erase(0, 1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  if (v <= -kTipNumberLimit || v >= kTipNumberLimit) return std::nullopt;
  return v;
}

}  // namespace

const std::vector<std::string_view>& TipLabels() {
  static const std::vector<std::string_view> kLabels = {
      "Type",     "Attack Speed", "Weapon Attack", "Magic Attack", "Weapon Defense", "Magic Defense",
      "Weapon Def.", "Magic Def.", "STR",        "DEX",          "INT",            "LUK",
      "MaxHP",    "MaxMP",        "HP",            "MP",           "Accuracy",       "Evasion",
      "Avoidability", "Speed",    "Jump",          "Remaining Enhancements",         "Category"};
  return kLabels;
}

bool NonStatLabel(std::string_view label) {
  return label == "Type" || label == "Attack Speed" || label == "Category";
}

std::optional<Stat> ParseStat(std::string_view text) {
  static const RE2 kStat(
      R"(^([A-Za-z][A-Za-z .']*?)\s*[:;]?\s*([+-]?\s*[0-9OIl|]+)\s*%?\s*(?:[({]\s*([0-9OIl|]+)\s*([+-])\s*([0-9OIl|]+)\s*%?\s*[)}]?)?\s*$)");
  std::string line(TipTrim(text));
  std::replace(line.begin(), line.end(), '#', '+');
  std::string label, totalText, baseText, sign, bonusText;
  if (!RE2::FullMatch(line, kStat, &label, &totalText, &baseText, &sign, &bonusText)) return std::nullopt;
  const std::optional<int64_t> total = TipNumber(totalText, true);
  if (!total) return std::nullopt;
  if (baseText.empty()) return Stat{label, *total, *total, 0};
  const std::optional<int64_t> base = TipNumber(baseText, false), read = TipNumber(bonusText, false);
  if (!base || !read) return std::nullopt;
  int64_t bonus = *read;

  // OCR often reads a lost closing bracket as a last digit of the bonus:
  // "(10 + 21" for "(10 + 2)".
  std::string_view tail = text;
  while (!tail.empty() && (TipSpace(tail.back()) || tail.back() == '%')) tail.remove_suffix(1);
  const bool closed = !tail.empty() && (tail.back() == ')' || tail.back() == '}');
  if (!closed && bonus >= 10 && *total != *base + bonus) {
    const int64_t d = bonus / 10;
    if (*total == *base + d || OneDigitOff(*total, *base + d)) bonus = d;
  }
  if (sign == "-") bonus = -bonus;
  const int64_t sum = *base + bonus;
  if (*total != sum && !OneDigitOff(*total, sum)) return std::nullopt;
  return Stat{label, sum, *base, bonus};
}

Snapped SnapLabel(std::string_view text) {
  const std::string_view t = TipTrim(text);
  if (t.size() > kTipLabelMaxRead) return {std::string(t), 0};
  std::string_view best;
  double sim = -1;
  for (std::string_view label : TipLabels()) {
    const double s = resolver::Similarity(t, label);
    if (s > sim) sim = s, best = label;
  }
  if (sim < kTipLabelSure) return {std::string(t), sim};
  for (const auto& [from, to] : kTipAliases) {
    if (best == from) return {std::string(to), sim};
  }
  return {std::string(best), sim};
}

bool LooksNumeric(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view value = text.substr(colon + 1);
  return std::any_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool OneDigitOff(int64_t a, int64_t b) {
  const std::string x = std::to_string(a), y = std::to_string(b);
  if (x.size() != y.size()) return false;
  int differ = 0;
  for (std::size_t i = 0; i < x.size(); ++i) differ += x[i] != y[i];
  return differ == 1;
}

LineScore ScoreLine(std::string_view text) {
  if (std::optional<Stat> stat = ParseStat(text)) {
    const Snapped snap = SnapLabel(stat->name);
    stat->name = snap.label;
    const double score = snap.similarity < kTipLabelSure ? snap.similarity : 2 + snap.similarity;
    return {std::move(stat), std::nullopt, score, snap.similarity};
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view value = TipTrim(text.substr(colon + 1));
  if (value.empty() || LooksNumeric(text)) return {};
  const Snapped snap = SnapLabel(text.substr(0, colon));
  const double score = snap.similarity < kTipLabelSure ? snap.similarity : 1 + snap.similarity;
  return {std::nullopt, Prop{snap.label, std::string(value)}, score, snap.similarity};
}

Bases BasesFrom(const std::vector<std::pair<std::string, std::string>>& pairs) {
  Bases out;
  for (const auto& [rawLabel, rawValue] : pairs) {
    const std::string_view label = TipTrim(rawLabel);
    if (label.size() >= 3) {
      std::string head(label.substr(0, 3));
      std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
      if (head == "req") continue;
    }
    std::string_view v = TipTrim(rawValue);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) continue;
    const Snapped snap = SnapLabel(label);
    if (snap.similarity < kBaseLabelSure || NonStatLabel(snap.label)) continue;
    out[snap.label] = value;
  }
  return out;
}

}  // namespace bd::tooltips
