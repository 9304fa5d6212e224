// OCR diagnostics: when a status-bar region keeps failing to read, save what
// the scanner saw (the cleaned crop, the picture OCR read and a short text),
// so that a user's report shows why. A region is dumped once it has failed for
// kDiagAfter, then at most every kDiagEvery; the folder keeps the newest
// kDiagKeep dumps.
//
// The capture loop's thread alone calls Observe; Diag has no lock.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "img/image.h"
#include "scanner/scanner.h"

namespace bd::scanner {

inline constexpr std::chrono::seconds kDiagAfter{10};
inline constexpr std::chrono::seconds kDiagEvery{600};
inline constexpr int kDiagKeep = 50;

// Observation is one tick's view of the six regions, by index.
struct Observation {
  std::array<img::Image, kRegions> raw;    // the cleaned colour crop; empty: none
  std::array<img::Gray, kRegions> prep;    // the kept read's picture; empty: none
  std::array<bool, kRegions> failing{};    // the caller decides what failing means
  std::array<std::string, kRegions> text;  // the raw text
};

// Dumped is what one Observe wrote: the paths in dump order (each dump's PNG
// files before its text file) and the error that stopped it, if any.
struct Dumped {
  std::vector<std::filesystem::path> paths;
  std::optional<Error> err;
};

class Diag {
 public:
  explicit Diag(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // Observe notes which regions fail and dumps those that failed long enough.
  // note is the dump text's last line (the caller describes the client window
  // and the enlargement there). A failure stops at once; the region is not
  // tried again before kDiagEvery has passed.
  Dumped Observe(std::string_view note, const Observation& obs);

  const std::filesystem::path& Dir() const { return dir_; }

 private:
  bd::Result<void> Dump(int index, std::string_view note, const Observation& obs, WallTime now,
                        std::vector<std::filesystem::path>& paths) const;
  bd::Result<void> Rotate() const;

  std::filesystem::path dir_;
  // When each region started failing and was last dumped; nullopt: not failing,
  // never dumped. Intervals use the monotonic clock, texts the wall time.
  std::array<std::optional<MonoTime>, kRegions> since_{};
  std::array<WallTime, kRegions> sinceWall_{};
  std::array<std::optional<MonoTime>, kRegions> last_{};
};

}  // namespace bd::scanner
