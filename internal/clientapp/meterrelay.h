// The meter relay: while a web page of the server shows the EXP meter, the
// client posts its meter view at most every 2 s and carries out the meter
// commands the page queued in the status.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/clock.h"
#include "protocol/live.h"
#include "protocol/status.h"

namespace bd::feature {
struct ClientInfo;
struct Callbacks;
}  // namespace bd::feature

namespace bd::clientapp {

using feature::Callbacks;
using feature::ClientInfo;

struct Controller;

// MeterRelay is shared by the capture thread, the poll task and the send
// task; every member is atomic.
struct MeterRelay {
  std::atomic<bool> wanted{false};   // the last status asked for the live meter
  std::atomic<bool> sending{false};  // a post is in flight
  std::atomic<int64_t> sentAt{0};    // Unix ms when the last post started
  std::atomic<int64_t> acked{0};     // the id of the last command applied
};

// The live meter is posted at most this often.
inline constexpr std::chrono::milliseconds kMeterEvery{2000};

// The capture line the page shows while only the meter is paused.
inline constexpr std::string_view kMeterPausedLine = "EXP Meter paused";

// ClampAccuracy is the read accuracy to use for a requested one: 0 (not set)
// gives the middle level 3, anything else is held to 1..5.
int ClampAccuracy(int64_t n);

// LiveMeter builds the view the web page shows from the tick's information.
protocol::LiveMeter LiveMeter(const ClientInfo& info, WallTime now, int accuracy, bool expInTowns, int64_t acked);

// SendMeter posts the live meter on a task while a page wants it, at most
// every kMeterEvery and one post at a time. Called at the end of every tick.
void SendMeter(Controller& app, WallTime now, const ClientInfo& info);

// FollowMeterStatus takes the page's wish for the live meter from a good
// status and carries out each valid command newer than the last one done.
void FollowMeterStatus(Controller& app, const protocol::ClientStatus& st, const Callbacks& cb);

// ApplyMeterCommand carries out one command through the callbacks' slots;
// sendMode is the current send mode, which "minutes" changes the minutes of.
void ApplyMeterCommand(const protocol::MeterCommand& c, std::string_view sendMode, const Callbacks& cb);

}  // namespace bd::clientapp
