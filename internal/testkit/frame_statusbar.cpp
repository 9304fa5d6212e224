#include "testkit/frame_statusbar.h"

#include <algorithm>
#include <cmath>

#include "testkit/font_digits.h"

namespace bd::testkit {
namespace {

// A rectangle in interface units from the virtual screen's bottom-left
// corner (negative y is above it).
struct Units {
  double x, y, w, h;
};

img::Rect Place(const UnitMap& m, Units u) { return m.Place(u.x, u.y, u.w, u.h); }

// The regions the recognition reads; the game's texts sit inside them.
constexpr Units kLevelRegion{322, -28, 40, 22};
constexpr Units kJobRegion{366, -34, 96, 15};
constexpr Units kNameRegion{366, -19, 96, 16};
constexpr Units kHPGauge{503, -17, 105, 14};
constexpr Units kMPGauge{611, -17, 105, 14};
constexpr double kHPNumbersX = 518, kMPNumbersX = 630, kNumbersWidth = 90;
constexpr double kExpRegionX = 748;

// The landmark buttons: the Cash Shop's red begins at x 859 with its top at
// y 735 (-33 from the bottom), the Menu's blue 74 units further right. A
// third blue button follows after a gap, so that the layout's check finds
// blue one pitch past the Menu button and none just before it.
constexpr Units kCashShop{859, -33, 70, 31};
constexpr Units kMenu{933, -33, 66, 31};
constexpr Units kShortcut{1007, -33, 66, 31};

// The rest of the bar, placed to look like the game's.
constexpr Units kBar{0, -40, kVirtualWidth, 40};
constexpr Units kBarEdge{0, -40, kVirtualWidth, 1};
constexpr Units kNamePanel{298, -37, 202, 35};
constexpr Units kExpGauge{723, -17, 125, 14};
constexpr double kGaugeHighlight = 5;  // lighter rows at a gauge's top
constexpr Units kHPLabel{503, -30, 15, 10}, kMPLabel{611, -30, 19, 10}, kExpLabel{722, -30, 24, 10};
constexpr double kSlotX = 1082, kSlotY = -38, kSlotPitchX = 35, kSlotPitchY = 19;
constexpr double kSlotW = 33, kSlotH = 17;

// The number lines: one unit per dot, row 0 of the digits 29 units above the
// bottom, so that the brackets (rows -1 to 7) stay inside the HP and MP
// regions (10 units from y -30) and the EXP region (16 units from y -34).
constexpr double kNumbersRow = -29;
// The EXP line starts two units inside its region, as the job and the name
// do: a layout measured from the buttons places the region only to about a
// pixel, and a line flush with the region's edge would lose its first column.
constexpr double kExpInset = 2;
constexpr double kExpTextX = kExpRegionX + kExpInset;
// The level: two units per dot, inside the level region; "Lv." in front.
constexpr double kLevelDot = 2, kLevelRow = -24, kLevelX = kLevelRegion.x + 3;

constexpr double kTextSize = 11;   // job and name, units
constexpr double kLabelSize = 8;   // HP, MP, EXP labels
constexpr double kButtonTextSize = 9;
constexpr double kTextInset = 2;

// Colours. The Cash Shop red and the Menu blue lie inside the ranges the
// layout measures by; the gauges' red and blue are those the HP bar reader
// tests and stay outside the landmark ranges; the EXP brackets are green.
constexpr img::RGBA kCashShopRed{214, 8, 44, 255};
constexpr img::RGBA kMenuBlue{20, 115, 200, 255};
constexpr img::RGBA kBarTop{46, 50, 64, 255}, kBarBottom{22, 24, 32, 255};
constexpr img::RGBA kBarEdgeColour{120, 126, 146, 255};
constexpr img::RGBA kNamePanelColour{30, 32, 42, 255};
constexpr img::RGBA kWhite{255, 255, 255, 255};
constexpr img::RGBA kGold{255, 204, 51, 255};
constexpr img::RGBA kBracketGreen{110, 224, 64, 255};
constexpr img::RGBA kGaugeFrame{12, 12, 16, 255};
constexpr img::RGBA kSlotBorder{92, 96, 110, 255}, kSlotInside{26, 28, 36, 255};

struct GaugeColours {
  img::RGBA fill, highlight, empty;
};
constexpr GaugeColours kHPColours{{220, 50, 40, 255}, {240, 96, 84, 255}, {58, 30, 30, 255}};
constexpr GaugeColours kMPColours{{40, 90, 230, 255}, {92, 140, 250, 255}, {28, 34, 62, 255}};
constexpr GaugeColours kExpColours{{232, 200, 40, 255}, {248, 226, 110, 255}, {50, 46, 24, 255}};

std::string Grouped(int64_t v, bool commas = true) {
  std::string digits = fmt::format("{}", v);
  if (!commas) return digits;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

img::Rect Union(img::Rect a, img::Rect b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A gauge: a dark frame one unit around its inside, the empty colour, then
// the filled share from the left with a lighter band along its top.
img::Rect DrawGauge(Canvas& c, const UnitMap& m, Units g, double share, const GaugeColours& col) {
  c.Fill(Place(m, {g.x - 1, g.y - 1, g.w + 2, g.h + 2}), kGaugeFrame);
  c.Fill(Place(m, g), col.empty);
  double w = g.w * std::clamp(share, 0.0, 1.0);
  if (w <= 0) return {};
  img::Rect fill = Place(m, {g.x, g.y, w, g.h});
  c.Fill(fill, col.fill);
  c.Fill(Place(m, {g.x, g.y, w, kGaugeHighlight}), col.highlight);
  return fill;
}

double Share(int64_t cur, int64_t max) { return max > 0 ? double(cur) / double(max) : 0.0; }

// A line of sans text vertically centred in the unit box, inset from its left.
Result<img::Rect> TextIn(Canvas& c, const UnitMap& m, Units box, std::string_view text,
                         TextStyle style, img::Rect clip) {
  img::Rect px = Place(m, box);
  int lh = BD_TRY(c.LineHeight(style));
  int x = m.X(box.x + kTextInset);
  int y = px.y0 + (px.Dy() - lh) / 2;
  return BD_TRY(c.Text(text, x, y, style, clip)).ink;
}

// A line of sans text centred in the unit box both ways.
Result<img::Rect> TextCentred(Canvas& c, const UnitMap& m, Units box, std::string_view text,
                              TextStyle style) {
  img::Rect px = Place(m, box);
  TextBox size = BD_TRY(c.Measure(text, style));
  int lh = BD_TRY(c.LineHeight(style));
  int x = px.x0 + (px.Dx() - size.advance) / 2;
  int y = px.y0 + (px.Dy() - lh) / 2;
  return BD_TRY(c.Text(text, x, y, style, px)).ink;
}

// A "[cur/max]" line centred in its numbers region.
Result<img::Rect> DrawPoints(Canvas& c, const UnitMap& m, double regionX, int cur, int max) {
  std::string text = PointsText(cur, max);
  int w = BD_TRY(DigitTextWidth(text));
  double x = regionX + std::floor((kNumbersWidth - w) / 2);
  return DrawDigits(c, m, x, kNumbersRow, 1, text, kWhite);
}

Result<void> Check(const StatusBarLook& s) {
  if (s.level < 0 || s.level > 999) return Failf("testkit: level {} is not 0 to 999", s.level);
  if (s.exp < 0) return Failf("testkit: negative EXP {}", s.exp);
  if (!(s.expPercent >= 0 && s.expPercent <= 100)) {
    return Failf("testkit: EXP percent {} is not 0 to 100", s.expPercent);
  }
  if (s.hp < 0 || s.hpMax < 0 || s.mp < 0 || s.mpMax < 0) {
    return Failf("testkit: negative HP or MP {}/{} {}/{}", s.hp, s.hpMax, s.mp, s.mpMax);
  }
  return Ok();
}

}  // namespace

std::string ExpLineText(int64_t exp, double percent) {
  return fmt::format("{}[{:.2f}%]", Grouped(exp), percent);
}

std::string PointsText(int cur, int max) { return fmt::format("[{}/{}]", cur, max); }

Result<StatusBarGeometry> DrawStatusBar(Canvas& c, const VirtualScreen& vs,
                                        const StatusBarLook& frameLook) {
  BD_TRY(Check(frameLook));
  const UnitMap m = vs.BottomLeft();
  StatusBarGeometry g;

  g.bar = Place(m, kBar);
  c.FillRows(g.bar, kBarTop, kBarBottom);
  c.Fill(Place(m, kBarEdge), kBarEdgeColour);
  c.Fill(Place(m, kNamePanel), kNamePanelColour);

  // Level, job and name.
  if (frameLook.levelGauge) {
    // A textured gauge as some HUDs draw under the level: diagonal stripes
    // of a light, warm fill with a highlight band.
    const img::Rect box = Place(m, {kLevelRegion.x, kLevelRegion.y + 3, kLevelRegion.w, kLevelRegion.h - 6});
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        const int band = ((x + y) / std::max(1, int(3 * vs.scale))) % 2;
        const bool top = y < box.y0 + box.Dy() / 4;
        const img::RGBA p = top ? img::RGBA{250, 236, 170, 255}
                                : (band ? img::RGBA{236, 196, 60, 255} : img::RGBA{196, 150, 40, 255});
        c.Fill({x, y, x + 1, y + 1}, p);
      }
    }
  }
  std::string level = fmt::format("{}", frameLook.level);
  if (frameLook.levelDigits) g.level = BD_TRY(DrawDigits(c, m, kLevelX, kLevelRow, kLevelDot, level, kWhite));
  int lvWidth = BD_TRY(DigitTextWidth("Lv."));
  BD_TRY(DrawDigits(c, m, kLevelRegion.x - 2 - lvWidth, kLevelRow + 7, 1, "Lv.", kGold));
  TextStyle words{kTextSize * vs.scale, false, kWhite};
  g.job = BD_TRY(TextIn(c, m, kJobRegion, frameLook.job, words, g.bar));
  words.bold = true;
  g.name = BD_TRY(TextIn(c, m, kNameRegion, frameLook.name, words, g.bar));

  // HP, MP and EXP: labels, numbers, gauges.
  TextStyle label{kLabelSize * vs.scale, true, kGold};
  BD_TRY(TextCentred(c, m, kHPLabel, "HP", label));
  BD_TRY(TextCentred(c, m, kMPLabel, "MP", label));
  BD_TRY(TextCentred(c, m, kExpLabel, "EXP", label));
  g.hp = BD_TRY(DrawPoints(c, m, kHPNumbersX, frameLook.hp, frameLook.hpMax));
  g.mp = BD_TRY(DrawPoints(c, m, kMPNumbersX, frameLook.mp, frameLook.mpMax));
  g.hpGauge = Place(m, kHPGauge);
  g.mpGauge = Place(m, kMPGauge);
  g.expGauge = Place(m, kExpGauge);
  g.hpFill = DrawGauge(c, m, kHPGauge, Share(frameLook.hp, frameLook.hpMax), kHPColours);
  g.mpFill = DrawGauge(c, m, kMPGauge, Share(frameLook.mp, frameLook.mpMax), kMPColours);
  g.expFill = DrawGauge(c, m, kExpGauge, frameLook.expPercent / 100, kExpColours);

  // The EXP line in four pieces: the amount, a green "[", the percent and a
  // green "]" (the scanner splits the line at its green brackets).
  const std::string amount = Grouped(frameLook.exp, frameLook.expGrouped);
  const std::string percent = fmt::format("{:.2f}%", frameLook.expPercent);
  struct Piece {
    std::string_view text;
    img::RGBA colour;
    img::Rect* ink;
  };
  img::Rect amountInk, percentInk;
  double x = kExpTextX;
  if (!frameLook.expPrefix.empty()) {
    TextStyle prefix{kLabelSize * vs.scale, true, kWhite};
    TextBox size = BD_TRY(c.Measure(frameLook.expPrefix, prefix));
    BD_TRY(c.Text(frameLook.expPrefix, m.X(x), m.Y(kNumbersRow - 1), prefix, g.bar));
    x += size.advance / vs.scale + 2;
  }
  for (const Piece& p : {Piece{amount, kWhite, &amountInk}, Piece{"[", kBracketGreen, &g.expOpen},
                         Piece{percent, kWhite, &percentInk},
                         Piece{"]", kBracketGreen, &g.expClose}}) {
    if (p.text == "]") x += frameLook.bracketGap;
    *p.ink = BD_TRY(DrawDigits(c, m, x, kNumbersRow, 1, p.text, p.colour));
    x += BD_TRY(DigitTextWidth(p.text)) + 1;
    if (p.text == "[") x += frameLook.bracketGap;
  }
  g.exp = Union(Union(amountInk, g.expOpen), Union(percentInk, g.expClose));

  // The buttons at the right and the quick slots after them.
  TextStyle buttonText{kButtonTextSize * vs.scale, true, kWhite};
  const double shift = frameLook.buttonShift;
  const Units cashShop{kCashShop.x + shift, kCashShop.y, kCashShop.w, kCashShop.h};
  const Units menu{kMenu.x + shift, kMenu.y, kMenu.w, kMenu.h};
  const Units shortcut{kShortcut.x + shift, kShortcut.y, kShortcut.w, kShortcut.h};
  g.cashShop = Place(m, cashShop);
  g.menu = Place(m, menu);
  g.shortcut = Place(m, shortcut);
  c.Fill(g.cashShop, kCashShopRed);
  c.Fill(g.menu, kMenuBlue);
  c.Fill(g.shortcut, kMenuBlue);
  BD_TRY(TextCentred(c, m, cashShop, frameLook.cashShopLabel, buttonText));
  BD_TRY(TextCentred(c, m, menu, frameLook.menuLabel, buttonText));
  BD_TRY(TextCentred(c, m, shortcut, "Shortcut", buttonText));
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 8; ++col) {
      Units slot{kSlotX + col * kSlotPitchX, kSlotY + row * kSlotPitchY, kSlotW, kSlotH};
      c.Fill(Place(m, slot), kSlotBorder);
      c.Fill(Place(m, {slot.x + 1, slot.y + 1, slot.w - 2, slot.h - 2}), kSlotInside);
    }
  }
  return g;
}

}  // namespace bd::testkit
