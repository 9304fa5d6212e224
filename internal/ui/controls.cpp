/*
 * Paints the window controls onto the Dc the caller passes and turns pointer positions and typed
 * characters into values. The drawing functions keep nothing between calls: what a control looks
 * like comes in through arguments such as on, hot and disabled, while GlyphCheck remembers its one
 * font answer and TextField holds its text. What is painted later covers what lies under it, so a
 * fill or track comes before the mark, knob or label on it. StepX and StepAt convert the same
 * seven size steps in opposite directions, so a change in their number has to reach both, and
 * StepSlider's loops too.
 */
#include "ui/controls.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/scale.h"
#include "ui/window_helpers.h"

namespace bd::ui {

using gfx::Font;
using namespace gfx;

namespace {

const Theme& T(const Dc& dc) { return dc.theme(); }

// The minus here is U+2212, the sign Stepper and SizeStepper pass; an ASCII hyphen would not match
// and would be drawn in the body font.
bool IsPlusMinus(std::string_view label) { return label == "+" || label == "\u2212"; }

// Caption draws a button's label centred. A label that fits keeps 4 pixels
// to the border on each side; one that does not takes the small font, and
// only then is it cut, still clear of the border.
void Caption(const Dc& dc, Rect r, std::string_view label, Colour c, Font f) {
  constexpr int kPad = 4;
  if (TextW(dc, label, f) <= r.w - 2 * kPad) {
    dc.Text(label, r, c, f, kAlignCenter);
    return;
  }
  // Only the body font steps down. A plus or minus keeps the symbol font even in a narrow button.
  dc.Text(label, {r.x + kPad, r.y, r.w - 2 * kPad, r.h}, c, f == Font::kBody ? Font::kSmall : f, kAlignCenter);
}

}  // namespace

DisabledLook Disabled(const Theme& t) {
  // The muted text alone was too near the enabled label at the small
  // sizes: the border fades too, most of the way into the background.
  return {t[kBg], Blend(t[kLine], t[kBg], 0.6), Blend(t[kDim], t[kBg], 0.35)};
}

void Button(const Dc& dc, Rect r, std::string_view label, bool primary, bool disabled, bool hot) {
  // A named local lives until the function returns, so the role spans the Caption calls below; an
  // unnamed temporary would end on this line.
  const gfx::RoleScope role(gfx::TextRole::kButton);
  const Theme& t = T(dc);
  const Font f = IsPlusMinus(label) ? Font::kSymbol : Font::kBody;
  // Disabled is settled first and returns, so primary and hot have no effect on such a button.
  if (disabled) {
    const DisabledLook d = Disabled(t);
    dc.Fill(r, d.fill, 8, d.border);
    Caption(dc, r, label, d.label, f);
    return;
  }
  const Colour fill = hot ? t[kHover] : t[kPanel];
  if (primary) {
    dc.Fill(r, fill, 8, t[kAccent]);
    Caption(dc, r, label, t[kAccent], f);
  } else {
    dc.Fill(r, fill, 8, t[kLine]);
    Caption(dc, r, label, t[kText], f);
  }
}

void DangerButton(const Dc& dc, Rect r, std::string_view label, bool hot) {
  const gfx::RoleScope role(gfx::TextRole::kButton);
  const Theme& t = T(dc);
  dc.Fill(r, hot ? t[kBad] : t[kPanel], 8, t[kBad]);
  Caption(dc, r, label, hot ? t[kOnAccent] : t[kBad], Font::kBody);
}

void Segment(const Dc& dc, Rect r, std::string_view label, bool selected, bool hot) {
  const gfx::RoleScope role(gfx::TextRole::kChip);
  const Theme& t = T(dc);
  // A selected segment returns before hot is looked at, so hovering over it changes nothing.
  if (selected) {
    dc.Fill(r, t[kAccent], 12, t[kAccent]);
    dc.Text(label, r, t[kOnAccent], Font::kSmall, kAlignCenter);
    return;
  }
  dc.Fill(r, hot ? t[kHover] : t[kPanel], 12, t[kLine]);
  dc.Text(label, r, t[kText], Font::kSmall, kAlignCenter);
}

Font LabelFace(const Dc& dc, std::string_view label, int room) {
  for (Font f : {Font::kBody, Font::kSmall}) {
    if (TextW(dc, label, f) <= room) return f;
  }
  // The tiny face is returned unmeasured, so the label can still be wider than room. Callers pass
  // the same width here as they give the text, or the choice would not suit the drawing.
  return Font::kTiny;
}

void ToggleRow(const Dc& dc, Rect r, std::string_view label, bool on, bool hot) {
  const Theme& t = T(dc);
  dc.Text(label, {r.x, r.y, r.w - 50, r.h}, hot ? t[kAccent] : t[kText], LabelFace(dc, label, r.w - 50));
  const Colour track = on ? t[kAccent] : t[kLine];
  // The track is 38 wide and the knob's radius is 7, which leaves 2 pixels at either end: in a row
  // 100 wide the track runs from 62 to 100 and the knob sits at 71 or 91. The vertical offsets are
  // fixed and centre the switch in a row 24 high.
  dc.Fill({r.x + r.w - 38, r.y + 3, 38, 18}, track, 18, track);
  // The light theme's text colour is as dark as its accent: an on knob
  // there takes the on-accent colour, so that on and off read apart.
  dc.Circle(on ? r.x + r.w - 9 : r.x + r.w - 29, r.y + 12, 7, on && t.Light() ? t[kOnAccent] : t[kText]);
}

void Checkbox(const Dc& dc, Rect r, std::string_view label, bool checked, bool disabled, bool hot) {
  const Theme& t = T(dc);
  const Colour ink = disabled ? t[kDim] : hot ? t[kAccent] : t[kText];
  const Rect box{r.x, r.y + (r.h - 14) / 2, 14, 14};
  if (checked) {
    const Colour c = disabled ? t[kDim] : t[kAccent];
    dc.Fill(box, c, 4, c);
    dc.Text("\u2713", box, t[kOnAccent], Font::kSymbol, kAlignCenter);
  } else {
    dc.Fill(box, t[kBg], 4, ink);
  }
  // The 20 pixels are the 14 of the box and a gap of 6.
  dc.Text(label, {r.x + 20, r.y, r.w - 20, r.h}, ink, LabelFace(dc, label, r.w - 20));
}

void TextBox(const Dc& dc, Rect r, std::string_view shown, bool typing, bool hot) {
  const Theme& t = T(dc);
  dc.Fill(r, t[kPanel], 6, typing || hot ? t[kAccent] : t[kLine]);
  dc.Text(shown, {r.x + 6, r.y, r.w - 12, r.h}, t[kText], Font::kSmall);
}

void IconButton(const Dc& dc, Rect r, int glyph, Colour colour, std::string_view label, bool disabled, bool hot) {
  const gfx::RoleScope role(gfx::TextRole::kButton);
  const Theme& t = T(dc);
  // Clearing hot as well keeps the hover fill away from a disabled button.
  if (disabled) {
    colour = t[kDim];
    hot = false;
  }
  if (hot) dc.Fill(r, t[kHover], 8, t[kHover]);
  int e = 0;
  if (!label.empty()) {
    const Seg run[] = {{std::string(label), kSegDim}};
    // Width is divided by the scale to get logical pixels, rounded up so that the label is not
    // given too little room; the 6 is the gap after the icon.
    e = static_cast<int>(std::ceil(dc.Width(run, Font::kMeter) / dc.Scale())) + 6;
  }
  // Icon and label are centred as one group. In a button 100 wide with a label of 30, e is 36 and
  // the icon starts at 25, the label at 45 and ends at 75, leaving 25 on both sides.
  const int gx = r.x + (r.w - e - 14) / 2;
  dc.DrawIcon(glyph, gx, r.y + (r.h - 14) / 2, colour);
  if (!label.empty()) dc.Text(label, {gx + 20, r.y, e, r.h}, colour, Font::kMeterLabel);
}

void Stepper(const Dc& dc, Rect minus, std::string_view label, Rect plus, int64_t ms, bool disabled, bool hotMinus,
             bool hotPlus) {
  const Theme& t = T(dc);
  // The label starts at a fixed x of 14 and ends 8 pixels before the minus button.
  dc.Text(label, {14, minus.y, minus.x - 22, minus.h}, t[kText], Font::kBody);
  Button(dc, minus, "\u2212", false, disabled, hotMinus);
  Button(dc, plus, "+", false, disabled, hotPlus);
  const std::string value = ms <= 0 ? "\u2014" : i18n::F("{ms} ms", {"ms", std::to_string(ms)});
  dc.Text(value, {minus.x + minus.w, minus.y, plus.x - minus.x - minus.w, minus.h}, t[kText], Font::kSmall,
          kAlignCenter);
}

void SizeStepper(const Dc& dc, Rect r, Rect r2, int kind, std::string_view label, bool disabled,
                 const settingsfile::Settings& s, bool hotMinus, bool hotPlus) {
  // A minus rectangle without width means the stepper is not drawn at all.
  if (r.w == 0) return;
  const Theme& t = T(dc);
  const Colour ink = disabled ? t[kDim] : t[kText];
  const int size = s.WindowSize(kind);
  // Kind 1 has its label right-aligned in 92 pixels, ending 4 before the minus button; the other
  // kinds start at the fixed left margin.
  if (kind == 1) {
    dc.Text(label, {r.x - 96, r.y, 92, r.h}, ink, LabelFace(dc, label, 92), kAlignRight);
  } else {
    dc.Text(label, {14, r.y, r.x - 22, r.h}, ink, LabelFace(dc, label, r.x - 22));
  }
  Button(dc, r, "\u2212", false, disabled || size <= settingsfile::kSizeSteps[0], hotMinus);
  // "100%", as the size sliders and the opacity beside it write it: one
  // form of a percentage on a page.
  dc.Text(std::to_string(size) + "%", {r.x + r.w, r.y, 56, r.h}, ink, Font::kBody, kAlignCenter);
  Button(dc, r2, "+", false, disabled || size >= settingsfile::kSizeSteps[6], hotPlus);
}

// Multiplying before dividing puts step 6 exactly on the right end: a width of 61 gives 61, where
// dividing first would give 60.
int StepX(Rect track, int i) { return track.x + track.w * i / 6; }

void StepSlider(const Dc& dc, Rect r, std::string_view label, int value, bool disabled) {
  const Theme& t = T(dc);
  const Colour fill = disabled ? t[kHover] : t[kAccent];
  const Colour ink = disabled ? t[kDim] : t[kText];
  // The caption has the room up to the track (at least the 88 of the
  // narrowest page), in a smaller face where a language needs it.
  const int room = std::max(88, r.x - 22);
  dc.Text(label, {14, r.y, room, r.h}, ink, LabelFace(dc, label, room));
  const int cy = r.y + r.h / 2;
  dc.Fill({r.x, cy - 2, r.w, 4}, t[kLine], 4, t[kLine]);
  // A value that equals no step leaves the knob at the left end with no fill, though the text
  // still shows the value itself.
  int vx = r.x;
  for (int i = 0; i < 7; ++i)
    if (settingsfile::kSizeSteps[i] == value) vx = StepX(r, i);
  if (vx > r.x) dc.Fill({r.x, cy - 2, vx - r.x, 4}, fill, 4, fill);
  // The dots go on after the fill, so they show on the filled part too, and before the knob, which
  // covers the one it stands on.
  for (int i = 0; i < 7; ++i) dc.Circle(StepX(r, i), cy, 2, t[kDim]);
  dc.Circle(vx, cy, 7, ink);
  dc.Text(std::to_string(value) + "%", {r.x + r.w, r.y, 52, r.h}, ink, Font::kSmall, kAlignRight);
}

void AlphaSlider(const Dc& dc, Rect icon, int opacity, Font valueFont, Rect track, Rect value) {
  if (track.w < 1) return;
  const Theme& t = T(dc);
  dc.Text("\u25D0", icon, t[kDim], Font::kSymbol, kAlignCenter);
  const int cy = track.y + track.h / 2;
  dc.Fill({track.x, cy - 2, track.w, 4}, t[kLine], 2, t[kLine]);
  // The range 20 to 100 is spread over the track: opacity 60 on a track of 160 gives 160 * 40 / 80
  // = 80. The clamp holds the knob on the track, while the text below prints the opacity as given.
  const int f = track.w * (std::clamp(opacity, 20, 100) - 20) / 80;
  if (f > 0) dc.Fill({track.x, cy - 2, f, 4}, t[kAccent], 2, t[kAccent]);
  dc.Circle(track.x + f, cy, 6, t[kAccent]);
  dc.Text(std::to_string(opacity) + "%", value, t[kText], valueFont, kAlignCenter);
}

void Grip(const Dc& dc, Rect r) {
  const int right = r.x + r.w, bottom = r.y + r.h;
  for (int k = 1; k <= 3; ++k) {
    const Point line[] = {{right - 5 * k, bottom - 2}, {right - 2, bottom - 5 * k}};
    dc.Polyline(line, 1, T(dc)[kDim]);
  }
}

void CrossIcon(const Dc& dc, int cx, int cy, int r, Colour c) {
  const Point a[] = {{cx - r, cy - r}, {cx + r + 1, cy + r + 1}};
  const Point b[] = {{cx - r, cy + r}, {cx + r + 1, cy - r - 1}};
  dc.Polyline(a, 2, c);
  dc.Polyline(b, 2, c);
}

void PinIcon(const Dc& dc, int cx, int cy, Colour c) {
  dc.Circle(cx + 2, cy - 2, 3, c);
  const Point body[] = {{cx - 3, cy - 3}, {cx + 3, cy + 3}};
  dc.Polyline(body, 2, c);
  const Point needle[] = {{cx, cy}, {cx - 5, cy + 5}};
  dc.Polyline(needle, 1, c);
}

std::optional<Overlay> CommunityGlow(Rect r, double s, bool light) {
  auto mark = CommunityPicture();
  if (mark == nullptr) return std::nullopt;
  // The picture is in device pixels, with pad as the room the blur needs around the mark. At scale
  // 1.5 the pad is 11 and the size 33 + 22 = 55; for a button at x 100, 30 wide, the left edge is
  // 150 + 22 - 27 = 145.
  const int pad = Round(7 * s);
  const int size = Round(22 * s) + 2 * pad;
  const Colour c = light ? Rgb(0x7C3AED) : Rgb(0xA78BFA);
  const GlowLook halo{.r = c.r, .g = c.g, .b = c.b, .a = 255, .blur = pad, .strength = 0.95};
  return Overlay{Round(r.x * s) + Round(r.w * s) / 2 - size / 2, Round(r.y * s) + Round(r.h * s) / 2 - size / 2, size,
                 size, GlowPicture(mark.get(), size, size, pad, false, halo)};
}

bool GlyphCheck::Ready(const Dc& dc) {
  if (state_ != kUnknown) return state_ == kPresent;
  // Missing is recorded before asking, so a font that fails to load is not asked for again on the
  // next paint.
  state_ = kMissing;
  ++asked_;
  // The default font map belongs to Pango and is not released here; the context and the font are
  // this function's own references and are.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  if (PangoFont* font = pango_font_map_load_font(map, ctx, dc.painter().Description(Font::kEyeGlyph))) {
    // One glyph answers for the whole set: the pin and close glyphs rely on this result as well.
    if (pango_font_has_char(font, 0xE7B3)) state_ = kPresent;
    g_object_unref(font);
  }
  g_object_unref(ctx);
  return state_ == kPresent;
}

namespace {

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// Characters counts the code points of a UTF-8 text.
int Characters(std::string_view s) {
  int n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

void DrawEye(const Dc& dc, GlyphCheck& glyphs, Rect r, Colour c, bool bold) {
  if (glyphs.Ready(dc)) {
    dc.Text(Utf8(0xE7B3), r, c, bold ? Font::kEyeGlyphBold : Font::kEyeGlyph, kAlignCenter);
    return;
  }
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  dc.Oval(cx, cy, 6, 4, bold ? 2 : 1, c);
  dc.Circle(cx, cy, 1, c);
}

void DrawPinGlyph(const Dc& dc, GlyphCheck& glyphs, Rect r, Colour c, bool pinned) {
  if (glyphs.Ready(dc)) {
    dc.Text(Utf8(pinned ? 0xE842 : 0xE840), r, c, Font::kPinGlyph, kAlignCenter);
    return;
  }
  // The drawn pin has a single form, so here pinned does not change the picture.
  PinIcon(dc, r.x + r.w / 2, r.y + r.h / 2, c);
}

void DrawCloseGlyph(const Dc& dc, GlyphCheck& glyphs, Rect r, Colour c) {
  if (glyphs.Ready(dc)) {
    dc.Text(Utf8(0xE711), r, c, Font::kCloseGlyph, kAlignCenter);
    return;
  }
  CrossIcon(dc, r.x + r.w / 2, r.y + r.h / 2, 4, c);
}

void DropButton(const Dc& dc, Rect r, std::string_view label) {
  const gfx::RoleScope role(gfx::TextRole::kButton);
  const Theme& t = dc.theme();
  dc.Fill(r, t[kBg], 6, t[kLine]);
  // The label stops 13 pixels before the right edge, which is where the triangle begins.
  dc.Text(label, {r.x + 5, r.y, r.w - 18, r.h}, t[kText], Font::kScTiny);
  const Point tri[] = {
      {r.x + r.w - 13, r.y + r.h / 2 - 2}, {r.x + r.w - 5, r.y + r.h / 2 - 2}, {r.x + r.w - 9, r.y + r.h / 2 + 3}};
  dc.Poly(tri, t[kDim]);
}

void SideButton(const Dc& dc, Rect r, std::string_view kind, bool on, bool hot) {
  const Theme& t = T(dc);
  Colour glyph;
  if (on) {
    dc.Fill(r, t[kAccent], 6, t[kAccent]);
    glyph = t[kOnAccent];
  } else {
    dc.Fill(r, hot ? t[kHover] : t[kBg], 6, t[kLine]);
    glyph = hot ? t[kText] : t[kDim];
  }
  // The side buttons use the drawn forms: the glyph font here has no such
  // glyphs, and one look on every machine is better than two.
  if (kind == "close") {
    CrossIcon(dc, r.x + r.w / 2, r.y + r.h / 2, 4, glyph);
  } else {
    PinIcon(dc, r.x + r.w / 2, r.y + r.h / 2, glyph);
  }
}

int StepAt(Rect track, int x) {
  // The position is rounded to the nearest step: on a track at 100, 120 wide, x 109 gives 0.45 and
  // step 0, x 110 gives 0.5 and step 1. The max avoids dividing by zero, and the clamp below takes
  // a pointer beyond either end to the end step.
  const double pos = static_cast<double>(x - track.x) / std::max(1, track.w) * 6;
  const int i = std::clamp(static_cast<int>(std::lround(pos)), 0, 6);
  return settingsfile::kSizeSteps[i];
}

std::optional<std::pair<int, int>> SizeControls(int kind) {
  std::optional<int> minus, plus;
  for (int id = 1; id < 1000; ++id) {
    // The conditional picks which of the two optionals receives the id. Both must be found, or the
    // kind has no stepper.
    if (auto b = SizeButtonOf(id); b && b->kind == kind) (b->direction < 0 ? minus : plus) = id;
  }
  if (!minus || !plus) return std::nullopt;
  return std::pair{*minus, *plus};
}


bool TextField::TypeRune(char32_t c) {
  const bool printable = c > 31 && c != 127;
  // Control characters pass this digit filter, so that backspace still works in a numeric field.
  if (numeric && c > 31 && (c < '0' || c > '9')) return false;
  const int limit = max < 1 ? 60 : max;
  // Only printable characters are held to the limit; a full field can still be shortened.
  if (printable && Characters(text) >= limit) return false;
  // The search box's rule: backspace takes the last character, a printable
  // one is added below 60 characters, anything else changes nothing.
  if (c == 8) {
    if (text.empty()) return false;
    // Steps back over continuation bytes to the lead byte, so a whole character goes: in "aé",
    // three bytes, i moves from 2 to 1 and "a" remains.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    return true;
  }
  // The fixed 60 still holds when max is larger, and surrogates and values above 0x10FFFF are
  // refused because they are not valid in UTF-8.
  if (printable && Characters(text) < 60 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
    text += Utf8(c);
    return true;
  }
  return false;
}

}  // namespace bd::ui
