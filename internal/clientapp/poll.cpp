#include "clientapp/poll.h"

#include "applog/log.h"
#include "clientapp/callbacks.h"
#include "clientapp/loop.h"
#include "ctl/ctl.h"

namespace bd::clientapp {

void pollOnce(Loop& l) {
  auto srv = server(l);
  if (!srv) {
    l.status.store(nullptr);
    return;
  }
  auto st = std::make_shared<protocol::ClientStatus>();
  if (auto r = srv->Call("GET", "/api/client/status", {}, ctl::Into(*st)); !r) {
    // Logged when the server is lost, not on every poll while it stays away.
    if (l.status.exchange(nullptr)) applog::Logf("client: status: {}", r.error());
    return;
  }
  if (st->settings.captureMs >= kMinCaptureMs && st->settings.captureMs <= kMaxCaptureMs) {
    l.captureMs.store(st->settings.captureMs);
  }
  l.status.store(std::move(st));
}

void pollServer(Loop& l, std::stop_token st) {
  while (!st.stop_requested()) {
    pollOnce(l);
    l.poke.ReceiveUntil(Mono() + kPollEvery, st);
  }
}

}  // namespace bd::clientapp
