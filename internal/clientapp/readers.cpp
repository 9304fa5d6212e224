#include "clientapp/readers.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "applog/log.h"
#include "base/format.h"
#include "clientapp/calibrate.h"
#include "clientapp/loop.h"
#include "clientapp/testframe.h"
#include "party/check.h"
#include "reader/chanwatch.h"
#include "win/cover.h"

namespace bd::clientapp {
namespace fs = std::filesystem;

void LoopReaders::CheckParty(const CheckArgs& a) { checkParty(l_, a); }
void LoopReaders::CheckChannel(const CheckArgs& a) { checkChannel(l_, a); }
void LoopReaders::Recalibrate(WallTime) { recalibrate(l_); }

void LoopReaders::CheckCharStats(const CheckArgs& a, std::string_view name, std::string_view job) {
  if (l_.ocr == nullptr) return;
  Loop& l = l_;
  l.charStats.Check(
      name, job, l.tickAt,
      [&l, &a]() -> std::optional<charstat::Look> {
        if (!l.capt) return std::nullopt;
        img::Image pic = l.frame.Get(*l.capt, a.game, a.client, l.tickAt, l.excluded);
        if (pic.Empty()) return std::nullopt;
        return charstat::Look{std::move(pic), l.frame.Covers(), l.layout.Cur().scale};
      },
      *l.ocr, server(l));
}
bool LoopReaders::BarMissing(WallTime) { return l_.layout.Missing(Mono()); }

void checkParty(Loop& l, const CheckArgs& a) {
  if (!l.party.Due(l.tickAt) || !l.capt) return;
  img::Image pic = l.frame.Get(*l.capt, a.game, a.client, l.tickAt, l.excluded);
  if (pic.Empty() || !win::Visible(a.game, a.client)) return;
  // The shared frame has the program's own windows blacked out already
  // (unless they are kept out of the capture), so nothing is left to blank.
  const party::Result& shown = l.party.Take(pic, {}, l.layout.Cur().scale);
  if (measure::Measurement* m = expMeter(l).Measurement()) m->Party(party::MeasuredPartySize(shown.onMap));
}

void checkChannel(Loop& l, const CheckArgs& a) {
  if (!l.capt) return;
  img::Image pic = l.frame.Get(*l.capt, a.game, a.client, l.tickAt, l.excluded);
  if (pic.Empty()) return;
  ocr::Engine* engine = l.sc ? l.ocr : nullptr;
  const reader::ChanCheck c = l.chans.Check(pic, l.tickAt, l.frame.Others() == 0, l.names.Settled(), engine);
  if (c.title != l.onTitle) {
    l.onTitle = c.title;
    if (c.title) applog::Logf("client: a title screen (the ID/password screen or the character select): logged out");
  }
  if (c.login) {
    l.loginAt = a.now;
    return;
  }
  if (c.black) {
    // The game changes channel or map behind a black screen: the server's
    // map is not trusted until a map title is read again.
    l.blind = true;
    expMeter(l).SawBlack();
  }
  if (c.changed) applog::Logf("client: channel {} (world {})", l.chans.currentChannel, Quote(l.chans.currentWorld));
  if (c.found && !l.chans.dumped) {
    l.chans.dumped = true;
    saveFrame(l, pic, "channel", reader::DialogNote(c.dialog), a.now);
  }
}

void recalibrate(Loop& l) {
  if (l.sc) l.sc->Reset();
  l.party.Reset();
  l.layout.Restart();
  party::Reopen(l.capt, l.newCapture);
  if (!l.cfgPath.empty()) l.snapNext = true;
}

void saveSnapshot(Loop& l, img::Rect client, const scanner::Result& r) {
  if (l.cfgPath.empty()) return;
  fs::path folder = party::SnapshotFolder(l.cfgPath);
  std::array<std::optional<img::Gray>, scanner::kRegions> pictures;
  if (l.sc) {
    for (int i = 0; i < scanner::kRegions; i++) {
      // Copies: the scanner reuses its pictures on the next scan.
      if (const img::Gray& g = l.sc->Picture(i); !g.Empty()) pictures[i] = g.Clone();
    }
  }
  std::string report = calibrationReport(client, folder, l.layout.Cur().scale, r);
  l.tasks.Start("snapshot", [folder = std::move(folder), pictures = std::move(pictures),
                             report = std::move(report)] { party::WriteSnapshot(folder, pictures, report); });
}

void observeFailures(Loop& l, bool expSuspect, img::Rect client, std::span<const img::Image> crops,
                     const scanner::Result& r) {
  if (!l.diag || !l.sc) return;
  std::array<bool, scanner::kRegions> valid{};
  for (int i = 0; i < scanner::kRegions; i++) valid[i] = scanner::Valid(i, r.raw[i]);
  const std::array<bool, 2> missed{l.sc->TitleMissed(scanner::kMapExpanded), l.sc->TitleMissed(scanner::kMapMinimized)};
  const std::array<bool, scanner::kRegions> failing = party::FailingRegions(valid, missed, expSuspect);

  scanner::Observation obs;
  for (int i = 0; i < scanner::kRegions; i++) {
    if (static_cast<size_t>(i) < crops.size()) obs.raw[i] = crops[i];
    obs.prep[i] = l.sc->Picture(i);
    obs.failing[i] = failing[i];
    obs.text[i] = r.raw[i];
  }
  const scanner::Dumped d =
      l.diag->Observe(party::DiagLine(client.Dx(), client.Dy(), l.layout.Cur().scale, r.scales[scanner::kExp]), obs);
  if (d.err) applog::Logf("client: ocr dump: {}", *d.err);
  std::vector<std::string> files;
  for (const fs::path& p : d.paths) files.push_back(p.string());
  party::LogSaved(files);
}

}  // namespace bd::clientapp
