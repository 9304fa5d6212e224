/*
 * Measures, paints and places a popup menu in memory, without touching a window. LayOutMenu turns
 * the items into row rectangles and a total size, DrawMenu paints into a bitmap of that size, and
 * MenuAt picks the corner to show it at. Rows and items are matched by index, so DrawMenu needs
 * the layout made from the same items. Measuring and drawing both build their text through
 * NewLayout, which keeps the font the same in both.
 */
#include "platform/x11/menu.h"

#include <algorithm>
#include <cstring>

#include <pango/pangocairo.h>

namespace bd::platform::x11 {
namespace {

constexpr int kRowHeight = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 28;  // room for the check mark
constexpr int kTextRight = 16;
constexpr int kMinWidth = 120;
constexpr int kBorder = 1;
constexpr const char* kFont = "Sans 10";

// The caller owns the returned layout and must g_object_unref it. Pango copies the font
// description, so it can be freed at once.
PangoLayout* NewLayout(cairo_t* cr, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

MenuLayout LayOutMenu(const std::vector<MenuItem>& items) {
  MenuLayout out;
  // Nothing is drawn on this pixel; it exists because Pango measures text through a cairo context.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  int widest = 0;
  for (const MenuItem& item : items) {
    if (item.separator) continue;
    PangoLayout* layout = NewLayout(cr, item.text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    widest = std::max(widest, w);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // A widest text of 100 pixels gives 28 + 100 + 16 = 144; one of 50 gives 94 and is raised to
  // 120.
  out.width = std::max(kMinWidth, kTextLeft + widest + kTextRight);
  int y = kBorder;
  for (const MenuItem& item : items) {
    const int h = item.separator ? kSeparatorHeight : kRowHeight;
    // Text, separator, text start at y 1, 25 and 34, and the menu ends up 59 high.
    out.rows.push_back(Rect::XYWH(kBorder, y, out.width - 2 * kBorder, h));
    y += h;
  }
  out.height = y + kBorder;
  return out;
}

Bitmap DrawMenu(const std::vector<MenuItem>& items, const MenuLayout& layout, int hovered) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height);
  cairo_t* cr = cairo_create(surface);
  // A light panel with a grey border.
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
  cairo_rectangle(cr, kBorder, kBorder, layout.width - 2 * kBorder, layout.height - 2 * kBorder);
  cairo_fill(cr);
  for (size_t i = 0; i < items.size() && i < layout.rows.size(); ++i) {
    const MenuItem& item = items[i];
    const Rect& r = layout.rows[i];
    if (item.separator) {
      cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
      cairo_rectangle(cr, r.x0 + 6, r.y0 + r.Dy() / 2, r.Dx() - 12, 1);
      cairo_fill(cr);
      continue;
    }
    // With hovered at -1 no index matches. A hovered separator is not highlighted either, as it
    // has left the loop body above.
    const bool hot = static_cast<int>(i) == hovered;
    if (hot) {
      cairo_set_source_rgb(cr, 0.20, 0.42, 0.78);
      cairo_rectangle(cr, r.x0, r.y0, r.Dx(), r.Dy());
      cairo_fill(cr);
    }
    const double ink = hot ? 1.0 : 0.1;
    cairo_set_source_rgb(cr, ink, ink, ink);
    if (item.checked) {
      // A check mark drawn as two strokes.
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, r.x0 + 8, r.y0 + r.Dy() / 2.0);
      cairo_line_to(cr, r.x0 + 12, r.y0 + r.Dy() / 2.0 + 4);
      cairo_line_to(cr, r.x0 + 19, r.y0 + r.Dy() / 2.0 - 5);
      cairo_stroke(cr);
    }
    PangoLayout* text = NewLayout(cr, item.text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(text, &w, &h);
    cairo_move_to(cr, r.x0 + kTextLeft, r.y0 + (r.Dy() - h) / 2.0);
    pango_cairo_show_layout(cr, text);
    g_object_unref(text);
  }
  cairo_destroy(cr);
  // Cairo may hold back drawing until flushed, so this must come before the pixels are read.
  cairo_surface_flush(surface);
  Bitmap b{layout.width, layout.height, std::vector<uint8_t>(static_cast<size_t>(layout.width) * layout.height * 4)};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because cairo's stride may be wider than the bitmap's tightly packed rows.
  for (int y = 0; y < layout.height; ++y) {
    std::memcpy(&b.bgra[static_cast<size_t>(y) * static_cast<size_t>(layout.width) * 4], data + y * stride,
                static_cast<size_t>(layout.width) * 4);
  }
  cairo_surface_destroy(surface);
  return b;
}

Point MenuAt(Point p, int width, int height, Rect work) {
  Point at = p;
  // At p.x 1900 a menu 200 wide would pass a work edge of 1920, so it opens leftwards from 1700.
  if (at.x + width > work.x1) at.x = p.x - width;
  if (at.y + height > work.y1) at.y = p.y - height;
  // For a menu wider than the work area the upper bound would fall below the lower, which
  // std::clamp does not allow; the max pins it to the left edge instead.
  at.x = std::clamp(at.x, work.x0, std::max(work.x0, work.x1 - width));
  at.y = std::clamp(at.y, work.y0, std::max(work.y0, work.y1 - height));
  return at;
}

}  // namespace bd::platform::x11
