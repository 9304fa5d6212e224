/*
 * Maps a hit on the favourites panel to the rectangle that lights up, and a panel layout to its
 * hover texts. Both functions only read the layout they are given: a hit counts favourites through
 * the whole list, while the layout's rows hold just the shown ones, starting at its first.
 */
#include "worldmap/favhot.h"

namespace bd::worldmap {
namespace {

bool HasSize(const FavRect& r) { return r.w > 0 && r.h > 0; }

}  // namespace

std::optional<HotSpot> FavHotSpot(const FavHit& hit, const FavLayout& l) {
  if (hit.kind == kFavHitClose) return HotSpot{.r = l.close};
  // Needs the kinds of the row buttons to lie together from up to share: a kind inside that range
  // that the chain below doesn't name ends as the delete button.
  if (hit.kind < kFavHitUp || hit.kind > kFavHitShare) return std::nullopt;
  // With first 2 and ten rows, favourite 5 is row 3; favourite 1 gives -1 and favourite 12 gives
  // 10, both refused.
  const int row = hit.index - l.first;
  if (row < 0 || row >= static_cast<int>(l.rows.size())) return std::nullopt;
  const FavRow& r = l.rows[static_cast<size_t>(row)];
  const FavRect* part = hit.kind == kFavHitUp     ? &r.up
                        : hit.kind == kFavHitDown ? &r.down
                        : hit.kind == kFavHitEdit ? &r.edit
                        : hit.kind == kFavHitShare ? &r.share
                                                   : &r.del;
  if (!HasSize(*part)) return std::nullopt;
  return HotSpot{.r = *part};
}

std::vector<ui::Hint> FavTips(const FavLayout& l) {
  std::vector<ui::Hint> out;
  out.push_back({l.close, "Close the Favourites list"});
  if (l.shareField.w > 0) {
    out.push_back({l.shareField, "The names of the players to share the map with, by their characters"});
  }
  for (const FavRow& r : l.rows) {
    out.push_back({r.up, "Move this favourite up"});
    out.push_back({r.down, "Move this favourite down"});
    out.push_back({r.edit, "Give this map an alias of your own"});
    if (r.share.w > 0) out.push_back({r.share, "Share this map with players on your world: their bell rings with it."});
    out.push_back({r.del, "Unstar this map"});
    out.push_back({r.line, "Open this map"});
  }
  return out;
}

}  // namespace bd::worldmap
