// The server poll: the long-lived task that keeps the controller's picture of
// the server fresh. It asks for the client status every 2 s, or at once when
// poked, stores a good answer for the tick and turns it into the follow-ups
// (the web pages' commands, the features, the bell, usage, the account's
// settings, pushed updates, the PC sign-in and the capture interval), and
// tells the widget after every poll what it knows of the server.
#pragma once

#include <string>

#include <chrono>
#include <memory>
#include <stop_token>

#include "base/clock.h"
#include "feature/shown.h"
#include "protocol/status.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::clientapp {

struct Controller;

// The status is asked for this often, or at once after a poke.
inline constexpr std::chrono::seconds kPollEvery{2};

// PollTask is what one run of the poll task keeps; a task restarted after a
// failure starts afresh.
struct PollTask {
  bool seen = false;    // a good answer arrived since the task started
  WallTime usageAt{};   // when usage was last reported
  std::string refused;  // the last refused answer's error, logged once; cleared by a good answer
};

// Polled is how one poll went.
enum class Polled {
  kGood,    // an answer was stored and followed
  kFailed,  // no server, no answer or an answer that does not decode: the status is withdrawn
  // The server was switched while the poll waited: what came back belongs
  // to the old server and is dropped whole.
  kStale,
};

// PollOnce asks the current server for the status once and follows the
// answer (the good poll's steps, in order), then gives the widget the
// Server information.
Polled PollOnce(Controller& app, PollTask& t);

// MakeServerInfo is what the widget is told after a poll: st is the good answer,
// or null after a failed poll.
feature::ServerInfo MakeServerInfo(const ctl::Client* server, const protocol::ClientStatus* st, bool seen);

// PollServer polls until stop fires: every kPollEvery and at once after a
// poke, one poll at a time.
void PollServer(Controller& app, std::stop_token stop);

}  // namespace bd::clientapp
