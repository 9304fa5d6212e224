// Usage reports: the counts of the windows and tabs used are posted to the
// server at most once a minute from the server poll's rhythm, and once more
// when the client stops.
#pragma once

#include <chrono>

#include "base/clock.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::clientapp {

struct Loop;

// Usage is reported at most this often.
inline constexpr std::chrono::seconds kUsageEvery{60};

// usageDue reports usage to srv when kUsageEvery has passed since lastReport
// (the zero time at first, so the first good poll reports at once) and moves
// lastReport to now, also when there was nothing to report. The poll task
// keeps lastReport, being the one caller.
void usageDue(Loop& l, const ctl::Client& srv, WallTime now, WallTime& lastReport);

// sendUsage posts the counts gathered so far to srv (nothing without a
// server or without counts). A server without the report drops them quietly;
// any other failure puts them back for the next report.
void sendUsage(Loop& l, const ctl::Client* srv);

}  // namespace bd::clientapp
