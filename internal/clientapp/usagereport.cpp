#include "clientapp/usagereport.h"

#include "applog/log.h"
#include "clientapp/loop.h"
#include "ctl/ctl.h"

namespace bd::clientapp {

void usageDue(Loop& l, const ctl::Client& srv, WallTime now, WallTime& lastReport) {
  if (now - lastReport < kUsageEvery) return;
  lastReport = now;
  sendUsage(l, &srv);
}

void sendUsage(Loop& l, const ctl::Client* srv) {
  if (srv == nullptr) return;
  usage::Counts counts = l.usage.Take();
  if (counts.empty()) return;
  auto r = srv->PostUsage(protocol::UsageCounts{counts});
  if (r) return;
  if (ctl::Unsupported(r.error())) return;  // the server does not collect usage
  l.usage.Restore(counts);
  applog::Debugf("client: usage counts: {} (kept for the next send)", r.error());
}

}  // namespace bd::clientapp
