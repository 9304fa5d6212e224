// Dc: the drawing context every window draws through. It holds where to
// draw (a canvas's cairo context), the painter and the scale of the window
// and the theme, and turns logical pixels into device pixels by one set of
// rules, so two rectangles that touch in logical pixels touch on the device
// at every scale:
//   - a value v is round(v × s), half away from zero;
//   - a rectangle converts its four edges apart: left round(x·s), top
//     round(y·s), right round((x + w)·s), bottom round((y + h)·s);
//   - a circle of centre (cx, cy) and radius r fills the box from
//     round((cx − r)·s) to round((cx + r + 1)·s), so radius r is 2r + 1
//     logical pixels across, centre pixel included;
//   - a line of logical width w is max(1, round(w·s)) device pixels; the
//     border of fill and outline is one logical pixel.
// Shapes are drawn without anti-aliasing (their colours may later be turned
// into alpha pixel by pixel); text is drawn with grey-scale anti-aliasing.
//
// Texts are English: each is translated (i18n::T) and marked for its
// reading direction (Dir) before it is measured or drawn. A right-to-left
// context mirrors every coordinate across the canvas, never the glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/palette.h"
#include "gfx/painter.h"

typedef struct _cairo cairo_t;

namespace bd::gfx {

class Canvas;

// Rect is a rectangle in logical pixels: corner, width and height.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Point is a point in logical pixels.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// How Text places its line in the rectangle. kAlignCut may be added to any
// of them: the layout expects the text to be cut with "…" at times (a name
// in a list, a note of any length); a text without it is given its room.
enum Align : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignCut = 8 };

// TextCut is a text that did not fit its box: what it says, its width as
// drawn and the box's, in device pixels, and whether the layout asked for
// the cut (kAlignCut, a run that ends in "…" on purpose). For a wrapped
// text (wrapped) need and room are heights: its lines against its box's.
// TextRole is what a text is to its window, for the checks of fit: a cut
// title, tab, button or chip hides what the control is; a cut label or
// note still reads.
enum class TextRole : int { kOther = 0, kTitle, kTab, kButton, kChip };
std::string_view RoleName(TextRole role);

// RoleScope makes the texts drawn on this thread until it ends the role's
// (the drawn controls set it for their captions); a title font is a
// title whatever the scope.
class RoleScope {
 public:
  explicit RoleScope(TextRole role);
  ~RoleScope();
  RoleScope(const RoleScope&) = delete;
  RoleScope& operator=(const RoleScope&) = delete;

 private:
  TextRole before_;
};

struct TextCut {
  std::string text;
  int need = 0;
  int room = 0;
  bool asked = false;
  bool wrapped = false;
  TextRole role = TextRole::kOther;
};
// SetTextWatch has every text cut by its box reported to watch, on the
// thread that draws (the tools that check pictures use it); null stops.
void SetTextWatch(std::function<void(const TextCut&)> watch);

// The glyphs of DrawIcon, 14 × 14 logical pixels.
enum class Icon : int { kPause = 0, kPlay = 1, kSend = 2, kPointer = 3, kDownload = 4 };

// Round is round(v), half away from zero.
int Round(double v);

// HasRtlLetter tells whether a UTF-8 text holds a Hebrew or Arabic letter.
bool HasRtlLetter(std::string_view text);

class Dc {
 public:
  // A context on canvas, drawn at scale s with painter and theme (both must
  // outlive it); rtl mirrors it.
  Dc(const Canvas& canvas, const Painter& painter, const Theme& theme, bool rtl = false);
  // A context on any cairo context of a width × height device surface.
  Dc(cairo_t* cr, int width, const Painter& painter, const Theme& theme, bool rtl = false);

  double Scale() const { return s_; }
  const Painter& painter() const { return *p_; }
  const Theme& theme() const { return *theme_; }
  bool Rtl() const { return rtl_; }
  // Context is the cairo context drawn into, for pictures blitted as pixels.
  cairo_t* Context() const { return cr_; }
  // DeviceWidth is the width of the device surface, in device pixels.
  int DeviceWidth() const { return width_; }
  // OutsideClip tells whether device box [l, r) × [t, b) lies wholly
  // outside what drawing can reach now (the canvas, or the part of a window
  // drawn again): what is drawn there is left out, as it would not show.
  bool OutsideClip(double l, double t, double r, double b) const;

  // --- shapes ---

  // Fill fills r with fill inside a one-pixel border, corners rounded by an
  // ellipse corner logical pixels across (0: square); nothing when r is
  // narrower or lower than one logical pixel.
  void Fill(Rect r, Colour fill, int corner, Colour border) const;
  // Outline draws only the border, whatever r's size.
  void Outline(Rect r, int corner, Colour c) const;
  // Circle fills a disc; Ring draws its outline lineWidth wide; Oval draws
  // an ellipse outline of radii rx, ry.
  void Circle(int cx, int cy, int r, Colour c) const;
  void Ring(int cx, int cy, int r, int lineWidth, Colour c) const;
  void Oval(int cx, int cy, int rx, int ry, int lineWidth, Colour c) const;
  // Globe draws the globe mark: a ring, a meridian, the equator and two
  // parallels.
  void Globe(int cx, int cy, int r, int lineWidth, Colour c) const;
  // Poly fills a polygon (nothing without points); Polyline draws an open
  // line (nothing below two points).
  void Poly(std::span<const Point> points, Colour c) const;
  void Polyline(std::span<const Point> points, int lineWidth, Colour c) const;
  // DrawIcon draws a 14 × 14 glyph with its top-left at (x, y); an unknown
  // kind draws nothing. Glyphs keep their shape in a mirrored context (the
  // pointer, the send arrow and the moon face as they do left to right); only
  // their place is mirrored.
  void DrawIcon(int kind, int x, int y, Colour c) const;
  // ThemeIcon draws the light/dark switch's glyph centred in r: a crescent
  // cut in cutColour (the colour behind it) for moon, else a sun.
  void ThemeIcon(Rect r, bool moon, Colour cutColour) const;

  // Clip limits drawing to r until the returned scope ends; scopes nest.
  class ClipScope {
   public:
    explicit ClipScope(cairo_t* cr) : cr_(cr) {}
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

   private:
    cairo_t* cr_;
  };
  [[nodiscard]] ClipScope Clip(Rect r) const;
  // Down draws everything dy logical pixels lower (negative: higher) until
  // the returned scope ends, a part laid out at one place drawn at another;
  // scopes nest with Clip's.
  [[nodiscard]] ClipScope Down(int dy) const;

  // --- text ---

  // Text draws one vertically centred line in r, cut with "…" at its end
  // when too long; a line break shows as a space, "&" as itself.
  void Text(std::string_view text, Rect r, Colour c, Font font, int align = kAlignLeft) const;
  // Wrapped draws the text from r's top-left, broken at word boundaries to
  // r's width, never cut (it runs past r's bottom when too long: the text
  // watch hears of it, as r's height is the room its layout gave it).
  void Wrapped(std::string_view text, Rect r, Colour c, Font font) const;
  // WrapH is the height in logical pixels Wrapped needs at width.
  int WrapH(std::string_view text, int width, Font font) const;
  // TextWidth is the width in device pixels of a text as drawn (translated
  // and marked already): the larger of its advance and its ink, so an
  // overhang is never cut. 0 for an empty text.
  int TextWidth(std::string_view shown, Font font) const;
  // Width is the width of runs in device pixels, each in its run font.
  int Width(std::span<const Seg> runs, Font font) const;
  // DrawRuns draws runs one after the other on one line in r, from its left
  // edge or, aligned right, ending at its right edge (never starting left
  // of the left edge); a run crossing the right edge is cut with "…", runs
  // starting beyond it are not drawn.
  void DrawRuns(std::span<const Seg> runs, Rect r, Font font, bool alignRight) const;
  // Line draws left runs in font and, aligned right, right runs in
  // rightFont, the left ones kept clear of the right ones by 8 pixels.
  void Line(std::span<const Seg> left, std::span<const Seg> right, Font font, Rect r, Font rightFont) const;
  // SegsW is the width of runs in logical pixels, each run rounded up.
  int SegsW(std::span<const Seg> runs, Font font) const;
  // DrawSegsRight draws runs ending at r's right edge; runs that would
  // start left of r are skipped.
  void DrawSegsRight(std::span<const Seg> runs, Rect r, Font font) const;
  // DrawSegsLeft draws runs from r's left edge, gap apart, stopping at the
  // first that does not fit (then "…" in kDim when that fits); returns the
  // x where the drawing ended.
  int DrawSegsLeft(std::span<const Seg> runs, Rect r, int gap, Font font) const;
  // VersionRun draws (or, with draw false, only measures) a version or an
  // address with its dots and colons padded (the small faces squeeze them
  // into the digits beside); returns its width in device pixels.
  // Untranslated.
  int VersionRun(std::string_view version, Rect r, Colour c, Font font, bool draw) const;
  // BalloonTitle draws a title in the cartoon style (shadow, outline, face)
  // at (x, y) in a band height high; returns its width in device pixels.
  // Untranslated.
  int BalloonTitle(std::string_view text, int x, int y, int height) const;

  // Dir wraps a text in direction marks for this context: a text without a
  // right-to-left letter is embedded left-to-right in a mirrored context; a
  // text with one is embedded right-to-left while the interface language
  // reads right to left; otherwise it is returned as it is.
  // In a right-to-left text each run of Latin letters and digits (an
  // address, a figure with its unit, a Latin name) is isolated left to
  // right besides (U+2066 ... U+2069), so that it keeps its own order. With marks, the byte
  // place in text of each mark put in is added to it.
  std::string Dir(std::string_view text) const;
  std::string Dir(std::string_view text, std::vector<size_t>* marks) const;

  // Device converts a logical value by the rounding rule.
  int Device(double v) const { return Round(v * s_); }

 private:
  struct Box {
    int l, t, r, b;
  };
  Box Convert(Rect r) const;
  Box Mirror(Box b) const;
  // Upright runs draw, a drawing in left-to-right coordinates inside box,
  // so that the box lands mirrored and its content does not.
  void Upright(Rect box, const std::function<void(const Dc&)>& draw) const;
  void SetColour(Colour c) const;
  void FillBox(Box b, int corner, Colour c) const;
  void FillRing(Box outer, int corner, int pen, Colour c) const;
  void FillEllipse(Box b, Colour c) const;
  void EllipseRing(Box b, int pen, Colour c) const;
  // DrawShown draws a finished text in a device box (unmirrored), with the
  // one-line rules (ellipsis optional) and clipped to the box.
  void DrawShown(std::string_view shown, Box b, Colour c, Font font, int align, bool ellipsis,
                 bool asked = false) const;
  Font RunFont(const Seg& run, Font font) const;
  // OneText tells whether runs are laid out as one text: in a mirrored
  // context, or when a run reads right to left, so that the bidirectional
  // algorithm orders the runs as it orders the words of a sentence (drawn
  // one by one, a mirrored line would read "87 Lv." for "Lv. 87").
  bool OneText(std::span<const Seg> runs) const;
  // RunsWidth is the width in device pixels of runs laid out as one text.
  // Each run in its run font (RunFont) when runFonts, else all in font.
  int RunsWidth(std::span<const Seg> runs, Font font, bool runFonts) const;
  // DrawOneText draws runs as one text in device box b (unmirrored), aligned
  // right or left, cut with "…" at its logical end when too long.
  void DrawOneText(std::span<const Seg> runs, Box b, Font font, bool alignRight, bool runFonts) const;
  std::string Shown(std::string_view text) const;

  cairo_t* cr_;
  int width_;
  const Painter* p_;
  const Theme* theme_;
  double s_;
  bool rtl_;
};

// Blend, Rgb and the theme are in palette.h.

}  // namespace bd::gfx
