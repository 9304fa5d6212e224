/*
 * Turns a lasting read failure into files on disk, then trims the folder. Observe takes one
 * monotonic and one wall reading per call, so dumps written together share a time stamp; the
 * monotonic time decides when a dump is due, the wall time goes into names and texts. Rotate runs
 * only when every dump of the call succeeded, and relies on the names Dump builds: one base per
 * dump, starting with the stamp.
 */
#include "scanner/diag.h"

#include <time.h>

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "base/files.h"
#include "base/format.h"
#include "base/systime.h"
#include "base/timefmt.h"
#include "img/codec.h"

namespace bd::scanner {

namespace fs = std::filesystem;

namespace {

// Stamp writes t in local time as YYYYMMDD-HHMMSS, so names sort by time.
std::string Stamp(WallTime t) {
  const time_t secs = std::chrono::system_clock::to_time_t(t);
  struct tm tm {};
  LocalTm(secs, tm);
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

}  // namespace

Dumped Diag::Observe(std::string_view note, const Observation& obs) {
  const MonoTime mono = Mono();
  const WallTime now = Now();
  Dumped out;
  bool dumped = false;
  for (int i = 0; i < kRegions; ++i) {
    // last_ is kept here: a region that recovers and fails again must pass the ten seconds anew
    // and also wait out the ten minutes since its last dump.
    if (obs.raw[i].Empty() || !obs.failing[i]) {
      since_[i].reset();
      continue;
    }
    if (!since_[i]) {
      since_[i] = mono;
      sinceWall_[i] = now;
    }
    // A failure first seen at 0 s is due from exactly 10 s on. since_ stays set after a dump, so
    // from then on last_ alone sets the pace.
    if (mono - *since_[i] < kDiagAfter) continue;
    if (last_[i] && mono - *last_[i] < kDiagEvery) continue;
    // Marked before writing: a failing disk is not tried again every tick.
    last_[i] = mono;
    dumped = true;
    // Dump adds each path once its file is written, so after an error the result still lists the
    // files that made it.
    if (auto r = Dump(i, note, obs, now, out.paths); !r) {
      out.err = r.error();
      return out;
    }
  }
  if (dumped) {
    if (auto r = Rotate(); !r) out.err = r.error();
  }
  return out;
}

bd::Result<void> Diag::Dump(int index, std::string_view note, const Observation& obs, WallTime now,
                            std::vector<fs::path>& paths) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) return Failf("ocr dump: create {}: {}", dir_.string(), ec.message());
  const std::string base = Stamp(now) + "-" + std::string(kRegionNames[index]);
  const fs::path raw = dir_ / (base + "-raw.png");
  BD_TRY(img::WritePNG(raw, obs.raw[index]));
  paths.push_back(raw);
  if (!obs.prep[index].Empty()) {
    const fs::path prep = dir_ / (base + "-prep.png");
    BD_TRY(img::WritePNG(prep, obs.prep[index]));
    paths.push_back(prep);
  }
  const fs::path txt = dir_ / (base + ".txt");
  const std::string body = fmt::format("region {}\ntext {}\nfailing since {}\n{}\n", kRegionNames[index],
                                       Quote(obs.text[index]), FormatRFC3339(sinceWall_[index], false), note);
  BD_TRY(WriteFileAtomic(
      txt, body, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read));
  paths.push_back(txt);
  return Ok();
}

// A dump is counted by its .txt file, so a picture without a text is neither counted nor removed.
bd::Result<void> Diag::Rotate() const {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() > 4 && n.ends_with(".txt")) names.push_back(n.substr(0, n.size() - 4));
  }
  if (ec) return Failf("ocr dump: list {}: {}", dir_.string(), ec.message());
  if (names.size() <= static_cast<size_t>(kDiagKeep)) return Ok();
  std::sort(names.begin(), names.end());
  const size_t drop = names.size() - kDiagKeep;
  for (size_t k = 0; k < drop; ++k) {
    for (const char* suffix : {".txt", "-raw.png", "-prep.png"}) {
      const fs::path p = dir_ / (names[k] + suffix);
      // A dump made without a prepared picture has no -prep.png, and that must not stop the
      // rotation.
      if (!fs::remove(p, ec) && ec && ec != std::errc::no_such_file_or_directory) {
        return Failf("ocr dump: remove {}: {}", p.string(), ec.message());
      }
    }
  }
  return Ok();
}

}  // namespace bd::scanner
