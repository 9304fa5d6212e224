// Reading a whole item tooltip by OCR: the name, then every bullet line tried
// through several preparations until the readings agree. A line costs up to
// eight OCR calls, so three things hold the cost down: a memo of whole
// tooltips keyed by their ink, a cache of decided lines keyed by each line's
// ink, and extra OCR engines that read the lines of one tooltip side by side.
// When the server knows the item's base stats, a stat reading whose base
// matches is taken at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "tooltips/tipparse.h"
#include "tooltips/tooltip.h"

namespace bd::tooltips {

// TipMemo keeps whole tooltips by their TextHash. Safe for concurrent use.
class TipMemo {
 public:
  // The memo starts over when it holds this many.
  static constexpr std::size_t kLimit = 256;

  // Get gives a copy of the tooltip kept under key.
  std::optional<Tooltip> Get(uint64_t key) const;
  // Put keeps a complete tooltip (every line read); others are not kept.
  void Put(uint64_t key, const Tooltip& tip);
  std::size_t Size() const;

 private:
  mutable std::mutex mu_;
  std::map<uint64_t, Tooltip> tips_;
};

// LineRead is the decision on one line: a stat, a property or neither. The
// records are shared and never changed once made.
struct LineRead {
  std::shared_ptr<const Stat> stat;
  std::shared_ptr<const Prop> prop;
};

// LineCache keeps decided lines by their ink hash. Safe for concurrent use.
class LineCache {
 public:
  static constexpr std::size_t kLimit = 1024;

  std::optional<LineRead> Get(uint64_t key) const;
  // Put keeps a line (a later put of the same key overwrites).
  void Put(uint64_t key, LineRead line);
  std::size_t Size() const;

 private:
  mutable std::mutex mu_;
  std::map<uint64_t, LineRead> lines_;
};

// BasesOf gives an item's base stats by its name; none when unknown (yet).
using BasesOf = std::function<std::optional<Bases>(std::string_view name)>;

// TipOpts are the help a read may have; every part may be missing.
struct TipOpts {
  std::vector<ocr::Engine*> extra;  // engines besides the caller's, each free for the read's whole length
  std::shared_ptr<LineCache> lines;
  BasesOf bases;
  std::shared_ptr<TipMemo> memo;
};

// ReadTooltipWith reads the tooltip at dot, through the memo when there is
// one. Lines are shared among the caller's engine and the extra ones, one
// task per engine; the result keeps row order. An OCR failure ends the read
// (the other lines still finish) and nothing of it is kept in the memo.
// Neither the engine nor the extra engines may be in use elsewhere meanwhile.
Result<Tooltip> ReadTooltipWith(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s,
                                const TipOpts& opts);

// ReadTooltipUncached is ReadTooltipWith without the memo.
Result<Tooltip> ReadTooltipUncached(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s,
                                    const TipOpts& opts);

// ReadTipLine reads the bullet line centred on row.
Result<LineRead> ReadTipLine(const img::Image& frame, img::Point dot, int row, ocr::Engine& engine,
                             const Bases& bases, LineCache* cache, double s);

// LineRect is the rectangle of the line centred on row: the text column, and
// below scale 1.6 as far right as the panel reaches (up to 240 units).
img::Rect LineRect(const img::Image& frame, img::Point dot, int row, double s);

}  // namespace bd::tooltips
