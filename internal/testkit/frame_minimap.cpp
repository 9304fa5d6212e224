/*
 * Draws the minimap in its expanded or minimized form at the game picture's top-left corner and
 * reports where each part landed. Both forms measure the title first, because the text decides the
 * window's width, and then paint from the frame inwards with the text over its panel. Measuring is
 * done in pixels and layout in interface units, so text widths are divided by the scale before
 * they join the other sizes.
 */
#include "testkit/frame_minimap.h"

#include <algorithm>
#include <cmath>

namespace bd::testkit {
namespace {

// Interface units from the game picture's top-left corner. The recognition
// reads the expanded title at (46, 26) 210 x 32 and the minimized title at
// (0, 1) 360 x 18; the texts below sit inside those boxes.
constexpr double kExpandedHeight = 150;
constexpr double kExpandedMinWidth = 190, kExpandedMaxWidth = 320;
constexpr double kHeaderHeight = 20;
constexpr double kPanelX = 4, kPanelY = 22, kPanelHeight = 40;
constexpr double kTitleX = 48, kStreetY = 26, kNameY = 42, kTitleLineHeight = 16;
constexpr double kIconX = 10, kIconY = 28, kIconSize = 28;
constexpr double kViewY = 64;
constexpr double kStreetSize = 11, kNameSize = 12;

constexpr double kBarHeight = 20, kBarMinWidth = 200;
constexpr double kMarkX = 6, kMarkY = 4, kMarkSize = 12;
constexpr double kBarTitleX = 42, kBarTitleGap = 10, kBarTitleSize = 11;
constexpr double kButtonSize = 14, kButtonY = 3, kButtonPitch = 17, kButtonEnd = 4;

// Colours: the panel blue and the bar grey are those the title tests look
// for; the mark is the green the cleaning removes; the buttons are saturated
// so the cleaning cuts the title before them.
constexpr img::RGBA kPanelBlue{153, 187, 204, 255};
constexpr img::RGBA kBarGrey{221, 221, 221, 255};
constexpr img::RGBA kOverlayGreen{70, 190, 70, 255};
constexpr img::RGBA kWindowEdge{28, 36, 52, 255}, kWindowBody{52, 66, 90, 255};
constexpr img::RGBA kHeader{40, 52, 72, 255}, kHeaderButton{170, 170, 180, 255};
constexpr img::RGBA kIconGold{236, 176, 48, 255};
constexpr img::RGBA kViewGround{36, 60, 64, 255}, kViewPlatform{150, 170, 120, 255};
constexpr img::RGBA kViewPlayer{250, 230, 60, 255};
constexpr img::RGBA kBarEdge{120, 120, 128, 255};
constexpr img::RGBA kTitleDark{40, 40, 40, 255}, kWhite{255, 255, 255, 255};
constexpr img::RGBA kButtonOrange{236, 140, 40, 255}, kButtonBlue{70, 150, 230, 255};

// A text line vertically centred in a unit band starting at (x, y).
Result<img::Rect> Line(Canvas& c, const UnitMap& m, double x, double y, double h,
                       std::string_view text, const TextStyle& style, img::Rect clip) {
  int lh = BD_TRY(c.LineHeight(style));
  // The band's height is taken between its rounded edges, so the text is centred in the pixels
  // really painted. With a band from 42 to 58 and a line height of 14, the top is 42 + 2 / 2 = 43.
  int top = m.Y(y) + (m.Y(y + h) - m.Y(y) - lh) / 2;
  // Returns the ink's rectangle, not the advance used for sizing the window.
  return BD_TRY(c.Text(text, m.X(x), top, style, clip)).ink;
}

Result<MinimapGeometry> DrawExpanded(Canvas& c, const VirtualScreen& vs, const MinimapLook& frameLook) {
  const UnitMap m = vs.GameTopLeft();
  TextStyle street{kStreetSize * vs.scale, false, kWhite};
  TextStyle name{kNameSize * vs.scale, true, kWhite};
  // The wider of the two lines sets the width; the name is bold and slightly larger, so each line
  // is measured in its own style.
  int textPx = std::max(BD_TRY(c.Measure(frameLook.street, street)).advance,
                        BD_TRY(c.Measure(frameLook.name, name)).advance);
  // At scale 1.25 a text of 150 pixels is 120 units, and 48 + 120 + 12 = 180 is raised to the
  // minimum of 190. Past the maximum of 320 the window stops growing and the title panel's clip
  // cuts the text.
  double w =
      std::clamp(std::ceil(kTitleX + textPx / vs.scale + 12), kExpandedMinWidth, kExpandedMaxWidth);

  MinimapGeometry g;
  g.window = m.Place(0, 0, w, kExpandedHeight);
  c.Fill(g.window, kWindowEdge);
  c.Fill(m.Place(1, 1, w - 2, kExpandedHeight - 2), kWindowBody);
  c.Fill(m.Place(1, 1, w - 2, kHeaderHeight - 1), kHeader);
  img::Rect b1 = m.Place(w - 40, 5, 14, 11), b2 = m.Place(w - 22, 5, 14, 11);
  c.Fill(b1, kHeaderButton);
  c.Fill(b2, kHeaderButton);
  // One rectangle spans both buttons, including the gap between them.
  g.buttons = {b1.x0, b1.y0, b2.x1, b2.y1};

  g.titlePanel = m.Place(kPanelX, kPanelY, w - 2 * kPanelX, kPanelHeight);
  c.Fill(g.titlePanel, kPanelBlue);
  g.mark = m.Place(kIconX, kIconY, kIconSize, kIconSize);
  c.FillEllipse(g.mark, kIconGold);
  g.titleLines.push_back(
      BD_TRY(Line(c, m, kTitleX, kStreetY, kTitleLineHeight, frameLook.street, street, g.titlePanel)));
  g.titleLines.push_back(
      BD_TRY(Line(c, m, kTitleX, kNameY, kTitleLineHeight, frameLook.name, name, g.titlePanel)));

  // The side margin serves as the bottom margin too, so the view is 150 - 64 - 4 = 82 units high.
  g.view = m.Place(kPanelX, kViewY, w - 2 * kPanelX, kExpandedHeight - kViewY - kPanelX);
  c.Fill(g.view, kViewGround);
  // The platforms' widths follow the window's, so they stay inside the view at any width the clamp
  // allows.
  c.Fill(m.Place(14, 90, w * 0.5, 2), kViewPlatform);
  c.Fill(m.Place(w * 0.4, 112, w * 0.5, 2), kViewPlatform);
  c.Fill(m.Place(10, 134, w - 28, 2), kViewPlatform);
  // The dot covers 127 to 133 down, so it stands just above the lowest platform at 134.
  c.FillEllipse(m.Place(w * 0.3, 127, 6, 6), kViewPlayer);
  return g;
}

Result<MinimapGeometry> DrawMinimized(Canvas& c, const VirtualScreen& vs, const MinimapLook& frameLook) {
  const UnitMap m = vs.GameTopLeft();
  const std::string title = MinimizedTitle(frameLook);
  TextStyle style{kBarTitleSize * vs.scale, false, kTitleDark};
  int textPx = BD_TRY(c.Measure(title, style)).advance;
  // From the first button's left edge to the window's right edge: 17 + 14 + 4 = 35 units.
  double buttonsW = kButtonPitch + kButtonSize + kButtonEnd;
  // The bar has a minimum but no maximum, so it grows with a long title. At scale 1 a text of 160
  // pixels gives 42 + 160 + 10 + 35 = 247 units.
  double w =
      std::max(kBarMinWidth, std::ceil(kBarTitleX + textPx / vs.scale + kBarTitleGap + buttonsW));

  MinimapGeometry g;
  g.window = m.Place(0, 0, w, kBarHeight);
  c.Fill(g.window, kBarEdge);
  g.titlePanel = m.Place(1, 1, w - 2, kBarHeight - 2);
  c.Fill(g.titlePanel, kBarGrey);
  g.mark = m.Place(kMarkX, kMarkY, kMarkSize, kMarkSize);
  c.FillEllipse(g.mark, kOverlayGreen);
  double bx = w - buttonsW;
  img::Rect b1 = m.Place(bx, kButtonY, kButtonSize, kButtonSize);
  img::Rect b2 = m.Place(bx + kButtonPitch, kButtonY, kButtonSize, kButtonSize);
  c.Fill(b1, kButtonOrange);
  c.Fill(b2, kButtonBlue);
  g.buttons = {b1.x0, b1.y0, b2.x1, b2.y1};
  img::Rect clip = g.titlePanel;
  // The clip ends 5 units before the first button, half the gap, so ink that overhangs its advance
  // cannot touch the buttons.
  clip.x1 = m.X(bx - kBarTitleGap / 2);
  g.titleLines.push_back(BD_TRY(Line(c, m, kBarTitleX, 1, kBarHeight - 2, title, style, clip)));
  return g;
}

}  // namespace

// Without a street the separator is left out as well, so the name stands alone.
std::string MinimizedTitle(const MinimapLook& frameLook) {
  return frameLook.street.empty() ? frameLook.name : frameLook.street + " : " + frameLook.name;
}

Result<MinimapGeometry> DrawMinimap(Canvas& c, const VirtualScreen& vs, const MinimapLook& frameLook) {
  switch (frameLook.form) {
    case MinimapForm::kExpanded:
      return DrawExpanded(c, vs, frameLook);
    case MinimapForm::kMinimized:
      return DrawMinimized(c, vs, frameLook);
    case MinimapForm::kAbsent:
      break;
  }
  // The absent form is a success that paints nothing, with every rectangle empty and no title
  // lines.
  return MinimapGeometry{};
}

}  // namespace bd::testkit
