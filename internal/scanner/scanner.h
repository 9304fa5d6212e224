// The status-bar scanner: reads the game's six status-bar regions (the two
// map-title forms, level, EXP, job and name) from small crops on every
// capture tick.
//
// OCR is the costly step, so a scanner remembers per region the hash of the
// crop it last read and reads only crops that changed, and keeps the reads
// of the last few hundred pictures per region, so that a map, a name, a job
// or a level seen before this run costs no OCR call. The level and the EXP
// line are first tried with the glyph matcher, which costs no OCR call, and
// every EXP reading is held against the EXP the read level needs. A region
// is read by OCR in its usual preparation first; only a doubtful read (one
// its verdict would refuse, or below its region's confidence gate) is read
// again under other preparations and enlargements ("variants"), and the
// variants vote.
//
// A Scanner lives for the whole run and serves the capture loop's thread
// only, with an OCR engine that is not safe for concurrent use; it takes no
// locks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/wire.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "roi/layout.h"
#include "scanner/read_cache.h"

namespace bd::scanner {

// The six regions, always in this order; the index is used throughout.
inline constexpr int kRegions = 6;
inline constexpr int kMapExpanded = 0;   // map title of the expanded minimap (two lines)
inline constexpr int kMapMinimized = 1;  // map title in the minimized minimap's bar
inline constexpr int kLevel = 2;
inline constexpr int kExp = 3;  // like "38,810[13.19%]"
inline constexpr int kJob = 4;
inline constexpr int kName = 5;

// The region names, as the configuration's keys and the diagnostics' file
// names spell them.
inline constexpr std::array<std::string_view, kRegions> kRegionNames{"mapExpanded", "mapMinimized", "level",
                                                                     "exp",         "job",          "name"};

// Regions are the six places the scanner reads, in virtual units: the
// configuration's "regions" record.
struct Regions {
  roi::Region mapExpanded;
  roi::Region mapMinimized;
  roi::Region level;
  roi::Region exp;
  roi::Region job;
  roi::Region name;

  // At is the region of index 0..5.
  const roi::Region& At(int index) const;

  friend bool operator==(const Regions&, const Regions&) = default;
};
// The configuration's "regions" record, keyed by kRegionNames.
BD_WIRE_RECORD(Regions);

// DefaultRegions are the regions as the game draws them.
Regions DefaultRegions();

// How sure a text reading must be (0..100) to count, each set midway in the
// gap our synthetic frames show. Tesseract gives the status bar's names 91 to
// 95 when it reads them right and 80 or less when it reads them wrong (a
// JPEG copy's "Branwell" for "Bramwell" 80, Cyrillic and mixed-script names
// about 60); jobs read right score 95 and misreads about 35. A map title
// needs the judge's 0.8 against the known titles, which also marks a missed
// title; before the titles are known, OCR's own confidence of 80.
inline constexpr int kNameConfidence = 86;
inline constexpr int kJobConfidence = 65;
inline constexpr int kTitleConfidence = 80;

// How many reads a scanner keeps per region: a run meets a few dozen maps,
// jobs and names and a few levels; the EXP line, read anew at each change
// when the glyph matcher refuses it, only pushes out older EXP reads.
inline constexpr int kReadsKept = 256;

// Verdict is how one region's reading was judged.
struct Verdict {
  int confidence = 0;  // 0 (a guess) to 100
  bool good = false;
  std::string why;  // why the reading was refused; empty when good
};

// Result is what one scan read.
struct Result {
  std::array<std::string, kRegions> raw;  // the kept texts
  int level = 0;
  bool levelOK = false;
  int64_t exp = 0;
  double expPct = 0;  // 0 to 100
  bool expOK = false;
  std::string job;   // as the job table spells it; empty when none
  std::string name;  // empty when none
  int ocrCalls = 0;  // OCR engine calls of this scan
  // The enlargements of the kept reads; 0 for a title region showing no title.
  std::array<int, kRegions> scales{};
  // For each region re-read in this scan, the vote count of its kept text; 0
  // for the others.
  std::array<int, kRegions> votes{};
  // For every region: how sure the kept reading is and whether it counts.
  // A refused level or EXP is not ok, a refused job or name is empty.
  std::array<Verdict, kRegions> verdicts;
};

// Unplaced refuses every reading of r with why: the regions were placed
// without a measured layout, so nothing says the crops hold what they should.
void Unplaced(Result& r, std::string_view why);

// TitleJudge scores a read map title 0..1; expanded is true for the two-line
// title of the expanded minimap.
using TitleJudge = std::function<double(std::string_view text, bool expanded)>;

// GlyphReader reads a prepared number line without OCR; nullopt when it
// cannot.
using GlyphReader = std::function<std::optional<std::string>(const img::Gray&)>;

class Scanner {
 public:
  // The scanner reads with eng (not owned; the caller closes it) at the base
  // enlargement scale (3 when below 1) and reads the level and the EXP line
  // with glyphs first when given.
  Scanner(ocr::Engine& eng, int scale, Regions regs, GlyphReader glyphs = {});

  // New makes the run's scanner with the shared glyph reader of the status
  // bar; when that is missing it logs "scanner: glyph reader off: %v" and
  // scans without glyphs.
  static Scanner New(ocr::Engine& eng, int scale, Regions regs);

  // Scan reads the six crops (an empty picture stands for a region that could
  // not be grabbed or is covered; missing entries too). The crops are cleaned
  // in place. The only error is the OCR engine's: the scan stops at once, and
  // the failing region is read again on the next scan.
  bd::Result<Result> Scan(std::span<const img::Image> crops);

  // Reset forgets all per-region memory and the kept reads, so every region
  // is read afresh by OCR.
  void Reset();

  // ForgetReads empties the kept reads, so that every picture goes to OCR
  // again (what a first visit of every map and character costs).
  void ForgetReads();

  // SetAccuracy sets the least number of variants (title tries without the
  // known titles) read of a changed region whose first read is doubtful,
  // clamped to 1..5.
  void SetAccuracy(int n);

  // SetTitleJudge sets the map-title judge; an empty one falls back to
  // TitleScore.
  void SetTitleJudge(TitleJudge judge);

  // TitleMissed tells whether the last read of title region 0 or 1 scored
  // below 0.8.
  bool TitleMissed(int index) const;

  // Picture is the prepared picture of the region's kept read (empty when
  // none), for diagnostics and calibration.
  const img::Gray& Picture(int index) const;

  // GlyphLines counts the level and EXP lines taken from the glyph reader.
  int GlyphLines() const { return glyphLines_; }

  // JudgeTitle scores a title read with the judge when set, else
  // TitleScore / 100.
  double JudgeTitle(std::string_view text, bool expanded) const;

 private:
  struct Read;
  struct Memory {
    uint64_t hash = 0;
    bool seen = false;
    std::string text;
    int pref = 0;
    bool missed = false;
    int votes = 0;
    int used = 0;
    img::Gray image;
    int conf = 0;       // how sure the kept read is, 0..100
    int ocrConf = 0;    // title regions: OCR's confidence in the kept read
    bool inked = true;  // the level crop holds text-like ink
    // The crop as last looked at (cleaned): one with the very same pixels
    // is the picture read before, told without hashing it again.
    img::Image last;
    // That crop as it came, before cleaning, and the mask it was cleaned
    // with: cleaning is a function of the two, so a crop that comes with
    // the very same pixels and mask would clean to last again.
    img::Image raw;
    int mask = -1;
  };

  bd::Result<int> ReadBest(int index, const img::Image& crop);
  bd::Result<int> ReadTitle(int index, const img::Image& crop);
  // Ocr reads pic in mode for region index: from the region's kept reads
  // when this picture was read before, else with the engine, counted in
  // calls.
  bd::Result<ocr::Scored> Ocr(int index, const img::Gray& pic, ocr::Mode mode, int& calls);
  bd::Result<ocr::Scored> ReadTitleImage(int index, const img::Gray& pic, int& calls);
  std::optional<int> LevelRead() const;
  bool ExpFits(std::string_view text) const;
  bool ExpNear(std::string_view text) const;
  void Judge(Result& res) const;

  ocr::Engine* eng_;
  int scale_;
  Regions regs_;
  GlyphReader glyphs_;
  TitleJudge titles_;
  int accuracy_ = 1;
  int glyphLines_ = 0;
  std::array<Memory, kRegions> mem_;
  std::array<detail::ReadCache, kRegions> reads_;
};

// Clean readies a crop in place: the expanded title's panel is trimmed, the
// minimized bar cleaned down to its title, and any other region's left mask
// width columns cleared (the title regions ignore the width).
void Clean(int index, const img::Image& crop, int maskWidth);

// Prepare is the normal preparation of a region: white text for the level,
// bright text for every other region, then ruled lines dropped.
img::Gray Prepare(int index, const img::Image& crop, int scale);

// Valid tells whether text parses for its region; title texts always do.
bool Valid(int index, std::string_view text);

// TitleScore is the plausibility of a text as a map title, for the time no
// map titles are known.
int TitleScore(std::string_view text);

}  // namespace bd::scanner
