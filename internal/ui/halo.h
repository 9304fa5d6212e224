// Hover glows: the control under the pointer glows with a soft halo, mint
// for most controls and gold for a chosen few. A hot spot names what glows;
// the halo pictures are made once per size and style and kept in a small
// cache, and drawing queues them as overlays over the finished frame so
// that they lie over the controls. Every window that glows (the world map
// and its side windows, the Market and its side panels, the Trends board)
// draws its glow through this one halo.
//
// Positions are logical pixels of the window concerned; rounding is half
// away from zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "ui/present.h"

namespace bd::ui {

using gfx::Rect;

// HotSpot is what glows. The zero record is nothing. r2, when wider than
// 0, glows too, in the same style (a thing shown in two places); shape
// means the control draws its own glow along its outline: it counts as
// hot, but no rectangle halo is drawn for it.
struct HotSpot {
  Rect r{};
  bool gold = false;
  Rect r2{};
  bool shape = false;
  friend bool operator==(const HotSpot&, const HotSpot&) = default;
};

// HaloStyle is the look of a halo: its colour, how far it reaches past the
// rectangle, the strongest opacity of the glow and the opacity of the
// colour laid over the rectangle itself.
struct HaloStyle {
  gfx::Colour colour;
  int reach = 10;
  double glow = 0;
  double fill = 0;
};
inline constexpr HaloStyle kMintHalo{{80, 200, 160}, 10, 0.75, 0.14};
inline constexpr HaloStyle kGoldHalo{{255, 196, 64}, 10, 0.85, 0.12};

// HaloPlace is where a halo goes in device pixels at scale s: the picture's
// corner, its size, and the pad it reaches past the rectangle.
struct HaloPlace {
  int x = 0, y = 0, w = 0, h = 0, pad = 0;
  friend bool operator==(const HaloPlace&, const HaloPlace&) = default;
};
HaloPlace PlaceHalo(Rect r, double s);

// HaloCache keeps the halo pictures by device size and style. It is
// emptied when it already holds more than kHaloKept pictures as a new one
// is made, so a hover costs only the blend while few sizes are in play and
// a window resized over and over never grows it without bound.
inline constexpr size_t kHaloKept = 32;
class HaloCache {
 public:
  // Picture is the halo of w × h device pixels (premultiplied BGRA), made
  // when missing with the given pad and corner radius.
  const gfx::Pixels& Picture(int w, int h, bool gold, int pad, int radius);
  size_t Size() const { return pics_.size(); }
  bool Has(int w, int h, bool gold) const { return pics_.contains({w, h, gold}); }

 private:
  std::map<std::tuple<int, int, bool>, gfx::Pixels> pics_;
};

// HaloOverlays are the overlays of a hot spot at scale s: none for a
// shape, r2's first when it is wider than 0, then r's when it is at least
// 1 wide and high.
std::vector<ui::Overlay> HaloOverlays(const HotSpot& spot, double s, HaloCache& cache);
// DrawHalo queues the overlays of a hot spot for the paint in progress.
void DrawHalo(ui::Presenter& presenter, const HotSpot& spot, double s, HaloCache& cache);

}  // namespace bd::ui
