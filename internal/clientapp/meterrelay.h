// The meter relay: while a web page of the server shows the EXP meter, the
// client posts its meter view at most every 2 s and carries out the meter
// commands the page queued in the status.
#pragma once

#include <atomic>
#include <cstdint>

namespace bd::clientapp {

// MeterRelay is shared by the capture thread, the poll task and the send
// task; every member is atomic.
struct MeterRelay {
  std::atomic<bool> wanted{false};   // the last status asked for the live meter
  std::atomic<bool> sending{false};  // a post is in flight
  std::atomic<int64_t> sentAt{0};    // Unix ms when the last post started
  std::atomic<int64_t> acked{0};     // the id of the last command applied
};

}  // namespace bd::clientapp
