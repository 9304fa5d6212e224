// Judging a read map title against the known titles: how surely it names
// one map. The scanner keeps the OCR try of a title that scores highest.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resolver/resolver.h"
#include "resolver/words.h"

namespace bd::resolver {
namespace {

// A read this short (normalised) names nothing surely.
constexpr size_t kMinReadBytes = 6;
// The map name alone, read on its own line or after the colon, is worth a
// little less than the whole title.
constexpr double kNameOnly = 0.985;
// Two candidates of the same map name are told apart by their street when
// their similarities differ by this much.
constexpr double kStreetMargin = 0.05;
// A best that beats its runner-up by less than half a byte's worth of
// likeness may be the wrong map.
constexpr double kCloseCall = 0.7;

// NamePart is the map name of a read title: the last line of an expanded
// title, the text after the last ":" of a title bar; empty otherwise.
std::string_view NamePart(std::string_view read, bool expanded) {
  if (expanded) {
    const size_t b = read.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string_view::npos) return {};
    const size_t e = read.find_last_not_of(" \t\r\n\v\f");
    const std::string_view trimmed = read.substr(b, e - b + 1);
    const size_t nl = trimmed.rfind('\n');
    return nl == std::string_view::npos ? std::string_view{} : trimmed.substr(nl + 1);
  }
  const size_t colon = read.rfind(':');
  return colon == std::string_view::npos ? std::string_view{} : read.substr(colon + 1);
}

}  // namespace

std::vector<Candidate> BuildCandidates(std::span<const MapRef> maps) {
  std::vector<Candidate> out;
  out.reserve(maps.size());
  for (const MapRef& m : maps) {
    Candidate c;
    c.id = m.id;
    c.norm = Normalize(m.street + " " + m.name);
    c.name = Normalize(m.name);
    c.title = m.street + " : " + m.name;
    c.bare = detail::WithoutNumbers(c.norm);
    c.nums = detail::Numbers(c.norm);
    out.push_back(std::move(c));
  }
  return out;
}

double Titles::Score(std::string_view read, bool expanded) const {
  const std::string r = detail::NormalizeRead(read);
  if (r.size() < kMinReadBytes) return 0;
  const std::string n = detail::NormalizeRead(NamePart(read, expanded));

  std::vector<double> sims(cands_.size());
  std::vector<double> scores(cands_.size());
  for (size_t i = 0; i < cands_.size(); ++i) {
    sims[i] = detail::Similarity(r, cands_[i].norm);
    scores[i] = sims[i];
    if (n.size() >= kMinReadBytes) {
      scores[i] = std::max(scores[i], kNameOnly * detail::Similarity(n, cands_[i].name));
    }
  }

  // The best candidate and its runner-up. The same title listed twice counts
  // once, and the same map name in a street that matches clearly worse is no
  // rival.
  std::optional<size_t> best;
  double bestScore = 0;  // B
  double bestSim = 0;    // S
  double runnerUp = 0;   // T
  for (size_t i = 0; i < cands_.size(); ++i) {
    const Candidate& c = cands_[i];
    const double d = scores[i];
    const double sim = sims[i];
    const bool sameName = best && cands_[*best].name == c.name;
    if (best && cands_[*best].norm == c.norm) continue;
    if (d > bestScore) {
      runnerUp = best && sameName && sim - bestSim >= kStreetMargin ? 0 : bestScore;
      best = i;
      bestScore = d;
      bestSim = sim;
    } else if (sameName && d == bestScore) {
      if (sim - bestSim >= kStreetMargin) {
        best = i;
        bestSim = sim;
      } else if (bestSim - sim < kStreetMargin) {
        runnerUp = d;
      }
    } else if (!(sameName && bestSim - sim >= kStreetMargin)) {
      runnerUp = std::max(runnerUp, d);
    }
  }
  if (!best || bestScore <= 0) return 0;

  // Numbered twins: reading "Ant Tunnel" where Ant Tunnel 2 and 3 are known
  // too, the numbered ones are no rivals, unless the read lacks a number the
  // best has (then the read is the ambiguous one).
  const Candidate& b = cands_[*best];
  if (runnerUp > 0 && !detail::AlignNumbers(r, b.norm).missing) {
    bool twinWasRunnerUp = false;
    double others = 0;  // D
    for (size_t i = 0; i < cands_.size(); ++i) {
      const Candidate& c = cands_[i];
      if (i == *best || c.norm == b.norm) continue;
      if (c.nums > b.nums && c.bare == b.bare) {
        if (scores[i] >= runnerUp) twinWasRunnerUp = true;
        continue;
      }
      if (c.name == b.name && bestSim - sims[i] >= kStreetMargin) continue;
      others = std::max(others, scores[i]);
    }
    if (twinWasRunnerUp) runnerUp = others;
  }

  if (bestScore - runnerUp < 0.5 / static_cast<double>(r.size())) return kCloseCall * bestScore;
  return bestScore;
}

}  // namespace bd::resolver
