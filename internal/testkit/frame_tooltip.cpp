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
constexpr img::RGBA kDivider{236, 236, 236, 255};
constexpr img::RGBA kDescription{222, 222, 222, 255};

int Px(double units, double s) { return static_cast<int>(units * s); }

// PanelWithName draws a tooltip's panel (its edge and inside), the dot
// (5 units wide, 4 high, centred on dot) and the bold name right of the dot,
// and gives the name's style for the lines below.
Result<TextStyle> PanelWithName(Canvas& canvas, img::Rect panel, img::Point dot, double s, const std::string& name) {
  canvas.Fill(panel, kPanelEdge);
  canvas.Fill({panel.x0 + 1, panel.y0 + 1, panel.x1 - 1, panel.y1 - 1}, kPanel);
  const int dw = std::max(1, Px(5, s)), dh = std::max(1, Px(4, s));
  canvas.Fill(img::Rect::XYWH(dot.x - dw / 2, dot.y - dh / 2, dw, dh), kDot);
  TextStyle style;
  style.pixelSize = 11 * s;
  style.bold = true;
  style.colour = kText;
  const int lineHeight = BD_TRY(canvas.LineHeight(style));
  BD_TRY(canvas.Text(name, dot.x + Px(7, s), dot.y - lineHeight / 2, style, panel));
  return style;
}

}  // namespace

Result<ItemTooltipGeometry> DrawItemTooltip(Canvas& canvas, img::Point dot, double s, const ItemTooltipLook& shown) {
  ItemTooltipGeometry g;
  g.dot = dot;
  for (std::size_t i = 0; i < shown.lines.size(); ++i) {
    g.rows.push_back(dot.y + Px(kTipFirstLine + kTipLineStep * static_cast<double>(i), s));
  }
  const int bottom = (g.rows.empty() ? dot.y + Px(shown.iconBox ? 84 : 14, s) : g.rows.back() + Px(12, s));
  g.panel = {dot.x - Px(10, s), dot.y - Px(12, s), dot.x + Px(shown.width, s), bottom};
  TextStyle style = BD_TRY(PanelWithName(canvas, g.panel, dot, s, shown.name));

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

Result<SkillTooltipGeometry> DrawSkillTooltip(Canvas& canvas, img::Point dot, double s, const SkillTooltipLook& shown) {
  SkillTooltipGeometry g;
  g.dot = dot;
  const double lowest = shown.divider > 0 ? shown.divider + 48 : 24 + 16 * double(shown.description.size()) + 8;
  g.panel = {dot.x - Px(10, s), dot.y - Px(12, s), dot.x + Px(shown.width, s), dot.y + Px(lowest, s)};
  TextStyle style = BD_TRY(PanelWithName(canvas, g.panel, dot, s, shown.name));

  // The description, in a softer white than the name.
  style.bold = false;
  style.colour = kDescription;
  for (std::size_t i = 0; i < shown.description.size(); ++i) {
    BD_TRY(canvas.Text(shown.description[i], dot.x - Px(4, s), dot.y + Px(24 + 16 * double(i), s), style, g.panel));
  }
  if (shown.divider <= 0) return g;
  g.divider = dot.y + Px(shown.divider, s);
  canvas.Fill({dot.x - Px(6, s), g.divider, dot.x + Px(shown.dividerWidth, s), g.divider + std::max(1, Px(1, s))},
              kDivider);
  // The level lines are bold and a little larger, as the game sets them.
  style.colour = kText;
  style.bold = true;
  style.pixelSize = 13 * s;
  if (!shown.level.empty()) {
    const TextBox t = BD_TRY(
        canvas.Text(shown.level, dot.x - Px(2, s), g.divider + Px(6, s) + Px(1.5, s), style, g.panel));
    g.level = t.ink;
  }
  if (!shown.next.empty()) {
    BD_TRY(canvas.Text(shown.next, dot.x - Px(2, s), g.divider + Px(26, s), style, g.panel));
  }
  return g;
}

}  // namespace bd::testkit
