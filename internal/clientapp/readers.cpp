/*
 * Reads the whole-client picture for the party count and the channel watch, and handles the
 * reader's reset, snapshots and failure dumps. The functions share no state of their own: what
 * they keep lives in app.capture, which they change without locks because they stay on the capture
 * loop's thread. CheckParty and CheckChannel ask app.capture.frame for a picture with the same
 * tick time and pass its serial on to their readers. Recalibrate raises saveNextScan as the
 * request for a snapshot, and SaveSnapshot gives its task only values that the task owns.
 */
#include "clientapp/readers.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "applog/log.h"
#include "base/format.h"
#include "calibrate/calibrate.h"
#include "calibrate/testframe.h"
#include "clientapp/controller.h"
#include "party/check.h"
#include "reader/chanwatch.h"
#include "gamewin/cover.h"

namespace bd::clientapp {
namespace fs = std::filesystem;

void CheckParty(Controller& app, const CheckArgs& a) {
  // The pace is asked first, so a tick that is not due fetches no frame here. With looks at 0 s, 1
  // s and 3 s, the one at 1 s stops on this line.
  if (!app.capture.party.Due(app.capture.tickAt) || !app.capture.capturer) return;
  img::Image pic =
      app.capture.frame.Get(*app.capture.capturer, a.game, a.client, app.capture.tickAt, app.capture.excluded);
  // Leaving before Take keeps the last party result as it was, so an empty or covered picture is
  // not counted as an empty party.
  if (pic.Empty() || !gamewin::Visible(a.game, a.client)) return;
  // The shared frame has the program's own windows blacked out already
  // (unless they are kept out of the capture), so nothing is left to blank.
  const party::Result& shown =
      app.capture.party.Take(pic, {}, app.capture.layout.Cur().scale, app.capture.frame.Serial());
  if (measure::Measurement* m = ExpMeter(app).Measurement()) m->Party(party::MeasuredPartySize(shown.onMap));
}

void CheckChannel(Controller& app, const CheckArgs& a) {
  if (!app.capture.capturer) return;
  img::Image pic =
      app.capture.frame.Get(*app.capture.capturer, a.game, a.client, app.capture.tickAt, app.capture.excluded);
  if (pic.Empty()) return;
  // Without a scanner the watch gets a null engine, even if capture.ocr is set.
  ocr::Engine* engine = app.capture.scanner ? app.capture.ocr : nullptr;
  const reader::ChanCheck c = app.capture.channels.Check(pic, app.capture.tickAt, app.capture.frame.Others() == 0,
                                                         app.capture.names.Settled(), engine,
                                                         app.capture.frame.Serial());
  // Only a change gets in here: entering a title screen logs once, and leaving it just clears the
  // flag.
  if (c.title != app.capture.onTitle) {
    app.capture.onTitle = c.title;
    if (c.title) applog::Logf("client: a title screen (the ID/password screen or the character select): logged out");
  }
  // A login screen ends the check, so this frame can neither set blind nor be saved as a channel
  // frame.
  if (c.login) {
    app.capture.loginAt = a.now;
    return;
  }
  if (c.black) {
    // The game changes channel or map behind a black screen: the server's
    // map is not trusted until a map title is read again.
    app.capture.blind = true;
    ExpMeter(app).SawBlack();
  }
  if (c.changed)
    applog::Logf("client: channel {} (world {})", app.capture.channels.currentChannel, Quote(app.capture.channels.currentWorld));
  if (c.found && !app.capture.channels.dumped) {
    // Set before the save, so a save that fails is not tried again on later ticks.
    app.capture.channels.dumped = true;
    calibrate::SaveFrame(app.host, pic, app.capture.layout.Cur(), app.capture.frame.Others() > 0, "channel",
                         reader::DialogNote(c.dialog), a.now);
  }
}

void Recalibrate(Controller& app) {
  if (app.capture.scanner) app.capture.scanner->Reset();
  app.capture.party.Reset();
  app.capture.layout.Restart();
  // If no new capturer can be made, the old one stays in use.
  party::Reopen(app.capture.capturer, app.capture.newCapture);
  if (!app.configPath.empty()) app.capture.saveNextScan = true;
}

void SaveSnapshot(Controller& app, img::Rect client, const scanner::Result& r) {
  if (app.configPath.empty()) return;
  fs::path folder = party::SnapshotFolder(app.configPath);
  std::array<std::optional<img::Gray>, scanner::kRegions> pictures;
  if (app.capture.scanner) {
    for (int i = 0; i < scanner::kRegions; i++) {
      // Copies: the scanner reuses its pictures on the next scan.
      if (const img::Gray& g = app.capture.scanner->Picture(i); !g.Empty()) pictures[i] = g.Clone();
    }
  }
  // Built here and not in the task, because it reads the layout and needs folder before the move
  // below empties it.
  std::string report = calibrate::CalibrationReport(client, folder, app.capture.layout.Cur().scale, r);
  app.tasks.Start("snapshot", [folder = std::move(folder), pictures = std::move(pictures),
                             report = std::move(report)] { party::WriteSnapshot(folder, pictures, report); });
}

void ObserveFailures(Controller& app, bool expSuspect, img::Rect client, std::span<const img::Image> crops,
                     const scanner::Result& r) {
  if (!app.capture.diag || !app.capture.scanner) return;
  std::array<bool, scanner::kRegions> valid{};
  for (int i = 0; i < scanner::kRegions; i++) valid[i] = scanner::Valid(i, r.raw[i]);
  const std::array<bool, 2> missed{app.capture.scanner->TitleMissed(scanner::kMapExpanded),
                                   app.capture.scanner->TitleMissed(scanner::kMapMinimized)};
  const std::array<bool, scanner::kRegions> failing = party::FailingRegions(valid, missed, expSuspect);

  scanner::Observation obs;
  for (int i = 0; i < scanner::kRegions; i++) {
    // crops may be shorter than kRegions: with two crops only raw[0] and raw[1] are filled, and
    // the rest stay default.
    if (static_cast<size_t>(i) < crops.size()) obs.raw[i] = crops[i];
    obs.prep[i] = app.capture.scanner->Picture(i);
    obs.failing[i] = failing[i];
    obs.text[i] = r.raw[i];
  }
  const scanner::Dumped d = app.capture.diag->Observe(
      party::DiagLine(client.Dx(), client.Dy(), app.capture.layout.Cur().scale, r.scales[scanner::kExp]), obs);
  // An error does not end the function: any paths returned with it are still logged.
  if (d.err) applog::Logf("client: ocr dump: {}", *d.err);
  std::vector<std::string> files;
  for (const fs::path& p : d.paths) files.push_back(p.string());
  party::LogSaved(files);
}

}  // namespace bd::clientapp
