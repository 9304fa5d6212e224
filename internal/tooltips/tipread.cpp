/*
 * Turns one tooltip picture into a name, stats and properties. The entry point tries the memo
 * first; on a miss the name is read, since it selects the base stats, and the bullet rows are then
 * read by one engine or shared among several. Each row is cropped and run through a list of
 * preparations until one reading is decisive, and decided rows go into the line cache. Rows land
 * in slots by index, so the merge at the end follows row order whichever engine finished first.
 */
#include "tooltips/tipread.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <thread>

#include "applog/task.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "tooltips/reader.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipname.h"
#include "tooltips/window.h"

namespace bd::tooltips {
namespace {

constexpr uint64_t kLineSeedBasis = 0xcbf29ce484222325ULL;

// Readings whose label is this close are believed; a property this close
// ends its line at once.
constexpr double kLineLabelSure = 0.7;
constexpr double kLinePropSure = 0.9;

// Below this scale the letters are small enough that the smoothed
// preparations read them better, and a line may run past the text column.
constexpr double kSmoothScale = 1.6;
constexpr uint8_t kBrightLine = 165;

uint8_t ChannelMin(uint8_t r, uint8_t g, uint8_t b) { return std::min({r, g, b}); }
uint8_t ChannelMax(uint8_t r, uint8_t g, uint8_t b) { return std::max({r, g, b}); }

// The tooltip's background as a line's right edge is walked.
bool TipBackground(img::RGBA c) { return c.b >= c.r + 30 && c.b >= c.g + 25 && std::max({c.r, c.g, c.b}) < 140; }

using LinePrep = std::function<img::Gray(const img::Image&)>;

// Order matters: the line reader stops at the first decisive reading, so the entries in front cost
// the least. Below kSmoothScale the list has eight entries, the smoothed ones first; otherwise it
// has four. The lambdas take the enlargement by value because they outlive this call.
std::vector<LinePrep> LinePreparations(double s) {
  const int e = TipUpScale(s);
  std::vector<LinePrep> preps;
  if (s < kSmoothScale) {
    preps.push_back([e](const img::Image& c) { return roi::PrepareSmooth(c, e + 1, ChannelMin); });
    preps.push_back([e](const img::Image& c) { return roi::PrepareSmooth(c, e + 2, ChannelMin); });
    preps.push_back([e](const img::Image& c) { return roi::PrepareSmooth(c, e + 1, ChannelMax); });
    preps.push_back([e](const img::Image& c) { return roi::PrepareSmooth(c, e + 2, ChannelMax); });
  }
  preps.push_back([e](const img::Image& c) { return roi::Prepare(c, e); });
  preps.push_back([e](const img::Image& c) { return roi::Prepare(c, e + 1); });
  preps.push_back([e](const img::Image& c) { return roi::PrepareBright(c, e, kBrightLine); });
  preps.push_back([e](const img::Image& c) { return roi::PrepareWhite(c, e); });
  return preps;
}

// Runs of whitespace become single spaces and the ends are trimmed, so "  STR :\n +12 " gives "STR
// : +12". Blank input gives an empty string.
std::string JoinLineWords(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) {
      if (!out.empty()) out += ' ';
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

struct LineReading {
  LineRead line;
  double score = 0;
};

LineReading LineReadingOf(const LineScore& sc) {
  LineReading r;
  r.score = sc.score;
  if (sc.stat) r.line.stat = std::make_shared<const Stat>(*sc.stat);
  if (sc.prop) r.line.prop = std::make_shared<const Prop>(*sc.prop);
  return r;
}

bool HoldsLine(const LineRead& l) { return l.stat || l.prop; }

}  // namespace

std::optional<Tooltip> TipMemo::Get(uint64_t key) const {
  std::lock_guard lock(mu_);
  auto it = tips_.find(key);
  if (it == tips_.end()) return std::nullopt;
  return it->second;
}

void TipMemo::Put(uint64_t key, const Tooltip& tip) {
  // A partly read tooltip is dropped here, so the next sight of it is read again instead of
  // repeating the gap.
  if (!tip.Complete()) return;
  std::lock_guard lock(mu_);
  if (tips_.size() >= kLimit) tips_.clear();
  tips_[key] = tip;
}

std::size_t TipMemo::Size() const {
  std::lock_guard lock(mu_);
  return tips_.size();
}

std::optional<LineRead> LineCache::Get(uint64_t key) const {
  std::lock_guard lock(mu_);
  auto it = lines_.find(key);
  if (it == lines_.end()) return std::nullopt;
  return it->second;
}

void LineCache::Put(uint64_t key, LineRead line) {
  std::lock_guard lock(mu_);
  if (lines_.size() >= kLimit) lines_.clear();
  lines_[key] = std::move(line);
}

std::size_t LineCache::Size() const {
  std::lock_guard lock(mu_);
  return lines_.size();
}

img::Rect LineRect(const img::Image& frame, img::Point dot, int row, double s) {
  const int left = dot.x + UnitPx(3.5, s), top = row - UnitPx(7.5, s), bottom = row + UnitPx(7.5, s);
  int right = dot.x + UnitPx(214, s);
  if (s >= kSmoothScale) return {left, top, right, bottom};
  // At small scales a long line runs past the text column: follow the
  // panel's background just above and below the line to its end.
  const int reach = dot.x + UnitPx(240, s);
  // Rows that do not get past the text column are ignored, and of those that do the shorter wins.
  // With right at 254, ends of 260 and 270 give 260, while 254 and 270 give 270.
  std::optional<int> end;
  for (int y : {top - 1, bottom + 1}) {
    int x = right;
    while (x < reach && TipBackground(At(frame, {x, y}))) ++x;
    if (x > right) end = end ? std::min(*end, x) : x;
  }
  if (end) right = *end;
  return img::Rect{left, top, right, bottom}.Intersect(frame.Bounds());
}

Result<LineRead> ReadTipLine(const img::Image& frame, img::Point dot, int row, ocr::Engine& engine,
                             const Bases& bases, LineCache* cache, double s) {
  const img::Rect rect = LineRect(frame, dot, row, s);
  // Width goes in the upper 32 bits and height in the lower, so the two cannot blur together. The
  // position is left out of the seed.
  const uint64_t seed = (static_cast<uint64_t>(rect.Dx()) << 32) ^ static_cast<uint64_t>(rect.Dy()) ^ kLineSeedBasis;
  const uint64_t key = InkHash(frame, rect, seed);
  if (cache != nullptr) {
    if (auto hit = cache->Get(key)) return *hit;
  }
  const img::Image crop = Crop(frame, rect);
  // Two pools: based holds readings that missed a known base stat, best holds the others. The
  // based one is returned only if best has neither stat nor property.
  LineReading best, based;
  std::map<std::pair<int64_t, int64_t>, int> tally;
  std::optional<LineRead> taken;
  for (const LinePrep& prep : LinePreparations(s)) {
    auto text = engine.Read(prep(crop), ocr::Mode::kLine);
    if (!text) return Fail(text.error());
    const LineScore sc = ScoreLine(JoinLineWords(*text));
    const LineReading r = LineReadingOf(sc);
    if (sc.stat && sc.similarity >= kLineLabelSure && bases.contains(sc.stat->name)) {
      // The server's base stat decides: a reading that agrees with it and
      // adds up is right.
      if (sc.stat->base == bases.at(sc.stat->name) && sc.stat->base + sc.stat->bonus == sc.stat->total) {
        // With a known base of 10, "+12 (10 + 2)" is taken at once. "+12 (11 + 1)" also adds up
        // but has the wrong base, so it is not.
        taken = r.line;
        break;
      }
      if (r.score > based.score) based = r;
      // Skipping the tally means that repeated readings with the wrong base can never settle the
      // line by agreeing.
      continue;
    }
    if (r.score > best.score) best = r;
    if (sc.stat && sc.similarity >= kLineLabelSure) {
      // Two preparations that agree on base and bonus settle the line.
      if (++tally[{sc.stat->base, sc.stat->bonus}] == 2) {
        taken = r.line;
        break;
      }
    } else if (sc.prop && sc.similarity >= kLinePropSure) {
      // This takes the highest score so far, which may come from an earlier preparation than the
      // one that ended the loop.
      taken = best.line;
      break;
    }
  }
  // Undecided lines are returned but not cached, so a later read tries them afresh.
  if (!taken) return HoldsLine(best.line) ? best.line : based.line;
  if (cache != nullptr && HoldsLine(*taken)) cache->Put(key, *taken);
  return *taken;
}

Result<Tooltip> ReadTooltipUncached(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s,
                                    const TipOpts& opts) {
  Tooltip tip;
  tip.at = dot;
  tip.name = BD_TRY(ReadTooltipName(frame, dot, engine, s));
  const std::vector<int> rows = Bullets(frame, dot.x, dot.y, s);
  tip.lines = static_cast<int>(rows.size());
  Bases bases;
  if (opts.bases && !tip.name.empty()) {
    if (std::optional<Bases> b = opts.bases(tip.name)) bases = std::move(*b);
  }
  std::vector<ocr::Engine*> engines{&engine};
  for (ocr::Engine* e : opts.extra) {
    if (e != nullptr) engines.push_back(e);
  }
  // Five rows and three engines give three workers; one row, or none, gives one, and the extra
  // engines stay idle.
  const std::size_t workers = std::min(engines.size(), std::max<std::size_t>(1, rows.size()));
  std::vector<LineRead> slots(rows.size());
  LineCache* cache = opts.lines.get();

  // Alone, the caller's engine stops at the first failed row, unlike the tasks below.
  if (workers == 1) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto line = ReadTipLine(frame, dot, rows[i], engine, bases, cache, s);
      if (!line) return Fail(line.error());
      slots[i] = std::move(*line);
    }
  } else {
    // Each task holds one engine for the whole read; they take the rows in
    // order from a shared counter. Every row is read even after a failure,
    // and the first failure is the one returned.
    std::mutex mu;
    std::optional<Error> failed;
    std::atomic<std::size_t> next{0};
    {
      // Leaving this block joins the threads, so slots and failed are complete when read
      // afterwards, and the locals captured by reference outlive their users.
      std::vector<std::jthread> tasks;
      for (std::size_t k = 0; k < workers; ++k) {
        ocr::Engine* eng = engines[k];
        tasks.push_back(applog::Go("tooltip lines", [&, eng](std::stop_token) {
          // The atomic increment hands each index to exactly one task; a task ends when its index
          // passes the last row.
          for (std::size_t i = next++; i < rows.size(); i = next++) {
            auto line = ReadTipLine(frame, dot, rows[i], *eng, bases, cache, s);
            // Locked only after the OCR call, so the engines really do run side by side.
            std::lock_guard lock(mu);
            if (!line) {
              if (!failed) failed = line.error();
              continue;
            }
            slots[i] = std::move(*line);
          }
        }));
      }
    }
    if (failed) return Fail(*failed);
  }

  for (const LineRead& l : slots) {
    // The first row with a given stat name wins: "STR : +12" followed by "STR : +5" keeps 12.
    // Properties are not checked for repeats.
    if (l.stat && std::none_of(tip.stats.begin(), tip.stats.end(),
                               [&](const Stat& st) { return st.name == l.stat->name; })) {
      tip.stats.push_back(*l.stat);
    }
    if (l.prop) tip.props.push_back(*l.prop);
  }
  return tip;
}

Result<Tooltip> ReadTooltipWith(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s,
                                const TipOpts& opts) {
  std::optional<uint64_t> key;
  if (opts.memo) {
    key = TextHash(frame, dot, s);
    if (std::optional<Tooltip> hit = opts.memo->Get(*key)) {
      // The kept copy carries the position of an earlier read, so it is replaced with the current
      // one.
      hit->at = dot;
      return *hit;
    }
  }
  Tooltip tip = BD_TRY(ReadTooltipUncached(frame, dot, engine, s, opts));
  // The key is set only when there is a memo, which makes this dereference valid. A failed read
  // has already returned above.
  if (key) opts.memo->Put(*key, tip);
  return tip;
}

}  // namespace bd::tooltips
