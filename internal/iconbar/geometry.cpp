/*
 * Turns settings into a button list and a strip length into the bar's size, button rectangles,
 * logo square and pill, then maps them to and from the screen. A slide step becomes a length in
 * Out, and LayoutAt makes from it the Layout whose size the other functions take. Origin and
 * WidgetPlace undo each other for a window of the scaled, truncated size. The logo's side is
 * rounded instead, and has to come from SidePixels in both.
 */
#include "iconbar/geometry.h"

#include <algorithm>

#include "iconbar/buttons.h"
#include "iconbar/keys.h"

namespace bd::iconbar {

std::vector<int> Buttons(const settingsfile::Settings& s) {
  std::vector<int> out;
  if (s.Get(kBellOff)) out.push_back(control::kNotifications);
  out.push_back(control::kFullWidget);
  out.push_back(control::kClickThrough);
  if (s.expButtonOff) out.push_back(control::kExpMeter);
  for (const FeatureButton* b : FeatureButtons()) {
    // A registered button without a shown function is left out.
    if (b->shown && b->shown(s)) out.push_back(b->control);
  }
  out.push_back(control::kTheme);
  out.push_back(control::kMinimize);
  out.push_back(control::kQuit);
  return out;
}

Geometry GeometryOf(const settingsfile::Settings& s) { return {Buttons(s), s.iconLeft, s.iconSlide}; }

int Geometry::PanelLength() const {
  const int n = static_cast<int>(buttons.size());
  return n == 0 ? 0 : n * (ButtonLength() + 2) + 12;
}

int Geometry::PeekLength() const { return buttons.empty() ? 0 : ButtonLength() + 14; }

int Geometry::Out(int step, bool peek) const {
  step = std::clamp(step, 0, kSlideSteps);
  // Multiplying before dividing keeps the sixths exact to a pixel: 172 × 5 / 6 is 143, where 172 /
  // 6 × 5 would give 140.
  int out = PanelLength() * step / kSlideSteps;
  if (peek) out = std::max(out, PeekLength());
  return out;
}

Layout Geometry::LayoutAt(int out) const {
  const int along = kLogoSide + std::max(out, 0);
  Layout l;
  l.width = Vertical() ? kLogoSide : along;
  l.height = Vertical() ? along : kLogoSide;
  // p runs from the logo's outer end whichever way the strip opens; the first button starts 6 past
  // the logo.
  int p = 58;
  for (int id : buttons) {
    // A button is listed only when it fits whole. With along at 109 the first ends at 88 and fits,
    // while the second would need 120.
    if (along >= p + ButtonLength()) {
      gfx::Rect r{0, 0, 30, 28};
      if (Vertical()) {
        r.x = 11;
        // Opening upwards mirrors p from the bottom edge: height 214 and p 58 give y 128.
        r.y = Up() ? l.height - p - 28 : p;
      } else {
        r.y = 12;
        r.x = left ? l.width - p - 30 : p;
      }
      l.buttons.push_back({id, r});
    }
    p += ButtonLength() + 2;
  }
  return l;
}

gfx::Rect Geometry::Square(int width, int height) const {
  if (Up()) return {0, height - kLogoSide, kLogoSide, kLogoSide};
  if (Leftwards()) return {width - kLogoSide, 0, kLogoSide, kLogoSide};
  return {0, 0, kLogoSide, kLogoSide};
}

std::optional<gfx::Rect> Geometry::Panel(int width, int height) const {
  if (width < kLogoSide + 1 && height < kLogoSide + 1) return std::nullopt;
  // The pill starts at 26, the logo's middle, so its near end lies beneath the logo.
  if (Up()) return gfx::Rect{2, 0, width - 4, height - 26};
  if (Down()) return gfx::Rect{2, 26, width - 4, height - 26};
  return gfx::Rect{left ? 0 : 26, 2, width - 26, height - 4};
}

int SidePixels(double iconScale) { return static_cast<int>(kLogoSide * iconScale + 0.5); }

platform::Point Origin(const Geometry& g, int width, int height, int64_t x, int64_t y, double widgetScale,
                       double iconScale) {
  const int side = SidePixels(iconScale);
  int64_t logoX = x;
  if (g.left) logoX = x + static_cast<int>(kWidgetWidth * widgetScale) - side;
  int64_t windowX = logoX;
  // The window's right edge is held at the logo's right edge, so a longer strip moves only the
  // left edge.
  if (g.Leftwards()) windowX = logoX + side - static_cast<int>(width * iconScale);
  int64_t windowY = y;
  if (g.Up()) windowY = y + side - static_cast<int>(height * iconScale);
  return {static_cast<int>(windowX), static_cast<int>(windowY)};
}

platform::Rect Covers(const Geometry& g, int64_t x, int64_t y, double widgetScale, double iconScale) {
  const Layout open = g.LayoutAt(g.Out(kSlideSteps, false));
  const platform::Point at = Origin(g, open.width, open.height, x, y, widgetScale, iconScale);
  // At least one pixel each way, so a tiny scale cannot give an empty rectangle.
  return platform::Rect::XYWH(at.x, at.y, std::max(1, static_cast<int>(open.width * iconScale)),
                              std::max(1, static_cast<int>(open.height * iconScale)));
}

platform::Point WidgetPlace(const Geometry& g, platform::Rect window, double widgetScale, double iconScale) {
  const int side = SidePixels(iconScale);
  const int logoX = g.Leftwards() ? window.x1 - side : window.x0;
  const int logoY = g.Up() ? window.y1 - side : window.y0;
  const int x = g.left ? logoX + side - static_cast<int>(kWidgetWidth * widgetScale) : logoX;
  return {x, logoY};
}

namespace {
// Right and bottom edges are outside, so touching rectangles never both hold a point.
bool Holds(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }
// A scale of 0 or less counts as 1, which avoids dividing by zero.
int Logical(int v, double scale) { return static_cast<int>(v / (scale > 0 ? scale : 1)); }
}  // namespace

int ControlAt(const Layout& l, int x, int y, double iconScale) {
  const int lx = Logical(x, iconScale), ly = Logical(y, iconScale);
  for (const Placed& b : l.buttons) {
    if (Holds(b.rect, lx, ly)) return b.control;
  }
  return 0;
}

bool InSquare(const Geometry& g, const Layout& l, int x, int y, double iconScale) {
  return Holds(g.Square(l.width, l.height), Logical(x, iconScale), Logical(y, iconScale));
}

std::optional<platform::Rect> ButtonScreen(const Layout& l, int controlId, platform::Point origin, double iconScale) {
  for (const Placed& b : l.buttons) {
    if (b.control != controlId) continue;
    const gfx::Rect& r = b.rect;
    // Both edges are scaled from the window's corner and truncated, so the width is their
    // difference and not a scaled width.
    return platform::Rect{origin.x + static_cast<int>(r.x * iconScale), origin.y + static_cast<int>(r.y * iconScale),
                          origin.x + static_cast<int>((r.x + r.w) * iconScale),
                          origin.y + static_cast<int>((r.y + r.h) * iconScale)};
  }
  return std::nullopt;
}

}  // namespace bd::iconbar
