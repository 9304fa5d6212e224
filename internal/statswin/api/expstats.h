// What the EXP statistics offer the windows that show them: the server's
// list of maps with stored runs, one map's statistics, the history of all
// maps and the EXP goal. The statistics' feature provides it; a feature
// that shows statistics finds it with Features::Find<statswin::ExpStats>()
// (null in a program built without them, where it offers nothing of them)
// and hands over its setters, which store an answer and wake its UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/stats.h"

namespace bd::statswin {

// AllStatsAnswer is the history of all maps, or the note shown instead
// (English) when it could not be had.
struct AllStatsAnswer {
  std::string note{};
  std::string character{};
  int64_t since = 0;
  std::vector<protocol::HistoryMap> maps{};
  std::vector<protocol::HistoryRow> rows{};
};

// ExpStatsSink is a window's side: each slot may be empty and is then
// skipped. The slots are called off the UI thread; each only stores and
// wakes it. Notes are English; the window translates them.
struct ExpStatsSink {
  std::function<void(std::string live, std::vector<std::string> characters, std::vector<protocol::StatsMapItem> maps)>
      setStatsMaps{};
  std::function<void(protocol::MapStatsBundle bundle, std::string note)> setMapStats{};
  std::function<void(std::string mapId, std::string note)> setMapStatsNote{};
  std::function<void(AllStatsAnswer answer)> setAllStats{};
  std::function<void(std::string character, std::optional<protocol::ExpGoal> goal)> setExpGoal{};
  // goalSaved tells that the server took the goal of character.
  std::function<void(std::string character)> goalSaved{};
  // cleared tells that every statistic shown belongs to the previous
  // server or account.
  std::function<void()> cleared{};
};

class ExpStats {
 public:
  virtual ~ExpStats() = default;
  // AddSink hands a window's setters over, before Start; a slot it fills
  // replaces that slot of an earlier sink.
  virtual void AddSink(ExpStatsSink sink) = 0;
  // MapsWanted asks for the list of maps when it is due (the world map
  // opened). UI thread.
  virtual void MapsWanted() = 0;
  // AskMapStats asks for one map's statistics. UI thread.
  virtual void AskMapStats(const std::string& mapId) = 0;
  // AskAllStats asks for the history of all maps, then the goal. UI thread.
  virtual void AskAllStats() = 0;
  // GoalChanged is the player's change of the goal (level 0: none; day
  // YYYY-MM-DD). Any thread.
  virtual void GoalChanged(std::string character, int64_t level, std::string day) = 0;
};

}  // namespace bd::statswin
