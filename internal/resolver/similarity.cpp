#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "resolver/resolver.h"
#include "resolver/words.h"

namespace bd::resolver {
namespace {

// A known number missing from the read costs this factor.
constexpr double kMissingNumber = 0.99;

// Names up to this long must be a true prefix of the read: one wrong byte in
// a short name makes another name.
constexpr size_t kExactPrefixMax = 7;
// Names this long may carry a second wrong byte.
constexpr size_t kTwoErrorsFrom = 24;

double Ratio(size_t a, size_t b) { return static_cast<double>(a) / static_cast<double>(b); }

}  // namespace

namespace detail {

size_t Levenshtein(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

double SimilarityCore(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 0;
  const size_t la = a.size();
  const size_t lb = b.size();
  double best = 1 - Ratio(Levenshtein(a, b), std::max(la, lb));
  // A read that lost the title's start but still covers 40 % of it (tested
  // in integers, so the share is exact).
  if (la < lb && 10 * la >= 4 * lb) {
    const double alt = (0.9 + 0.1 * Ratio(la, lb)) * (1 - Ratio(Levenshtein(a, b.substr(lb - la)), la));
    best = std::max(best, alt);
  }
  return best;
}

double Similarity(std::string_view read, std::string_view known) {
  const Aligned al = AlignNumbers(read, known);
  if (al.mismatch) return 0;
  double core = SimilarityCore(al.read, al.known);

  // Trailing garbage: try the read cut at each blank from the end, as long as
  // the cut keeps 60 % of it and drops no number-like word.
  const std::string_view r = al.read;
  const size_t len = r.size();
  for (size_t i = r.rfind(' '); i != std::string_view::npos && i > 0; i = r.rfind(' ', i - 1)) {
    if (10 * i < 6 * len) break;
    if (NumberLike(r.substr(i))) break;
    core = std::max(core, (0.85 + 0.15 * Ratio(i, len)) * SimilarityCore(r.substr(0, i), al.known));
  }
  if (al.missing) core *= kMissingNumber;
  return core;
}

}  // namespace detail

double Similarity(std::string_view read, std::string_view known) {
  return detail::Similarity(detail::NormalizeRead(read), Normalize(known));
}

double NameLikeness(std::string_view a, std::string_view b) {
  const std::string na = Normalize(a);
  const std::string nb = Normalize(b);
  if (na.empty() && nb.empty()) return 0;
  return 1 - Ratio(detail::Levenshtein(na, nb), std::max(na.size(), nb.size()));
}

bool StartsLike(std::string_view read, std::string_view known) {
  const std::string r = Normalize(read);
  const std::string k = Normalize(known);
  if (k.empty()) return false;
  if (r.starts_with(k)) return true;
  if (k.size() <= kExactPrefixMax) return false;
  const size_t allowed = k.size() < kTwoErrorsFrom ? 1 : 2;
  for (size_t n = k.size() - allowed; n <= k.size() + allowed; ++n) {
    if (n == 0 || n > r.size()) continue;
    if (detail::Levenshtein(std::string_view(r).substr(0, n), k) <= allowed) return true;
  }
  return false;
}

}  // namespace bd::resolver
