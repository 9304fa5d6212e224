#include "monsters_shots.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <string>

#include "base/wire.h"
#include "cards/board.h"
#include "cards/model.h"
#include "cards/paint.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "prices/draw.h"
#include "prices/hover.h"
#include "protocol/vistrel.h"
#include "standin_world.h"
#include "ui/icon_cache.h"
#include "ui/item_card.h"
#include "vistrel/drawer.h"
#include "vistrel/dropcard.h"
#include "vistrel/keys.h"
#include "vistrel/tab.h"
#include "vistrel/tip.h"
#include "widget/language.h"
#include "widget/render.h"
#include "widget/view.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;
using namespace bd::gfx;
using bd::uishot::StandinWorld;

// Default of Shot::scale, and the scale HoverDrop and Tips draw at.
constexpr double kScale = 1.0;

// Fixture is the stand-in's map as the window shows it to the try-out's
// level 38 character: the rarest monsters first, each with its picture.
std::optional<cards::Info> Fixture() {
  auto info = bd::uishot::StandinMap(38);
  if (!info) return std::nullopt;
  // The order decides more than looks: Write opens the strip and the drawer of the first monster,
  // and MonstersShots gives that same one the very long name.
  info->monsters = vistrel::RarestFirst(info->monsters);
  return info;
}

// One row of the table in MonstersShots. The rows are filled by position, so a field added or
// moved here shifts the meaning of the values in the table; new fields belong at the end, with a
// default.
struct Shot {
  const char* name;
  bool light;
  cards::Shape shape;
  bool open = false;     // the first card's strip opened, paged
  bool drawer = false;   // the drops drawer beside the window
  int count = 7;
  double scale = kScale;
};

// Lays the cards out, draws the window on its own canvas, then pastes it and, if asked, the drawer
// onto a backdrop. An opened strip or a drawer belongs to the first card, so info must hold at
// least one monster. Returns non-zero when the picture could not be written.
int Write(const Shot& shot, const cards::Info& info, const std::filesystem::path& folder) {
  auto painter = Painter::New(shot.scale);
  const Theme& t = ThemeOf(shot.light);
  cards::Scene scene;
  // The scene keeps a pointer, not a copy, so info has to outlive the drawing below.
  scene.info = &info;
  scene.shape = shot.shape;
  // The count is capped by what the map has: a shot asking for 7 on a map of 5 monsters copies 5
  // and never reads past the end.
  scene.cards.assign(info.monsters.begin(), info.monsters.begin() + std::min<size_t>(shot.count, info.monsters.size()));
  scene.look.sort = "level";
  scene.marks.mouseOver = true;
  if (shot.open) {
    scene.open.opened[scene.cards.front().id] = true;
    // Opened strips are keyed by the monster's id, while hoverCard below is a position among the
    // cards; 0 and front() therefore mean the same card.
    scene.open.first[scene.cards.front().id] = 3;
    scene.marks.hoverCard = 0;
  }
  scene.marks.sortHover = "exp";
  // This must run before CardsLayout, which reads the stretch from the shape. Minimal shapes skip
  // it even when they are wide, as the small minimal one is.
  if (shot.shape.wide && !shot.shape.minimal) {
    // The wide look sizes its cards to the widest second row.
    Canvas probe(1, 1);
    const Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
    const cards::Board pb(pdc, probe.Context());
    int stretch = 0;
    // The neediest card sets the width for all: with needs of 200 and 240 the stretch becomes 240
    // + 56 + 16 = 312.
    for (const auto& m : scene.cards) stretch = std::max(stretch, cards::WideNeed(pb, m) + 56 + 16);
    scene.shape.stretch = stretch;
  }
  // Extras takes the opened strips into the layout, so scene.open has to be filled by now;
  // otherwise the layout would be computed as if no strip were open.
  const cards::Layout layout =
      scene.shape.CardsLayout(static_cast<int>(scene.cards.size()), cards::Extras(scene.cards, scene.open));
  const int drawerW = shot.drawer ? vistrel::kDrawerWidth : 0;
  // The drawer widens the picture and sets a floor of 300 for its height: a layout 250 high gives
  // 300 with the drawer and stays 250 without it.
  const int w = layout.w + drawerW, h = std::max(layout.h, shot.drawer ? 300 : 0);
  // Canvas sizes are pixels, so they carry the scale: a width of 500 at 1.5 makes 750. Drawing
  // through a Dc takes the unscaled numbers, as the fill below does, while the cairo offsets
  // further down are pixels again.
  Canvas canvas(Round(w * shot.scale), Round(h * shot.scale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, w, h}, t.Light() ? Rgb(0xd8dce0) : Rgb(0x14161a), 0, t.Light() ? Rgb(0xd8dce0) : Rgb(0x14161a));
  {
    // The window is drawn from its own origin on a canvas of exactly its size, so nothing it
    // paints can run into the space kept for the drawer.
    Canvas window(Round(layout.w * shot.scale), Round(layout.h * shot.scale));
    const Dc wdc(window, *painter, t, bd::uishot::RunMirrored());
    const cards::Board b(wdc, window.Context());
    cards::DrawWindow(b, layout.w, layout.h, scene);
    window.Flush();
    cairo_set_source_surface(canvas.Context(), cairo_get_target(window.Context()), 0, 0);
    cairo_paint(canvas.Context());
  }
  if (shot.drawer) {
    const auto& m = scene.cards.front();
    const int lh = vistrel::DrawerHeight(static_cast<int>(m.drops.size()));
    Canvas panel(Round(vistrel::kDrawerWidth * shot.scale), Round(lh * shot.scale));
    const Dc ddc(panel, *painter, t, bd::uishot::RunMirrored());
    const cards::Board b(ddc, panel.Context());
    // The 2 is the first row shown and the 4 the row under the pointer, the same two arguments
    // HoverDrop computes. A map without drop pictures passes null.
    vistrel::DrawDrawer(b, m, 2, 4, info.dropPictures ? &*info.dropPictures : nullptr);
    panel.Flush();
    // The drawer starts at the window's right edge, level with the top of the first card, whose
    // drops it lists.
    cairo_set_source_surface(canvas.Context(), cairo_get_target(panel.Context()), Round(layout.w * shot.scale),
                             Round(layout.cards.front().y * shot.scale));
    cairo_paint(canvas.Context());
  }
  const auto out = folder / shot.name;
  return bd::uishot::WriteShot(canvas, out);
}

// DropCard writes a drop's item card as the monsters window shows it with
// the map's item records at hand: the item's description, its stats, its
// shop price and the other monsters that drop it.
int DropCard(double scale, const std::filesystem::path& out) {
  // The drop carries just its id, name and rate. The rest of the card comes from the fuller record
  // stored under the same id in the map below, so the two ids must agree.
  const protocol::VistrelDrop drop{.id = "1002067", .name = "Green Headband", .rate = "2.5%"};
  std::map<std::string, protocol::VistrelDrop> cards;
  // elsewhereN is 5 while elsewhere names three monsters, so the card is given a total larger than
  // its list.
  cards[drop.id] = protocol::VistrelDrop{
      .id = "1002067",
      .name = "Green Headband",
      .rate = "2.5%",
      .type = "hat",
      .typeLabel = "Hat",
      .desc = "A cloth headband dyed the green of the Deep Thicket's moss.",
      .stats = {{"Req Lev", "10"}, {"DEF", "7"}, {"HP", "+15"}, {"Upgrades", "7"}},
      .sell = 250,
      .elsewhere = {"Thornback Boar", "Moss Snail", "Green Mushroom"},
      .elsewhereN = 5};
  auto painter = Painter::New(scale);
  const Theme& t = ThemeOf(false);
  const Canvas probe(1, 1);
  const Dc measure(probe, *painter, t, bd::uishot::RunMirrored());
  // The lines are made first because the card's height follows from them; its width is fixed. The
  // probe shares the painter, and so the scale, with the card that is drawn later.
  const std::vector<ui::CardLine> lines = vistrel::DropCardLines(measure, cards, drop);
  const int w = vistrel::kDropCardW, h = ui::CardHeight(lines);
  // The extra 32 pixels are a margin of 16 on either side, matching the paste at 16, 16. They are
  // not scaled: a card 200 wide makes a canvas of 232 at scale 1 and 332 at 1.5.
  Canvas canvas(static_cast<int>(std::lround(w * scale)) + 32, static_cast<int>(std::lround(h * scale)) + 32);
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, canvas.Width(), canvas.Height()}, Rgb(0x14161a), 0, Rgb(0x14161a));
  {
    Canvas card(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
    const Dc cdc(card, *painter, t, bd::uishot::RunMirrored());
    ui::DrawItemCard(cdc, lines, w, h);
    card.Flush();
    cairo_set_source_surface(canvas.Context(), cairo_get_target(card.Context()), 16, 16);
    cairo_paint(canvas.Context());
  }
  if (auto written = canvas.WritePng(out); !written) {
    std::fprintf(stderr, "uishot: %s\n", written.error().Message().c_str());
    return 1;
  }
  return 0;
}

// HoverDrop writes the window with its drops drawer, a row of the drawer
// under the pointer and that item's prices beside the row, placed as the
// hover popup places itself (to the row's right, inside the screen).
int HoverDrop(const cards::Info& info, const std::filesystem::path& out) {
  const Theme& t = ThemeOf(false);
  auto painter = Painter::New(kScale);
  cards::Scene scene;
  scene.info = &info;
  // The same limits as the tall shape in MonstersShots, so this window is laid out like the one in
  // the tall pictures.
  cards::Shape tall;
  tall.maxH = 1000;
  tall.maxW = 1600;
  scene.shape = tall;
  // The monster of most drops first, its last drop under the pointer.
  auto most = std::ranges::max_element(info.monsters, {}, [](const cards::Monster& x) { return x.drops.size(); });
  scene.cards.push_back(*most);
  // Fills up to three cards in map order after the one with most drops, skipping that one by its
  // id. Monsters A, B, C, D with 2, 9, 4 and 1 drops give B, A, C.
  for (const cards::Monster& x : info.monsters) {
    if (x.id != most->id && scene.cards.size() < 3) scene.cards.push_back(x);
  }
  scene.look.sort = "level";
  scene.marks.mouseOver = true;
  const cards::Layout layout =
      scene.shape.CardsLayout(static_cast<int>(scene.cards.size()), cards::Extras(scene.cards, scene.open));
  const auto& m = scene.cards.front();
  // The first card has the most drops, so none here means that no monster has any. Without this
  // exit the last row's index would be -1.
  if (m.drops.empty()) return 1;
  const int kFirst = 0, kHover = static_cast<int>(m.drops.size()) - 1;
  prices::PriceInfo p;
  p.show = true;
  const protocol::VistrelDrop& hovered = m.drops[static_cast<size_t>(kHover)];
  p.item = hovered.name;
  p.found = true;
  p.vendor = hovered.sell;
  // The market's figures about the catalogue's usual price.
  const standin::CatalogueItem* known = StandinWorld() ? StandinWorld()->Item(hovered.id) : nullptr;
  // An item outside the catalogue gets four times its shop price, but at least 100: a shop price
  // of 250 gives 1000, one of 10 gives 100 rather than 40. The floor keeps the percentages below
  // from shrinking to zero.
  const int64_t base = known ? known->price : std::max<int64_t>(hovered.sell * 4, 100);
  // Whole-number arithmetic that cuts the remainder off: 79 percent of 250 is 19750 / 100 = 197.
  auto pct = [base](int percent) { return base * percent / 100; };
  // The figures have to agree with one another. changePct repeats the 104 and 95 of day and
  // prevDay, which makes about 9.47, and low and high enclose the averages; whoever changes one
  // percentage must look at the others.
  p.velmadex = {.known = true,
                .day = pct(104),
                .fortnight = pct(94),
                .week = pct(99),
                .prevDay = pct(95),
                .low = pct(81),
                .high = pct(117),
                .changePct = 100.0 * (104 - 95) / 95,
                .lowestOffer = pct(98),
                .bestBuy = pct(79),
                .forSale = 23,
                .sold = 61};
  const prices::Look look{};
  const Canvas probe(1, 1);
  const Dc measure(probe, *painter, t, bd::uishot::RunMirrored());
  // The popup's size depends on its text, so it is measured before the canvas that has to hold it
  // is sized.
  const prices::Size size = prices::PricesSize(look, p, &measure);
  const int pw = Round(size.w * kScale), ph = Round(size.h * kScale);
  const int lh = vistrel::DrawerHeight(static_cast<int>(m.drops.size()));
  // Room for the window, the drawer and the popup side by side, with 40 pixels to spare. The
  // height takes the taller need: a layout of 250 and a popup of 320 give max(300, 360) = 360.
  const int W = Round((layout.w + vistrel::kDrawerWidth) * kScale) + pw + 40;
  const int H = std::max(Round(std::max(layout.h, 300) * kScale), ph + 40);
  Canvas canvas(W, H);
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, W, H}, Rgb(0x14161a), 0, Rgb(0x14161a));
  {
    Canvas window(Round(layout.w * kScale), Round(layout.h * kScale));
    const Dc wdc(window, *painter, t, bd::uishot::RunMirrored());
    const cards::Board b(wdc, window.Context());
    cards::DrawWindow(b, layout.w, layout.h, scene);
    window.Flush();
    cairo_set_source_surface(canvas.Context(), cairo_get_target(window.Context()), 0, 0);
    cairo_paint(canvas.Context());
  }
  // Kept in variables because the place serves twice: for pasting the drawer and for finding the
  // hovered row on the canvas. If the two differed, the popup would stand beside the wrong row.
  const int drawerX = Round(layout.w * kScale), drawerY = Round(layout.cards.front().y * kScale);
  {
    Canvas panel(Round(vistrel::kDrawerWidth * kScale), Round(lh * kScale));
    const Dc ddc(panel, *painter, t, bd::uishot::RunMirrored());
    const cards::Board b(ddc, panel.Context());
    vistrel::DrawDrawer(b, m, kFirst, kHover, info.dropPictures ? &*info.dropPictures : nullptr);
    panel.Flush();
    cairo_set_source_surface(canvas.Context(), cairo_get_target(panel.Context()), drawerX, drawerY);
    cairo_paint(canvas.Context());
  }
  // The row's top inside the drawer, counted from the first row shown. It relies on the drawer's
  // own row constants, so it follows when the rows change size.
  const int top = vistrel::kDrawerRowsTop + (kHover - kFirst) * vistrel::kDrawerRowHeight;
  const img::Rect row{drawerX, drawerY + Round(top * kScale), drawerX + Round(vistrel::kDrawerWidth * kScale),
                      drawerY + Round((top + vistrel::kDrawerRowHeight) * kScale)};
  // The whole canvas plays the screen, so the popup is kept inside the picture.
  const img::Point at = prices::HoverPlace(row, {0, 0, W, H}, pw, ph, Round(8 * kScale));
  Canvas popup(pw, ph);
  const Dc pdc(popup, *painter, t, bd::uishot::RunMirrored());
  ui::IconCache icons(kScale);
  prices::DrawPrices(pdc, icons, look, p);
  popup.Flush();
  cairo_set_source_surface(canvas.Context(), cairo_get_target(popup.Context()), at.x, at.y);
  cairo_paint(canvas.Context());
  canvas.Flush();
  return bd::uishot::WriteShot(canvas, out);
}

// Tips writes the card tip of a full card and of a minimal card side by side.
int Tips(const cards::Info& info, bool light, const std::filesystem::path& out) {
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(light);
  // A phase of a group, when the map has one.
  auto phase = std::ranges::find_if(info.monsters, [](const cards::Monster& x) {
    return x.name.find(" - Phase") != std::string::npos;
  });
  // A map without such a phase falls back to its first monster, so the list must not be empty.
  const cards::Monster& m = phase != info.monsters.end() ? *phase : info.monsters.front();
  // The dark picture is the stand-in's map as it is (no buff read); the
  // light one has the chance to hit buffed, so the minimal tip glows where
  // its note says "Highlighted" and the full tip, which draws no combat
  // part, says nothing of it.
  cards::Hints hints = cards::CardHints(info, info.monsters, false);
  // emplace adds the hint only if it is absent, and a map that brings buffed parts of its own is
  // left as it is.
  if (light && info.buffedParts.empty()) hints.emplace("hit");
  // The notes are worked out separately for the full and the minimal tip, since the highlights
  // they mention differ between the two.
  const std::string notes1 = vistrel::TipNotes(m, true, vistrel::TipHighlights(m, false, hints));
  const std::string notes2 = vistrel::TipNotes(m, true, vistrel::TipHighlights(m, true, hints));
  auto [w1, h1] = cards::TipSizeFor(notes1, false, m);
  auto [w2, h2] = cards::TipSizeFor(notes2, true, m);
  {
    Canvas probe(1, 1);
    const Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
    const cards::Board pb(pdc, probe.Context());
    // TipSizeFor gave a first width without a board to measure on; TipWidth replaces it using real
    // text. The heights stay as they were.
    w1 = vistrel::TipWidth(pb, notes1, w1);
    w2 = vistrel::TipWidth(pb, notes2, w2);
  }
  // The 24 is three gaps of 8 and the 16 two of them. Widths of 200 and 150 make 374: the second
  // tip starts at 8 + 208 = 216, ends at 366 and leaves 8.
  const int w = w1 + w2 + 24, h = std::max(h1, h2) + 16;
  Canvas canvas(Round(w * kScale), Round(h * kScale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, w, h}, light ? Rgb(0xd8dce0) : Rgb(0x14161a), 0, light ? Rgb(0xd8dce0) : Rgb(0x14161a));
  // Round 0 draws the full tip, round 1 the minimal one, which also takes the character's level
  // and the hints.
  for (int k = 0; k < 2; ++k) {
    const std::string& notes = k == 0 ? notes1 : notes2;
    const int pw = k == 0 ? w1 : w2, ph = k == 0 ? h1 : h2;
    Canvas tip(Round(pw * kScale), Round(ph * kScale));
    const Dc tdc(tip, *painter, t, bd::uishot::RunMirrored());
    const cards::Board b(tdc, tip.Context());
    if (k == 0) {
      vistrel::DrawTip(b, pw, ph, m, notes);
    } else {
      vistrel::DrawTipMin(b, info.level, hints, pw, ph, notes, m);
    }
    tip.Flush();
    cairo_set_source_surface(canvas.Context(), cairo_get_target(tip.Context()), Round((8 + k * (w1 + 8)) * kScale),
                             Round(8 * kScale));
    cairo_paint(canvas.Context());
  }
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

// TabShot is the control widget showing the monsters tab, drawn as the
// running program draws it: the frame, then the tab's section plugged in.
struct TabShot {
  const char* name;
  bool light;
  std::string lang;
  // May be empty; WriteTab then keeps the settings it filled in itself.
  std::function<void(settingsfile::Settings&)> change;
};

// Builds the widget's frame by hand, plugs the tab's section in and renders it at the height the
// view asks for. Settings must be final before the view is made from them, and the section must be
// added before FillTabs reads the plugs.
int WriteTab(const TabShot& shot, const std::filesystem::path& folder) {
  // The state's language is the one its texts are looked up in, not only
  // the setting that mirrors the widget: an Arabic state drawn with the
  // English table showed English labels in a mirrored widget.
  const std::string lang = bd::uishot::StateLanguage(shot.lang);
  i18n::Set(lang);
  widget::Frame f;
  f.data.settings.light = shot.light;
  f.data.settings.tab = vistrel::kTabVistrel;
  f.data.settings.language = lang;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.capture = bd::uishot::CaptureLine();
  f.data.client.link = "connected";
  if (shot.change) shot.change(f.data.settings);
  f.version = "1.4.2";
  f.serverURL = "http://127.0.0.1:8765";
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, {});
  widget::Plugs plugs;
  // The paint function holds this copy by reference and runs inside Render, so the copy has to
  // live until then. It is taken after shot.change and so includes the state's changes.
  const settingsfile::Settings settings = f.data.settings;
  widget::Section section = vistrel::TabSection();
  section.paint = [&settings](const Dc& dc, widget::Rect, const widget::View& v) {
    // The 47 is the hovered control and has to equal f.hover below, or the tab and the frame would
    // disagree about what the pointer is on.
    vistrel::DrawTab(dc, widget::Layout(v), settings, 47);
  };
  widget::SetSectionLayout(vistrel::kTabVistrel, vistrel::TabLayout);
  (void)plugs.AddSection(std::move(section));
  f.plugs = &plugs;
  widget::FillTabs(f.view, plugs);
  f.hover = 47;
  const int height = widget::ShownHeight(f.view, {});
  constexpr double kTabScale = 1.5;
  auto painter = Painter::New(kTabScale);
  Canvas canvas(static_cast<int>(400 * kTabScale), static_cast<int>(height * kTabScale));
  // Mirroring follows this state's language, not the run's as elsewhere in these pictures, so the
  // Arabic tab is mirrored in any run.
  const Dc dc(canvas, *painter, ThemeOf(shot.light), widget::Mirrored(lang, false));
  widget::Render(dc, f, height);
  // The language is shared by whatever is drawn next, so it goes back to the run's as soon as the
  // rendering is done.
  i18n::Set(bd::uishot::RunLanguage());
  const auto out = folder / shot.name;
  return bd::uishot::WriteShot(canvas, out);
}

int TabShots(const std::filesystem::path& folder) {
  const TabShot shots[] = {
      {"monsters-tab-dark.png", false, "en", {}},
      {"monsters-tab-light.png", true, "en",
       [](settingsfile::Settings& s) {
         s.Set(vistrel::kVistrelWide, true);
         s.Set(vistrel::kVistrelPerWide, 3);
         s.Set(vistrel::kVistrelScrollWide, true);
         s.Set(vistrel::kVistrelSort, "exp");
         s.Set(vistrel::kVistrelSortDesc, true);
         s.Set(vistrel::kVistrelHold, true);
         s.Set(vistrel::kVistrelStayS, 2);
         s.Set(vistrel::kVistrelSize, 125);
       }},
      {"monsters-tab-off-ar.png", false, "ar",
       [](settingsfile::Settings& s) {
         s.Set(vistrel::kVistrelOff, true);
         s.Set(vistrel::kVistrelKey, {settingsfile::kModShift, 'V'});
       }},
  };
  int failed = 0;
  for (const TabShot& s : shots) failed |= WriteTab(s, folder);
  return failed;
}

int MonstersShots(const std::filesystem::path& folder) {
  // Nothing is written without the fixture, not even the pictures that do not use it.
  const auto info = Fixture();
  if (!info) {
    std::fprintf(stderr, "uishot: the monsters fixture cannot be read\n");
    return 1;
  }
  // The other shapes are copies of this one and inherit its limits unless they set their own, as
  // bare does with a height of 420.
  cards::Shape tall;
  tall.maxH = 1000;
  tall.maxW = 1600;
  cards::Shape wide = tall;
  wide.wide = true;
  wide.per = 2;
  cards::Shape minimal = tall;
  minimal.minimal = true;
  cards::Shape minimalSmall = minimal;
  minimalSmall.minSmall = true;
  minimalSmall.wide = true;
  minimalSmall.per = 2;
  cards::Shape bare = tall;
  bare.bare = true;
  bare.maxH = 420;
  cards::Shape scroll = tall;
  scroll.scroll = true;
  scroll.per = 3;
  scroll.first = 1;
  const Shot shots[] = {
      {"monsters-tall-dark.png", false, tall, true},
      {"monsters-tall-light.png", true, tall, true},
      {"monsters-wide-dark.png", false, wide},
      {"monsters-wide-light.png", true, wide, true},
      {"monsters-minimal-dark.png", false, minimal},
      {"monsters-minimal-small-light.png", true, minimalSmall},
      {"monsters-bare-dark.png", false, bare},
      {"monsters-scroll-light.png", true, scroll},
      {"monsters-drawer-dark.png", false, tall, false, true, 3},
      {"monsters-drawer-light.png", true, tall, false, true, 3},
      {"monsters-tall-1.5x.png", false, tall, true, false, 7, 1.5},
      {"monsters-tall-light-1.5x.png", true, tall, true, false, 7, 1.5},
  };
  int failed = 0;
  for (const Shot& s : shots) failed |= Write(s, *info, folder);
  // A server's name of 4 MiB, cut where the view arrives, drawn on a card.
  protocol::VistrelView huge;
  huge.monsters = info->monsters;
  // The text starts with 29 bytes and grows by 8 at a time until it reaches 4194304: 524285
  // additions make 4194309.
  std::string name = "Old Thornhide of the Endless ";
  while (name.size() < (4u << 20)) name += "Bramble ";
  huge.monsters.front().name = name;
  (void)cards::BoundView(huge);
  // Copies the rest of the map and takes over the monsters after BoundView has worked on them in
  // place. The fixture itself stays unchanged for the pictures that follow.
  cards::Info cut = *info;
  cut.monsters = huge.monsters;
  failed |= Write({"monsters-long-name-dark.png", false, tall, false, false, 3}, cut, folder);
  failed |= Tips(*info, false, folder / "monsters-tips-dark.png");
  failed |= Tips(*info, true, folder / "monsters-tips-light.png");
  failed |= TabShots(folder);
  failed |= HoverDrop(*info, folder / "hoverprice-monsters-drop.png");
  for (const auto& [name, scale] : {std::pair{"monsters-dropcard-1x.png", 1.0}, {"monsters-dropcard-1.5x.png", 1.5}}) {
    failed |= DropCard(scale, folder / name);
  }
  return failed;
}
