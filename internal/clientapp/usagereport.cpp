/*
 * Posts the gathered usage counts, either through UsageDue, which holds the poll to its interval,
 * or by a direct SendUsage call, which skips that test.
 */
#include "clientapp/usagereport.h"

#include "applog/log.h"
#include "clientapp/controller.h"
#include "ctl/ctl.h"

namespace bd::clientapp {

void UsageDue(Controller& app, const ctl::Client& server, WallTime now, WallTime& lastReport) {
  if (now - lastReport < kUsageEvery) return;
  // Moved before the send, so a failed post also waits out the interval.
  lastReport = now;
  SendUsage(app, &server);
}

void SendUsage(Controller& app, const ctl::Client* server) {
  if (server == nullptr) return;
  // Take empties the shared counter, so a failed post must hand the counts back.
  usage::Counts counts = app.link.usage.Take();
  if (counts.empty()) return;
  auto r = server->PostUsage(protocol::UsageCounts{counts});
  if (r) return;
  if (ctl::Unsupported(r.error())) return;  // the server does not collect usage
  app.link.usage.Restore(counts);
  applog::Debugf("client: usage counts: {} (kept for the next send)", r.error());
}

}  // namespace bd::clientapp
