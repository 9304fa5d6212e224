// The capture loop's character stats check: on reading ticks it looks at the
// stat window at most every 2 s, reads it only when the rows that matter
// changed, and hands a reading of the settled character to the sender.
//
// Runs on the capture loop's thread only; the send runs in its own task
// (StatSender).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "charstat/send.h"
#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::charstat {

// Look is what the check looks at: the tick's whole-client frame, the
// rectangles blacked out in it (frame coordinates) and the UI scale of the
// layout in force.
struct Look {
  img::Image frame;
  std::vector<img::Rect> covers;
  double scale = 1;
  // The frame's number by content (reader::ClientFrame::Serial); 0 unknown.
  uint64_t serial = 0;
};

class Checker {
 public:
  // onSent runs on the send task after the server took a document (see
  // StatSender). May be empty.
  explicit Checker(std::function<void()> onSent = {});

  // Check runs on every reading tick with the name the name gate settled and
  // the job read on the status bar: it first lets the sender finish and start
  // sends, then at most every 2 s looks at the stat window. look is called
  // only when a look is due; it gives the frame, or none when there is none.
  void Check(std::string_view name, std::string_view job, MonoTime now,
             const std::function<std::optional<Look>()>& look, ocr::Engine& engine,
             const Deliver& deliver);

  // Busy tells whether a send is in flight.
  bool Busy() const { return sender_.Busy(); }
  // Searches counts the frames searched for the stat window.
  int Searches() const { return searches_; }

 private:
  MonoTime at_{};                // the next look is due then
  std::optional<uint64_t> hash_;  // the window hash of the last read
  uint64_t serial_ = 0;           // the frame of the last look, and its scale
  double scale_ = 0;
  int searches_ = 0;
  StatSender sender_;
};

}  // namespace bd::charstat
