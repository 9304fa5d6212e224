// The controller's readers of the game picture beyond the status bar, and the
// small steps of the tick that keep the reading honest: the party count at
// its own pace, the channel watch, the recalibration the user asks for, the
// pictures saved after it, and the watch on regions that keep failing.
// Everything here runs on the capture loop's thread; only the saving of
// pictures hands its file work to a task.
#pragma once

#include <span>

#include "base/clock.h"
#include "platform/types.h"
#include "img/image.h"
#include "scanner/scanner.h"

namespace bd::clientapp {

struct Controller;

// CheckArgs are what the checks of a reading tick look at.
struct CheckArgs {
  platform::Handle game = platform::Handle::kNone;
  img::Rect client;
  WallTime now;
};

// CheckParty counts the party window on the tick's whole-client frame every
// 3 s, keeps the stable result in the controller and counts the party size
// into the running measurement.
void CheckParty(Controller& app, const CheckArgs& a);

// CheckChannel runs the channel watch on the tick's whole-client frame: the
// login and title screens, the black screen of a channel change (which makes
// the server's map untrusted until a map title is read) and the Change
// Channel dialog, saved once per run as a labelled frame.
void CheckChannel(Controller& app, const CheckArgs& a);

// Recalibrate forgets what the reading learnt (the scanner's memory, the
// party, the layout), reopens the capture and asks the next good scan to
// save its pictures.
void Recalibrate(Controller& app);

// SaveSnapshot saves the scanner's prepared pictures and a report into
// "calibration/last-reset" beside the configuration file, on a task.
void SaveSnapshot(Controller& app, img::Rect client, const scanner::Result& r);

// ObserveFailures tells the OCR diagnostics which regions failed on this
// Tick; expSuspect: the EXP reading was suspect or refused. crops are the
// scan's cleaned crops.
void ObserveFailures(Controller& app, bool expSuspect, img::Rect client, std::span<const img::Image> crops,
                     const scanner::Result& r);

}  // namespace bd::clientapp
