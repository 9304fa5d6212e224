/*
 * Turns a length in minutes into a list of timed events by walking the run in steps of kExpEvery.
 * Each frame is computed from its time alone, with no state carried between steps, so the same
 * minutes give the same schedule.
 */
#include "soakdesk/schedule.h"

#include <cmath>

#include "measure/exptable.h"

namespace bd::soakdesk {
namespace {

// The percent of its level that the EXP stands at after step i of a level:
// from 5 % up by 4.5 % a step, so that a level of 18 steps ends below 90 %.
constexpr double kStartPercent = 5;
constexpr double kPercentPerStep = 4.5;

SceneFrame FrameAt(std::chrono::seconds t) {
  SceneFrame f;
  f.level = kFirstLevel + static_cast<int>(t / kLevelEvery);
  const auto stepInLevel = (t % kLevelEvery) / kExpEvery;
  const int64_t need = measure::Requirement(f.level);
  f.exp = std::llround(static_cast<double>(need) * (kStartPercent + kPercentPerStep * static_cast<double>(stepInLevel)) / 100);
  // Taken from the rounded EXP, not the planned percent, so that the two numbers agree.
  f.percent = std::round(static_cast<double>(f.exp) * 10000.0 / static_cast<double>(need)) / 100;
  f.map = static_cast<int>((t / kMapEvery) % static_cast<int64_t>(SoakMaps().size()));
  return f;
}

// Without the first test the run would begin closed, since 0 % 420 is below 20.
bool Closed(std::chrono::seconds t) {
  return t >= kClosedEvery && t % kClosedEvery < kClosedFor;
}

}  // namespace

const std::vector<SoakMap>& SoakMaps() {
  static const std::vector<SoakMap> maps = {
      {"104040000", "Victoria Road", "Henesys"},
      {"101010000", "Victoria Road", "Ellinia"},
  };
  return maps;
}

std::vector<SceneEvent> SoakSchedule(int minutes) {
  using K = SceneEvent::Kind;
  std::vector<SceneEvent> out;
  const std::chrono::seconds end = std::chrono::minutes(minutes);
  for (std::chrono::seconds t{0}; t < end; t += kExpEvery) {
    const bool closed = Closed(t);
    const bool wasClosed = t >= kExpEvery && Closed(t - kExpEvery);
    if (closed && !wasClosed) {
      out.push_back({t, K::kClose, {}});
    } else if (!closed && wasClosed) {
      out.push_back({t, K::kOpen, FrameAt(t)});
    } else if (!closed) {
      out.push_back({t, K::kFrame, FrameAt(t)});
    }
  }
  return out;
}

}  // namespace bd::soakdesk
