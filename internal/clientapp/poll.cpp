#include "clientapp/poll.h"

#include <string>

#include "applog/log.h"
#include "clientapp/callbacks.h"
#include "clientapp/loop.h"
#include "clientapp/meterrelay.h"
#include "clientapp/signin.h"
#include "clientapp/updates.h"
#include "clientapp/usagereport.h"
#include "ctl/ctl.h"
#include "protocol/check.h"

namespace bd::clientapp {
namespace {

using Status = std::shared_ptr<const protocol::ClientStatus>;
using Server = std::shared_ptr<const ctl::Client>;

// follow runs the good poll's steps in their order. Each follow-up handles
// and logs its own errors; a throw ends the task, whose starter restarts it.
void follow(Loop& l, PollTask& t, const Server& srv, const Status& st, WallTime now) {
  Widget& w = *l.seams.widget;

  if (!t.seen) l.tasks.Start("update check", [&l] { checkUpdate(l, false); });

  l.status.store(st);

  // Each relay gets a record of its own, as the widget would hold one.
  followMeterStatus(l, *st, callbacks(l));
  l.seams.store->FollowStatus(*st, callbacks(l));

  if (st->bell && w.Exists()) w.SetBellCount(st->bell->unread, st->bell->rev);

  l.seams.news->FollowNexon(st->nexonPatch);

  usageDue(l, *srv, now, t.usageAt);

  // newsReadAt lives in the controller, so a restarted task does not ask
  // again early; the zero time makes the run's first good poll ask.
  if (l.newsReadAt == WallTime{} || now - l.newsReadAt >= kNewsReadEvery) {
    l.newsReadAt = now;
    l.tasks.Start("news read", [&l, srv] { l.seams.news->ReadNow(*srv); });
  }

  if (w.Exists()) {
    w.SetAccountLanguage(st->settings.language);
    w.SetAccountPriceSource(st->settings.priceSource);
    w.SetAccountJoinPhases(st->settings.joinPhases);
    w.SetAccountMapGroups(st->settings.mapPhaseGroupsClosed);
  }

  if (!st->dataRev.empty()) {
    l.seams.quests->FollowDataRev(st->dataRev);
    if (l.seams.world->FollowDataRev(st->dataRev)) {
      applog::Logf("client: the server's game data changed (revision {}): maps are checked again as they are used",
                   st->dataRev);
    }
  }

  if (st->update) pushedUpdate(l, st->update->version, now);

  if (server(l) == srv) followPCSignIn(l, *st);

  // An insane block says nothing trustworthy about any of its values.
  if (protocol::Valid(st->settings)) l.captureMs.store(st->settings.captureMs);

  t.seen = true;
}

}  // namespace

ServerInfo serverInfo(const ctl::Client* srv, const protocol::ClientStatus* st, bool seen) {
  ServerInfo info;
  info.Local = ctl::IsLocal(srv);
  if (st == nullptr) {
    info.Seen = seen;
    return info;
  }
  info.Seen = true;
  info.Reachable = true;
  info.Paused = st->paused;
  info.Closed = st->closed;
  info.MapID = st->mapId;
  info.Map = st->mapName;
  info.UptimeSec = st->uptimeSec;
  if (st->mapStats) {
    info.MapRuns = st->mapStats->measurements;
    info.MapPerHour = st->mapStats->perHour;
  }
  info.CaptureMs = st->settings.captureMs;
  info.UIRefreshMs = st->settings.uiRefreshMs;
  return info;
}

Polled pollOnce(Loop& l, PollTask& t) {
  Server srv = server(l);
  Status st;
  if (srv) {
    if (auto r = srv->Status()) st = std::make_shared<const protocol::ClientStatus>(std::move(*r));
  }
  // A switch of server clears the status and pokes the poll; what the old
  // server said must neither be stored nor acted on (its meter commands
  // would be acknowledged against the new server's numbering).
  if (server(l) != srv) return Polled::kStale;
  Widget& w = *l.seams.widget;
  if (!st) {
    // Silent: the widget shows the server as unreachable.
    l.status.store(nullptr);
    if (w.Exists()) w.SetServer(serverInfo(srv.get(), nullptr, t.seen));
    return Polled::kFailed;
  }
  follow(l, t, srv, st, Now());
  if (w.Exists()) w.SetServer(serverInfo(srv.get(), st.get(), true));
  return Polled::kGood;
}

void pollServer(Loop& l, std::stop_token stop) {
  PollTask t;
  // The 2 s beat is kept like a ticker's: a poke does not move it, and beats
  // that fall during a long poll make one poll, not a burst.
  MonoTime beat = Mono() + kPollEvery;
  while (!stop.stop_requested()) {
    // The new server is asked at once.
    if (pollOnce(l, t) == Polled::kStale) pokePoll(l);
    if (l.poke.ReceiveUntil(beat, stop)) continue;
    if (stop.stop_requested()) return;
    // A closed poke queue answers at once; the beat still paces the polls.
    if (l.poke.Closed() && !SleepUntil(beat, stop)) return;
    const MonoTime now = Mono();
    while (beat <= now) beat += kPollEvery;
  }
}

}  // namespace bd::clientapp
