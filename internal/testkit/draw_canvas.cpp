/*
 * Draws rectangles, gradients, ellipses and text on a cairo image surface and hands the result
 * over as an img::Image. A canvas starts opaque black and takes positions in the coordinates of
 * its bounds, which need not begin at zero. Measuring and drawing text share one path, so a
 * measured size matches what is drawn, and that path first makes sure the expected font is
 * installed. ToImage converts cairo's premultiplied pixels to the straight RGBA of the image type.
 */
#include "testkit/draw_canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace bd::testkit {
namespace {

// The free function is part of the type, so the deleter holds no state. With T as void it also
// serves GObject types, as their pointers convert to void*.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
void UnrefObject(void* p) { g_object_unref(p); }
using LayoutPtr = std::unique_ptr<PangoLayout, Deleter<void, UnrefObject>>;
using FontDescPtr = std::unique_ptr<PangoFontDescription,
                                    Deleter<PangoFontDescription, pango_font_description_free>>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t,
                                       Deleter<cairo_font_options_t, cairo_font_options_destroy>>;

void SetColour(cairo_t* cr, img::RGBA c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Step i of n from a to b, both ends included: from 0 to 100 in 5 steps, step 1 gives 25. A single
// step gives a and avoids dividing by zero.
uint8_t Blend(uint8_t a, uint8_t b, int i, int n) {
  return static_cast<uint8_t>(std::lround(a + (b - a) * (n > 1 ? double(i) / (n - 1) : 0.0)));
}

FontDescPtr Font(const TextStyle& style) {
  FontDescPtr desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), std::string(kSansFamily).c_str());
  pango_font_description_set_weight(desc.get(),
                                    style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, so the text comes out in pixels whatever resolution is
  // set.
  pango_font_description_set_absolute_size(desc.get(), style.pixelSize * PANGO_SCALE);
  return desc;
}

// Grey anti-aliasing and no hinting: the same pixels on every machine with
// the same fonts, and no coloured sub-pixel fringes.
void SetTextOptions(PangoContext* ctx) {
  FontOptionsPtr opts(cairo_font_options_create());
  cairo_font_options_set_antialias(opts.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opts.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, opts.get());
  pango_cairo_context_set_resolution(ctx, 96);
}

}  // namespace

// fontconfig keeps its parsed configuration and font sets until the process
// ends, and LeakSanitizer would report them at exit in every test program
// that draws text. The runtime asks for this list by name; without the
// sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Owns both cairo objects. Either may still be null when Make gives up halfway, hence the checks.
struct Canvas::Surface {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Surface() {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

Canvas::Canvas(std::unique_ptr<Surface> s, img::Rect bounds) : s_(std::move(s)), bounds_(bounds) {}
// The moves and the destructor are defaulted here because they need the complete Surface, which is
// defined in this source.
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;
Canvas::~Canvas() = default;

Result<Canvas> Canvas::Make(img::Rect bounds) {
  if (bounds.Empty()) return Failf("testkit: empty canvas {}x{}", bounds.Dx(), bounds.Dy());
  auto s = std::make_unique<Surface>();
  s->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bounds.Dx(), bounds.Dy());
  // On failure cairo returns a surface in an error state, not null, so the status has to be asked
  // for. The early return lets s free it.
  if (cairo_surface_status(s->surface) != CAIRO_STATUS_SUCCESS) {
    return Failf("testkit: canvas {}x{}: {}", bounds.Dx(), bounds.Dy(),
                 cairo_status_to_string(cairo_surface_status(s->surface)));
  }
  s->cr = cairo_create(s->surface);
  // Puts the corner of bounds on pixel (0, 0): with bounds that begin at (20, 30), a point at (25,
  // 32) lands on pixel (5, 2).
  cairo_translate(s->cr, -bounds.x0, -bounds.y0);
  cairo_set_operator(s->cr, CAIRO_OPERATOR_OVER);
  Canvas c(std::move(s), bounds);
  // A new surface is transparent; the opaque black gives later blending a solid ground.
  c.Fill(bounds, {0, 0, 0, 255});
  return c;
}

void Canvas::Fill(img::Rect r, img::RGBA c) {
  r = r.Intersect(bounds_);
  if (r.Empty()) return;
  cairo_t* cr = s_->cr;
  cairo_save(cr);
  // SOURCE replaces the pixels, alpha included, instead of blending over them. The restore below
  // brings back OVER for the other drawing calls.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, r.x0, r.y0, r.Dx(), r.Dy());
  SetColour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Canvas::FillRows(img::Rect r, img::RGBA top, img::RGBA bottom) {
  int n = r.Dy();
  for (int i = 0; i < n; ++i) {
    img::RGBA c{Blend(top.r, bottom.r, i, n), Blend(top.g, bottom.g, i, n),
                Blend(top.b, bottom.b, i, n), Blend(top.a, bottom.a, i, n)};
    // The shade depends on the row's place in the whole rectangle and Fill does the cutting, so a
    // gradient that reaches past the canvas keeps its slope.
    Fill({r.x0, r.y0 + i, r.x1, r.y0 + i + 1}, c);
  }
}

void Canvas::FillEllipse(img::Rect r, img::RGBA c) {
  if (r.Empty()) return;
  cairo_t* cr = s_->cr;
  cairo_save(cr);
  // A unit circle stretched to the rectangle. The restore comes before the fill: cairo keeps the
  // path, already transformed, outside the saved state, so the ellipse survives. The empty check
  // above also prevents a scale of zero, which would put the context into an error state.
  cairo_translate(cr, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0);
  cairo_scale(cr, r.Dx() / 2.0, r.Dy() / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);
  SetColour(cr, c);
  cairo_fill(cr);
}

Result<TextBox> Canvas::Typeset(std::string_view text, const TextStyle& style, bool draw, int x,
                                int y, img::Rect clip) {
  BD_TRY(CheckSansFont());
  if (!std::isfinite(style.pixelSize) || style.pixelSize <= 0) {
    return Failf("testkit: bad text size {}", style.pixelSize);
  }
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return Failf("testkit: text {:?} is not UTF-8", text);
  }
  cairo_t* cr = s_->cr;
  LayoutPtr layout(pango_cairo_create_layout(cr));
  SetTextOptions(pango_layout_get_context(layout.get()));
  // The layout already exists when the options of its context change, so it must be told to drop
  // what it worked out with the old ones.
  pango_layout_context_changed(layout.get());
  FontDescPtr desc = Font(style);
  pango_layout_set_font_description(layout.get(), desc.get());
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));

  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  TextBox box{img::Rect::XYWH(ink.x, ink.y, ink.width, ink.height), logical.width, logical.height};
  // When only measuring, the ink box stays relative to the layout's origin and clip is not used.
  if (!draw) return box;

  cairo_save(cr);
  cairo_rectangle(cr, clip.x0, clip.y0, clip.Dx(), clip.Dy());
  cairo_clip(cr);
  SetColour(cr, style.colour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  // Moves the ink box to where the text was drawn and cuts it to what is visible: ink from (1, 4),
  // drawn at (100, 50), begins at (101, 54).
  box.ink = box.ink.Translate(x, y).Intersect(clip);
  return box;
}

Result<TextBox> Canvas::Measure(std::string_view text, const TextStyle& style) {
  return Typeset(text, style, false, 0, 0, {});
}

Result<TextBox> Canvas::Text(std::string_view text, int x, int y, const TextStyle& style,
                             img::Rect clip) {
  return Typeset(text, style, true, x, y, clip);
}

Result<int> Canvas::LineHeight(const TextStyle& style) {
  return BD_TRY(Measure("Ag", style)).height;
}

img::Image Canvas::ToImage() {
  // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(s_->surface);
  return ImageFromARGB32(cairo_image_surface_get_data(s_->surface),
                         cairo_image_surface_get_stride(s_->surface), bounds_);
}

img::Image ImageFromARGB32(const uint8_t* data, int stride, img::Rect bounds) {
  img::Image im(bounds);
  for (int y = 0; y < bounds.Dy(); ++y) {
    // Rows are stepped by stride, which may be larger than the width times 4.
    const uint8_t* src = data + static_cast<std::ptrdiff_t>(y) * stride;
    uint8_t* dst = im.Row(bounds.y0 + y);
    for (int x = 0; x < bounds.Dx(); ++x) {
      uint32_t p;
      // Cairo stores a pixel as one 32-bit number in the machine's byte order, so it is read whole
      // and taken apart by shifts; memcpy does this without aliasing trouble.
      std::memcpy(&p, src + 4 * x, 4);
      uint32_t a = p >> 24;
      uint32_t rgb[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
      if (a == 255) {  // frames are opaque: nothing to undo
        dst[4 * x] = uint8_t(rgb[0]), dst[4 * x + 1] = uint8_t(rgb[1]);
        dst[4 * x + 2] = uint8_t(rgb[2]), dst[4 * x + 3] = 255;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        // Undoes the premultiplying, rounded to nearest: 64 at alpha 128 gives (64 * 255 + 64) /
        // 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
        dst[4 * x + k] =
            a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (rgb[k] * 255 + a / 2) / a));
      }
      dst[4 * x + 3] = static_cast<uint8_t>(a);
    }
  }
  return im;
}

Result<void> CheckSansFont() {
  // Runs once per process, at the first call, and the result is kept, a failure too: a font
  // installed later is noticed by the next run.
  static const Result<void> checked = []() -> Result<void> {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* ctx = pango_font_map_create_context(map);
    FontDescPtr want = Font(TextStyle{});
    PangoFont* font = pango_font_map_load_font(map, ctx, want.get());
    std::string family;
    if (font != nullptr) {
      FontDescPtr got(pango_font_describe(font));
      if (const char* f = pango_font_description_get_family(got.get())) family = f;
      g_object_unref(font);
    }
    g_object_unref(ctx);
    // Asking for a missing font gives a substitute, not an error, so the family that was really
    // loaded is compared with the one wanted.
    if (family != kSansFamily) {
      return Failf("testkit: font {:?} is not installed (got {:?}); install fonts-dejavu-core",
                   kSansFamily, family);
    }
    return Ok();
  }();
  return checked;
}

}  // namespace bd::testkit
