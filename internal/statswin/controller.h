// The statistics controller: it answers the statistics windows' questions
// from the server. It refreshes the list of maps with stored runs when the
// world map opens, serves a map's statistics from the cache or fetches
// them, fetches the history of all maps and then the goal, and writes goal
// changes a second after the last. Every answer goes to the windows through
// their setters, which store it and wake the UI thread.
//
// Nothing crosses servers or accounts: a switch, sign-in or sign-out shows
// as a new client from the host, and then the cache is emptied, queued goal
// writes are dropped and the windows' statistics cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "feature/feature.h"
#include "protocol/stats.h"
#include "statswin/api/expstats.h"
#include "statswin/cache.h"
#include "statswin/goal.h"

namespace bd::statswin {

// The notes the windows show in place of statistics (English; the windows
// translate them).
inline constexpr std::string_view kNoteUnread = "The EXP Stats could not be read. Try again in a moment.";
inline constexpr std::string_view kNoteOffline = "Not connected to the server.";

using StatsSink = ExpStatsSink;

class StatsController {
 public:
  StatsController(feature::Host& host, StatsSink sink,
                  std::chrono::milliseconds quiet = kGoalQuiet, std::chrono::milliseconds retry = kGoalRetry);
  ~StatsController();
  StatsController(const StatsController&) = delete;
  StatsController& operator=(const StatsController&) = delete;

  // RefreshStatsMaps fetches the maps list when it is due (the world map
  // opened).
  void RefreshStatsMaps();
  // MapStats answers a map's question from the cache, or fetches.
  void MapStats(const std::string& mapId);
  // AllStats fetches the history, then the goal; a goal write that failed
  // is tried again.
  void AllStats();
  // ReadExpGoal reads character's goal and hands it on unless a local
  // change came meanwhile or waits.
  void ReadExpGoal(const std::shared_ptr<const ctl::Client>& client, const std::string& character);
  // ExpGoalChanged queues the player's goal change (level 0 or less: no
  // goal).
  void ExpGoalChanged(std::string character, int64_t level, std::string day);
  // Changed tells that runs were stored or the statistics deleted.
  void Changed();
  // Stop writes a waiting goal change and ends the writer.
  void Stop();

  // For tests.
  const StatsCache& Cache() const { return cache_; }

 private:
  // server is the host's client; a different one than last time empties
  // everything first.
  std::shared_ptr<const ctl::Client> server();
  GoalWritten write(const GoalWrite& w);

  feature::Host& host_;
  const StatsSink sink_;
  StatsCache cache_;
  GoalSaver goal_;
  std::mutex mu_;
  std::weak_ptr<const ctl::Client> seen_;  // keeps the client's identity while it lives on
  bool seenAny_ = false;
};

}  // namespace bd::statswin
