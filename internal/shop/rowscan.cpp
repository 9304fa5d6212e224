/*
 * Reads the tooltip of the store row under the mouse and passes it to live_, then logs the scan
 * and puts up a note. HoverDue is the cheap check that sets the pace; Hover does the reading when
 * it says so. Hover and readTooltip both go through readTipAt and share its kept tooltip and its
 * count of reads.
 */
#include "tooltips/tipfind.h"
#include "shop/watcher.h"

namespace bd::shop {

namespace {

constexpr auto kHoverEvery = std::chrono::milliseconds(150);
// An incomplete tooltip is read this many times at most; the last read is
// taken as it is.
constexpr int kTipReads = 3;

}  // namespace

bool StoreWatch::HoverDue(WallTime now, const std::function<std::optional<img::Point>()>& cursor) {
  if (!on_ || !found_ || !inSight_ || now < hoverAt_) return false;
  if (st_.state != tooltips::State::kOwnOpen && st_.state != tooltips::State::kOwnSetup) return false;
  std::optional<img::Point> p = cursor ? cursor() : std::nullopt;
  if (!p || !st_.window.RowAt(*p)) return false;
  // Moved on only when the mouse is on a row, so time spent elsewhere does not delay the next
  // scan. With 50 ms ticks it is due at 0, 150, 300 ms.
  hoverAt_ = now + kHoverEvery;
  return true;
}

void StoreWatch::Hover(const StoreLook* look, WallTime now) {
  if (!look || !look->sight || !look->cursorOK) return;
  StoreSight& sight = *look->sight;
  std::optional<tooltips::Window> w = sight.WindowAt(st_.window);
  if (!w) return;
  std::optional<int> row = w->RowAt(look->cursor);
  // Checked before the dots are searched, so an unneeded row costs no read.
  if (!row || live_.RowNoScan(*row, st_)) return;
  std::optional<img::Point> dot =
      tooltips::HoveredTooltip(sight.Dots(*w), look->cursor.x, look->cursor.y, sight.Scale());
  if (!dot) return;
  const tooltips::Tooltip* tip = readTipAt(sight, *dot, now);
  if (!tip) return;
  live_.ObserveRow(*row, now, st_, *tip);
  logScan(now);
  noteHover(now);
}

const tooltips::Tooltip* StoreWatch::readTooltip(const StoreLook& look, const tooltips::Window&,
                                                 const std::vector<img::Point>& dots, WallTime now) {
  std::optional<img::Point> dot;
  if (!dots.empty())
    dot = look.cursorOK ? tooltips::HoveredTooltip(dots, look.cursor.x, look.cursor.y, look.sight->Scale())
                        : std::optional<img::Point>(dots.front());
  if (!dot) {
    // tipTried_ stays, so the same tooltip coming back goes on with its old count.
    tipHash_ = 0;
    tip_.reset();
    return nullptr;
  }
  return readTipAt(*look.sight, *dot, now);
}

const tooltips::Tooltip* StoreWatch::readTipAt(StoreSight& sight, img::Point dot, WallTime now) {
  const uint64_t h = sight.TipHash(dot);
  if (h == tipHash_ && tip_) return &*tip_;
  // The tooltip kept belongs to the old hash only.
  if (h != tipHash_) tip_.reset();
  tipHash_ = h;
  if (h != tipTried_) {
    tipTried_ = h;
    tipTries_ = 0;
    tipFirst_ = now;
  }
  // A failed read returns before the count and uses up none of the kTipReads.
  Result<tooltips::Tooltip> read = sight.ReadTip(dot);
  if (!read) {
    logf("store tooltip: {}", read.error());
    return nullptr;
  }
  ++tipTries_;
  // Incomplete reads one and two give nothing; the third is kept, and the hash check above then
  // answers without reading.
  if (!read->Complete() && tipTries_ < kTipReads) return nullptr;
  tip_ = std::move(*read);
  return &*tip_;
}

void StoreWatch::logScan(WallTime now) {
  const std::string text = live_.TakeScanned();
  if (text.empty()) return;
  // tipFirst_ is when this tooltip's reads began; -1 means no such time is known.
  const int64_t ms = tipFirst_ != WallTime{}
                         ? std::chrono::duration_cast<std::chrono::milliseconds>(now - tipFirst_).count()
                         : -1;
  infof("store: scanned {} in {} ms", text, ms);
}

void StoreWatch::noteHover(WallTime now) {
  std::optional<shop::Hover> h = live_.Hovered(now);
  // One note per slot until another slot is noted. Slots are kept plus one, so slot 0 is stored as
  // 1.
  if (!h || !h->scanned || noteSlot_ == 1 + h->slot) return;
  noteSlot_ = 1 + h->slot;
  i18n::Text text = h->extra.empty()
                        ? i18n::Text("✓ Scanned {item}", {{"item", h->name}})
                        : i18n::Text("✓ Scanned {item} · {stats}", {{"item", h->name}, {"stats", h->extra}});
  setNote(now, std::move(text), "scanned", h->name, h->extra);
}

}  // namespace bd::shop
