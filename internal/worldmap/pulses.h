// "You are here" pulses: small click-through windows over and beside the
// world map that pulse to show the player's map (red) and where the route
// leads (purple), and a ring around the portal to take. This file holds
// their pictures and their rhythm; the windows that show them are placed
// by the world map window.
//
// Pictures are 8-bit straight RGBA (img::Image) until they become a
// window's premultiplied BGRA frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "img/image.h"
#include "mapnav/nav.h"
#include "mapview/mapview.h"
#include "worldmap/draw.h"

namespace bd::worldmap {

using mapnav::NavRoute;
using mapview::MarkLists;

// The pulse's period, the frame timer's step and the number of slots.
inline constexpr std::chrono::milliseconds kPulsePeriod{1200};
inline constexpr std::chrono::milliseconds kPulseEvery{40};
inline constexpr int kPulseSlots = 5;

// Pulse is the pulse's size factor (1 to 1.18) and glow strength (0.35 to
// 1) at a moment; both follow one smooth swell per period.
struct Pulse {
  double size = 1;
  double glow = 0.35;
};
Pulse PulseAt(std::chrono::nanoseconds sinceOpen);

// The pulse colours: the current map's red is the markers' own.
struct PulseLook {
  gfx::Colour fill, edge, glow;
};
inline constexpr PulseLook kHerePulse{kHereRed, kHereEdge, {255, 70, 40}};
inline constexpr PulseLook kTargetPulse{kTargetViolet, kTargetEdge, {176, 64, 255}};

// InPolygon tells whether (x, y) lies inside the polygon by the even-odd
// crossing rule.
bool InPolygon(const std::vector<gfx::PathPoint>& polygon, double x, double y);
// PulseArrowShape is the down arrow in its 24 × 32 box.
std::vector<gfx::PathPoint> PulseArrowShape();

// TintArrow is the arrow whose long side is n device pixels, pointing
// right or down, in purple or red: 16 samples a pixel against the outline
// and the fill. Rendered arrows are kept, at most kArrowsKept of them, the
// least recently used going first; safe from any thread.
inline constexpr size_t kArrowsKept = 64;
std::shared_ptr<const img::Image> TintArrow(int n, bool right, bool purple);
// ArrowsKept is how many rendered arrows the cache holds now.
size_t ArrowsKept();

// PulseSize is a pulse window's size in device pixels at scale s: an arrow
// pointing down or right (ring 0 or less), or a ring around a mark ring
// logical pixels wide.
struct PulseBox {
  int w = 0, h = 0;
  friend bool operator==(const PulseBox&, const PulseBox&) = default;
};
PulseBox PulseSize(bool right, double ring, double s);

// TintFrame is the arrow's frame of a w × h window at a moment (premultiplied
// BGRA), glowing; RingFrame the ring's frame of a w × w window, see-through
// inside.
gfx::Pixels TintFrame(int w, int h, bool right, bool purple, std::chrono::nanoseconds t, double s);
gfx::Pixels RingFrame(int w, double ring, std::chrono::nanoseconds t, double s);

// RoutePortal is where the route leaves the map mapId, as fractions 0..1
// of its picture: the portal of the map's last hop on the route (a map met
// twice counts where it is met last), only for a walked hop and a map whose
// portals have places; among the map's portals of the hop's name the one to
// the hop's next map, else the first, else the hop's own place. None
// outside 0..1.
struct PortalPlace {
  double x = 0, y = 0;
  friend bool operator==(const PortalPlace&, const PortalPlace&) = default;
};
std::optional<PortalPlace> RoutePortal(const NavRoute* route, std::string_view mapId, const MarkLists& marks);

// PulseFrames keeps the frames of the swell: its phase is taken in steps of
// the 40 ms frame timer, so one period is 30 frames per kind and size, made
// once and then only presented. Emptied when the map closes.
class PulseFrames {
 public:
  // Frame is the frame of an arrow (ring 0 or less) or a ring of w × h at a
  // moment, the moment rounded down to its 40 ms step.
  const gfx::Pixels& Frame(int w, int h, bool right, bool purple, double ring, std::chrono::nanoseconds t, double s);
  size_t Size() const { return frames_.size(); }
  void Clear() { frames_.clear(); }

 private:
  std::map<std::tuple<int, int, int, double, int64_t, double>, gfx::Pixels> frames_;
};

}  // namespace bd::worldmap
