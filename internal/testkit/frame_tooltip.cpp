#include "testkit/frame_tooltip.h"

#include <algorithm>

namespace bd::testkit {
namespace {

// Colours of the tooltip's parts as the game draws them.
constexpr img::RGBA kPanel{22, 30, 72, 255};
constexpr img::RGBA kPanelEdge{70, 80, 120, 255};
constexpr img::RGBA kDot{85, 200, 245, 255};
constexpr img::RGBA kBoxGrey{214, 214, 210, 255};
constexpr img::RGBA kIcon{150, 60, 40, 255};
constexpr img::RGBA kBullet{235, 100, 20, 255};
constexpr img::RGBA kText{255, 255, 255, 255};

int Px(double units, double s) { return static_cast<int>(units * s); }

}  // namespace

Result<ItemTooltipGeometry> DrawItemTooltip(Canvas& canvas, img::Point dot, double s, const ItemTooltipSpec& shown) {
  ItemTooltipGeometry g;
  g.dot = dot;
  for (std::size_t i = 0; i < shown.lines.size(); ++i) {
    g.rows.push_back(dot.y + Px(kTipFirstLine + kTipLineStep * static_cast<double>(i), s));
  }
  const int bottom = (g.rows.empty() ? dot.y + Px(shown.iconBox ? 84 : 14, s) : g.rows.back() + Px(12, s));
  g.panel = {dot.x - Px(10, s), dot.y - Px(12, s), dot.x + Px(shown.width, s), bottom};
  canvas.Fill(g.panel, kPanelEdge);
  canvas.Fill({g.panel.x0 + 1, g.panel.y0 + 1, g.panel.x1 - 1, g.panel.y1 - 1}, kPanel);

  // The dot: 5 units wide, 4 high, centred on dot.
  const int dw = std::max(1, Px(5, s)), dh = std::max(1, Px(4, s));
  canvas.Fill(img::Rect::XYWH(dot.x - dw / 2, dot.y - dh / 2, dw, dh), kDot);

  TextStyle style;
  style.pixelSize = 11 * s;
  style.bold = true;
  style.colour = kText;
  const int lineHeight = BD_TRY(canvas.LineHeight(style));
  BD_TRY(canvas.Text(shown.name, dot.x + Px(7, s), dot.y - lineHeight / 2, style, g.panel));

  if (shown.iconBox) {
    // The box's border is a little over two units thick and begins just
    // right of the dot's centre column, 62 units from edge to edge.
    const int side = Px(62, s), edge = Px(2, s) + 2;
    g.box = img::Rect::XYWH(dot.x + Px(2, s) - Px(1, s) - 1, dot.y + Px(16, s), side + edge, side + edge);
    canvas.Fill(g.box, kBoxGrey);
    canvas.Fill({g.box.x0 + edge, g.box.y0 + edge, g.box.x1 - edge, g.box.y1 - edge}, kIcon);
  }

  style.bold = false;
  const int lh = BD_TRY(canvas.LineHeight(style));
  const int b = std::max(2, Px(3, s));
  for (std::size_t i = 0; i < shown.lines.size(); ++i) {
    const int row = g.rows[i];
    canvas.Fill(img::Rect::XYWH(dot.x - b / 2, row - b / 2, b, b), kBullet);
    BD_TRY(canvas.Text(shown.lines[i], dot.x + Px(7, s), row - lh / 2, style, g.panel));
  }
  return g;
}

}  // namespace bd::testkit
