/*
 * Turns the saved preview settings into what the card shows, and lets the row of controls change
 * them. A colour string is parsed, measured by contrast and given readable inks. The opacity falls
 * back from the preview's own value to the map's and then the widget's, where 0 or less means not
 * set. Clicks and slider presses only write settings and report whether they did; drawing reads
 * the same settings back.
 */
#include "worldmap/look.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gfx/palette.h"
#include "ui/controls.h"
#include "worldmap/travel_keys.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {
namespace {

using gfx::Colour;
using gfx::Font;

int LookHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the sRGB curve, a straight line near black and a power above it, because channels may be
// weighted and added only in linear light.
double LookLinear(uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Clamps while still 64 bits wide, so a saved 5000000000 becomes 100 instead of being cut to some
// other int first.
int LookClamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 20, 100)); }

const widget::Rect* LookRect(const widget::Controls& m, widget::Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<Colour> ParseHexColor(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  uint8_t v[3];
  for (size_t i = 0; i < 3; ++i) {
    const int hi = LookHexDigit(text[2 * i]), lo = LookHexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Colour{v[0], v[1], v[2]};
}

std::string HexColor(Colour c) { return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b); }

double ColourLuminance(Colour c) { return 0.2126 * LookLinear(c.r) + 0.7152 * LookLinear(c.g) + 0.0722 * LookLinear(c.b); }

double ColourContrast(Colour a, Colour b) {
  const double la = ColourLuminance(a), lb = ColourLuminance(b);
  // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Ink PreviewInk(Colour b) {
  const gfx::Palette& dark = gfx::DarkPalette();
  const gfx::Palette& light = gfx::LightPalette();
  Ink chosen{dark[gfx::kText], dark[gfx::kDim]};
  if (ColourContrast(light[gfx::kText], b) > ColourContrast(dark[gfx::kText], b)) {
    chosen = {light[gfx::kText], light[gfx::kDim]};
  }
  Ink out;
  // On grey 120 the better theme text reaches only about 4.2, so black (4.8) is taken over white
  // (4.4). The better of the two is at least about 4.58 on any background, so this branch cannot
  // miss 4.5.
  if (ColourContrast(chosen.ink, b) < kReadable) {
    const Colour white{255, 255, 255}, black{0, 0, 0};
    out.ink = ColourContrast(white, b) > ColourContrast(black, b) ? white : black;
  } else {
    out.ink = chosen.ink;
  }
  // Needs out.ink settled first: the fallback is the ink really used, which may be black or white.
  out.muted = ColourContrast(chosen.muted, b) >= kReadable ? chosen.muted : out.ink;
  return out;
}

PreviewColours PreviewColoursOf(const settingsfile::Settings& s, const gfx::Theme& theme) {
  if (const auto c = ParseHexColor(s.Get(kPreviewColor))) return {.bg = *c, .ink = PreviewInk(*c), .custom = true};
  return {.bg = theme[gfx::kBg], .ink = {theme[gfx::kText], theme[gfx::kDim]}, .custom = false};
}

// Works on its own copy, so the caller's settings stay as they are. Solid wins over both opacities
// but leaves s.opacity alone.
settingsfile::Settings PreviewLook(settingsfile::Settings s) {
  if (s.Get(kPreviewSolid)) {
    s.translucent = false;
    return s;
  }
  if (const int64_t own = s.Get(kPreviewOpacity); own > 0) {
    s.translucent = true;
    s.opacity = LookClamp(own);
    return s;
  }
  if (const int64_t map = s.Get(kMapOpacity); map > 0) {
    s.translucent = true;
    s.opacity = LookClamp(map);
  }
  return s;
}

// Solid is not looked at here, so the slider goes on showing a stored 40 while PreviewLook turns
// the see-through off.
int PreviewOpacityNow(const settingsfile::Settings& s) {
  if (const int64_t own = s.Get(kPreviewOpacity); own > 0) return LookClamp(own);
  if (const int64_t map = s.Get(kMapOpacity); map > 0) return LookClamp(map);
  if (s.translucent) return LookClamp(s.opacity);
  return 100;
}

int PreviewOpacityAt(widget::Rect slider, int x) {
  if (slider.w <= 0) return 100;
  // Widened before multiplying; the division truncates. For a slider at 110 with width 224, a
  // press at 222 gives 20 + 112 * 80 / 224 = 60.
  return LookClamp(20 + int64_t{x - slider.x} * 80 / slider.w);
}

// Compares with the clamped value shown: an own opacity of 5 shows as 20, and a press giving 20
// leaves the 5 stored.
bool SetPreviewOpacityAt(settingsfile::Settings& s, widget::Rect slider, int x) {
  const int v = PreviewOpacityAt(slider, x);
  // The first press always gives the preview an opacity of its own.
  if (v == PreviewOpacityNow(s) && s.Get(kPreviewOpacity) > 0) return false;
  s.Set(kPreviewOpacity, int64_t{v});
  return true;
}

std::array<Colour, 16> PreviewSwatches() {
  std::array<Colour, 16> out{};
  const gfx::Palette& dark = gfx::DarkPalette();
  const gfx::Palette& light = gfx::LightPalette();
  for (size_t i = 0; i < 4; ++i) {
    out[i] = dark[i];
    out[4 + i] = light[i];
  }
  return out;
}

void PreviewControls(widget::Controls& m, int top) {
  m[look::kSolid] = {110, top + 82, 150, 24};
  m[look::kSwatch] = {312, top + 82, 44, 24};
  m[look::kReset] = {362, top + 82, 24, 24};
  m[look::kOpacity] = {110, top + 110, 224, 20};
}

bool PreviewEnabled(const settingsfile::Settings& s, widget::Control c) {
  // Tests the raw text, not the parsed colour, so a value that does not parse can still be
  // cleared.
  if (c == look::kReset) return !s.Get(kPreviewColor).empty();
  if (c == look::kOpacity) return !s.Get(kPreviewSolid);
  return true;
}

// Relies on the four ids being consecutive; another control's id placed between them would count
// as the row's.
bool IsPreviewControl(widget::Control c) { return c >= look::kSolid && c <= look::kOpacity; }

bool ApplyPreviewClick(settingsfile::Settings& s, widget::Control c, std::optional<Colour> picked) {
  switch (c) {
    case look::kSolid:
      s.Set(kPreviewSolid, !s.Get(kPreviewSolid));
      return true;
    case look::kSwatch:
      if (!picked) return false;
      s.Set(kPreviewColor, HexColor(*picked));
      return true;
    case look::kReset:
      if (s.Get(kPreviewColor).empty()) return false;
      s.Set(kPreviewColor, std::string());
      return true;
    // The slider ends here too: it needs a position, which SetPreviewOpacityAt takes.
    default:
      return false;
  }
}

void DrawTravelPreview(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s,
                       widget::Control hover) {
  const gfx::Theme& t = dc.theme();
  const widget::Rect* solid = LookRect(m, look::kSolid);
  const widget::Rect* swatch = LookRect(m, look::kSwatch);
  const widget::Rect* reset = LookRect(m, look::kReset);
  const widget::Rect* slider = LookRect(m, look::kOpacity);
  if (solid == nullptr || swatch == nullptr || reset == nullptr || slider == nullptr) return;
  const bool isSolid = s.Get(kPreviewSolid);
  dc.Text("Preview", {14, solid->y, 88, solid->h}, t[gfx::kText], Font::kBody);
  ui::Checkbox(dc, *solid, "Solid", isSolid, false, hover == look::kSolid);
  const auto own = ParseHexColor(s.Get(kPreviewColor));
  dc.Fill(*swatch, own ? *own : t[gfx::kBg], 6, hover == look::kSwatch ? t[gfx::kAccent] : t[gfx::kLine]);
  const bool resettable = PreviewEnabled(s, look::kReset);
  ui::Button(dc, *reset, "\u00d7", false, !resettable, hover == look::kReset && resettable);

  const widget::Rect r = *slider;
  const int c = r.y + r.h / 2;
  const int v = PreviewOpacityNow(s);
  const gfx::Colour ink = isSolid ? t[gfx::kDim] : t[gfx::kText];
  dc.Text("Opacity", {36, r.y - 2, 66, r.h + 4}, ink, Font::kSmall);
  dc.Fill({r.x, c - 2, r.w, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
  // The inverse of PreviewOpacityAt: 60 % on 224 pixels fills 224 * 40 / 80 = 112. The lower clamp
  // of 20 keeps this from going negative.
  const int filled = r.w * (v - 20) / 80;
  const gfx::Colour fill = isSolid ? t[gfx::kHover] : t[gfx::kAccent];
  dc.Fill({r.x, c - 2, filled, 4}, fill, 4, fill);
  dc.Circle(r.x + filled, c, 7, ink);
  dc.Text(fmt::format("{}%", v), {r.x + r.w, r.y, 52, r.h}, ink, Font::kSmall, gfx::kAlignRight);
}

}  // namespace bd::worldmap
