#include "clientapp/poll.h"

#include <optional>
#include <string>

#include "applog/log.h"
#include "base/format.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller.h"
#include "clientapp/meterrelay.h"
#include "clientapp/updates.h"
#include "clientapp/usagereport.h"
#include "ctl/ctl.h"
#include "protocol/check.h"
#include "signin/signin.h"

namespace bd::clientapp {
namespace {

using Status = std::shared_ptr<const protocol::ClientStatus>;
using ServerPtr = std::shared_ptr<const ctl::Client>;

// Follow runs the good poll's steps in their order. Each follow-up handles
// and logs its own errors; a throw ends the task, whose starter restarts it.
void Follow(Controller& app, PollTask& t, const ServerPtr& server, const Status& st, WallTime now) {
  Widget& w = *app.widget;

  if (!t.seen) app.tasks.Start("update check", [&app] { CheckUpdate(app, false); });

  app.link.status.store(st);

  // The relay gets a record of its own, as the widget would hold one.
  FollowMeterStatus(app, *st, MakeCallbacks(app));
  app.features.StatusPolled(*st);

  UsageDue(app, *server, now, t.usageAt);

  if (w.Exists()) {
    w.SetAccountLanguage(st->settings.language);
  }

  if (st->update) PushedUpdate(app, st->update->version, now);

  if (Server(app) == server) signin::FollowPCSignIn(SignInEnv(app), *st);

  // An insane block says nothing trustworthy about any of its values.
  if (protocol::Valid(st->settings)) {
    app.settings.Change([&](Switches& s) { s.captureMs = st->settings.captureMs; });
  }

  t.seen = true;
}

// NoteRefused logs an answer the server gave and the client refused (a
// status outside 2xx, a body that is no status), once until the refusal
// changes or a good answer comes; a network failure stays silent.
void NoteRefused(PollTask& t, const Error& err) {
  std::string msg = err.Message();
  if (const auto* h = err.As<ctl::HTTPError>()) {
    // A gateway's answer: the server itself is out of reach.
    const int s = h->status;
    if (s == 502 || s == 503 || s == 504 || (s >= 520 && s <= 524)) return;
  } else if (applog::Blip(msg)) {
    return;
  }
  if (msg == t.refused) return;
  applog::Warnf("client: status: the server's answer is refused: {}", Clip{msg});
  t.refused = std::move(msg);
}

}  // namespace

ServerInfo MakeServerInfo(const ctl::Client* server, const protocol::ClientStatus* st, bool seen) {
  ServerInfo info;
  info.local = ctl::IsLocal(server);
  if (st == nullptr) {
    info.seen = seen;
    return info;
  }
  info.seen = true;
  info.reachable = true;
  info.paused = st->paused;
  info.closed = st->closed;
  info.mapId = st->mapId;
  info.map = st->mapName;
  info.uptimeSec = st->uptimeSec;
  if (st->mapStats) {
    info.mapRuns = st->mapStats->measurements;
    info.mapPerHour = st->mapStats->perHour;
  }
  info.captureMs = st->settings.captureMs;
  info.uiRefreshMs = st->settings.uiRefreshMs;
  return info;
}

Polled PollOnce(Controller& app, PollTask& t) {
  ServerPtr server = Server(app);
  Status st;
  std::optional<Error> failure;
  if (server) {
    if (auto r = server->Status()) {
      st = std::make_shared<const protocol::ClientStatus>(std::move(*r));
    } else {
      failure = r.error();
    }
  }
  // A switch of server clears the status and pokes the poll; what the old
  // Server said must neither be stored nor acted on (its meter commands
  // would be acknowledged against the new server's numbering).
  if (Server(app) != server) return Polled::kStale;
  Widget& w = *app.widget;
  if (!st) {
    // A server out of reach is silent: the widget shows it unreachable.
    if (failure) NoteRefused(t, *failure);
    app.link.status.store(nullptr);
    if (w.Exists()) w.SetServer(MakeServerInfo(server.get(), nullptr, t.seen));
    return Polled::kFailed;
  }
  t.refused.clear();
  Follow(app, t, server, st, Now());
  if (w.Exists()) w.SetServer(MakeServerInfo(server.get(), st.get(), true));
  return Polled::kGood;
}

void PollServer(Controller& app, std::stop_token stop) {
  PollTask t;
  // The 2 s beat is kept like a ticker's: a poke does not move it, and beats
  // that fall during a long poll make one poll, not a burst.
  MonoTime beat = Mono() + kPollEvery;
  while (!stop.stop_requested()) {
    // The new server is asked at once.
    if (PollOnce(app, t) == Polled::kStale) PokePoll(app);
    if (app.poke.ReceiveUntil(beat, stop)) continue;
    if (stop.stop_requested()) return;
    // A closed poke queue answers at once; the beat still paces the polls.
    if (app.poke.Closed() && !SleepUntil(beat, stop)) return;
    const MonoTime now = Mono();
    while (beat <= now) beat += kPollEvery;
  }
}

}  // namespace bd::clientapp
