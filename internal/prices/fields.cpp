/*
 * Turns one PriceInfo and a source number into rows of coloured text runs, and into the points of
 * the graph. PriceFields puts the estimate's rows before the source's; SourceFields branches on
 * the source and hands some of the work to OwnField and BestFields. The small formatters build the
 * runs, so a missing amount is decided there, mostly as 0 or less shown as a dim dash.
 * PriceMessage also gates PriceGraph: while it has text, there are no points. Nothing is kept
 * between calls, so the order of calls doesn't matter.
 */
#include "prices/fields.h"

#include <cmath>
#include <cstdio>

#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::prices {

namespace {

constexpr const char* kDash = "\u2013";
constexpr const char* kMinus = "\u2212";

gfx::Seg Run(std::string text, int kind) { return gfx::Seg{std::move(text), kind}; }

// Leaves hi and sign at their plain values; EstimateFields sets them afterwards on the rows it
// builds.
PriceField Row(std::string label, Runs value, std::string unit, int w) {
  return PriceField{std::move(label), std::move(value), std::move(unit), w, false, 0};
}

PriceField Amount(std::string label, int64_t v, int w) { return Row(std::move(label), Money(v, 0), "mesos", w); }

// The unit is filled in only with a real price, so "mesos" never follows a note such as "unknown".
PriceField VendorRow(const PriceInfo& p, int tone) {
  PriceField f = p.vendorOwn ? Row("Vendor (Brannockdale)", {}, "", 136) : Row("Vendor (NPC)", {}, "", 104);
  if (p.vendor > 0) {
    f.value = Money(p.vendor, tone);
    f.unit = "mesos";
  } else {
    f.value = Muted(p.vendorPending ? "looking up…" : "unknown");
  }
  return f;
}

std::string Note(const PriceInfo& p) { return p.found ? "no prices yet" : "item not found"; }

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Takes from by value so that its rows can be moved out; an empty list adds nothing, which lets
// callers append optional rows without a check.
void Append(std::vector<PriceField>& to, std::vector<PriceField> from) {
  for (PriceField& f : from) to.push_back(std::move(f));
}

}  // namespace

std::string_view SourceName(int source) {
  switch (source) {
    case kSourceAll: return "All";
    case kSourceOwn: return "Brannockdale";
    case kSourceBest: return "Best";
    // Any number without its own case counts as the database, the same fallback SourceFields uses.
    default: return "Velmadex";
  }
}

// Gives exactly one run in either case. A missing amount stays dim whatever the tone, and a tone
// other than the two named ones gives the plain price colour.
Runs Money(int64_t amount, int tone) {
  if (amount <= 0) return {Run(kDash, gfx::kSegDim)};
  int kind = tone == kToneHigher ? gfx::kSegUp : tone == kToneLower ? gfx::kSegDown : gfx::kSegPrice;
  return {Run(ui::Thousands(amount), kind)};
}

Runs Span(int64_t low, int64_t high) {
  if (low <= 0 || high <= 0) return {Run(kDash, gfx::kSegDim)};
  return {Run(ui::Thousands(low), gfx::kSegPrice), Run(" \u2013 ", gfx::kSegDim), Run(ui::Thousands(high), gfx::kSegPrice)};
}

// NaN fails both comparisons below, so it ends as "0%" like a true zero.
Runs Change(double pct) {
  // Written as the program's other per cents ("42%", "100%"), without a space.
  if (!(pct > 0) && !(pct < 0)) return {Run("0%", gfx::kSegDim)};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", pct);
  std::string text = buf;
  // Whole numbers lose their decimal: "3.0" becomes "3", while "12.5" stays as it is.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  // The plus has to be added by hand; a negative text already carries snprintf's own minus.
  if (pct > 0) return {Run("+" + text, gfx::kSegUp), Run("%", gfx::kSegDim)};
  return {Run(text, gfx::kSegDown), Run("%", gfx::kSegDim)};
}

Runs Count(int64_t n) { return {Run(std::to_string(n), gfx::kSegQty)}; }

Runs Muted(std::string_view text) { return {Run(std::string(text), gfx::kSegDim)}; }

// Divisions round down, so 5399 s is "89 min" and 172799 s is "47 h". Minutes start at 90 s and
// hours at 5400 s, so neither unit ever shows 0. A negative age reads "now".
std::string AgeLabel(int64_t s) {
  if (s < 90) return i18n::T("now");
  if (s < 5400) return i18n::N("{n} min", "{n} min", s / 60, std::to_string(s / 60));
  // Tested before hours because hours are the fall-through; 172800 s gives "2 d".
  if (s >= 172800) return i18n::N("{n} d", "{n} d", s / 86400, std::to_string(s / 86400));
  return i18n::N("{n} h", "{n} h", s / 3600, std::to_string(s / 3600));
}

// The sign is written apart from the digits, since std::to_string would put an ASCII hyphen there.
// A bonus of 0 gets the plus.
std::string BonusLabel(const BonusValue& b) {
  std::string sign = b.bonus < 0 ? kMinus : "+";
  return sign + std::to_string(Abs64(b.bonus)) + " " + b.stat;
}

std::string ShortSource(std::string_view text) {
  constexpr std::string_view kTail = " market";
  // The match is case-sensitive and includes the space: "Aster market" becomes "Aster", but
  // "market" alone is kept.
  if (text.size() >= 7 && text.ends_with(kTail)) text.remove_suffix(kTail.size());
  return std::string(text);
}

std::pair<int, int> PriceMarks(int64_t vendor, int64_t velmadex) {
  if (vendor <= 0 || velmadex <= 0 || vendor == velmadex) return {0, 0};
  if (velmadex < vendor) return {kToneHigher, kToneLower};
  return {kToneLower, kToneHigher};
}

std::vector<PriceField> OwnField(const MarketPrices& m) {
  if (m.realm.empty()) return {};
  Runs v;
  if (m.listings != 0) {
    // The runs read, for 3 listings from 780, "3", " listed · from ", "780". The lowest price goes
    // through Money, so a missing one shows as the dash.
    v = Count(m.listings);
    v.push_back(Run(" listed · from ", gfx::kSegDim));
    for (gfx::Seg& s : Money(m.lowest, 0)) v.push_back(std::move(s));
  } else {
    v = Muted("none listed");
  }
  return {Row("Brannockdale", std::move(v), "", 160)};
}

std::vector<PriceField> BestFields(std::string_view note, const BestPrices& b, const PriceField& vendorRow) {
  std::vector<PriceField> out;
  // One best price gives two rows, the amount and where it came from. A cell without a value gives
  // neither, so a "  from" row always has its price above it.
  auto cell = [&](const char* label, const BestCell& c) {
    if (c.value <= 0) return;
    out.push_back(Amount(label, c.value, 100));
    Runs from{Run(ShortSource(c.source), gfx::kSegText), Run(" · " + AgeLabel(c.ageSec), gfx::kSegDim)};
    if (c.degraded) from.push_back(Run(" · old", gfx::kSegDown));
    out.push_back(Row("  from", std::move(from), "", 170));
  };
  cell("Price", b.price);
  cell("Lowest ask", b.lowestAsk);
  // The note appears only when both cells were skipped, so the market part is never blank.
  if (out.empty()) out.push_back(Row("Market", Muted(note), "", 130));
  out.push_back(vendorRow);
  return out;
}

std::vector<PriceField> SourceFields(int source, const PriceInfo& p) {
  const VelmadexPrices& v = p.velmadex;
  std::vector<PriceField> out;
  switch (source) {
    case kSourceAll: {
      // The tones come from the same v.Price() that the market row shows below, so the colours
      // agree with the two numbers on screen. A vendor of 1000 against 800 marks the vendor row
      // higher and the market row lower.
      auto [vendorTone, dbTone] = PriceMarks(p.vendor, v.Price());
      out.push_back(VendorRow(p, vendorTone));
      if (!v.known) {
        out.push_back(Row("Market (Velmadex)", Muted(Note(p)), "", 110));
        Append(out, OwnField(p.market));
        return out;
      }
      out.push_back(Row("Market (Velmadex)", Money(v.Price(), dbTone), "mesos", 110));
      // Here the range row is left out when a bound is missing; the database view keeps it and
      // lets Span write the dash.
      if (v.low > 0 && v.high > 0) out.push_back(Row("Low – high, 24 h", Span(v.low, v.high), "", 150));
      Runs on = Count(v.forSale);
      on.push_back(Run(" for sale · ", gfx::kSegDim));
      // Taking element 0 relies on Count returning exactly one run.
      on.push_back(Count(v.sold)[0]);
      on.push_back(Run(" sold", gfx::kSegDim));
      out.push_back(Row("On Velmadex", std::move(on), "", 150));
      Append(out, OwnField(p.market));
      return out;
    }
    case kSourceOwn:
      // The realm tells whether our market has anything to show. Without one, a single wide hint
      // replaces the four market rows, and the vendor row still follows.
      if (p.market.realm.empty()) {
        out.push_back(Row("Realm", Muted("open Change Channel in the game"), "", 250));
      } else {
        out.push_back(Row("Realm", {Run(p.market.realm, gfx::kSegText)}, "", 110));
        out.push_back(Row("Listed", Count(p.market.listings), "", 60));
        out.push_back(Amount("Lowest", p.market.lowest, 96));
        out.push_back(Amount("Median", p.market.median, 96));
      }
      out.push_back(VendorRow(p, 0));
      return out;
    case kSourceBest:
      return BestFields(Note(p), p.best, VendorRow(p, 0));
    default:
      // The database view, also reached by any unlisted source. Tone 0 leaves the vendor price
      // plain, as no single price stands beside it for comparison.
      out.push_back(VendorRow(p, 0));
      if (!v.known) {
        out.push_back(Row("Velmadex", Muted(Note(p)), "", 130));
        return out;
      }
      out.push_back(Amount("Usual, 24 h", v.day, 96));
      out.push_back(Row("Low – high, 24 h", Span(v.low, v.high), "", 150));
      out.push_back(Amount("Usual, 14 days", v.fortnight, 104));
      out.push_back(Amount("Median, 7 days", v.week, 104));
      out.push_back(Amount("Lowest offer", v.lowestOffer, 96));
      out.push_back(Amount("Best buy offer", v.bestBuy, 104));
      out.push_back(Row("For sale", Count(v.forSale), "", 64));
      out.push_back(Row("Sold", Count(v.sold), "", 52));
      out.push_back(Row("Change, 24 h", Change(v.changePct), "", 92));
      return out;
  }
}

std::vector<PriceField> EstimateFields(const Estimate& e) {
  if (!e.wanted) return {};
  std::vector<PriceField> out;
  // A total below 1 counts as no estimate and gets a note without a unit, instead of a dash
  // followed by "mesos".
  PriceField total = e.total < 1 ? Row("Estimated value", Muted("not enough data yet"), "", 140)
                                 : Amount("Estimated value", e.total, 140);
  total.hi = true;
  out.push_back(std::move(total));
  for (const BonusValue& b : e.bonuses) {
    PriceField f = Row(BonusLabel(b), {}, "", 120);
    f.hi = true;
    // Taken from the bonus itself, not from the value it adds, so a row without any price still
    // says whether it is a gain or a loss.
    f.sign = b.bonus;
    // The first of three that applies: the value the bonus adds, else the median of its listings,
    // else a note. A bonus with both an added value and listings shows the added value, with the
    // count or "(estimated)" as its unit.
    if (b.added != 0) {
      // Abs64 drops the sign from the digits because the sign is written in front: -150000 gives
      // "−150,000", and an estimated 2000 gives "≈ +2,000".
      std::string text = std::string(b.estimated ? "≈ " : "") + (b.added > 0 ? "+" : kMinus) + ui::Thousands(Abs64(b.added));
      f.value = {Run(std::move(text), b.added > 0 ? gfx::kSegBonus : gfx::kSegMalus)};
      f.unit = b.estimated ? std::string(i18n::Key("(estimated)"))
                           : i18n::N("({n} listed)", "({n} listed)", b.count, std::to_string(b.count));
    } else if (b.count != 0) {
      f.value = Money(b.median, 0);
      f.unit = i18n::N("median ({n} listed)", "median ({n} listed)", b.count, std::to_string(b.count));
    } else {
      f.value = Muted("no listings yet");
    }
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<PriceField> PriceFields(int source, const PriceInfo& p) {
  std::vector<PriceField> out = EstimateFields(p.estimate);
  Append(out, SourceFields(source, p));
  return out;
}

// The order is the priority: a running lookup hides an older error, and notFound wins over err.
// The hint to hover comes last, when there is no item either.
std::string PriceMessage(const PriceInfo& p) {
  if (p.pending) return "Looking up the prices…";
  if (p.notFound) return "No prices for the hovered item.";
  if (!p.err.empty()) return p.err;
  if (!p.item.empty()) return "";
  return "Hover an item in the game to see its prices.";
}

// Our own market has no graph, and nothing is drawn while a message stands in place of the rows.
std::vector<GraphPoint> PriceGraph(int source, const PriceInfo& p) {
  const VelmadexPrices& v = p.velmadex;
  if (source == kSourceOwn || !v.known || !PriceMessage(p).empty()) return {};
  std::vector<GraphPoint> out;
  // Skips periods without a price, so neighbouring points may be further apart in time than their
  // places suggest.
  auto add = [&](const char* label, int64_t value) {
    if (value > 0) out.push_back({label, value});
  };
  add("14 d", v.fortnight);
  add("7 d", v.week);
  add("prev 24 h", v.prevDay);
  add("24 h", v.day);
  // A single point shows no change, so it counts as no graph.
  if (out.size() < 2) return {};
  return out;
}

}  // namespace bd::prices
