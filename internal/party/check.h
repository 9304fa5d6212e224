// The controller's party check, recalibration and OCR failure steps, kept
// here as plain parts the controller's tick calls: the 3 s pace of the party
// count and its stable result, reopening the capture without losing it, the
// pictures a recalibration saves, and which status-bar regions failed.
//
// The controller's tick calls Check::Due and Check::Take for the party,
// Reopen on a recalibration, WriteSnapshot (on a task of its own) for the
// saved pictures, FailingRegions, DiagLine and LogSaved for the OCR failure
// steps. Everything but the snapshot's file work runs on the capture thread.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "applog/log.h"
#include "base/clock.h"
#include "base/error.h"
#include "img/image.h"
#include "party/party.h"

namespace bd::party {

// How often the party window is counted.
inline constexpr std::chrono::seconds kCheckEvery{3};

// Check is the controller's party state: the shown result, the last raw
// count and when the next count is due.
class Check {
 public:
  // Due tells whether a count is due at now and, if so, sets the next one
  // kCheckEvery later (the next count is 3 s away even if this one fails).
  bool Due(MonoTime now);
  // Take counts the party in frame (a picture of the whole client) after
  // blackening the program's own windows (screen rectangles) and returns the
  // result to show. frame's pixels are changed. serial numbers the frame by
  // content (reader::ClientFrame::Serial): the frame counted last, at the
  // same scale and with nothing to blacken, is not counted again, its count
  // is taken again; 0 always counts.
  const Result& Take(const img::Image& frame, std::span<const img::Rect> own, double scale, uint64_t serial = 0);
  // Counts tells how many frames were counted.
  int Counts() const { return counts_; }
  // Reset forgets the party so that the next tick counts it at once.
  void Reset() { *this = Check{}; }

  const Result& Shown() const { return shown_; }
  const Result& Raw() const { return raw_; }

 private:
  Result shown_, raw_;
  MonoTime at_{};  // the zero time: at once
  uint64_t serial_ = 0;  // the frame of raw_, and its scale
  double scale_ = 0;
  int counts_ = 0;
};

// MeasuredPartySize is the party size a running measurement counts: the
// members on the map, taken as 1 to 7.
int MeasuredPartySize(int onMap);

// Reopen replaces the held capturer by a new one from make; on failure it
// logs "client: reopen capture: <error> (keeping the old one)" and keeps the
// old one. With no capturer held or no maker it does nothing. C needs Close().
template <class C>
void Reopen(std::unique_ptr<C>& held, const std::function<bd::Result<std::unique_ptr<C>>()>& make) {
  if (!held || !make) return;
  bd::Result<std::unique_ptr<C>> fresh = make();
  if (!fresh || !*fresh) {
    applog::Logf("client: reopen capture: {} (keeping the old one)",
                 fresh ? std::string("no capturer") : fresh.error().Message());
    return;
  }
  held->Close();
  held = std::move(*fresh);
}

// The six status-bar regions' keys, in the tick's order.
inline constexpr std::array<std::string_view, 6> kRegionKeys{
    "mapExpanded", "mapMinimized", "level", "exp", "job", "name"};

// SnapshotFolder is "calibration/last-reset" beside the configuration file.
std::filesystem::path SnapshotFolder(const std::filesystem::path& cfgPath);

// WriteSnapshot replaces folder with the prepared pictures present (one PNG
// per region key) and "report.txt". Errors are logged as
// "client: snapshot: <error>"; a failed picture is skipped.
void WriteSnapshot(const std::filesystem::path& folder,
                   const std::array<std::optional<img::Gray>, 6>& pictures,
                   const std::string& report);

// SaveSnapshot runs WriteSnapshot on a background task with its own copies.
[[nodiscard]] std::jthread SaveSnapshot(std::filesystem::path folder,
                                        std::array<std::optional<img::Gray>, 6> pictures,
                                        std::string report);

// FailingRegions marks the regions whose text failed: not valid, the two map
// titles by the scanner's own misses instead, and the EXP region also when
// the reading was suspect or the EXP refused.
std::array<bool, 6> FailingRegions(const std::array<bool, 6>& valid,
                                   const std::array<bool, 2>& missed, bool expSuspect);

// DiagLine is the diagnostics writer's line for one observed tick.
std::string DiagLine(int width, int height, double scale, int enlarged);

// LogSaved logs "client: OCR keeps failing, saved <file>" for each saved
// ".txt" file of the diagnostics writer.
void LogSaved(std::span<const std::string> files);

}  // namespace bd::party
