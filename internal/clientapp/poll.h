// The server poll: the task that keeps the controller's picture of the
// server fresh. For now it asks for the client status and takes the capture
// interval from it; the status's other follow-ups come with the sign-in and
// the relays.
#pragma once

#include <chrono>
#include <stop_token>

namespace bd::clientapp {

struct Loop;

// The status is asked for this often, or at once after a poke.
inline constexpr std::chrono::seconds kPollEvery{2};

// pollOnce asks for the status once and stores it, or none after a failure.
void pollOnce(Loop& l);

// pollServer polls until st fires.
void pollServer(Loop& l, std::stop_token st);

}  // namespace bd::clientapp
