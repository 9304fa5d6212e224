/*
 * Carries the trends drawing calls over to a gfx::Dc, many of them unchanged. What it adds is text
 * widths divided by the drawing scale, a stack of clips that end in reverse order, and symbols
 * drawn in lines where the symbol font lacks the glyph. Whether the font has a glyph is looked up
 * once and remembered for the whole process.
 */
#include "trends/pen.h"

#include <cmath>
#include <map>
#include <mutex>

#include <pango/pangocairo.h>

#include "base/utf8.h"
#include "gfx/pictures.h"
#include "pricechart/draw.h"
#include "pricechart/market.h"

namespace bd::trends {
namespace {

char32_t CodeOf(Glyph g) {
  switch (g) {
    case Glyph::kHandle: return 0x28FF;
    case Glyph::kGear: return 0x2699;
    case Glyph::kClose: return 0x2715;
    case Glyph::kRestore: return 0x21BB;
    case Glyph::kPlus: return 0x2795;
    case Glyph::kMinus: return 0x2796;
  }
  return 0;
}

// The search by name runs once, at the first call, and the result is kept. -1 means there is no
// such picture, and Coin then draws nothing.
int CoinKind() {
  static const int kKind = [] {
    for (int k = 0; k < gfx::kEmojiCount; ++k) {
      if (gfx::EmojiName(k) == "coin") return k;
    }
    return -1;
  }();
  return kKind;
}

}  // namespace

// Answers are remembered by code point alone, so the first Dc asked settles the answer for later
// ones. The lock is held during the Pango lookup as well, so two threads do not look up the same
// symbol at once.
bool SymbolHeld(const gfx::Dc& dc, char32_t cp) {
  static std::mutex mu;
  static std::map<char32_t, bool> known;
  std::lock_guard l(mu);
  if (auto it = known.find(cp); it != known.end()) return it->second;
  bool held = false;
  // The default font map belongs to Pango and must not be released here; the context and the
  // loaded font are ours and are. If no font loads, the symbol counts as not held, and that is
  // remembered too.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  if (PangoFont* font = pango_font_map_load_font(map, ctx, dc.painter().Description(Font::kSymbol))) {
    held = pango_font_has_char(font, static_cast<gunichar>(cp));
    g_object_unref(font);
  }
  g_object_unref(ctx);
  known[cp] = held;
  return held;
}

// Clips must end last in, first out. A vector's own destructor does not promise that order, so
// they are popped one by one.
DcPen::~DcPen() {
  while (!clips_.empty()) clips_.pop_back();
}

int DcPen::TextW(std::string_view text, Font font) {
  if (text.empty()) return 0;
  const gfx::Seg run[] = {{std::string(text), gfx::kSegText}};
  // Width is divided by the scale and rounded up, so a box of this width does not cut the text:
  // 101 at a scale of 1.5 is 67.3 and gives 68.
  return static_cast<int>(std::ceil(dc_.Width(run, font) / dc_.Scale()));
}

void DcPen::Text(std::string_view text, gfx::Rect r, Colour c, Font font, int align) {
  if (r.w < 1 || text.empty()) return;
  dc_.Text(text, r, c, font, align);
}

void DcPen::Wrapped(std::string_view text, gfx::Rect r, Colour c, Font font) { dc_.Wrapped(text, r, c, font); }

// The width of 1000 leaves the two letters on one line. The lower bound of 1 matters to callers
// that divide by the line height, such as the catalogue.
int DcPen::LineH(Font font) { return std::max(1, dc_.WrapH("Ag", 1000, font)); }
int DcPen::WrapH(std::string_view text, int width, Font font) { return dc_.WrapH(text, width, font); }

void DcPen::Fill(gfx::Rect r, Colour fill, int corner, Colour border) { dc_.Fill(r, fill, corner, border); }

void DcPen::Poly(std::span<const gfx::Point> points, Colour c) { dc_.Poly(points, c); }

void DcPen::Polyline(std::span<const gfx::Point> points, int width, Colour c) { dc_.Polyline(points, width, c); }

void DcPen::Circle(int cx, int cy, int r, Colour c) { dc_.Circle(cx, cy, r, c); }

// The scope is built in place from Clip's return value, which works even if ClipScope can be
// neither copied nor moved; make_unique would need one of the two.
void DcPen::PushClip(gfx::Rect r) { clips_.push_back(std::unique_ptr<gfx::Dc::ClipScope>(new gfx::Dc::ClipScope(dc_.Clip(r)))); }

// A pop without a matching push does nothing.
void DcPen::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DcPen::Symbol(Glyph g, gfx::Rect r, Colour c, Font font) {
  const char32_t cp = CodeOf(g);
  if (SymbolHeld(dc_, cp)) {
    std::string s;
    AppendUtf8(s, cp);
    // The restore sign is set 2 units higher than the others.
    dc_.Text(s, g == Glyph::kRestore ? gfx::Rect{r.x, r.y - 2, r.w, r.h} : r, c, font, gfx::kAlignCenter);
    return;
  }
  // Stand-ins drawn in lines, for a symbol font without the glyph.
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  switch (g) {
    case Glyph::kHandle:
      for (int i = 0; i < 2; ++i) {
        // Two columns and three rows of dots, 2 units wide and 4 apart, from cx - 3 and cy - 5.
        for (int j = 0; j < 3; ++j) dc_.Fill({cx - 3 + 4 * i, cy - 5 + 4 * j, 2, 2}, c, 0, c);
      }
      break;
    case Glyph::kGear:
      dc_.Ring(cx, cy, 4, 2, c);
      for (auto [dx, dy] : {std::pair{0, -6}, {0, 5}, {-6, 0}, {5, 0}}) dc_.Fill({cx + dx, cy + dy, 2, 2}, c, 0, c);
      break;
    case Glyph::kClose:
      ui::CrossIcon(dc_, cx, cy, 4, c);
      break;
    case Glyph::kRestore: {
      std::vector<gfx::Point> arc;
      // Angles run clockwise from the top, so x takes the sine and y the cosine: 40 degrees gives
      // (cx + 3, cy - 4). The 15 points leave 80 degrees open at the top, where the arrow head
      // goes.
      for (int a = 40; a <= 320; a += 20) {
        const double t = a * 3.14159265358979 / 180;
        arc.push_back({cx + gfx::Round(5 * std::sin(t)), cy - gfx::Round(5 * std::cos(t))});
      }
      dc_.Polyline(arc, 2, c);
      const gfx::Point head[] = {{cx - 1, cy - 8}, {cx + 3, cy - 5}, {cx - 1, cy - 2}};
      dc_.Poly(head, c);
      break;
    }
    case Glyph::kPlus:
      dc_.Fill({cx - 5, cy - 1, 11, 2}, c, 0, c);
      dc_.Fill({cx - 1, cy - 5, 2, 11}, c, 0, c);
      break;
    case Glyph::kMinus:
      dc_.Fill({cx - 5, cy - 1, 11, 2}, c, 0, c);
      break;
  }
}

void DcPen::Eye(gfx::Rect r, Colour c, bool open) { ui::DrawEye(dc_, glyphs_, r, c, open); }

void DcPen::Grip(gfx::Rect r) { ui::Grip(dc_, r); }

// False means nothing was drawn (no picture source, no icon name or no picture for it), so the
// caller can put something else there.
bool DcPen::Picture(const std::string& icon, int x, int y, int size) {
  if (!pictures_ || icon.empty()) return false;
  const ui::Picture pic = pictures_(icon);
  if (!pic) return false;
  ui::DrawIconAt(dc_, icons_.Monster(pic, size), x, y, size);
  return true;
}

void DcPen::Coin(int x, int y, int size) {
  const int kind = CoinKind();
  if (kind < 0) return;
  ui::DrawIconAt(dc_, icons_.Monster(gfx::EmojiImage(kind), size), x, y, size);
}

void DcPen::PriceChart(gfx::Rect r, bool band, Colour bg, const pricechart::Plot& plot) {
  pricechart::DrawPriceChart(dc_, r, band, bg, plot, -1);
}

void DcPen::MarketChart(gfx::Rect r, std::span<const std::string> days, std::span<const pricechart::Series> series) {
  pricechart::DrawMarketChart(dc_, r, days, series);
}

void DcPen::ChartTip(std::string_view text, int x, int y, gfx::Rect bounds) {
  pricechart::DrawChartTip(dc_, text, x, y, bounds);
}

void DcPen::Dash(gfx::Point from, gfx::Point to, Colour c) { pricechart::DashLine(dc_, from, to, 1, 4, 3, c); }

}  // namespace bd::trends
