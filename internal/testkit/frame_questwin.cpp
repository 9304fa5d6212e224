/*
 * Draws a quest window with its list on a plain scene and reports where the corner, the selected
 * row and the own name landed. Everything is laid out in units from the window's corner and scaled
 * to pixels on the way to the canvas. Backgrounds go down before the text on them, and a failed
 * text call ends the drawing with its error.
 */
#include "testkit/frame_questwin.h"

#include <cmath>

#include "testkit/draw_canvas.h"

namespace bd::testkit {
namespace {

constexpr img::RGBA kScene{38, 44, 34, 255};
constexpr img::RGBA kFrameBlue{68, 136, 187, 255};
constexpr img::RGBA kBody{255, 255, 255, 255};
constexpr img::RGBA kBeige{236, 226, 196, 255};
constexpr img::RGBA kListPanel{28, 34, 52, 255};
constexpr img::RGBA kSelBlue{51, 102, 153, 255};
constexpr img::RGBA kWhiteInk{255, 255, 255, 255};
constexpr img::RGBA kDarkInk{40, 40, 40, 255};
constexpr img::RGBA kSummaryInk{90, 70, 40, 255};

// Rounds to the nearest pixel: 17 units at scale 1.25 are 21.25, so 21.
int U(double v, double s) { return static_cast<int>(std::lround(v * s)); }

}  // namespace

Result<QuestWindowFrame> DrawQuestWindow(const QuestWindowLook& look) {
  const double s = look.scale;
  Canvas c = BD_TRY(Canvas::Make({0, 0, U(look.width, s), U(look.height, s)}));
  c.Fill(c.Bounds(), kScene);
  const int x = U(look.x, s), y = U(look.y, s);
  // Offsets may be negative, which is how the list gets to the left of the window. Position and
  // size are rounded separately.
  const auto at = [&](double dx, double dy, double w, double h) {
    return img::Rect::XYWH(x + U(dx, s), y + U(dy, s), U(w, s), U(h, s));
  };
  const double ww = look.windowWidth;
  QuestWindowFrame out;
  out.corner = {x, y};

  // The window: a blue header over 70 units, thin blue side frames, a white body.
  c.Fill(at(0, 0, ww, 360), kFrameBlue);
  // Leaves 2 units of blue at the sides and, as 70 + 288 = 358 of 360, at the bottom.
  c.Fill(at(2, 70, ww - 4, 288), kBody);
  const TextStyle title{.pixelSize = 12 * s, .bold = true, .colour = kWhiteInk};
  const TextStyle small{.pixelSize = 11 * s, .colour = kWhiteInk};
  BD_TRY(c.Text(look.title, x + U(18, s), y + U(9, s), title, at(16, 7, 156, 22)));
  BD_TRY(c.Text(look.level, x + U(18, s), y + U(38, s), small, at(16, 37, 110, 18)));

  // The own name starts at 90 units, or at 144 when the summary box pushes it down.
  double ownTop = 90;
  if (look.summary) {
    const img::Rect box = at(2, 82, ww - 4, 46);
    c.Fill(box, kBeige);
    BD_TRY(c.Text("Bring what the elder asked for.", box.x0 + U(6, s), box.y0 + U(6, s),
                  TextStyle{.pixelSize = 11 * s, .colour = kSummaryInk}, box));
    ownTop = 82 + 46 + 16;
  }
  if (!look.own.empty()) {
    const TextStyle dark{.pixelSize = 12 * s, .bold = true, .colour = kDarkInk};
    const TextBox tb = BD_TRY(c.Text(look.own, x + U(8, s), y + U(ownTop, s), dark, at(3, ownTop - 2, ww - 6, 24)));
    out.own = tb.ink;
  }

  // The game's quest list to the left, with its selected row.
  const img::Rect list = at(-232, 10, 224, 340);
  c.Fill(list, kListPanel);
  for (size_t i = 0; i < look.list.size(); ++i) {
    const double top = 30 + 20 * static_cast<double>(i);
    const img::Rect band = at(-222, top, 190, 17);
    // An index of -1 matches no row, so the selected rectangle stays empty. Index 1 gives a band
    // from 50 to 67 units below the window's top; rows are 20 apart and 17 high, leaving 3 between
    // bands.
    if (static_cast<int>(i) == look.selected) {
      c.Fill(band, kSelBlue);
      out.selected = band;
    }
    BD_TRY(c.Text(look.list[i], band.x0 + U(6, s), band.y0 + U(2, s),
                  TextStyle{.pixelSize = 11 * s, .colour = kWhiteInk}, band));
  }
  out.image = c.ToImage();
  return out;
}

}  // namespace bd::testkit
