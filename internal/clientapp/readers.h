// The controller's readers of the game picture beyond the status bar, and the
// small steps of the tick that keep the reading honest: the party count at
// its own pace, the channel watch, the recalibration the user asks for, the
// pictures saved after it, and the watch on regions that keep failing.
// Everything here runs on the capture loop's thread; only the saving of
// pictures hands its file work to a task.
#pragma once

#include <span>

#include "base/clock.h"
#include "clientapp/seams.h"
#include "img/image.h"
#include "scanner/scanner.h"

namespace bd::clientapp {

struct Loop;

// LoopReaders is the readers' seam as the controller fills it.
class LoopReaders : public Readers {
 public:
  explicit LoopReaders(Loop& l) : l_(l) {}
  void CheckParty(const CheckArgs& a) override;
  void CheckChannel(const CheckArgs& a) override;
  void CheckCharStats(const CheckArgs& a, std::string_view name, std::string_view job) override;
  void Recalibrate(WallTime now) override;
  // BarMissing asks the layout watch, on its own steady clock rather than
  // the wall time the meter passes.
  bool BarMissing(WallTime now) override;

 private:
  Loop& l_;
};

// checkParty counts the party window on the tick's whole-client frame every
// 3 s, keeps the stable result in the controller and counts the party size
// into the running measurement.
void checkParty(Loop& l, const CheckArgs& a);

// checkChannel runs the channel watch on the tick's whole-client frame: the
// login and title screens, the black screen of a channel change (which makes
// the server's map untrusted until a map title is read) and the Change
// Channel dialog, saved once per run as a labelled frame.
void checkChannel(Loop& l, const CheckArgs& a);

// recalibrate forgets what the reading learnt (the scanner's memory, the
// party, the layout), reopens the capture and asks the next good scan to
// save its pictures.
void recalibrate(Loop& l);

// saveSnapshot saves the scanner's prepared pictures and a report into
// "calibration/last-reset" beside the configuration file, on a task.
void saveSnapshot(Loop& l, img::Rect client, const scanner::Result& r);

// observeFailures tells the OCR diagnostics which regions failed on this
// tick; expSuspect: the EXP reading was suspect or refused. crops are the
// scan's cleaned crops.
void observeFailures(Loop& l, bool expSuspect, img::Rect client, std::span<const img::Image> crops,
                     const scanner::Result& r);

}  // namespace bd::clientapp
