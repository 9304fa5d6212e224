/*
 * Shows the place editor in a layered pop-up and holds the caller in a nested message loop until
 * the editor is done. Run keeps the PlaceEditor on its own stack and lends it to procedure and
 * paint through editor_. procedure turns window messages into editor calls in logical pixels, and
 * paint redraws the whole picture when one of them asks for it. editor_ has to be set before the
 * window is created and cleared before Run returns.
 */
#include "shop/placewin.h"

#include <algorithm>
#include <cairo.h>

#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "ui/present.h"

namespace bd::shop {

namespace msg = platform::msg;

namespace {

constexpr int kWidth = 400;
// Height of the strip that drags the window, in logical pixels like kWidth.
constexpr int kCaption = 36;

// DrawLogo puts the program's logo 22 × 22 beside the title.
void DrawLogo(gfx::Canvas& canvas, const gfx::Theme& t, double s, int titleWidth) {
  const int logo = gfx::Round(22 * s);
  // Cairo's ARGB32 surfaces hold premultiplied colour.
  const gfx::Pixels pixels = gfx::Premultiply(gfx::BrandPixels(logo, t.Light()));
  if (pixels.empty()) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logo, logo);
  // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  // Copied row by row, because the surface's stride may be wider than logo * 4.
  for (int y = 0; y < logo; ++y) std::copy_n(&pixels[static_cast<size_t>(y) * logo * 4], logo * 4, data + y * stride);
  cairo_surface_mark_dirty(img);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  // titleWidth is already in device pixels, so only the margin and the gap are scaled.
  cairo_set_source_surface(cr, img, gfx::Round(14 * s) + titleWidth + gfx::Round(6 * s), gfx::Round(7 * s));
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

}  // namespace

platform::Point PlacePos(platform::Rect widget, int width, int height, double scale) {
  const int x = widget.x0 + (widget.Dx() - width) / 2;
  // A pop-up taller than the widget gets a negative offset: 136 over 100 starts 18 pixels above
  // the widget's top.
  const int below = std::min(static_cast<int>(120 * scale), (widget.Dy() - height) / 2);
  return {x, widget.y0 + below};
}

PlaceQuestions::Answer PlaceWindow::Run(const PlaceLook& look, platform::Handle widget, PlaceEdit edit) {
  // editor_ and hwnd_ hold one editor only, and PlaceBitmap uses the painter and theme without a
  // check.
  if (editor_ != nullptr || look.painter == nullptr || look.theme == nullptr) return {std::move(edit), false};
  platform::Windows& w = p_.Windows();
  if (!registered_) {
    (void)w.RegisterClass({kPlaceClass, [this](const platform::Message& m) { return procedure(m); }});
    registered_ = true;
  }
  // Copied, not moved: a failed Create still has to give the caller's own edit back.
  PlaceEditor editor(edit);
  const double s = look.scale;
  const int pw = static_cast<int>(kWidth * s), ph = static_cast<int>(editor.layout().height * s);
  platform::Rect owner;
  if (auto info = p_.Desktop().Window(widget)) owner = info->window;
  const platform::Point at = PlacePos(owner, pw, ph, s);

  platform::WindowParams params;
  params.className = kPlaceClass;
  params.title = "Brannockdale";
  params.rect = platform::Rect::XYWH(at.x, at.y, pw, ph);
  params.style = {.layered = true, .topmost = true, .toolWindow = true};
  params.owner = widget;
  look_ = look;
  editor_ = &editor;  // messages sent while creating already find the editor
  // hwnd_ is still kNone during this call, so procedure takes messages from any window of the
  // class and paint does nothing.
  auto made = w.Create(params);
  if (!made) {
    editor_ = nullptr;
    return {std::move(edit), false};
  }
  hwnd_ = *made;
  const int corner = static_cast<int>(16 * s);
  (void)w.SetRegion(hwnd_, platform::Region{platform::Rect::XYWH(0, 0, pw + 1, ph + 1), corner, corner});
  (void)w.Enable(widget, false);
  // After hwnd_ is set, or paint would return at once, and before Show, so the window appears with
  // its picture.
  paint();
  (void)w.Show(hwnd_, platform::ShowCommand::kShow);
  (void)p_.Input().SetForeground(hwnd_);
  (void)p_.Input().SetFocus(hwnd_);

  // A quit met here ends the loop; RunNestedLoop posts it again for the
  // loop outside.
  (void)w.RunNestedLoop([&editor] { return editor.done; });

  // Escape can end the loop in the middle of a drag. The widget is enabled before the pop-up is
  // destroyed, so that it can become active again.
  if (p_.Input().Capture() == hwnd_) p_.Input().ReleaseCapture();
  (void)w.Enable(widget, true);
  (void)w.Destroy(hwnd_);
  hwnd_ = platform::Handle::kNone;
  // Points to a local of this call, so it must not outlive it.
  editor_ = nullptr;
  (void)p_.Input().SetForeground(widget);
  // The edited place goes back on cancel too; only ok tells whether to keep it.
  return {std::move(editor.edit), editor.ok};
}

std::optional<int64_t> PlaceWindow::procedure(const platform::Message& m) {
  PlaceEditor* e = editor_;
  // No value leaves the message to the default handling.
  if (e == nullptr || (hwnd_ != platform::Handle::kNone && hwnd_ != m.window)) return std::nullopt;
  const double s = look_.scale;
  const int x = static_cast<int>(m.point.x / s), y = static_cast<int>(m.point.y / s);
  switch (m.id) {
    case msg::kClose:
      e->Close();
      return 0;
    // The hit test's point is on the screen, so the window's top is taken off first. Answering
    // caption lets the platform move the window; at scale 1.5 the strip is 54 pixels high.
    case msg::kNcHitTest: {
      auto info = p_.Desktop().Window(m.window);
      const int top = info ? info->window.y0 : 0;
      return m.point.y - top < kCaption * s ? static_cast<int64_t>(platform::HitArea::kCaption)
                                            : static_cast<int64_t>(platform::HitArea::kClient);
    }
    case msg::kKeyDown:
      e->Key(static_cast<uint32_t>(m.wParam));
      return 0;
    case msg::kMouseMove: {
      const bool repaint = e->Move(x, y);
      // Set after Move, which updates hover, and on every move, even without a repaint.
      p_.Input().SetCursor(e->hover != PlaceEditor::kNone ? platform::Cursor::kHand : platform::Cursor::kArrow);
      if (repaint) paint();
      return 0;
    }
    case msg::kLeftDown:
      // Capture keeps the moves coming while the marker is dragged outside the window.
      if (e->Press(x, y)) {
        (void)p_.Input().SetCapture(m.window);
        paint();
      }
      return 0;
    case msg::kLeftUp: {
      // Read first, because Release clears it.
      const bool wasDragging = e->dragging;
      const bool repaint = e->Release();
      if (wasDragging && p_.Input().Capture() == m.window) p_.Input().ReleaseCapture();
      if (repaint) paint();
      return 0;
    }
    // The drag ends where the marker stands; the editor stays open.
    case msg::kCaptureLost:
      e->dragging = false;
      return 0;
    default:
      return std::nullopt;
  }
}

platform::Bitmap PlaceBitmap(const PlaceLook& look, const PlaceEditor& editor) {
  const double s = look.scale;
  const gfx::Theme& t = *look.theme;
  const int pw = static_cast<int>(kWidth * s), ph = static_cast<int>(editor.layout().height * s);
  gfx::Canvas canvas(pw + 1, ph + 1);
  gfx::Dc dc(canvas, *look.painter, t);
  // DrawPlace runs first, as the argument, since the logo's place depends on the title width it
  // returns.
  DrawLogo(canvas, t, s, DrawPlace(dc, editor));
  canvas.Flush();
  platform::Bitmap bitmap{pw, ph, std::vector<uint8_t>(static_cast<size_t>(pw) * ph * 4)};
  // The canvas is a pixel larger each way and has its own stride; the bitmap's rows are packed at
  // pw * 4.
  for (int row = 0; row < ph; ++row)
    std::copy_n(canvas.Data() + static_cast<size_t>(row) * canvas.Stride(), pw * 4,
                &bitmap.bgra[static_cast<size_t>(row) * pw * 4]);
  // Opaque inside the rounded corners of the region.
  ui::SolidAlpha(bitmap.bgra, pw, ph, 255, {}, 8 * s);
  // Last, because DrawPlace leaves the minimap out and the overlay has to lie over the finished
  // drawing.
  ui::ApplyOverlays(bitmap.bgra, pw, ph, {PlacePicture(editor, s)});
  return bitmap;
}

void PlaceWindow::paint() {
  if (editor_ == nullptr || hwnd_ == platform::Handle::kNone) return;
  (void)p_.Windows().UpdateLayered(hwnd_, PlaceBitmap(look_, *editor_), 255);
}

}  // namespace bd::shop
