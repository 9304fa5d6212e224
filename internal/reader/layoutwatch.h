// The layout watch: keeps the game interface's layout for the current client
// rectangle, the default layout until the status bar has been measured, then
// the measured one. One odd look never moves the layout: a measurement is
// taken only when two looks in a row agree.
//
// Runs on the capture loop's thread only; no lock.
#pragma once

#include <chrono>
#include <optional>

#include "base/clock.h"
#include "capture/capture.h"
#include "img/image.h"
#include "platform/types.h"
#include "reader/frame.h"
#include "roi/layout.h"

namespace bd::scanner {
class Scanner;
}

namespace bd::reader {

// Looks are paced: every second while unmeasured, every five once measured.
inline constexpr std::chrono::seconds kLookUnmeasured{1};
inline constexpr std::chrono::seconds kLookMeasured{5};
// The status bar counts as missing when still unmeasured this long after the
// first look.
inline constexpr std::chrono::seconds kBarMissingAfter{30};

class LayoutWatch {
 public:
  // For returns the layout in force for client; a changed client rectangle
  // (moved or resized window) starts over from its default layout, with a
  // look due at once.
  roi::Layout For(img::Rect client);

  // Due tells whether a look is due at now, and books the next one.
  bool Due(MonoTime now);

  // Look measures frame (a picture of the client area, in its own
  // coordinates) and tells whether a new, different layout was taken.
  bool Look(const img::Image& frame, img::Rect client);

  // Missing tells whether the status bar is still unmeasured 30 s after the
  // first look.
  bool Missing(MonoTime now) const;

  // Restart forgets the layout and any measurement, so the next For starts
  // from the default layout and the next looks measure afresh (the 30 s of
  // Missing count again from the next look).
  void Restart() { *this = LayoutWatch{}; }

  const roi::Layout& Cur() const { return cur_; }

 private:
  roi::Layout cur_;
  roi::Layout cand_;  // the last successful look; zero scale: none
  std::optional<MonoTime> at_;
  std::optional<MonoTime> first_;
};

// CheckLayout is the tick's layout check: when a look is due it takes the
// tick's whole-client frame, looks, and when a new layout was taken clears the
// scanner's memory (sc may be null) so every region is read afresh at the new
// scale. excluded tells that the program's own windows are kept out of capture
// on this tick.
void CheckLayout(LayoutWatch& watch, ClientFrame& frame, capture::Capturer& capt, platform::Handle game,
                 img::Rect client, MonoTime now, bool excluded, scanner::Scanner* statusBar);

}  // namespace bd::reader
