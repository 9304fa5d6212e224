/*
 * Paints the Market window from a Scene. DrawMarket fills in what the scene lacks, draws the head,
 * then either the scene's Insights painter or the listings tab, and last the opacity slider and
 * the grip. The listings tab draws its form, hands the middle to DrawMarketList for cards or a
 * table, and finishes with the paging line. The order matters: the head leaves the list's area
 * unpainted for the list to cover, and the list corrects the scroll position that the paging line
 * then reads. The placing and wording functions near the end do no drawing, so their results can
 * be checked without a canvas.
 */
#include "market/draw.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/space.h"
#include "gfx/blit.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "market/bonus.h"
#include "market/keys.h"
#include "market/lines.h"
#include "ui/controls.h"
#include "ui/window_helpers.h"

namespace bd::market {
namespace {

using gfx::Colour;
using gfx::Dc;
using gfx::Font;

const gfx::Theme& Th(const Dc& dc) { return dc.theme(); }

// A control that the layout does not have gives an empty box. The drawing functions take a width
// below 1 as "not there" and return, so a caller need not ask first.
Rect CtlAt(const Layout& l, int id) {
  auto it = l.ctl.find(id);
  return it == l.ctl.end() ? Rect{} : it->second;
}

int RightEdge(Rect r) { return r.x + r.w; }

// Box draws a filled box with its border; nothing when it has no area.
void PaintBox(const Dc& dc, Rect r, Colour fill, int radius, Colour border) {
  if (r.w < 1 || r.h < 1) return;
  dc.Fill(r, fill, radius, border);
}

// PaintBoxAround draws box r as PaintBox does, except inside hole, a part
// of it that is painted over whole afterwards (the window's box under the
// list). Filling is most of a paint's time at the largest sizes, and the
// list covers most of the window: the window's box is drawn clipped to the
// four bands around the hole, which leaves every pixel as before.
void PaintBoxAround(const Dc& dc, Rect r, Colour fill, int radius, Colour border, Rect hole) {
  // A hole that is empty or reaches outside r would give bands of negative size or leave a gap, so
  // the whole box is painted instead.
  if (hole.w < 1 || hole.h < 1 || hole.x < r.x || hole.y < r.y || hole.x + hole.w > r.x + r.w ||
      hole.y + hole.h > r.y + r.h) {
    PaintBox(dc, r, fill, radius, border);
    return;
  }
  // For a box of 600 by 400 at (0, 0) and a hole of 580 by 250 at (10, 100): the top band is 600
  // by 100, the bottom one starts at y 350 and is 50 high, and the side bands are 10 wide and 250
  // high. They do not overlap, so no pixel is filled twice.
  const Rect bands[] = {
      {r.x, r.y, r.w, hole.y - r.y},
      {r.x, hole.y + hole.h, r.w, r.y + r.h - hole.y - hole.h},
      {r.x, hole.y, hole.x - r.x, hole.h},
      {hole.x + hole.w, hole.y, r.x + r.w - hole.x - hole.w, hole.h},
  };
  for (const Rect& b : bands) {
    if (b.w < 1 || b.h < 1) continue;
    // The clip lasts until the end of this pass. The full box is drawn through each band, which
    // keeps corners and border where one single fill would put them.
    auto clip = dc.Clip(b);
    PaintBox(dc, r, fill, radius, border);
  }
}

// ListHole is the part of the list's box its fill always covers: the box
// without its border and rounded corners (corner 8), or nothing when the
// list is too small to have one.
Rect ListHole(const Layout& l) {
  const Rect L = l.listRect;
  constexpr int kIn = 8;
  // Up to 32 pixels either way there is no hole. A list of 600 by 300 gives one of 584 by 284.
  if (L.w <= 4 * kIn || L.h <= 4 * kIn) return {};
  return {L.x + kIn, L.y + kIn, L.w - 2 * kIn, L.h - 2 * kIn};
}

// A value that matches no option shows the first option's label. opts must not be empty, because
// front() is read without a check.
template <typename Opts, typename V>
std::string_view OptionLabel(const Opts& opts, const V& value) {
  for (const auto& o : opts) {
    if (o.value == value) return o.label;
  }
  return opts.front().label;
}

// The small controls of the form.

void MkButton(const Dc& dc, const Scene& sc, int id, std::string_view label, bool selected, bool enabled = true) {
  const Rect r = CtlAt(sc.layout, id);
  if (r.w < 1) return;
  const auto& t = Th(dc);
  Colour fill = t[gfx::kBg], border = t[gfx::kLine];
  if (!enabled) {
    // Nothing to do: no hover, drawn as every window draws a disabled button.
    const ui::DisabledLook d = ui::Disabled(t);
    PaintBox(dc, r, d.fill, 8, d.border);
    dc.Text(label, r, d.label, Font::kScTiny, gfx::kAlignCenter);
    return;
  }
  if (sc.pressed == id) {
    fill = t[gfx::kHover];
    border = t[gfx::kAccent];
  } else if (sc.hoverCtl == id) {
    fill = t[gfx::kHover];
  }
  // Comes after the pressed and hover colours and overrides both, so a selected button looks the
  // same under the pointer.
  if (selected) fill = border = t[gfx::kAccent];
  PaintBox(dc, r, fill, 8, border);
  const Font f = id == kListingsTab || id == kInsightsTab ? Font::kSmall : Font::kScTiny;
  dc.Text(label, r, selected ? t[gfx::kOnAccent] : t[gfx::kText], f, gfx::kAlignCenter);
}

// Draws one frame from the left edge of EU to the right edge of NA, then each half inside it, so
// NA must be laid out to the right of EU. A region that is neither lights no half.
void MkRegion(const Dc& dc, const Scene& sc) {
  const Rect e = CtlAt(sc.layout, kRegionEU), a = CtlAt(sc.layout, kRegionNA);
  if (e.w < 1 || a.w < 1) return;
  const auto& t = Th(dc);
  PaintBox(dc, {e.x, e.y, a.x + a.w - e.x, e.h}, t[gfx::kBg], 8, t[gfx::kLine]);
  const std::string& region = sc.form ? sc.form->region : std::string();
  for (auto [id, r, label] : {std::tuple{kRegionEU, e, "EU"}, std::tuple{kRegionNA, a, "NA"}}) {
    // Two pixels smaller on each side, so that the lit half leaves the shared border visible.
    const Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    Colour ink = t[gfx::kText];
    if (region == label) {
      PaintBox(dc, inner, t[gfx::kAccent], 6, t[gfx::kAccent]);
      ink = t[gfx::kOnAccent];
    } else if (sc.pressed == id || sc.hoverCtl == id) {
      PaintBox(dc, inner, t[gfx::kHover], 6, t[gfx::kHover]);
    }
    dc.Text(label, r, ink, Font::kScTiny, gfx::kAlignCenter);
  }
}

void MkDrop(const Dc& dc, const Scene& sc, int id, std::string_view label, const ui::Picture& picture,
            Painting* p) {
  const Rect r = CtlAt(sc.layout, id);
  if (r.w < 1) return;
  const auto& t = Th(dc);
  // dropFor alone is not enough: the control looks open only while its list is also shown.
  const bool open = sc.dropFor == id && sc.dropShown;
  Colour fill = t[gfx::kBg], border = t[gfx::kLine];
  if (open || sc.pressed == id) {
    fill = t[gfx::kHover];
    border = t[gfx::kAccent];
  } else if (sc.hoverCtl == id) {
    fill = t[gfx::kHover];
  }
  PaintBox(dc, r, fill, 8, border);
  // Room for a picture is kept only if there is both a picture and a Painting to draw it with.
  // Otherwise the label gets the full width up to the arrow.
  const DropLabel d = PlaceDropLabel(r.w, ui::TextW(dc, label, Font::kScTiny), picture != nullptr && p != nullptr);
  if (d.picX && p) {
    ui::DrawIconAt(dc, p->Icons(dc.Scale()).Monster(picture, 18), r.x + *d.picX, r.y + (r.h - 18) / 2, 18);
  }
  dc.Text(label, {r.x + 8, r.y, d.labelW, r.h}, t[gfx::kText], Font::kScTiny);
  dc.Text(open ? "\u25B4" : "\u25BE", {r.x + r.w - 18, r.y, 14, r.h}, t[gfx::kAccent], Font::kSymbol,
          gfx::kAlignCenter);
}

void MkCheck(const Dc& dc, const Scene& sc, int id, std::string_view label, bool checked) {
  const Rect r = CtlAt(sc.layout, id);
  if (r.w < 1) return;
  const auto& t = Th(dc);
  // Centres the 16-pixel box in the row: in a row 24 high it starts 4 below the top. The tick is
  // 10 pixels, inset by 3 on each side.
  const int top = r.y + (r.h - 16) / 2;
  const bool lit = sc.hoverCtl == id || sc.pressed == id;
  PaintBox(dc, {r.x, top, 16, 16}, t[gfx::kBg], 4, lit ? t[gfx::kAccent] : t[gfx::kLine]);
  if (checked) PaintBox(dc, {r.x + 3, top + 3, 10, 10}, t[gfx::kAccent], 3, t[gfx::kAccent]);
  dc.Text(label, {r.x + 22, r.y, r.w - 22, r.h}, t[gfx::kText], Font::kScTiny);
}

}  // namespace

// Draws a text field in the given box and takes its text from the form by id. With no form, or no
// entry for the id, the text is empty and the placeholder shows. While typing the placeholder
// never shows, because FieldShown adds the caret and the result is then not empty.
void MkField(const Dc& dc, const Scene& sc, Rect r, int id, std::string_view placeholder) {
  if (r.w < 1) return;
  const auto& t = Th(dc);
  const bool typing = sc.typing == id;
  PaintBox(dc, r, t[gfx::kBg], 6, typing ? t[gfx::kAccent] : t[gfx::kLine]);
  std::string text;
  if (sc.form) {
    if (auto it = sc.form->fields.find(id); it != sc.form->fields.end()) text = it->second.text;
  }
  const std::string shown = FieldShown(text, typing);
  const Rect in{r.x + 6, r.y, r.w - 10, r.h};
  if (shown.empty()) {
    dc.Text(placeholder, in, t[gfx::kDim], Font::kScTiny);
  } else {
    dc.Text(shown, in, t[gfx::kText], Font::kScTiny);
  }
}

namespace {

void FormField(const Dc& dc, const Scene& sc, int id, std::string_view placeholder) {
  MkField(dc, sc, CtlAt(sc.layout, id), id, placeholder);
}

void DimText(const Dc& dc, std::string_view text, Rect r, int align = gfx::kAlignLeft) {
  dc.Text(text, r, Th(dc)[gfx::kDim], Font::kScTiny, align);
}

// A label right-aligned in a box ending 4 px left of control id.
void LabelBefore(const Dc& dc, const Layout& l, int id, int offset, int width, std::string_view text) {
  const Rect c = CtlAt(l, id);
  if (c.w < 1) return;
  DimText(dc, text, {c.x - offset, c.y, width, c.h}, gfx::kAlignRight);
}

// Needs sc.form, which DrawMarket sets before it gets here. A category or room that is not among
// those loaded keeps its "All" label, although the form still holds the choice.
void DrawFilters(const Dc& dc, const Scene& sc) {
  const Layout& l = sc.layout;
  const Form& f = *sc.form;
  LabelBefore(dc, l, kCategory, 70, 66, "Category");
  std::string category = "All categories";
  for (const auto& c : sc.info.servers.categories) {
    if (c.code == f.category) category = c.name;
  }
  MkDrop(dc, sc, kCategory, category, nullptr, nullptr);
  LabelBefore(dc, l, kJob, 46, 42, "Job");
  MkDrop(dc, sc, kJob, OptionLabel(kJobOptions, f.job), nullptr, nullptr);
  LabelBefore(dc, l, kRoom, 54, 50, "Room");
  std::string room = "All rooms";
  for (const Room& r : sc.info.rooms) {
    if (r.id == f.map) room = r.name;
  }
  MkDrop(dc, sc, kRoom, room, nullptr, nullptr);
  LabelBefore(dc, l, kSeen, 40, 36, "Seen");
  MkDrop(dc, sc, kSeen, OptionLabel(kSeenOptions, f.seen), nullptr, nullptr);
  constexpr std::string_view kPairs[] = {"Level", "Attack", "Slots", "Scrolls"};
  for (int i = 0; i < 4; ++i) {
    // Relies on the ids running on from kLvMin as min, max, min, max in the order of kPairs: Slots
    // (i = 2) uses kLvMin + 4 and kLvMin + 5. Reordering the ids would put fields under the wrong
    // label.
    const int lo = kLvMin + 2 * i, hi = lo + 1;
    LabelBefore(dc, l, lo, 50, 46, kPairs[i]);
    FormField(dc, sc, lo, "min");
    const Rect c = CtlAt(l, lo);
    DimText(dc, "\u2013", {RightEdge(c), c.y, 14, 24}, gfx::kAlignCenter);
    FormField(dc, sc, hi, "max");
  }
  LabelBefore(dc, l, kBonusStat1, 50, 46, "Bonus");
  // The stat, way and value ids of the four bonus rows must be consecutive too, in step with the
  // form's stat and atMost arrays.
  for (int i = 0; i < 4; ++i) {
    MkDrop(dc, sc, kBonusStat1 + i, f.stat[i].empty() ? std::string_view("stat") : std::string_view(f.stat[i]),
           nullptr, nullptr);
    MkButton(dc, sc, kBonusWay1 + i, f.atMost[i] ? "\u2264" : "\u2265", false);
    FormField(dc, sc, kBonusValue1 + i, "\u00B1n");
  }
  MkCheck(dc, sc, kNoNeg, "No negative", f.noNeg);
  LabelBefore(dc, l, kNoClosing, 50, 46, "Stores");
  MkCheck(dc, sc, kNoClosing, "No closing", f.noClosing);
  MkCheck(dc, sc, kNoPhantom, "No phantom", f.noPhantom);
}

void DrawHead(const Dc& dc, const Scene& sc, Painting& p) {
  const Layout& l = sc.layout;
  const auto& t = Th(dc);
  // The bare look leaves out the title bar and draws the border in the fill's own colour. The
  // controls are drawn in both looks.
  const bool bare = sc.settings.Get(kMarketBare);
  // The list paints over its hole; the Insights tab has no list.
  const Rect hole = sc.insights ? Rect{} : ListHole(l);
  if (!bare) {
    PaintBoxAround(dc, {0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kLine], hole);
    PaintBox(dc, {1, 1, l.w - 2, 35}, t[gfx::kPanel], 0, t[gfx::kPanel]);
    const int tw = ui::TextW(dc, "Market", Font::kScTitle);
    dc.Text("Market", {12, 0, tw + 2, 36}, t[gfx::kAccent], Font::kScTitle);
    ui::DrawHeaderPicture(dc, p.Icons(dc.Scale()), gfx::HeaderPicture(sc.insights ? "menu_insights" : "menu_market"),
                          tw + 20, 36, 30);
  } else {
    PaintBoxAround(dc, {0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kBg], hole);
  }
  MkRegion(dc, sc);
  const std::string& server = sc.form ? sc.form->server : std::string();
  MkDrop(dc, sc, kServer, server.empty() ? std::string_view("Server") : std::string_view(server),
         ServerIcon(p, server, sc.info.servers), &p);
  // The last argument says whether a listings area is shown; on Insights none is, so the header
  // has to carry the message.
  const std::string status = HeaderNote(sc.info, sc.asked, !sc.insights);
  if (!status.empty()) {
    const Rect tab = CtlAt(l, kInsightsTab), eu = CtlAt(l, kRegionEU);
    // The note fills the gap between the tabs and the region switch, from 12 pixels after the
    // Insights tab to 8 before EU.
    DimText(dc, status, {RightEdge(tab) + 12, 0, eu.x - RightEdge(tab) - 20, 36});
  }
  if (l.Has(kWatchToggle)) ui::DrawEye(dc, p.glyphs, CtlAt(l, kWatchToggle), t[gfx::kDim], sc.hoverCtl == kWatchToggle);
  MkButton(dc, sc, kClose, "\u00D7", false);
  MkButton(dc, sc, kListingsTab, "Listings", !sc.insights);
  MkButton(dc, sc, kInsightsTab, "Insights", static_cast<bool>(sc.insights));
}

void DrawListingsTab(const Dc& dc, Scene& sc) {
  const Layout& l = sc.layout;
  const Form& f = *sc.form;
  const auto& t = Th(dc);
  FormField(dc, sc, kSearch, "Search items\u2026");
  MkDrop(dc, sc, kIn, OptionLabel(kInOptions, f.in), nullptr, nullptr);
  MkDrop(dc, sc, kType, OptionLabel(kTypeOptions, f.type), nullptr, nullptr);
  MkDrop(dc, sc, kOrder, OptionLabel(kOrderOptions, f.order), nullptr, nullptr);
  const Rect minP = CtlAt(l, kMinPrice);
  DimText(dc, "Price", {10, minP.y, 40, 24});
  FormField(dc, sc, kMinPrice, "min");
  DimText(dc, "\u2013", {RightEdge(minP), minP.y, 20, 24}, gfx::kAlignCenter);
  FormField(dc, sc, kMaxPrice, "max");
  MkCheck(dc, sc, kClean, "Clean", f.clean);
  MkCheck(dc, sc, kSold, "Sold out", f.sold);
  // The same setting lights the button and decides whether the filter rows are drawn.
  const bool more = sc.settings.Get(kMarketMore);
  MkButton(dc, sc, kMore, more ? "\u2212" : "+", more);
  MkButton(dc, sc, kReset, "\u21BB", false);
  const bool cards = sc.settings.Get(kMarketCards);
  MkButton(dc, sc, kTableView, "Table", !cards);
  MkButton(dc, sc, kCardsView, "Cards", cards);
  if (more) DrawFilters(dc, sc);
  // Must come before the range text: it corrects *sc.first, for instance when a new page is
  // shorter than the old one.
  DrawMarketList(dc, sc);
  const Rect prev = CtlAt(l, kPrev), next = CtlAt(l, kNext);
  // The paging buttons look as they act: Previous from the second page
  // on, Next while the server has a next page.
  MkButton(dc, sc, kPrev, "\u2039 Previous", false, sc.page > 1);
  dc.Text(i18n::F("Page {n}", {"n", std::to_string(std::max(sc.page, 1))}),
          {RightEdge(prev), prev.y, next.x - RightEdge(prev), prev.h}, t[gfx::kText], Font::kScTiny, gfx::kAlignCenter);
  MkButton(dc, sc, kNext, "Next \u203A", false, sc.info.NextOffered());
  const int n = static_cast<int>(sc.info.page.items.size());
  const int shown = cards ? l.cardCols * l.cardRows : l.listRows;
  const std::string range = RangeText(n, *sc.first, shown);
  // The range text ends 8 pixels before whatever follows it: the opacity control, or the Fit size
  // button when the layout has one.
  int limit = CtlAt(l, kOpacity).x;
  if (l.Has(kFitSize)) {
    MkButton(dc, sc, kFitSize, "Fit size", false);
    limit = CtlAt(l, kFitSize).x;
  }
  DimText(dc, range, {RightEdge(next) + 16, prev.y, limit - RightEdge(next) - 24, prev.h});
}

// The pieces of a listing.

void DrawPill(const Dc& dc, int x, int y, int h, std::string_view label, int w, Colour fill, Colour border,
              Colour ink, Font font) {
  if (label.empty() || w < 1) return;
  const auto [top, ph] = PillBox(h);
  PaintBox(dc, {x, y + top, w, ph}, fill, ph, border);
  dc.Text(label, {x, y + top, w, ph}, ink, font, gfx::kAlignCenter);
}

// Six pixels of padding on each side. An empty text gives 0, which the placing code reads as no
// pill at all.
int PillWidth(const Dc& dc, std::string_view text, Font font) {
  return text.empty() ? 0 : ui::TextW(dc, text, font) + 12;
}

// DrawName draws a listing's name and its pills (its bonus and its store's
// tag) after it; with pillsAt, pills that would leave the name too little
// room go to that line instead (the card's price line, which has room).
void DrawName(const Dc& dc, Rect r, Font font, const protocol::MarketListing& it, std::optional<Rect> pillsAt = {}) {
  const auto& t = Th(dc);
  const std::string pill = Pill(it);
  // The raw tag is kept beside its label because the colour below depends on the tag, while the
  // label is what is drawn.
  const std::string tag = StoreTag(it);
  const std::string tagLabel = tag.empty() ? std::string() : StoreTagLabel(tag);
  const gfx::Seg name[] = {{it.name, gfx::kSegText}};
  int nameW = 0;
  {
    const i18n::Verbatim asIs;  // measured as it is drawn: the game's name
    // Width is in device pixels and is divided by the scale to get layout units. Rounding up keeps
    // a fraction of a pixel from cutting the name's end.
    nameW = static_cast<int>(std::ceil(dc.Width(name, font) / dc.Scale()));
  }
  NameLine nl = PlaceNameLine(r.w, nameW, PillWidth(dc, pill, font), PillWidth(dc, tagLabel, font));
  Rect pills = r;
  // True when the pills have squeezed the name below its own width. Only then, and only if the
  // caller gave a second line, do they move there.
  if (pillsAt && nl.box < nameW + 1) {
    // The pills after the price, the name on its line alone.
    const NameLine alone = PlaceNameLine(r.w, nameW, 0, 0);
    // Passing the line's whole width as the name's width makes the name box take what the pills
    // leave, which pushes them to the right end. On a line of 100 with one 30-pixel pill that
    // NameExtras keeps, box is 64 and pillX is 70.
    const NameLine moved = PlaceNameLine(pillsAt->w, pillsAt->w, PillWidth(dc, pill, font), PillWidth(dc, tagLabel, font));
    pills = *pillsAt;
    nl = {.box = alone.box, .pillX = moved.pillX - moved.box, .pillW = moved.pillW, .tagX = moved.tagX - moved.box,
          .tagW = moved.tagW};
    // Going on with that example, pillX less the box is 6 and used is 36, so the line's start
    // moves by 64 and the pill covers 70 to 100, flush right.
    const int used = std::max(nl.pillX + nl.pillW, nl.tagX + nl.tagW);
    pills.x += pillsAt->w - used;
  }
  // Rarity 1 to 4 has a theme colour; anything else gets the plain text colour.
  const Colour ink = it.rarity >= 1 && it.rarity <= 4 ? t.Rarity(static_cast<int>(it.rarity)) : t[gfx::kText];
  // A name longer than its whole line is cut: names are any length. It is
  // the game's name, never looked up as an interface text.
  {
    const i18n::Verbatim asIs;
    dc.Text(it.name, {r.x, r.y, nl.box, r.h}, ink, font, gfx::kAlignLeft | gfx::kAlignCut);
  }
  r = pills;
  if (nl.pillW > 0) {
    if (auto c = PillColour(it.rarity)) {
      DrawPill(dc, r.x + nl.pillX, r.y, r.h, pill, nl.pillW, *c, *c, gfx::Rgb(0xffffff), font);
    }
  }
  if (nl.tagW > 0) {
    // A closing store is a warning and gets the bad colour; any other tag stays dim.
    const Colour c = tag == "closing" ? t[gfx::kBad] : t[gfx::kDim];
    DrawPill(dc, r.x + nl.tagX, r.y, r.h, tagLabel, nl.tagW, t[gfx::kPanel], c, c, font);
  }
}

void DrawWhere(const Dc& dc, Rect r, Font font, const protocol::MarketListing& it) {
  const auto& t = Th(dc);
  const std::string ch = Channel(it);
  // An empty channel has width 0, so PlaceWhere gives the map name the whole width.
  const Where w = PlaceWhere(r.w, ch.empty() ? 0 : ui::TextW(dc, ch, font));
  if (w.chW > 0) dc.Text(ch, {r.x + w.chX, r.y, w.chW, r.h}, t[gfx::kPink], font, gfx::kAlignRight);
  const i18n::Verbatim asIs;  // the map's own name
  // A room that holds less than a word or so and the ellipsis shows no
  // name rather than a stub ("Fre…") after the bonuses (the tip names the
  // map).
  const gfx::Seg name[] = {{it.mapName, gfx::kSegText}};
  const int nameW = static_cast<int>(std::ceil(dc.Width(name, font) / dc.Scale()));
  // A name that fits is drawn however small its room. One that must be cut needs room for eight
  // ellipses: with an ellipsis of 9 pixels, a long name in 60 pixels is left out and in 80 it is
  // cut.
  if (nameW > w.mapW && w.mapW < 8 * ui::TextW(dc, "\u2026", font)) return;
  dc.Text(it.mapName, {r.x, r.y, w.mapW, r.h}, t[gfx::kDim], font, gfx::kAlignLeft | gfx::kAlignCut);
}

// The word for a missing seller is translated; a seller's own name and store title are shown as
// they are. The store title follows after a dot when there is one.
std::string SellerText(const protocol::MarketListing& it) {
  std::string s = it.seller.empty() ? i18n::T("anonymous") : it.seller;
  if (!it.title.empty()) s += " \u00B7 " + it.title;
  return s;
}

void DrawCards(const Dc& dc, const Scene& sc) {
  const Layout& l = sc.layout;
  const auto& t = Th(dc);
  const auto& items = sc.info.page.items;
  const int n = static_cast<int>(items.size());
  const int first = *sc.first;
  // Ends when the grid is full or the page runs out: with 50 items, first at 45 and a grid of 3 by
  // 4, five cards are drawn.
  for (int k = 0; k < l.cardCols * l.cardRows && first + k < n; ++k) {
    const auto& it = items[static_cast<size_t>(first + k)];
    const Rect c = CardRect(l, k);
    // Hover is an index into the page, so first is added to k. Fresh listings are known by their
    // id, which does not depend on where they stand in the page.
    PaintBox(dc, c, first + k == sc.hover ? t[gfx::kHover] : t[gfx::kBg], 8,
        sc.fresh.contains(it.id) ? t[gfx::kAccent] : t[gfx::kLine]);
    // The contents are laid out for a 200 × 64 card and scaled with it.
    const double cs = l.cardScale > 0 ? l.cardScale : 1;
    // Turns a box of the unscaled card into a place in the window: at scale 1.5, at(44, 22, 150,
    // 20) starts 66 and 33 pixels into the card and is 225 by 30.
    auto at = [&](int x, int y, int w, int h) {
      return Rect{c.x + gfx::Round(x * cs), c.y + gfx::Round(y * cs), gfx::Round(w * cs), gfx::Round(h * cs)};
    };
    const Font f = cs > 1.2 ? Font::kBody : Font::kSmall;
    if (sc.paint) {
      const Rect icon = at(6, 6, 32, 32);
      MarketIcon(dc, *sc.paint, it.icon, icon.x, icon.y, icon.w);
    }
    const std::string price = ui::Thousands(it.price);
    const Rect priceLine = at(44, 22, 150, 20);
    const int priceW = ui::TextW(dc, price, f) + 8;
    // The last argument is what the price leaves of its line. At scale 1 a price 60 pixels wide
    // takes 68 with its gap, so 82 remain for pills that do not fit beside the name.
    DrawName(dc, at(44, 4, 150, 20), f, it,
             Rect{priceLine.x + priceW, priceLine.y, std::max(0, priceLine.w - priceW), priceLine.h});
    dc.Text(price, priceLine, t[gfx::kYellow], f);
    // The scene's own bonuses function is asked first, with the listing's index in the page;
    // without one the parts are worked out from the listing.
    const std::vector<gfx::Seg> parts = sc.bonuses ? sc.bonuses(first + k, it) : BonusParts(it);
    Rect place = at(44, 40, 150, 20);
    if (!parts.empty()) {
      const int e = dc.DrawSegsLeft(parts, place, 6, f);
      // The place text runs from 8 pixels after the bonuses to 6 scaled pixels before the card's
      // edge. Long bonuses can make the width negative; PlaceWhere then gives no channel and a map
      // width of 0.
      place = {e + 8, place.y, RightEdge(c) - gfx::Round(6 * cs) - e - 8, place.h};
    }
    DrawWhere(dc, place, f, it);
  }
}

void DrawTable(const Dc& dc, const Scene& sc) {
  const Layout& l = sc.layout;
  const auto& t = Th(dc);
  const Rect L = l.listRect;
  const std::vector<Rect> cols = l.TableCols();
  // The headings and the cells below use fixed column numbers 0 to 6, so any other number of
  // columns draws nothing and does not read past the end.
  if (cols.size() != 7) return;
  constexpr std::string_view kHeads[] = {"Item", "Bonus", "Price", "Qty", "Seller \u00B7 store", "Where", "Seen"};
  for (size_t i = 0; i < 7; ++i) {
    const Rect c = cols[i];
    // Price and quantity are right-aligned like the figures under them.
    DimText(dc, kHeads[i], {c.x, L.y, c.w, kRowH}, i == 2 || i == 3 ? gfx::kAlignRight : gfx::kAlignLeft);
    if (i + 1 < 7) {
      // Edge i is the line after column i. While the user holds it, it is drawn 2 pixels wide in
      // the accent colour.
      const bool held = sc.colHeld && sc.colEdge == static_cast<int>(i);
      const Colour bar = held ? t[gfx::kAccent] : t[gfx::kLine];
      PaintBox(dc, {c.x + c.w + 2, L.y + 5, held ? 2 : 1, 14}, bar, 0, bar);
    }
  }
  const auto& items = sc.info.page.items;
  const int n = static_cast<int>(items.size());
  const int first = *sc.first;
  for (int r = 0; r < l.listRows && first + r < n; ++r) {
    const auto& it = items[static_cast<size_t>(first + r)];
    // The heading takes the first row height, so listing row 0 starts one row below the top.
    const int Y = L.y + kRowH * (r + 1);
    if (first + r == sc.hover) PaintBox(dc, {L.x + 2, Y, L.w - 4, kRowH}, t[gfx::kHover], 4, t[gfx::kHover]);
    if (sc.fresh.contains(it.id)) PaintBox(dc, {L.x + 3, Y + 4, 3, 16}, t[gfx::kAccent], 2, t[gfx::kAccent]);
    const Rect item = cols[0];
    if (sc.paint) MarketIcon(dc, *sc.paint, it.icon, item.x, Y + 3, 20);
    DrawName(dc, {item.x + 24, Y, item.w - 24, kRowH}, Font::kSmall, it);
    const std::vector<gfx::Seg> parts = sc.bonuses ? sc.bonuses(first + r, it) : BonusParts(it);
    (void)dc.DrawSegsLeft(parts, {cols[1].x, Y, cols[1].w, kRowH}, 6, Font::kSmall);
    dc.Text(ui::Thousands(it.price), {cols[2].x, Y, cols[2].w, kRowH}, t[gfx::kYellow], Font::kSmall,
            gfx::kAlignRight);
    // A listing with quantity 0 is shown as 1.
    dc.Text(std::to_string(std::max<int64_t>(it.qty, 1)), {cols[3].x, Y, cols[3].w, kRowH}, t[gfx::kBlue],
            Font::kSmall, gfx::kAlignRight);
    dc.Text(SellerText(it), {cols[4].x, Y, cols[4].w, kRowH}, t[gfx::kText], Font::kSmall,
            gfx::kAlignLeft | gfx::kAlignCut);
    DrawWhere(dc, {cols[5].x, Y, cols[5].w, kRowH}, Font::kSmall, it);
    // A sold listing shows how long ago it sold; a soldAt of 0 means not sold, and the time of
    // listing is used.
    dc.Text(Age(it.soldAt != 0 ? it.soldAt : it.listedAt, sc.now), {cols[6].x, Y, cols[6].w, kRowH}, t[gfx::kDim],
            Font::kSmall);
  }
  if (auto th = ScrollThumb(n, l.listRows, first)) {
    PaintBox(dc, {L.x + L.w - 5, L.y + kRowH, 3, th->track}, t[gfx::kLine], 1, t[gfx::kLine]);
    PaintBox(dc, {L.x + L.w - 5, L.y + kRowH + th->top, 3, th->height}, t[gfx::kDim], 1, t[gfx::kDim]);
  }
}

}  // namespace

// Empty for a rarity outside 1 to 4, and DrawName then draws no pill.
std::optional<gfx::Colour> PillColour(int64_t rarity) {
  switch (rarity) {
    case 1: return kPillRarity1;
    case 2: return kPillRarity2;
    case 3: return kPillRarity3;
    case 4: return kPillRarity4;
    default: return std::nullopt;
  }
}

// Keeps the icons of one scale. A call with another scale drops them and starts a new cache, which
// also ends the reference returned before, so callers ask again at each use and do not store it.
ui::IconCache& Painting::Icons(double scale) {
  if (!icons || icons->Scale() != scale) icons = std::make_unique<ui::IconCache>(scale);
  return *icons;
}

// Null for an empty name or when no picture source was set; the source's answer is passed on as it
// is. Callers have to cope with null.
ui::Picture Painting::Picture(std::string_view name) const {
  if (name.empty() || !pictures) return nullptr;
  return pictures(name);
}

// A picture that is not there leaves its place blank, and the text beside it does not move.
void MarketIcon(const Dc& dc, Painting& p, std::string_view name, int x, int y, int size) {
  if (size < 1) return;
  const ui::Picture picture = p.Picture(name);
  if (!picture) return;
  ui::DrawIconAt(dc, p.Icons(dc.Scale()).Monster(picture, size), x, y, size);
}

// Null when the server has no icon entry or an empty one, and MkDrop then gives the label the
// room.
ui::Picture ServerIcon(const Painting& p, std::string_view server, const protocol::MarketServers& servers) {
  auto it = servers.icons.find(std::string(server));
  if (it == servers.icons.end() || it->second.empty()) return nullptr;
  return p.Picture(it->second);
}

void DrawMarket(const Dc& dc, Scene& sc, Painting& p) {
  // Static because the scene keeps the pointer after this call returns; the address of a local
  // would dangle. The default form below is static for the same reason.
  static int noFirst = 0;
  if (!sc.first) sc.first = &noFirst;
  static const Form noForm = NewForm();
  if (!sc.form) sc.form = &noForm;
  // The cards and the table draw icons only when this is set, so it has to happen before the list
  // is drawn.
  sc.paint = &p;
  DrawHead(dc, sc, p);
  const Layout& l = sc.layout;
  if (sc.insights) {
    sc.insights(dc);
    // The Insights footer: the size button and where the figures come from.
    int limit = CtlAt(l, kOpacity).x;
    // Same rule as on the listings tab: the footer text stops short of the Fit size button if
    // there is one, else of the opacity control.
    if (l.Has(kFitSize)) {
      MkButton(dc, sc, kFitSize, "Fit size", false);
      limit = CtlAt(l, kFitSize).x;
    }
    DimText(dc, "Sales and listings come from players' Brannockdale clients; sellers stay anonymous.",
            {10, l.footTop + 4, limit - 18, 22});
  } else {
    DrawListingsTab(dc, sc);
  }
  ui::AlphaSlider(dc, l.alphaIcon, MarketOpacity(sc.settings), Font::kScTiny, l.alphaTrack, l.alphaLabel);
  ui::Grip(dc, CtlAt(l, kGrip));
}

// Corrects the scroll position as well as drawing: an empty page sets *sc.first to 0, and
// otherwise it is held within the page. sc.first must not be null here.
void DrawMarketList(const Dc& dc, Scene& sc) {
  const Layout& l = sc.layout;
  const auto& t = Th(dc);
  PaintBox(dc, l.listRect, t[gfx::kPanel], 8, t[gfx::kLine]);
  const int n = static_cast<int>(sc.info.page.items.size());
  if (n == 0) {
    dc.Text(EmptyText(sc.info, sc.asked), l.listRect, t[gfx::kDim], Font::kBody, gfx::kAlignCenter);
    *sc.first = 0;
    return;
  }
  *sc.first = ClampFirst(*sc.first, n);
  if (sc.settings.Get(kMarketCards)) {
    DrawCards(dc, sc);
  } else {
    DrawTable(dc, sc);
  }
}

// Keeps first on an item that exists: 30 of 20 items becomes 19, and a negative value becomes 0.
// With n = 0 the inner minimum is at most -1 and the result is still 0.
int ClampFirst(int first, int n) { return std::max(0, std::min(first, n - 1)); }

// No thumb when everything fits or no row shows. With rows 24 high, 50 items, 10 rows and first =
// 20: the track is 236, the thumb 236 * 10 / 50 = 47, and its top 20 * 189 / 40 = 94. At first =
// 40 the top is 189 and the thumb ends exactly at the track's end. The minimum of 8 keeps it
// visible on long pages.
std::optional<Thumb> ScrollThumb(int n, int rows, int first) {
  if (rows >= n || rows < 1) return std::nullopt;
  Thumb th;
  th.track = kRowH * rows - 4;
  th.height = std::max(8, th.track * rows / n);
  th.top = first * (th.track - th.height) / std::max(1, n - rows);
  return th;
}

// NameExtras decides which extras stay; each one kept costs its width and a gap of 6. For w = 150,
// a name of 80 and extras of 30 and 40 that both stay, 68 are left for the name, the pill starts
// at 74 and the tag at 110, ending at 150. A short name gets no more than its width plus 2, so the
// pills follow it closely.
NameLine PlaceNameLine(int w, int nameW, int pillW, int tagW) {
  auto [p, g] = NameExtras(w, pillW, tagW);
  NameLine nl;
  nl.pillW = p;
  nl.tagW = g;
  int box = w - (p > 0 ? p + 6 : 0) - (g > 0 ? g + 6 : 0);
  nl.box = std::min(std::max(box, 0), nameW + 2);
  nl.pillX = p > 0 ? nl.box + 6 : 0;
  nl.tagX = g > 0 ? (p > 0 ? nl.box + p + 12 : nl.box + 6) : 0;
  return nl;
}

// The channel goes to the right end and the map name gets the rest, less a gap of 6. For w = 150
// and a channel of 30: chX is 118, chW is 32 and mapW is 112. If the channel does not fit, it is
// left out and the map name has the full width.
Where PlaceWhere(int w, int channelW) {
  Where out;
  int c = 0;
  if (channelW > 0 && w >= channelW + 2) {
    out.chX = w - channelW - 2;
    out.chW = channelW + 2;
    c = channelW + 8;
  }
  out.mapW = std::max(w - c, 0);
  return out;
}

// With a picture, the label is held to w - 48 and the picture stands 6 pixels after it, as the
// label itself starts 8 in. For w = 120 and a label of 50, labelW is 52 and picX is 66.
DropLabel PlaceDropLabel(int w, int labelW, bool picture) {
  DropLabel d;
  if (picture) {
    d.labelW = std::min(labelW + 2, w - 48);
    d.picX = d.labelW + 14;
  } else {
    d.labelW = w - 24;
  }
  return d;
}

// Returns the pill's top offset and height: 2 pixels free above and below, but never higher than
// 18. A line of 20 gives (2, 16) and a line of 30 gives (6, 18).
std::pair<int, int> PillBox(int h) {
  const int ph = std::min(h - 4, 18);
  return {(h - ph) / 2, ph};
}

// While typing, the text is shown exactly as entered, spaces included, with a bar as the caret. At
// rest it is trimmed, so a field with only spaces shows its placeholder.
std::string FieldShown(std::string_view text, bool typing) {
  if (typing) return std::string(text) + "|";
  return std::string(TrimSpace(text));
}

// An error goes before loading here, the reverse of EmptyText. HeaderNote counts on that
// difference.
std::string StatusText(const Info& info) {
  if (info.err) return info.note.empty() ? i18n::T("The Market could not be loaded.") : i18n::T(info.note);
  if (info.loading) return i18n::T("Loading\u2026");
  return {};
}

std::string HeaderNote(const Info& info, bool asked, bool listShown) {
  // An empty list says the failure or the loading itself, in the middle of
  // the window: the header repeats it only where the list says another thing
  // (a failure while the next try loads) or where no list shows (Insights).
  const bool listSays = listShown && info.page.items.empty() && (!info.err || !(info.loading || !asked));
  // Example: the page is empty, the last try failed and the next one is loading. The list then
  // says it is loading, so listSays is false and the header shows the failure. Once that try has
  // failed too, the list shows the note itself and the header stays empty.
  return listSays ? std::string() : StatusText(info);
}

// Loading, or nothing asked yet, goes before an error. If this order changes, the condition in
// HeaderNote has to change with it, or a message shows twice or not at all.
std::string EmptyText(const Info& info, bool asked) {
  if (info.loading || !asked) return i18n::T("Loading the Market\u2026");
  if (info.err) {
    return info.note.empty() ? i18n::T("The Market could not be loaded. It is tried again in a minute.")
                             : i18n::T(info.note);
  }
  return i18n::T("No listings match.");
}

// Counts from 1 and stops at the page's end: 50 items with 12 shown give 21 to 32 for first = 20
// and 46 to 50 for first = 45.
std::string RangeText(int n, int first, int shown) {
  if (n <= 0) return i18n::N("{n} listing", "{n} listings", 0, "0");
  const int from = first + 1, to = std::min(first + shown, n);
  return i18n::F("{from}\u2013{to} of {n} on this page",
                 {"from", std::to_string(from), "to", std::to_string(to), "n", std::to_string(n)});
}

// The Market's own value wins when it is 1 or more; below that the widget's opacity applies if it
// is translucent, else 100. Both are held to 20 to 100, so a stored 5 gives 20 and the window
// cannot fade out of sight.
int MarketOpacity(const settingsfile::Settings& s) {
  const int64_t own = s.Get(kMarketOpacity);
  if (own >= 1) return static_cast<int>(std::clamp<int64_t>(own, 20, 100));
  if (s.translucent) return static_cast<int>(std::clamp<int64_t>(s.opacity, 20, 100));
  return 100;
}

std::pair<int, int> TipMapSize(const TipView& v) {
  if (!v.map) return {0, 0};
  const img::Rect b = v.map->Bounds();
  return MiniFit({b.x0, b.y0}, {b.x1, b.y1}, kTipMapW, kTipMapH);
}

// Must agree with DrawListingTip: the map starts 4 pixels above the end of the lines' card, so the
// 6 added here leave 10 pixels below it.
int TipHeight(const TipView& v) {
  int h = ui::CardHeight(v.lines);
  if (v.map) h += TipMapSize(v).second + 6;
  return h;
}

// Fills in the tip's map if its picture is at hand. If not, it asks for the picture by name and
// leaves the map empty, so the tip shows text alone until it is built again.
void TipMinimap(const protocol::MarketListing& l, const Painting& p, const std::function<void(const std::string&)>& ask,
                TipView& v) {
  if (l.minimap.empty()) return;
  v.map = p.Picture(l.minimap);
  if (!v.map) {
    if (ask) ask(l.minimap);
    return;
  }
  // Shares of the minimap (held to 0..1 as the listing is decoded), in
  // thousandths.
  const auto share = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 1000); };
  // The mark needs both coordinates. A share of 0.25 becomes 250 thousandths, which DrawListingTip
  // turns back into a quarter of the drawn size.
  if (l.posX && l.posY) v.at = std::pair{share(*l.posX), share(*l.posY)};
}

void DrawListingTip(const Dc& dc, const TipView& v, Painting& p) {
  const int linesH = ui::CardHeight(v.lines);
  ui::DrawItemCard(dc, v.lines, kTipW, linesH);
  if (!v.map) return;
  const auto [mw, mh] = TipMapSize(v);
  const int x = (kTipW - mw) / 2, y = linesH - 4;
  // Sized in device pixels, so the map is scaled once, straight to its final size, and stays sharp
  // at any window scale.
  const ui::Icon icon = p.Icons(dc.Scale()).Sized(v.map, dc.Device(mw), dc.Device(mh));
  if (icon) gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(x), dc.Device(y));
  if (v.at) {
    const int cx = x + mw * v.at->first / 1000, cy = y + mh * v.at->second / 1000;
    // A dark disc one pixel larger under the red one gives the mark a rim that stands out on any
    // map.
    dc.Circle(cx, cy, 5, gfx::Rgb(0x101010));
    dc.Circle(cx, cy, 4, Th(dc)[gfx::kRed]);
  }
}

// Prefers the right side of the anchor, then the left. With an anchor from 1600 to 1700, a gap of
// 8, w = 300 and a work area ending at 1920, the right side would end at 2008, so x becomes 1292.
// The limits at the work area's left and top come last, so a tip too large for the screen keeps
// its top left corner in view.
img::Point TipPlace(img::Rect anchor, img::Rect work, int w, int h, int gap) {
  int x = anchor.x1 + gap;
  if (x + w > work.x1) x = anchor.x0 - gap - w;
  x = std::max(x, work.x0);
  int y = std::min(anchor.y0, work.y1 - h);
  y = std::max(y, work.y0);
  return {x, y};
}

// Writes the Market's own opacity over the widget's fields in a copy of the settings. An own value
// of 80 gives translucent at 80, and 100 turns translucency off even if the widget has it on. With
// 0 the widget's look is kept.
settingsfile::Settings MarketLook(settingsfile::Settings s) {
  if (s.Get(kMarketOpacity) > 0) {
    const int o = MarketOpacity(s);
    s.translucent = o < 100;
    s.opacity = o;
  }
  return s;
}

}  // namespace bd::market
