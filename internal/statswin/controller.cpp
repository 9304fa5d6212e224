/*
 * Questions go through server(), which compares the host's client with the last one seen and
 * empties all state when it differs. Network calls then run in host tasks that carry the cache
 * generation read beforehand, so statistics fetched for an earlier account are dropped instead of
 * shown. Goal changes take another path: they queue in goal_, whose writer calls back into
 * write().
 */
#include "statswin/controller.h"

#include <utility>

#include "applog/log.h"
#include "ctl/ctl.h"

namespace bd::statswin {

StatsController::StatsController(feature::Host& host, StatsSink sink, std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds retry)
    : host_(host), sink_(std::move(sink)), goal_(quiet, retry) {
  // The callback holds this, so the controller must stay at one address; its copy operations are
  // deleted.
  goal_.SetWrite([this](const GoalWrite& w) { return write(w); });
}

// Ends the writer while the members that write() uses still exist.
StatsController::~StatsController() { Stop(); }

std::shared_ptr<const ctl::Client> StatsController::server() {
  std::shared_ptr<const ctl::Client> client = host_.Server();
  bool switched = false;
  {
    std::lock_guard lock(mu_);
    // Neither pointer ordering before the other means they share one control block. This still
    // works once the old client is gone, and two nulls count as the same, so staying signed out is
    // no switch.
    const bool same = !seen_.owner_before(client) && !client.owner_before(seen_);
    switched = seenAny_ && !same;
    seen_ = client;
    seenAny_ = true;
  }
  // Runs after mu_ is released, so a cleared setter may ask the controller again without deadlock.
  if (switched) {
    cache_.Reset();
    goal_.Drop();
    if (sink_.cleared) sink_.cleared();
  }
  return client;
}

void StatsController::RefreshStatsMaps() {
  auto client = server();
  if (!client || !cache_.MapsDue(Mono())) return;
  // Must be read after server(), which may just have reset the cache.
  const uint64_t gen = cache_.Gen();
  host_.StartTask("statsmaps", [this, client, gen] {
    auto got = client->StatsMaps();
    if (!got) {
      // An unsupported route, such as a 404, is remembered and not logged; after other errors the
      // next opening asks again.
      const bool missing = ctl::Unsupported(got.error());
      cache_.Failed(missing, gen);
      if (!missing) applog::Errorf("client: stats maps: {}", got.error());
      return;
    }
    protocol::StatsMaps maps = *got;
    if (!cache_.SetMaps(maps, Mono(), gen)) return;
    if (sink_.setStatsMaps) sink_.setStatsMaps(std::move(maps.live), std::move(maps.characters), std::move(maps.maps));
  });
}

void StatsController::MapStats(const std::string& mapId) {
  auto client = server();
  if (auto b = cache_.Bundle(mapId, Mono())) {
    if (sink_.setMapStats) sink_.setMapStats(std::move(*b), "");
    return;
  }
  if (!client) {
    if (sink_.setMapStatsNote) sink_.setMapStatsNote(mapId, std::string(kNoteOffline));
    return;
  }
  const uint64_t gen = cache_.Gen();
  host_.StartTask("mapstats", [this, client, gen, mapId] {
    auto got = client->MapStats(mapId);
    if (!got) {
      applog::Errorf("client: map stats {}: {}", mapId, got.error());
      if (sink_.setMapStatsNote) sink_.setMapStatsNote(mapId, std::string(kNoteUnread));
      return;
    }
    if (!cache_.SetBundle(*got, Mono(), gen)) return;  // another server's answer
    if (sink_.setMapStats) sink_.setMapStats(std::move(*got), "");
  });
}

void StatsController::AllStats() {
  auto client = server();
  if (!client) {
    if (sink_.setAllStats) sink_.setAllStats({.note = std::string(kNoteOffline)});
    return;
  }
  goal_.Retry();
  const uint64_t gen = cache_.Gen();
  host_.StartTask("allstats", [this, client, gen] {
    auto got = client->StatsHistory();
    // Checked before the error as well, so an old account's failure leaves no note in the new
    // one's window.
    if (cache_.Gen() != gen) return;  // the account changed meanwhile
    if (!got) {
      applog::Errorf("client: stats history: {}", got.error());
      if (sink_.setAllStats) sink_.setAllStats({.note = std::string(kNoteUnread)});
      return;
    }
    const std::string character = got->character;
    if (sink_.setAllStats)
      sink_.setAllStats({.character = character, .since = got->since, .maps = std::move(got->maps),
                         .rows = std::move(got->rows)});
    ReadExpGoal(client, character);
  });
}

// Blocks on the request in the calling thread. Both marks are taken before it, so an answer
// overtaken by a local change or a switch is discarded.
void StatsController::ReadExpGoal(const std::shared_ptr<const ctl::Client>& client, const std::string& character) {
  if (!client || character.empty()) return;
  const uint64_t gen = goal_.Mark();
  const uint64_t cacheGen = cache_.Gen();
  auto got = client->ExpGoal(character);
  if (!got) {
    applog::Notef("client: exp goal: {}", got.error());
    return;
  }
  if (!goal_.Fresh(gen) || cache_.Gen() != cacheGen) return;
  if (sink_.setExpGoal) sink_.setExpGoal(got->character, got->goal);
}

void StatsController::ExpGoalChanged(std::string character, int64_t level, std::string day) {
  auto client = server();
  // The change carries the client it was made under, which write() later compares.
  goal_.Step({.character = std::move(character), .level = level, .day = std::move(day), .client = std::move(client)});
}

GoalWritten StatsController::write(const GoalWrite& w) {
  // Asks the host directly: a switch noticed here only drops this write, and the emptying is left
  // to the next question through server().
  auto client = host_.Server();
  if (!w.client || client != w.client) {
    applog::Logf("client: save exp goal: dropped, made for another server or account");
    return GoalWritten::kDone;
  }
  auto got = client->SetExpGoal(w.character, w.level, w.day);
  if (!got) {
    applog::Errorf("client: save exp goal: {}", got.error());
    return GoalWritten::kRetry;
  }
  if (sink_.goalSaved) sink_.goalSaved(w.character);
  return GoalWritten::kDone;
}

void StatsController::Changed() { cache_.Changed(); }

void StatsController::Stop() { goal_.Stop(); }

}  // namespace bd::statswin
