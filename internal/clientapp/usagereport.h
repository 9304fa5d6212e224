// Usage reports: the counts of the windows and tabs used are posted to the
// Server at most once a minute from the server poll's rhythm, and once more
// when the client stops.
#pragma once

#include <chrono>

#include "base/clock.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::clientapp {

struct Controller;

// Usage is reported at most this often.
inline constexpr std::chrono::seconds kUsageEvery{60};

// UsageDue reports usage to server when kUsageEvery has passed since lastReport
// (the zero time at first, so the first good poll reports at once) and moves
// lastReport to now, also when there was nothing to report. The poll task
// keeps lastReport, being the one caller.
void UsageDue(Controller& app, const ctl::Client& server, WallTime now, WallTime& lastReport);

// SendUsage posts the counts gathered so far to server (nothing without a
// Server or without counts). A server without the report drops them quietly;
// any other failure puts them back for the next report.
void SendUsage(Controller& app, const ctl::Client* server);

}  // namespace bd::clientapp
