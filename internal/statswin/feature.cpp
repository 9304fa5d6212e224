/*
 * Forwards the windows' questions to a controller that Start builds from the setters gathered so
 * far. Sinks must be added before Start, since the controller keeps its own copy. Questions asked
 * before Start find no controller and are dropped.
 */
#include "statswin/feature.h"

#include <utility>

namespace bd::statswin {
namespace {

// An empty setter leaves the slot alone; a filled one replaces what an earlier sink put there.
template <class F>
void Take(F& into, F& from) {
  if (from) into = std::move(from);
}

}  // namespace

void StatsFeature::AddSink(ExpStatsSink sink) {
  std::lock_guard lock(mu_);
  Take(sink_.setStatsMaps, sink.setStatsMaps);
  Take(sink_.setMapStats, sink.setMapStats);
  Take(sink_.setMapStatsNote, sink.setMapStatsNote);
  Take(sink_.setAllStats, sink.setAllStats);
  Take(sink_.setExpGoal, sink.setExpGoal);
  Take(sink_.goalSaved, sink.goalSaved);
  Take(sink_.cleared, sink.cleared);
}

void StatsFeature::Start(feature::Host& host) {
  std::lock_guard lock(mu_);
  ctl_ = std::make_shared<StatsController>(host, sink_);
}

void StatsFeature::Stop() {
  // The controller stays: a task of it may still be running until the
  // host has waited for its tasks.
  if (auto c = ctl()) c->Stop();
}

// Copies the pointer under the lock, so callers use the controller with mu_ released and it lives
// at least until their call ends.
std::shared_ptr<StatsController> StatsFeature::ctl() const {
  std::lock_guard lock(mu_);
  return ctl_;
}

StatsController* StatsFeature::Controller() const { return ctl().get(); }

void StatsFeature::RunsChanged() {
  if (auto c = ctl()) c->Changed();
}

void StatsFeature::MapsWanted() {
  if (auto c = ctl()) c->RefreshStatsMaps();
}

void StatsFeature::AskMapStats(const std::string& mapId) {
  if (auto c = ctl()) c->MapStats(mapId);
}

void StatsFeature::AskAllStats() {
  if (auto c = ctl()) c->AllStats();
}

void StatsFeature::GoalChanged(std::string character, int64_t level, std::string day) {
  if (auto c = ctl()) c->ExpGoalChanged(std::move(character), level, std::move(day));
}

}  // namespace bd::statswin
