// Pictures made in software: the soft glow and halo behind markers and
// buttons with their box blur, the shipped emoji and menu pictures, the
// logos, the community and sign-in marks (drawn from vector outlines), and
// the reductions to icon sizes.
//
// Pixel buffers are width × height × 4 bytes in the order blue, green, red,
// alpha, rows top to bottom. Each function says whether it hands out
// straight colour (what icons take) or colour premultiplied by alpha (what
// layered windows and overlays take).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"

namespace bd::gfx {

using Pixels = std::vector<uint8_t>;

// GlowLook is the look of a glow: its colour (the alpha byte plays no
// part), the blur in device pixels, the strength (0: no glow) and, with
// gradient set, a second colour the glow turns into across the picture.
struct GlowLook {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  int blur = 0;
  double strength = 0;
  uint8_t r2 = 0, g2 = 0, b2 = 0;
  bool gradient = false;

  struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };
  // At is the glow colour at column x of a picture width wide: the first
  // colour, or with the gradient the second over the middle fifth.
  Rgb At(int x, int width) const;
};

// BoxBlur filters values (width × height) with a box 2·radius + 1 wide
// along each row, then each column; samples outside count as 0.
std::vector<double> BoxBlur(const std::vector<double>& values, int width, int height, int radius);

// ScaledPicture reduces a picture to width × height, each target pixel the
// alpha-weighted mean of its source block; straight BGRA.
Pixels ScaledPicture(const img::Image& picture, int width, int height);

// GlowPicture fits the picture, aspect kept, into width × height less pad
// on each side, centred, over a blurred silhouette in the glow colour;
// grey draws the picture dimmed and grey. Premultiplied; transparent when
// nothing fits.
Pixels GlowPicture(const img::Image* picture, int width, int height, int pad, bool grey, const GlowLook& halo);

// HaloPixels is a soft halo around a rounded rectangle inset by pad:
// radius its corners, blur the softness, fill the strength inside the
// shape. Premultiplied.
Pixels HaloPixels(int width, int height, int pad, int radius, uint8_t r, uint8_t g, uint8_t b, int blur,
                  double strength, double fill);

// BlueFromRed swaps red and blue and lifts green by 45 % of how far red
// stood above it: a red heart turns a cold blue.
img::Image BlueFromRed(const img::Image& picture);

// DownscaleBGRA reduces a picture to size × size by averaging blocks with
// alpha weighting; straight BGRA. An opaque picture stays opaque. Empty
// for an empty picture or size < 1.
Pixels DownscaleBGRA(const img::Image& picture, int size);

// SquarePixels centres the picture on a transparent square of its larger
// side, then reduces it with DownscaleBGRA.
Pixels SquarePixels(const img::Image& picture, int size);

// The shipped emoji, by kind 0..20 (resources "emoji/<name>.png").
inline constexpr int kEmojiCount = 21;
// EmojiName is the file name of a kind, empty outside 0..20.
std::string_view EmojiName(int kind);
// EmojiImage is the decoded picture of a kind (kind 15 is the broken
// heart turned blue); shared and decoded once; null when missing.
std::shared_ptr<const img::Image> EmojiImage(int kind);
// EmojiPixels is the emoji reduced to size × size, straight; empty when
// the picture is missing or size < 1.
Pixels EmojiPixels(int kind, int size);

// HeaderPicture is a menu picture by name ("menu_market"), decoded once
// and shared; null when missing.
std::shared_ptr<const img::Image> HeaderPicture(std::string_view name);
// The menu pictures the program ships.
inline constexpr std::string_view kMenuPictures[] = {
    "menu_market", "menu_insights",  "menu_vistrel",  "menu_world_map", "menu_search",
    "menu_bell",   "menu_bell_alert", "menu_exp_stats", "menu_shades",  "menu_news",
    "menu_quests", "menu_store",     "menu_exp"};

// BrandPixels is the program's logo for the light or dark theme at
// size × size, straight; empty when it cannot be read or size < 1.
Pixels BrandPixels(int size, bool light);
// CommunityPicture is the community mark, decoded once and shared (the
// glowing community button draws it); CommunityPixels it at size × size.
std::shared_ptr<const img::Image> CommunityPicture();
Pixels CommunityPixels(int size);

// PathPoint is a point of a flattened outline.
struct PathPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};
using Polygon = std::vector<PathPoint>;

// FlattenPath turns an SVG path text (M, L, H, V, C, S, Z in both cases)
// into closed polygons, curves as 16 points each. A bad or unknown command
// ends the text there, dropping its unfinished outline.
std::vector<Polygon> FlattenPath(std::string_view path);
// Winding is the non-zero winding number of a point; inside when not 0.
int Winding(const std::vector<Polygon>& polygons, double x, double y);

// OutlineMark is a mark of coloured outlines on a square grid of units
// units, drawn in order.
struct MarkOutline {
  uint32_t rrggbb;
  std::string_view path;
};
// MarkPixels draws outlines at size × size with 4 × 4 samples per pixel,
// later outlines over earlier ones; straight BGRA; empty for size < 1.
Pixels MarkPixels(std::span<const MarkOutline> outlines, double units, int size);
// SignInPixels is the sign-in mark (four coloured arcs with a bar, on a
// 48-unit grid) at size × size.
Pixels SignInPixels(int size);

// Premultiply turns straight BGRA into premultiplied BGRA.
Pixels Premultiply(Pixels straight);

}  // namespace bd::gfx
