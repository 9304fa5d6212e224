// Layered presentation: a window's picture is painted into a 32-bit bitmap,
// its alpha rebuilt from its colours (the theme's surface colours become
// the see-through background, everything else stays solid, the pixels on
// the border between them are blended, the corners outside the rounding
// are cleared), pictures with their own soft alpha are blended on top, and
// the result is handed to the window with a constant alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "base/error.h"
#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"

namespace bd::ui {

class Effects;

// Overlay is one queued picture with soft alpha, in device pixels of the
// frame being painted; pix is premultiplied BGRA, w × h × 4 bytes.
struct Overlay {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  gfx::Pixels pix;
};

// OpacityAlpha is a settings copy's window opacity as an alpha: 255 when
// not translucent, else the opacity clamped to 20..100 per cent of 255.
uint8_t OpacityAlpha(const settingsfile::Settings& s);

// Alphas are the two alphas of a presentation: the surface's (given to
// SolidAlpha) and the window's constant one. Translucent with solid text
// makes only the background see-through; translucent without it makes the
// whole window see-through evenly.
struct Alphas {
  uint8_t surface = 255;
  uint8_t constant = 255;
  friend bool operator==(const Alphas&, const Alphas&) = default;
};
Alphas AlphasOf(const settingsfile::Settings& s);

// SurfaceColours are the theme's four surface colours as COLORREF values,
// in order: background, panel, hover, line.
std::vector<uint32_t> SurfaceColours(const gfx::Theme& t);

// OutsideCorner tells whether pixel (x, y) of a width × height frame lies
// outside its corners rounded by radius (0: none).
bool OutsideCorner(int x, int y, int width, int height, double radius);

// SolidAlpha rebuilds the alpha of a painted frame in place (premultiplied
// BGRA): surface pixels get alpha, other pixels 255, border pixels the
// blend between, corner pixels nothing.
void SolidAlpha(std::span<uint8_t> pixels, int width, int height, uint8_t alpha, std::span<const uint32_t> surfaces,
                double radius);
// SolidAlphaPart is SolidAlpha of the painted frame in for the pixels of
// part alone, written into the same place of out (both width × height × 4
// bytes): a pixel's result looks at the pixels around it in in, so a part
// worked out again over an earlier result matches a whole pass.
void SolidAlphaPart(std::span<const uint8_t> in, std::span<uint8_t> out, int width, int height,
                    platform::Rect part, uint8_t alpha, std::span<const uint32_t> surfaces, double radius);

// ApplyOverlays blends the overlays, in order, over the frame (source over,
// premultiplied); a malformed overlay is skipped, parts outside clipped.
void ApplyOverlays(std::span<uint8_t> pixels, int width, int height, const std::vector<Overlay>& overlays);

// The largest window picture drawn: cairo makes no image surface past 32,767
// pixels a side (it hands back one without pixels), and a picture of more
// than the pixel budget (a whole 8K desktop fits) costs hundreds of MB per
// paint. A size past either comes from data no window can show, and is
// refused rather than drawn.
inline constexpr int kMaxPictureSide = 32'767;
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

// PictureSize is the device size of a window of width × height logical
// pixels at scale, or nothing when it is empty or past the limits above.
std::optional<std::pair<int, int>> PictureSize(double width, double height, double scale);

// PaintFn draws a frame through the drawing context.
using PaintFn = std::function<void(const gfx::Dc& dc)>;
// AfterFn sees the finished pixels (premultiplied BGRA) before overlays.
using AfterFn = std::function<void(std::span<uint8_t> pixels, int width, int height)>;

// Layered describes one presentation of a tool window.
struct Layered {
  platform::Handle window = platform::Handle::kNone;
  int width = 0;   // logical pixels
  int height = 0;  // logical pixels
  double scale = 1;
  uint8_t alpha = 255;  // the window's own factor (255: none)
  PaintFn paint{};
  AfterFn after{};
  std::vector<uint32_t> surfaces{};  // empty: the theme's four
  // Part, when given, is the only part of the drawing handed to the window
  // (device pixels of the whole drawing, clipped to it): a window sliding
  // into view is drawn whole and shows what has come out.
  std::optional<platform::Rect> part{};
  // Only, when given, is the one part of the drawing that may have changed
  // (device pixels): the kept drawing of the window stays, and the painter's
  // drawing is clipped to that part (an animated picture redraws its own
  // rectangle). Without a kept drawing of this size the whole is drawn.
  std::optional<platform::Rect> only{};
};

// Presenter presents the program's layered windows. UI thread only; it
// holds the overlay queue and the one-shot destination of the next
// presentation, and keeps the last drawings of the windows it presented
// most recently. A window it presents is presented through it alone.
class Presenter {
 public:
  // fx may be null (no opening fades).
  Presenter(platform::Platform& p, Effects* fx) : p_(p), fx_(fx) {}

  // Queue adds an overlay to the frame being painted.
  void Queue(Overlay o) { overlays_.push_back(std::move(o)); }
  // MoveNext places the window at dst in the next presentation, with the
  // picture, as one change.
  void MoveNext(platform::Point dst) { dst_ = dst; }

  // Present paints and presents a tool window with s (a settings copy,
  // already turned into the window's look) in theme t with painter. Corner
  // radius 12 logical pixels; the constant alpha goes through the effects'
  // opening fade. Nothing happens when the pixel size is empty; a size past
  // the picture limits is refused with one log line (per window and size)
  // and the window keeps its last picture.
  Result<void> Present(const Layered& job, const settingsfile::Settings& s, const gfx::Theme& t,
                       const gfx::Painter& painter, bool rtl = false);
  // PresentWidget presents the control widget: corners of 8, never faded.
  // Translucent with solid text makes only its surfaces see-through (per
  // pixel); otherwise the whole window takes the opacity as its constant
  // alpha, and so does it while the connection editor is open, whose edit
  // fields are separate windows that per-pixel alpha would leave solid.
  // only, when given, is the one part that changed (device pixels), drawn
  // over the widget's last drawing.
  Result<void> PresentWidget(platform::Handle window, int width, int height, double scale, const PaintFn& paint,
                             const settingsfile::Settings& s, const gfx::Theme& t, const gfx::Painter& painter,
                             bool rtl = false, bool editorOpen = false,
                             std::optional<platform::Rect> only = std::nullopt);
  // PresentPixels puts a ready premultiplied buffer on a window; nothing
  // unless the buffer is exactly width × height × 4 bytes of a non-empty
  // size. The constant alpha is the opacity when translucent without solid
  // text, else 255.
  Result<void> PresentPixels(platform::Handle window, int width, int height, std::span<const uint8_t> pixels,
                             const settingsfile::Settings& s);
  // Forget drops the kept drawing of a window (it is gone, or its next
  // drawing must start afresh).
  void Forget(platform::Handle window);

 private:
  // Kept is a window's last drawing, as painted (in) and with its alpha
  // worked out (out), for the look it was drawn with: a new drawing works
  // out the alpha of what differs alone, and a part can be drawn over it.
  struct Kept {
    platform::Handle window = platform::Handle::kNone;
    int width = 0, height = 0;
    uint8_t surfaceAlpha = 255;
    std::vector<uint32_t> surfaces{};
    double radius = 0;
    std::vector<uint8_t> in{};
    platform::Bitmap out{};
    bool shown = false;  // the window's last presentation was out, as it is
  };
  // The windows whose drawings are kept, the most recently drawn first.
  static constexpr size_t kKeptWindows = 6;

  Kept* keep(platform::Handle window, int pw, int ph, uint8_t surfaceAlpha, std::span<const uint32_t> surfaces,
             double radius);
  Result<void> render(platform::Handle window, int pw, int ph, double scale, const PaintFn& paint,
                      const gfx::Theme& t, const gfx::Painter& painter, bool rtl, uint8_t surfaceAlpha,
                      std::span<const uint32_t> surfaces, double radius, const AfterFn& after, uint8_t constant,
                      std::optional<platform::Point> move, std::optional<platform::Rect> part = std::nullopt,
                      std::optional<platform::Rect> only = std::nullopt);

  std::vector<Kept> kept_;
  // The pixels every drawing is painted on before it joins its window's
  // kept drawing (see Scratch in present.cpp).
  std::vector<uint32_t> scratch_;
  platform::Platform& p_;
  Effects* fx_;
  std::vector<Overlay> overlays_;
  std::optional<platform::Point> dst_;
  // The last size refused, so that a window repainting at that size logs once.
  std::optional<std::tuple<platform::Handle, int64_t, int64_t>> refused_;
};

}  // namespace bd::ui
