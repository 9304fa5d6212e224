/*
 * Turns one trends answer into the rows, events, series and hover texts that the board's widgets
 * show. The list functions filter the answer's entries, sort them and cut them to a row count, and
 * ties on a figure are settled by ByName or by the answer's own order. ChartItems builds on Traded
 * to find an item to follow. The tips collect short parts and hand them to Tip, with Pct and
 * VsTypical supplying the percentages. Nothing is kept between calls; the input is only read and
 * results are copies.
 */
#include "trends/views.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "i18n/i18n.h"
#include "market/api/board.h"
#include "pricechart/labels.h"
#include "trends/text.h"
#include "ui/window_helpers.h"

namespace bd::trends {
namespace {

// Round halves away from zero, as every figure of the board does.
int64_t RoundAway(double v) { return static_cast<int64_t>(std::llround(v)); }

// The cast matters where char is signed: a byte from 0x80 up would be negative there and pass the
// test.
bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only A to Z change ('A' 65 becomes 'a' 97). The result is unsigned so that ByName compares bytes
// by their full value.
unsigned char LowerByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// Lower is the name in lower case, beyond ASCII too.
std::string Lower(std::string_view s) {
  // Names come from the server: a bad byte becomes U+FFFD before GLib
  // walks the text, which it may only do over valid UTF-8.
  gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  // GLib returns newly allocated text, so it is copied into out before both buffers are freed. On
  // a null result the name keeps its case.
  gchar* low = g_utf8_strdown(valid, -1);
  std::string out = low ? low : std::string(s);
  g_free(low);
  g_free(valid);
  return out;
}

bool NameLess(std::string_view a, std::string_view b) { return ByName(a, b) < 0; }

// A missing change counts as 0, so the table's change order puts such items behind those that
// moved.
double AbsChange(const std::optional<double>& c) { return c ? std::fabs(*c) : 0.0; }

// The sale flag is what FeedTip branches on. Place, channel, rarity and listing id keep their
// defaults, since they are filled for listings only.
Event FromSale(const protocol::MarketTrendsSale& s) {
  Event e;
  e.sale = true;
  e.at = s.soldAt;
  e.itemId = s.itemId;
  e.name = s.name;
  e.icon = s.icon;
  e.cat = s.cat;
  e.price = s.price;
  e.bundle = s.bundle;
  e.units = s.units;
  e.typical = s.typical;
  e.extra = s.extra;
  return e;
}

// Leaves sale false. The listing's qty becomes units, and its own id goes to listingId, apart from
// the itemId.
Event FromListing(const protocol::MarketTrendsNew& n) {
  Event e;
  e.at = n.listedAt;
  e.itemId = n.itemId;
  e.name = n.name;
  e.icon = n.icon;
  e.cat = n.cat;
  e.price = n.price;
  e.bundle = n.bundle;
  e.units = n.qty;
  e.typical = n.typical;
  e.mapName = n.mapName;
  e.channel = n.channel;
  e.rarity = n.rarity;
  e.extra = n.extra;
  e.listingId = n.id;
  return e;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// Without parts the text still ends in ": ", so a caller that wants a full sentence must add a
// part first, as WatchTip does.
std::string Tip(std::string_view name, const std::vector<std::string>& parts) {
  return std::string(name) + ": " + Join(parts, " · ");
}

}  // namespace

// The sign comes from the value before rounding, so -0.04 is written with a minus as 0.0%. Taking
// fabs keeps the formatter from adding a hyphen of its own after the sign.
std::string Pct(double pct) {
  const char* sign = pct > 0 ? "+" : (pct < 0 ? "\u2212" : "");
  return fmt::format("{}{:.1f}%", sign, std::fabs(pct));
}

// The unit is chosen before rounding, so 999,999 becomes "1000K" and not "1.0M". Negative amounts
// fall through to the grouped digits, whatever their size.
std::string Compact(int64_t n) {
  if (n >= 1'000'000'000) return fmt::format("{:.1f}B", static_cast<double>(n) / 1e9);
  if (n >= 1'000'000) return fmt::format("{:.1f}M", static_cast<double>(n) / 1e6);
  if (n < 10'000) return ui::Thousands(n);
  return fmt::format("{}K", RoundAway(static_cast<double>(n) / 1000.0));
}

std::string Slug(std::string_view name) {
  const std::string lower = Lower(name);
  std::string out;
  // gap remembers that separators were passed. The hyphen is written only when the next letter or
  // digit arrives, so a run of separators gives one hyphen and those at either end give none.
  bool gap = false;
  for (size_t i = 0; i < lower.size();) {
    char32_t cp = 0;
    const size_t n = detail::NextChar(lower, i, &cp);
    const std::string_view bytes(lower.data() + i, n);
    i += n;
    // Apostrophes are skipped without setting gap, so "Knight's" becomes "knights" and not
    // "knight-s".
    if (cp == U'\'' || cp == U'\u2019') continue;
    if (g_unichar_isalpha(static_cast<gunichar>(cp)) || g_unichar_isdigit(static_cast<gunichar>(cp))) {
      if (gap && !out.empty()) out += '-';
      gap = false;
      out += bytes;
    } else {
      gap = true;
    }
  }
  return out;
}

// Only the first credit is used, and its source decides whether an item page can be built.
std::string ItemLink(const protocol::MarketTrends& t, std::string_view name) {
  if (t.outside.empty()) return "";
  const protocol::MarketOutsideCredit& c = t.outside.front();
  const std::string slug = Slug(name);
  // For another source, or a name without letters or digits, the credit's link is returned
  // unchanged, trailing slashes included.
  if (c.source != "msclassic" || slug.empty()) return c.link;
  std::string link = c.link;
  while (!link.empty() && link.back() == '/') link.pop_back();
  return link + "/" + slug;
}

// Compares without case first and uses the plain bytes only to settle a tie, so 0 means the two
// names are identical.
int ByName(std::string_view a, std::string_view b) {
  int c = 0;
  if (Ascii(a) && Ascii(b)) {
    // The common case compares in place: every sort of the board calls this.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n && c == 0; ++i) {
      const unsigned char x = LowerByte(a[i]), y = LowerByte(b[i]);
      if (x != y) c = x < y ? -1 : 1;
    }
    // When one name is the start of the other, the shorter comes first: "Hat" before "Hats".
    if (c == 0 && a.size() != b.size()) c = a.size() < b.size() ? -1 : 1;
  } else {
    c = Lower(a).compare(Lower(b));
  }
  // Names that differ only in case still get a fixed order: "Apple" before "apple", as 'A' is the
  // smaller byte.
  if (c == 0) c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A typical price of 0 or less gives a hidden result, and a bundle below 1 counts as 1, so neither
// division can be by zero.
VsTyp VsTypical(int64_t price, int64_t bundle, int64_t typical) {
  if (typical <= 0) return {};
  const double unit = static_cast<double>(price) / static_cast<double>(std::max<int64_t>(bundle, 1));
  // Rounds in tenths of a percent: 1000 against 1001 is about -0.999 tenths, which rounds to -1
  // and gives -0.1. For 10,000 against 10,004 it is about -0.4, which rounds to 0 and stays
  // hidden.
  const double pct = static_cast<double>(RoundAway((unit / static_cast<double>(typical) - 1) * 1000)) / 10;
  return {std::fabs(pct) >= 0.1, pct};
}

std::string FlashKey(std::string_view realm, int64_t builtAt, int64_t feedAt) {
  return fmt::format("{}#{}#{}", realm, builtAt, feedAt);
}

std::vector<Row> Moves(const protocol::MarketTrends& t, int n, const Opts& o) {
  // Candidates are ranked by reference and only the kept ones become rows:
  // a realm has thousands of items and the board asks for forty.
  struct Cand {
    double change;
    // Points into the answer, which must therefore outlive the candidates.
    const std::string* name;
    size_t at;  // the answer's order, for equal changes and names
  };
  const bool outside = o.source == "outside";
  std::vector<Cand> rise, fall;
  auto take = [&](double change, const std::string& name, size_t at) {
    // An unchanged price is neither a rise nor a fall and never takes a row.
    if (change == 0) return;
    (change > 0 ? rise : fall).push_back({change, &name, at});
  };
  if (outside) {
    for (size_t i = 0; i < t.outMoves.size(); ++i) {
      const auto& m = t.outMoves[i];
      // The minimum is held against samples here, but against sales for the realm's own items.
      if (m.samples >= o.min) take(m.change, m.name, i);
    }
  } else {
    for (size_t i = 0; i < t.items.size(); ++i) {
      const auto& it = t.items[i];
      if (it.change && it.sales >= o.min) take(*it.change, it.name, i);
    }
  }
  auto order = [](const Cand& a, const Cand& b) {
    const double x = std::fabs(a.change), y = std::fabs(b.change);
    // Ranks by size without sign, so in the list of fallers the deepest fall comes first.
    if (x != y) return x > y;
    if (int c = ByName(*a.name, *b.name); c != 0) return c < 0;
    // The last tie-break makes the order total; partial_sort alone would leave equal entries in no
    // fixed order.
    return a.at < b.at;
  };
  auto top = [&](std::vector<Cand>& v, size_t k) {
    // The middle iterator handed to partial_sort must not pass the end of the list.
    k = std::min(k, v.size());
    std::partial_sort(v.begin(), v.begin() + static_cast<ptrdiff_t>(k), v.end(), order);
    v.resize(k);
  };
  // A negative n becomes 0 before the cast, which would otherwise turn it into a huge count.
  const size_t rows = static_cast<size_t>(std::max(n, 0));
  std::vector<Cand> kept;
  if (o.dir == "up") {
    top(rise, rows);
    kept = rise;
  } else if (o.dir == "down") {
    top(fall, rows);
    kept = fall;
  } else {
    // The risers must be cut first, because the fallers get what is left. With 40 rows, 5 risers
    // and 30 fallers, 35 rows remain and all 30 fallers fit. Rows the fallers leave unused do not
    // go back to the risers. An odd row goes to the risers.
    top(rise, (rows + 1) / 2);
    top(fall, rows - rise.size());
    kept = rise;
    kept.insert(kept.end(), fall.begin(), fall.end());
  }
  std::vector<Row> out;
  out.reserve(kept.size());
  for (const Cand& c : kept) {
    if (outside) {
      const auto& m = t.outMoves[c.at];
      out.push_back(Row{.id = m.itemId, .name = m.name, .icon = m.icon, .price = m.price, .before = m.before,
                        .change = m.change, .link = m.link});
    } else {
      const auto& it = t.items[c.at];
      out.push_back(Row{.id = it.id, .name = it.name, .icon = it.icon, .price = it.now, .before = it.base,
                        .change = it.change});
    }
  }
  return out;
}

std::vector<Row> Traded(const protocol::MarketTrends& t, int n, const Opts& o) {
  // Any period other than "7d" reads the shorter fields, and any measure other than mesos or units
  // counts sales.
  const bool week = o.period == "7d";
  std::vector<Row> out;
  for (const auto& it : t.items) {
    int64_t v = 0;
    if (o.by == "mesos") {
      v = week ? it.mesos7 : it.mesos;
    } else if (o.by == "units") {
      v = week ? it.units7 : it.units;
    } else {
      v = week ? it.sales7 : it.sales;
    }
    // Items without trade are dropped rather than listed with 0. ChartItems relies on this: an
    // empty list tells it to try the week.
    if (v <= 0) continue;
    out.push_back(Row{.id = it.id, .name = it.name, .icon = it.icon, .price = it.typical, .value = v,
                      .mesos = o.by == "mesos"});
  }
  std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
    if (a.value != b.value) return a.value > b.value;
    return NameLess(a.name, b.name);
  });
  if (out.size() > static_cast<size_t>(std::max(n, 0))) out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::vector<Event> Live(const protocol::MarketTrends& t, int n, const Opts& o) {
  std::vector<Event> out;
  // Sales go in before listings, and the stable sort below keeps that order for equal times.
  // Swapping the two blocks would put listings first.
  if (o.show != "listings") {
    for (const auto& s : t.sold) out.push_back(FromSale(s));
  }
  if (o.show != "sales") {
    for (const auto& l : t.feed) out.push_back(FromListing(l));
  }
  std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.at > b.at; });
  if (out.size() > static_cast<size_t>(std::max(n, 0))) out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::vector<Event> Listings(const protocol::MarketTrends& t, const Opts& o) {
  std::vector<Event> out;
  for (const auto& l : t.feed) {
    if (!o.cat.empty() && l.cat != o.cat) continue;
    // Any text in under turns the filter on; its wording is not looked at.
    if (!o.under.empty()) {
      // Without a typical price there is nothing to be under, so the listing is left out.
      if (l.typical <= 0) continue;
      // Compares one unit, not the bundle: 199 for two is 99.5 and passes under a typical 100,
      // while 200 for two does not.
      const double unit = static_cast<double>(l.price) / static_cast<double>(std::max<int64_t>(l.bundle, 1));
      if (!(unit < static_cast<double>(l.typical))) continue;
    }
    out.push_back(FromListing(l));
  }
  return out;
}

std::vector<protocol::MarketTrendsItem> Table(const protocol::MarketTrends& t, const Opts& o) {
  const size_t rows = static_cast<size_t>(o.rows < 1 ? kTableRows : o.rows);
  // Sorting pointers keeps a 5,000-item realm cheap: only the kept rows are copied.
  std::vector<const protocol::MarketTrendsItem*> in;
  in.reserve(t.items.size());
  for (const auto& it : t.items) {
    // These addresses also serve as the last tie-break in stable below, standing for the item's
    // place in the answer.
    if (o.cat.empty() || it.cat == o.cat) in.push_back(&it);
  }
  using P = const protocol::MarketTrendsItem*;
  auto byName = [](P a, P b) { return NameLess(a->name, b->name); };
  // The branches assign lambdas of different types, so the chosen order is held in a
  // std::function. They capture byName by reference, which must stay in scope until the sort is
  // done.
  std::function<bool(P, P)> less;
  if (o.sort == "name") {
    less = byName;
  } else if (o.sort == "price") {
    less = [&](P a, P b) { return a->typical != b->typical ? a->typical > b->typical : byName(a, b); };
  } else if (o.sort == "change") {
    less = [&](P a, P b) {
      // A fall of 40 and a rise of 40 rank the same here, and the sales decide.
      const double x = AbsChange(a->change), y = AbsChange(b->change);
      if (x != y) return x > y;
      return a->sales != b->sales ? a->sales > b->sales : byName(a, b);
    };
  } else {
    less = [&](P a, P b) {
      if (a->sales != b->sales) return a->sales > b->sales;
      return a->sales7 != b->sales7 ? a->sales7 > b->sales7 : byName(a, b);
    };
  }
  // Ties left by the order keep the answer's order, as a stable sort would.
  auto stable = [&](P a, P b) { return less(a, b) || (!less(b, a) && a < b); };
  // With fewer rows than items only the kept part needs ordering. Otherwise rows may lie past the
  // end, so the whole list is sorted instead.
  if (rows < in.size()) {
    std::partial_sort(in.begin(), in.begin() + static_cast<ptrdiff_t>(rows), in.end(), stable);
    in.resize(rows);
  } else {
    std::sort(in.begin(), in.end(), stable);
  }
  std::vector<protocol::MarketTrendsItem> out;
  out.reserve(in.size());
  for (P p : in) out.push_back(*p);
  return out;
}

std::vector<ChartItem> ChartItems(const protocol::MarketTrends& t, const std::vector<Pick>& picks) {
  std::vector<ChartItem> out;
  if (!picks.empty()) {
    // Picks are taken as they stand, without looking them up in the answer, so an item the realm
    // lacks still gets its place.
    for (size_t i = 0; i < picks.size() && i < kChartPicks; ++i) out.push_back({picks[i].id, picks[i].name, false});
    return out;
  }
  Opts o;
  o.by = "sales";
  o.period = "24h";
  std::vector<Row> top = Traded(t, 1, o);
  if (top.empty()) {
    o.period = "7d";
    top = Traded(t, 1, o);
  }
  if (!top.empty()) out.push_back({top[0].id, top[0].name, true});
  return out;
}

std::vector<IndexRow> IndexOf(const protocol::MarketTrends& t, const std::vector<std::string>& cats) {
  const std::set<std::string> chosen(cats.begin(), cats.end());
  std::vector<IndexRow> out;
  for (const auto& s : t.index) {
    // Without a choice the first five series pass. With one, only named series pass and no limit
    // applies; the answer's order holds, and a name it lacks adds nothing.
    if (chosen.empty() ? out.size() >= kIndexSeries : !chosen.contains(s.name)) continue;
    IndexRow r{.series = s};
    std::vector<double> vals;
    for (const auto& v : s.index) {
      if (v) vals.push_back(*v);
    }
    // Days without a value were skipped, so back() is the last value present. 112.34 lies 12.34
    // above the base and becomes 12.3; a lone value gives no change.
    if (vals.size() >= 2) r.change = static_cast<double>(RoundAway((vals.back() - 100) * 10)) / 10;
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Polyline> SparkPoints(const std::vector<int64_t>& series, int w, int h) {
  int64_t top = 0, bottom = 0;
  bool any = false;
  for (int64_t v : series) {
    if (v <= 0) continue;
    // The first price seeds both bounds; starting from 0 would pin the bottom at 0.
    top = any ? std::max(top, v) : v;
    bottom = any ? std::min(bottom, v) : v;
    any = true;
  }
  std::vector<Polyline> out;
  if (!any) return out;
  // A series of one day would otherwise divide by zero below.
  const int64_t d = series.size() > 1 ? static_cast<int64_t>(series.size()) - 1 : 1;
  Polyline line;
  for (size_t j = 0; j < series.size(); ++j) {
    const int64_t v = series[j];
    // A day without a price joins its neighbours: the line shows the trend
    // whole, never fragments and lone dots.
    if (v <= 0) continue;
    // Keeps 2 pixels free at each side. In a box 64 wide with four days, day 2 lands at 2 * 60 / 3
    // + 2 = 42. The skipped days still count in j, so gaps keep their width.
    const int x = static_cast<int>(static_cast<int64_t>(j) * (w - 4) / d + 2);
    // Equal values have no range to scale by, so they are drawn at half height.
    int y = h / 2;
    if (top != bottom) {
      // f is 0 for the highest value and 1 for the lowest, as y grows downwards: in a box 24 high
      // they land at 2 and 22.
      const double f = 1.0 - static_cast<double>(v - bottom) / static_cast<double>(top - bottom);
      y = static_cast<int>(std::floor((h - 4) * f + 0.5)) + 2;
    }
    line.push_back({x, y});
  }
  if (!line.empty()) out.push_back(std::move(line));
  return out;
}

std::vector<std::string> Categories(const protocol::MarketTrends& t) {
  // The set both drops repeats and gives the byte order.
  std::set<std::string> cats;
  for (const auto& it : t.items) {
    if (!it.cat.empty()) cats.insert(it.cat);
  }
  return {cats.begin(), cats.end()};
}

std::string FeedTip(WallTime now, const Event& e) {
  std::vector<std::string> parts;
  const std::string ago = pricechart::MarketSaleAgo(e.at, now);
  if (e.sale) {
    parts.push_back(i18n::F("sold {v1}", {"v1", ago}));
  } else {
    parts.push_back(i18n::F("listed {v1}", {"v1", ago}));
    if (!e.mapName.empty()) {
      std::string place = e.mapName;
      if (e.channel > 0) place += " · " + i18n::F("Ch {n}", {"n", std::to_string(e.channel)});
      parts.push_back(std::move(place));
    }
  }
  if (e.bundle >= 2) parts.push_back(i18n::F("bundles of {bundle}", {"bundle", std::to_string(e.bundle)}));
  // The part is left out when the rounded difference is 0 or no typical price is known.
  if (const VsTyp vs = VsTypical(e.price, e.bundle, e.typical); vs.shown) {
    parts.push_back(i18n::F("{v1} against typical", {"v1", Pct(vs.pct)}));
  }
  // BonusParts takes a listing, so an otherwise empty one carries the event's extra data to it.
  protocol::MarketListing l;
  l.extra = e.extra;
  std::vector<std::string> bonus;
  for (const auto& seg : market::BonusParts(l)) bonus.push_back(seg.text);
  if (!bonus.empty()) parts.push_back(Join(bonus, " "));
  return Tip(e.name, parts);
}

std::string DealTip(WallTime now, const protocol::MarketTrendsDeal& d) {
  std::vector<std::string> parts;
  // For this kind the NPC's price replaces the typical one, even when both are known.
  if (d.kind == "npc") {
    parts.push_back(i18n::F("an NPC pays {v1} mesos", {"v1", ui::Thousands(d.npc)}));
  } else if (d.typical > 0) {
    parts.push_back(i18n::F("typical {v1} mesos", {"v1", ui::Thousands(d.typical)}));
  }
  if (d.qty >= 2) parts.push_back(i18n::N("{n} in the store", "{n} in the store", d.qty, std::to_string(d.qty)));
  if (d.listedAt > 0) parts.push_back(i18n::F("listed {v1}", {"v1", pricechart::MarketSaleAgo(d.listedAt, now)}));
  return Tip(d.name, parts);
}

std::string WatchTip(const WatchRow& r) {
  const auto& it = r.item;
  // A quiet item returns here, before any figure it may still hold is written.
  if (r.quiet) return i18n::F("{name}: no sale or listing in this realm lately", {"name", it.name});
  std::vector<std::string> parts;
  if (it.typical > 0) parts.push_back(i18n::F("typical {v1} mesos", {"v1", ui::Thousands(it.typical)}));
  if (it.now > 0) parts.push_back(i18n::F("last 24 h {v1} mesos", {"v1", ui::Thousands(it.now)}));
  if (it.lowAsk > 0) parts.push_back(i18n::F("lowest ask {v1} mesos", {"v1", ui::Thousands(it.lowAsk)}));
  if (it.change) parts.push_back(i18n::F("{v1} against the week before", {"v1", Pct(*it.change)}));
  // Keeps the tip from ending right after the name's colon.
  if (parts.empty()) parts.push_back(i18n::T("too few sales to tell a price yet"));
  return Tip(it.name, parts);
}

}  // namespace bd::trends
