/*
 * Turns the world data and the room of the window into rectangles, and points back into what was
 * hit. WorldStart picks an island index, LayoutWorld places the window for it at zoom 1, and
 * WithView makes a copy with zoom and pan set. IslandRect derives the zoomed picture from that
 * copy, and SpotCenter, SpotRect and WorldHitAt build on it. CentredOn and ZoomedAt return raw
 * pans that WithView clamps.
 */
#include "worldmap/layout.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "i18n/i18n.h"
#include "worldmap/preview.h"

namespace bd::worldmap {
namespace {

using gfx::Round;

// The lower bound is applied last, so an empty range gives lo, where std::clamp would be
// undefined. WithView depends on this when the zoomed picture is smaller than the stage.
template <class T>
T Clamp(T v, T lo, T hi) {
  return std::max(lo, std::min(v, hi));
}

int Top(bool bare) { return bare ? 0 : kTitleStrip; }

bool Lists(const protocol::WorldSpot& spot, std::string_view id) {
  return std::ranges::any_of(spot.maps, [&](const protocol::WorldEntry& e) { return e.id == id; });
}

int IslandListing(std::string_view id, const WorldMapInfo& info) {
  for (size_t i = 0; i < info.regions.size(); ++i) {
    for (const protocol::WorldSpot& spot : info.regions[i].spots) {
      if (Lists(spot, id)) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

const SpotMarker& MarkerOf(int64_t type) {
  if (type < 0 || type >= static_cast<int64_t>(std::size(kSpotMarkers))) return kSpotMarkers[1];
  return kSpotMarkers[type];
}

double WorldSize(double stored) {
  if (stored == 0) return 1;
  return Clamp(stored, 0.5, 3.0);
}

WorldLayout LayoutWorld(const WorldMapInfo& info, int region, Room room, bool bare, double storedSize,
                        bool allStats, const std::function<int(std::string_view)>& labelWidth) {
  const int top = Top(bare);
  WorldLayout l;
  l.w = 460;
  l.region = region;
  l.bare = bare;
  l.zoom = 1;
  if (region < 0 || region >= static_cast<int>(info.regions.size())) {
    l.h = top + 140;
    l.close = {l.w - 36, bare ? 2 : 10, 28, 24};
    return l;
  }
  const protocol::WorldRegion& island = info.regions[region];
  const double W = static_cast<double>(std::max<int64_t>(1, island.w));
  const double H = static_cast<double>(std::max<int64_t>(1, island.h));
  // The 16 leaves 8 pixels on each side of the picture. An 800 by 600 island in a titled fit room
  // of 1216 by 720 gives min(1.5, 1200/800, 600/600) = 1; a size factor of 1.5 then asks for scale
  // 1.5, and a limit of 1.2 cuts it to 1.2.
  const double fit = std::min({1.5, (room.fitW - 16) / W, (room.fitH - top - 76) / H});
  const double limit = std::min((room.limitW - 16) / W, (room.limitH - top - 76) / H);
  // A limit below the smallest scale loses: the picture stays readable.
  l.scale = std::max(0.25, std::min(fit * WorldSize(storedSize), limit));
  const int iw = Round(W * l.scale), ih = Round(H * l.scale);
  l.w = std::max(460, iw + 16);
  l.h = top + ih + 68;
  const int w = l.w, h = l.h;
  const int right = bare ? w - 40 : w - 8;
  l.close = {w - 36, bare ? 2 : 10, 28, 24};
  l.search = {8, top + 2, 112, 24};
  l.favs = {124, top + 2, 132, 24};
  l.allStats = {260, top + 2, 50, 24};
  l.here = {right - 188, top + 2, 112, 24};
  l.lists = {right - 72, top + 2, 72, 24};
  const int n = std::max(1, static_cast<int>(info.regions.size()));
  // The islands' names whole, each with 6 pixels to either side, where
  // they can be measured; readable tabs at the least.
  int names = n * kTabReadable;
  if (labelWidth) {
    int whole = 0;
    for (const protocol::WorldRegion& r : info.regions) whole += labelWidth(r.label) + 12;
    names = std::max(names, whole);
  }
  if (l.here.x - 4 - 314 - 4 * (n - 1) < names) {
    // Too narrow for the labels and the tabs' names together: the buttons
    // shrink to their pictures first, so every island's name stays whole
    // (readable at the least) and never lies under another control.
    l.search = {8, top + 2, kPullCompact, 24};
    l.favs = {12 + kPullCompact, top + 2, kPullCompact, 24};
    l.allStats = {16 + 2 * kPullCompact, top + 2, 30, 24};
    l.lists = {right - 56, top + 2, 56, 24};
    l.here = {l.lists.x - 4 - l.here.w, top + 2, l.here.w, 24};
    // "Current map" keeps its words while the tabs have their room beside
    // it; only then does it shrink to its dot.
    const int first = allStats ? l.allStats.x + l.allStats.w + 4 : l.favs.x + l.favs.w + 4;
    // In a titled 460-wide window with two islands and the statistics button, here stands at 280
    // and first is 130. That leaves 280 - 4 - 130 - 4 = 142, below the 152 two readable tabs need,
    // so the button shrinks and the tabs get 224.
    if (l.here.x - 4 - first - 4 * (n - 1) < n * kTabReadable) {
      l.here = {l.lists.x - 4 - kHereCompact, top + 2, kHereCompact, 24};
    }
  }
  // The Lists button holds its label whole, with its arrow and their gap
  // (as PullButton draws them): a language whose word for it is longer
  // ("قوائم") takes the room from the tabs' row, not from the gap.
  if (labelWidth) {
    const int need = labelWidth("Lists") + kPullArrowW + 3 * kPullPad;
    if (need > l.lists.w) {
      const int grow = need - l.lists.w;
      l.lists = {l.lists.x - grow, l.lists.y, need, l.lists.h};
      l.here.x -= grow;
    }
  }
  if (!allStats) l.allStats = {};
  const int first = allStats ? l.allStats.x + l.allStats.w + 4 : l.favs.x + l.favs.w + 4;
  const int tabRow = l.here.x - 4 - first - 4 * (n - 1);
  const int tab = std::min(tabRow / n, 150);
  // A tab's name keeps 6 pixels to each side of it (as the tab draws it).
  std::vector<int> widths(info.regions.size(), std::max(tab, 0));
  // Three islands on a row of 240 would get equal tabs of 80. Names needing 100, 60 and 50 would
  // cut the first, but their sum of 210 fits, so each gains 30 / 3 = 10 and the tabs become 110,
  // 70 and 60. If no name is cut, or the sum does not fit, the equal widths stay.
  if (labelWidth && tab < 150) {
    int need = 0;
    bool cut = false;
    for (size_t i = 0; i < widths.size(); ++i) {
      widths[i] = labelWidth(info.regions[i].label) + 12;
      need += widths[i];
      cut = cut || widths[i] > tab;
    }
    if (!cut || need > tabRow) {
      widths.assign(widths.size(), std::max(tab, 0));
    } else {
      // Every name whole, the rest of the row shared out, none wider than
      // an equal tab would be at most.
      const int share = (tabRow - need) / n;
      for (int& w : widths) w = std::min(w + share, 150);
    }
  }
  int x = first;
  for (const int w : widths) {
    l.tabs.push_back({x, top + 2, w, 24});
    x += w + 4;
  }
  l.stage = {(w - iw) / 2, top + 30, iw, ih};
  l.bottom = {l.stage.x + (iw - 168) / 2, top + ih + 10, 168, 20};
  const int row = h - 26;
  l.zoomMinus = {8, row, 22, 22};
  l.zoomTrack = {34, row, 90, 22};
  l.zoomPlus = {128, row, 22, 22};
  l.zoomLabel = {154, row, 40, 22};
  l.zoomReset = {194, row, 22, 22};
  l.alphaIcon = {224, row, 16, 22};
  l.alphaTrack = {244, row, 70, 22};
  l.alphaLabel = {323, row, 36, 22};
  // The size button takes what the row leaves, within 60 to 84 pixels. At width 460 it gets 77 and
  // the hint 0; from width 599 on the hint has 599 - 84 - 395 = 120, enough to move the list
  // button here.
  const int fitSize = Clamp(w - 383, 60, 84);
  l.hint = {367, row, std::max(0, w - fitSize - 395), 22};
  l.sizeReset = {w - fitSize - 20, row, fitSize, 22};
  l.grip = {w - 16, h - 16, 16, 16};
  if (l.hint.w >= kHintRoomForList) {
    // A wide window has room in the tool row: the list button leaves the
    // picture's edge clear.
    const int m = std::min(l.hint.w, 168);
    l.bottom = {367 + (l.hint.w - m) / 2, row, m, 22};
  }
  return l;
}

// The zoom has to be set on the copy before IslandSize is asked, since the pan limits come from
// the zoomed size. With a 400-wide stage, zoom 2 allows a pan of 0 to 400; zoom 0.5 gives an upper
// limit of -200, and the clamp returns 0.
WorldLayout WorldLayout::WithView(int px, int py, double z) const {
  WorldLayout l = *this;
  l.zoom = Clamp(z, 0.5, 3.0);
  const gfx::Point size = l.IslandSize();
  l.panX = Clamp(px, 0, size.x - stage.w);
  l.panY = Clamp(py, 0, size.y - stage.h);
  return l;
}

gfx::Point WorldLayout::IslandSize() const { return {Round(stage.w * zoom), Round(stage.h * zoom)}; }

Rect WorldLayout::IslandRect() const {
  const gfx::Point size = IslandSize();
  const int x = size.x > stage.w ? stage.x - panX : stage.x + (stage.w - size.x) / 2;
  const int y = size.y > stage.h ? stage.y - panY : stage.y + (stage.h - size.y) / 2;
  return {x, y, size.x, size.y};
}

gfx::Point WorldLayout::SpotCenter(const protocol::WorldSpot& spot) const {
  const Rect r = IslandRect();
  return {r.x + Round(static_cast<double>(spot.x) * scale * zoom), r.y + Round(static_cast<double>(spot.y) * scale * zoom)};
}

Rect WorldLayout::SpotRect(const protocol::WorldSpot& spot) const {
  const gfx::Point c = SpotCenter(spot);
  const int d = std::max(kSpotHitMin, Round(MarkerOf(spot.type).size * scale * zoom));
  return {c.x - d / 2, c.y - d / 2, d, d};
}

gfx::Point WorldLayout::CentredOn(double x, double y) const {
  return {Round(x * scale * zoom) - stage.w / 2, Round(y * scale * zoom) - stage.h / 2};
}

// Takes the pointer's share of the present picture, scales it to the picture's size at z, and
// subtracts the pointer's offset in the stage. On a 400-wide stage at zoom 1 without pan, a
// pointer 100 pixels in has share 0.25; at zoom 2 that is 200, so the pan becomes 100.
gfx::Point WorldLayout::ZoomedAt(int x, int y, double z) const {
  const Rect r = IslandRect();
  const double zw = std::max(1, r.w), zh = std::max(1, r.h);
  return {Round((x - r.x) / zw * stage.w * z) - (x - stage.x), Round((y - r.y) / zh * stage.h * z) - (y - stage.y)};
}

namespace {

double SliderShare(Rect track, int x) {
  return Clamp(static_cast<double>(x - track.x) / std::max(1, track.w), 0.0, 1.0);
}

}  // namespace

// The 55 is the least value 50 plus 5, so that the truncating division rounds to the nearest 10:
// share 0.5 gives 125 + 55 = 180, and the ends give 50 and 300.
int WorldLayout::ZoomAt(int x) const { return (Round(SliderShare(zoomTrack, x) * 250) + 55) / 10 * 10; }

int WorldLayout::AlphaAt(int x) const { return (Round(SliderShare(alphaTrack, x) * 80) + 22) / 5 * 5; }

// The result is the right margin less the left one. A 401-wide picture in a 460-wide window has
// margins of 29 and 30, so the shift is 1.
int StageShift(const WorldLayout& l) { return l.stage.w > 0 ? l.w - 2 * l.stage.x - l.stage.w : 0; }

Rect MirroredRect(const WorldLayout& l, Rect r) {
  const Rect& st = l.upright.w > 0 ? l.upright : l.stage;
  const bool inStage = st.w > 0 && r.x >= st.x && r.x + r.w <= st.x + st.w && r.y >= st.y && r.y + r.h <= st.y + st.h;
  if (inStage) return {r.x + StageShift(l), r.y, r.w, r.h};
  return {l.w - r.x - r.w, r.y, r.w, r.h};
}

// Pixels run from 0 to w - 1, hence the 1: at width 460, pixel 8 of the mirrored window maps to
// 451, the last column of the close button. The stage test uses the shifted rectangle because x
// and y are positions in the mirrored window.
gfx::Point Unmirrored(const WorldLayout& l, int x, int y) {
  const int shift = StageShift(l);
  const Rect& up = l.upright.w > 0 ? l.upright : l.stage;
  if (up.w > 0 && Inside({up.x + shift, up.y, up.w, up.h}, x, y)) return {x - shift, y};
  return {l.w - 1 - x, y};
}

// The first match wins, so the order follows what lies on top: close before the card, the card
// before the other controls, and the list button, which can lie over the picture, before spots and
// stage.
WorldHit WorldHitAt(Rect card, int x, int y, const WorldMapInfo& info, const WorldLayout& l) {
  auto in = [&](Rect r) { return r.w > 0 && Inside(r, x, y); };
  if (in(l.close)) return {kHitClose, 0};
  if (in(card)) return {kHitCardLine, (y - card.y - 8) / 20};
  if (in(l.grip)) return {kHitGrip, 0};
  if (in(l.zoomMinus)) return {kHitZoomStep, -1};
  if (in(l.zoomPlus)) return {kHitZoomStep, 1};
  if (in(l.zoomTrack)) return {kHitZoomTrack, 0};
  if (in(l.zoomReset)) return {kHitZoomStep, 0};
  if (in(l.sizeReset)) return {kHitSizeReset, 0};
  if (in(l.alphaTrack)) return {kHitAlphaTrack, 0};
  const std::pair<Rect, int> buttons[] = {{l.bottom, kHitBottom}, {l.lists, kHitLists}, {l.here, kHitHere},
                                          {l.search, kHitSearch}, {l.favs, kHitFavs},   {l.allStats, kHitAllStats}};
  for (const auto& [r, kind] : buttons) {
    if (in(r)) return {kind, 0};
  }
  if (!l.bare && y < kTitleStrip) return {kHitCaption, 0};
  for (size_t i = 0; i < l.tabs.size(); ++i) {
    if (in(l.tabs[i])) return {kHitTab, static_cast<int>(i)};
  }
  // Without the title strip the tabs lie within the caption's 30 pixels, so the caption is tested
  // only after them.
  if (l.bare && y < 30) return {kHitCaption, 0};
  if (l.region < 0 || l.region >= static_cast<int>(info.regions.size()) || !in(l.stage)) return {kHitNone, 0};
  const std::vector<protocol::WorldSpot>& spots = info.regions[l.region].spots;
  for (size_t i = spots.size(); i-- > 0;) {
    if (Inside(l.SpotRect(spots[i]), x, y)) return {kHitSpot, static_cast<int>(i)};
  }
  return {kHitStage, 0};
}

std::vector<CardLine> WorldCardLinesFor(std::string_view here, std::string_view target,
                                        const protocol::WorldSpot& spot) {
  std::vector<CardLine> lines;
  // The card's texts are made here in the player's language (the level line
  // is the preview's) and drawn as they are: the rest are the maps' names.
  lines.push_back({.text = PreviewTitle(spot), .kind = kCardTitle});
  if (std::string level = PreviewMeta(spot); !level.empty()) lines.push_back({.text = level, .kind = kCardLevel});

  const int listed = static_cast<int>(spot.maps.size());
  std::vector<int> shown;
  for (int i = 0; i < std::min(listed, kCardMaps); ++i) shown.push_back(i);
  if (listed > kCardMaps) {
    // The current map and then the target always show on their spot's card:
    // each takes the last slot not already holding one of the two.
    auto special = [&](int slot) {
      const std::string& id = spot.maps[shown[slot]].id;
      return id == here || (!target.empty() && id == target);
    };
    // With 12 maps listed, slots 0 to 9 start with maps 0 to 9. If the player is on map 11 and the
    // target is map 10, map 11 takes slot 9 and map 10 takes slot 8. If the current map already
    // sits in slot 9, a hidden target passes over it and takes slot 8.
    int start = kCardMaps - 1;
    for (std::string_view id : {here, target}) {
      if (id.empty()) continue;
      auto it = std::ranges::find_if(spot.maps, [&](const protocol::WorldEntry& e) { return e.id == id; });
      if (it == spot.maps.end()) continue;
      const int index = static_cast<int>(it - spot.maps.begin());
      if (std::ranges::find(shown, index) != shown.end()) continue;
      int slot = start;
      while (slot >= 0 && special(slot)) --slot;
      if (slot < 0) break;
      shown[slot] = index;
      start = slot - 1;
    }
  }
  for (int i : shown) {
    const protocol::WorldEntry& e = spot.maps[i];
    lines.push_back({.id = e.id,
                     .text = e.name,
                     .kind = kCardMap,
                     .here = !here.empty() && e.id == here,
                     .target = !target.empty() && e.id == target,
                     .ghost = e.kind != 1});
  }
  if (listed > kCardMaps) {
    const int more = listed - kCardMaps;
    lines.push_back({.text = i18n::N("+{n} more", "+{n} more", more, std::to_string(more)), .kind = kCardMore});
  }
  return lines;
}

// Five lines make a card 116 high. A spot at y 100, 22 high, in the upper half of a 400-high
// window puts it at 138; a spot at 300 in the lower half puts it at 300 - 100 - 40 = 160, ending
// 24 above the spot.
Rect WorldCardRect(Rect spot, int lines, const WorldLayout& l) {
  const int cw = std::min(l.w - 16, 270);
  const int ch = 20 * lines + 16;
  const int x = Clamp(spot.x + spot.w / 2 - cw / 2, 8, l.w - cw - 8);
  const bool upper = spot.y <= l.stage.y + l.stage.h / 2;
  const bool fitsBelow = spot.y + spot.h + 20 * lines + 32 <= l.h - 8;
  int y = upper && fitsBelow ? spot.y + spot.h + 16 : spot.y - 20 * lines - 40;
  // Below the title strip and the button row.
  y = Clamp(y, 74, l.h - 20 * lines - 46);
  return {x, y, cw, ch};
}

// The ends lose all white space, but inside only the space character is dropped. The casts matter
// because the ctype functions are undefined for negative char values, which UTF-8 bytes can be.
std::string Squash(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

int IslandByGroup(std::string_view group, const WorldMapInfo& info) {
  const std::string g = Squash(group);
  // An empty group stops here, or it would match an island whose label is empty.
  if (g.empty()) return -1;
  for (size_t i = 0; i < info.regions.size(); ++i) {
    if (Squash(info.regions[i].id) == g || Squash(info.regions[i].label) == g) return static_cast<int>(i);
  }
  return -1;
}

int HereIsland(const WorldMapInfo& info) {
  if (info.here.empty()) return -1;
  if (int i = IslandListing(info.here, info); i >= 0) return i;
  return IslandByGroup(info.hereGroup, info);
}

// The first source that yields an island wins, and from records which one it was. The saved id is
// compared exactly, unlike the squashed group names. With no regions at all the result is still
// index 0, which LayoutWorld treats as outside the islands.
IslandChoice WorldStart(std::string_view saved, const WorldMapInfo& info) {
  if (int i = HereIsland(info); i >= 0) return {i, kFromHere};
  if (!info.lastHere.empty()) {
    int i = IslandListing(info.lastHere, info);
    if (i < 0) i = IslandByGroup(info.lastGroup, info);
    if (i >= 0) return {i, kFromLast};
  }
  if (!saved.empty()) {
    for (size_t i = 0; i < info.regions.size(); ++i) {
      if (info.regions[i].id == saved) return {static_cast<int>(i), kFromSaved};
    }
  }
  for (size_t i = 0; i < info.regions.size(); ++i) {
    if (info.regions[i].id == kDefaultIsland) return {static_cast<int>(i), kFromDefault};
  }
  return {0, kFromDefault};
}

}  // namespace bd::worldmap
