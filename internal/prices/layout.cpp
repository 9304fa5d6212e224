#include "prices/layout.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "prices/text.h"

namespace bd::prices {

int PricesHead(bool wide, bool bare) { return !wide && bare ? 0 : 30; }

Size PricesBase(const Look& look, const PriceInfo& p) {
  const bool message = !PriceMessage(p).empty();
  std::vector<PriceField> rows = message ? std::vector<PriceField>{} : PriceFields(look.source, p);
  if (!look.wide) {
    int r = p.item.empty() ? 0 : message ? 1 : static_cast<int>(rows.size());
    return {330, PricesHead(false, look.bare) + 48 + 24 * r};
  }
  int sum = 12;
  if (message) {
    sum += 12;
  } else {
    for (const PriceField& f : rows) sum += f.w + 16;
  }
  return {std::max({400, sum, 292 + 9 * Chars(p.item)}), 96};
}

Size PricesSize(const Look& look, const PriceInfo& p) {
  Size s = PricesBase(look, p);
  if (!look.graph || PriceGraph(look.source, p).empty()) return s;
  if (look.wide) return {s.w + kGraphWideW, std::max(s.h, kGraphWideMinH)};
  return {s.w, s.h + kGraphTallH};
}

img::Point PricesHome(int width, const Home& home) {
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
  if (points.size() < 2 || points.front().value <= 0) return t[kAmountInk];
  double pct = static_cast<double>(points.back().value - points.front().value) / points.front().value * 100;
  if (pct >= 5) return t[kGainInk];
  if (pct <= -5) return t[kLossInk];
  return t[kAmountInk];
}

}  // namespace bd::prices
