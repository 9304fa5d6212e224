/*
 * Keeps the shown party count steady from one call to the next, and does the side work of a
 * recalibration and of OCR failures. Check holds the last raw count beside the shown result,
 * because Stable needs two agreeing looks before a newly found party is shown. A caller asks Due
 * first and then hands the frame to Take. The snapshot functions log their errors instead of
 * returning them.
 */
#include "party/check.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "applog/task.h"
#include "base/files.h"
#include "img/codec.h"
#include "roi/roi.h"

namespace bd::party {

bool Check::Due(MonoTime now) {
  if (now < at_) return false;
  at_ = now + kCheckEvery;
  return true;
}

const Result& Check::Take(const img::Image& frame, std::span<const img::Rect> own, double scale, uint64_t serial) {
  // The scale must match too, since Count's thresholds grow with it. A serial of 0 never matches,
  // not even a stored 0.
  const bool same = serial != 0 && serial == serial_ && scale == scale_ && own.empty();
  // A frame with blackened windows is stored as serial 0, so its count is not reused once the
  // windows are gone.
  serial_ = own.empty() ? serial : 0;
  scale_ = scale;
  if (!same) {
    roi::Blank(frame, frame.Bounds(), own);
    ++counts_;
  }
  Result raw = same ? raw_ : Count(frame, scale);
  // Stable needs the previous raw count, so raw_ is replaced only afterwards. For a repeated frame
  // both looks are equal and a found party settles at once.
  shown_ = Stable(raw_, scale, raw, shown_);
  raw_ = std::move(raw);
  return shown_;
}

int MeasuredPartySize(int onMap) { return std::clamp(onMap, 1, 7); }

std::filesystem::path SnapshotFolder(const std::filesystem::path& cfgPath) {
  return cfgPath.parent_path() / "calibration" / "last-reset";
}

void WriteSnapshot(const std::filesystem::path& folder,
                   const std::array<std::optional<img::Gray>, 6>& pictures,
                   const std::string& report) {
  // The old folder goes first, so a region absent this time leaves no stale picture; if that
  // fails, nothing is written.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (ec) {
    applog::Logf("client: snapshot: remove {}: {}", folder.string(), ec.message());
    return;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    applog::Logf("client: snapshot: create {}: {}", folder.string(), ec.message());
    return;
  }
  std::filesystem::permissions(folder, std::filesystem::perms(0755), ec);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!pictures[i] || pictures[i]->Empty()) continue;
    const auto path = folder / (std::string(kRegionKeys[i]) + ".png");
    if (bd::Result<void> r = img::WritePNG(path, *pictures[i]); !r) {
      applog::Logf("client: snapshot: {}", r.error().Message());
    }
  }
  const auto reportPath = folder / "report.txt";
  if (bd::Result<void> r = WriteFileAtomic(reportPath, report, std::filesystem::perms(0644)); !r) {
    applog::Logf("client: snapshot: {}", r.error().Message());
  }
}

std::jthread SaveSnapshot(std::filesystem::path folder,
                          std::array<std::optional<img::Gray>, 6> pictures, std::string report) {
  // The task ignores its stop token, so a join waits for the whole write.
  return applog::Go("snapshot", [folder = std::move(folder), pictures = std::move(pictures),
                                 report = std::move(report)](std::stop_token) {
    WriteSnapshot(folder, pictures, report);
  });
}

std::array<bool, 6> FailingRegions(const std::array<bool, 6>& valid,
                                   const std::array<bool, 2>& missed, bool expSuspect) {
  std::array<bool, 6> failing{};
  for (size_t i = 0; i < 6; ++i) failing[i] = !valid[i];
  // For the two map titles the valid flag is replaced, while EXP below fails on either sign.
  failing[0] = missed[0];
  failing[1] = missed[1];
  failing[3] = failing[3] || expSuspect;
  return failing;
}

std::string DiagLine(int width, int height, double scale, int enlarged) {
  return fmt::format("client {}x{} scale {:.3f} enlarged {}x", width, height, scale, enlarged);
}

void LogSaved(std::span<const std::string> files) {
  for (const std::string& f : files) {
    if (f.ends_with(".txt")) applog::Logf("client: OCR keeps failing, saved {}", f);
  }
}

}  // namespace bd::party
