/*
 * Turns a price record and the look settings into the Prices window's geometry, and picks its
 * opening corner, credit text and colours. PlanPrices does the sizing: a message, if there is one,
 * replaces the rows; texts are measured when a device context is given; the tall or the wide
 * branch then sets the base size, and a graph with points enlarges it. PricesBase and PricesSize
 * run the same plan and return one field of it, so sizes and rows cannot disagree.
 */
#include "prices/layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "i18n/i18n.h"
#include "prices/text.h"

namespace bd::prices {

int PricesHead(bool wide, bool bare) { return !wide && bare ? 0 : 30; }

namespace {

// The most room one text takes: a longer name or message (the server's, a
// hovered list line's) is cut with "…" where it is drawn, so that no popup
// grows past a screen from one text.
constexpr int kMaxTextRoom = 640;

// Room is a text's drawn width in logical pixels, rounded up, with the
// pixel that rounding a rectangle to the device may take, at most
// kMaxTextRoom; 0 unmeasured.
int Room(const gfx::Dc* dc, std::string_view text, gfx::Font font) {
  // Unmeasured, the 0 loses every std::max in PlanPrices, which leaves the fixed widths standing.
  if (!dc || text.empty()) return 0;
  // The floor keeps the division defined at a scale of 0. At scale 1.5 a text 100 device pixels
  // wide gives ceil(66.7) + 2 = 69.
  const double s = std::max(dc->Scale(), 0.01);
  const double w = std::ceil(dc->TextWidth(dc->Dir(i18n::T(text)), font) / s) + 2;
  return static_cast<int>(std::min(w, static_cast<double>(kMaxTextRoom)));
}

// Rounds and caps as Room does, but measures the runs as they come: ValueRuns has already
// translated the unit.
int RunsRoom(const gfx::Dc* dc, const Runs& runs, gfx::Font font) {
  if (!dc || runs.empty()) return 0;
  const double s = std::max(dc->Scale(), 0.01);
  const double w = std::ceil(dc->Width(runs, font) / s) + 2;
  return static_cast<int>(std::min(w, static_cast<double>(kMaxTextRoom)));
}

}  // namespace

Runs ValueRuns(const PriceField& f, bool withUnit) {
  // Works on a copy, so the row's own value stays without its unit for the wide layout.
  Runs runs = f.value;
  if (withUnit && !f.unit.empty()) runs.push_back({" " + i18n::T(f.unit), gfx::kSegDim});
  return runs;
}

Plan PlanPrices(const Look& look, const PriceInfo& p, const gfx::Dc* dc) {
  Plan plan;
  plan.message = PriceMessage(p);
  const bool message = !plan.message.empty();
  if (!message) plan.rows = PriceFields(look.source, p);
  const int head = PricesHead(look.wide, look.bare);
  // The header: "Prices", its picture 24 wide 20 after it, the credit.
  const int title = Room(dc, "Prices", gfx::Font::kTitle);
  plan.credit = std::max(kCreditW, Room(dc, CreditFor(look.source, p.velmadex), gfx::Font::kSmall));
  // At 0 the header has no say in the tall width, and the 330 minimum decides.
  const int header = look.bare || !dc ? 0 : 14 + title + 44 + 8 + plan.credit + 14;
  if (!look.wide) {
    // A message takes the height of one row, and without an item there are no rows. Three rows
    // under a header give 30 + 48 + 24 × 3 = 150.
    const int r = p.item.empty() ? 0 : message ? 1 : static_cast<int>(plan.rows.size());
    int w = std::max({330, header, 28 + Room(dc, plan.message, gfx::Font::kBody)});
    if (!p.item.empty()) w = std::max(w, 28 + Room(dc, p.item, gfx::Font::kMeter));
    int value = 0;
    for (const PriceField& f : plan.rows) {
      plan.label = std::max(plan.label, Room(dc, f.label, gfx::Font::kMeterLabel) + 6);
      value = std::max(value, RunsRoom(dc, ValueRuns(f, true), gfx::Font::kMeter));
    }
    if (value > 0) w = std::max(w, 14 + plan.label + value + 14);
    plan.base = {w, head + 48 + 24 * r};
  } else {
    int sum = 12;
    if (message) {
      sum = std::max(sum + 12, 28 + Room(dc, plan.message, gfx::Font::kBody));
    } else {
      // Taken by reference: the widened column must stay in the plan, since whoever draws the rows
      // reads it there.
      for (PriceField& f : plan.rows) {
        f.w = std::max({f.w, Room(dc, f.label, gfx::Font::kMeterLabel), RunsRoom(dc, f.value, gfx::Font::kMeter)});
        sum += f.w + 16;
      }
    }
    // Nine pixels a character is the estimate that works without measuring; the 64-bit product is
    // capped before the cast. Twenty characters beside the title need 180 + 120 + 8 + 150 + 14 =
    // 472.
    int name = static_cast<int>(std::min<int64_t>(9 * static_cast<int64_t>(Chars(p.item)), kMaxTextRoom));
    if (dc) name = std::max(name, Room(dc, p.item, gfx::Font::kMeter));
    if (look.bare) {
      plan.nameX = 14;
      name += 28;
    } else {
      if (dc) plan.nameX = std::max(kWideNameX, 14 + title + 44 + 8);
      name += plan.nameX + 8 + plan.credit + 14;
    }
    plan.base = {std::max({400, sum, name}), 96};
  }
  plan.size = plan.base;
  if (look.graph && !PriceGraph(look.source, p).empty()) {
    if (look.wide) {
      plan.size = {plan.base.w + kGraphWideW, std::max(plan.base.h, kGraphWideMinH)};
    } else {
      plan.size.h += kGraphTallH;
    }
  }
  return plan;
}

Size PricesBase(const Look& look, const PriceInfo& p, const gfx::Dc* measure) {
  return PlanPrices(look, p, measure).base;
}

Size PricesSize(const Look& look, const PriceInfo& p, const gfx::Dc* measure) {
  return PlanPrices(look, p, measure).size;
}

img::Point PricesHome(int width, const Home& home) {
  // Only a strip 40 high at the window's top is tested, so the lower part may hang off the
  // monitor. With no onMonitor set, each test fails and the place below the widget is used.
  auto on = [&](img::Point at) { return home.onMonitor && home.onMonitor(img::Rect::XYWH(at.x, at.y, width, 40)); };
  if (home.placed && on(home.saved)) return home.saved;
  const int gap = static_cast<int>(8 * home.widgetScale);
  img::Point right{home.widget.x1 + gap, home.widget.y0};
  if (on(right)) return right;
  // At the right screen edge there is no room beside the widget: below it.
  return {home.widget.x0, home.widget.y1 + gap};
}

std::string CreditFor(int source, const VelmadexPrices& v) {
  const char* credit = source == kSourceBest  ? "best price"
                       : source == kSourceOwn ? "Brannockdale market"
                       : source == kSourceAll ? "Velmadex · Brannockdale"
                                              : "Velmadex";
  if (v.saved && source != kSourceOwn) return i18n::F("saved · {credit}", {"credit", i18n::T(credit)});
  return i18n::T(credit);
}

gfx::Colour SignInk(const gfx::Theme& t, int64_t sign) {
  return sign > 0 ? t[kGainInk] : sign < 0 ? t[kLossInk] : t[gfx::kAccent];
}

gfx::Colour GraphTrend(const gfx::Theme& t, const std::vector<GraphPoint>& points) {
  // The size is checked first because front() needs a point; a first value of 0 or less gives no
  // base for a percentage.
  if (points.size() < 2 || points.front().value <= 0) return t[kAmountInk];
  double pct = static_cast<double>(points.back().value - points.front().value) / points.front().value * 100;
  if (pct >= 5) return t[kGainInk];
  if (pct <= -5) return t[kLossInk];
  return t[kAmountInk];
}

}  // namespace bd::prices
