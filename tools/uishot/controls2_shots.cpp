/*
 * Draws the drop-down list, the icon cache's pictures and the item card into PNG files at 1.5
 * scale, in both themes. For the list, a real ui::Dropdown opens on a simulated desktop, its
 * window's bitmap is read back and laid over a hand-drawn owner at the place the desktop gave it.
 * The icons and the card are drawn straight onto a canvas. Each shot calls ui::SetTheme before it
 * takes ui::CurrentTheme; that setting is shared, so the last step puts it back to dark.
 */
#include "controls2_shots.h"

#include <cairo.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "platform/sim/sim_platform.h"
#include "ui/dropdown.h"
#include "ui/glow.h"
#include "ui/icon_cache.h"
#include "ui/item_card.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

using namespace bd::gfx;

// Logical units times this give device pixels: the 260 by 60 owner becomes 390 by 90.
constexpr double kScale = 1.5;

int Write(const Canvas& canvas, const std::filesystem::path& out) {
  return bd::uishot::WriteShot(canvas, out);
}

// One list to open: name starts the file name, and pictures asks for an emoji beside each item.
struct DropCase {
  std::string name;
  std::vector<std::string> items;
  bool pictures = false;
  int sel = 0;
  // Counted from the top of the list as it shows, not an index into items, so it still points at a
  // visible row when the list has scrolled to sel. Row 2 gives 4 + 2 * 22 + 11 = 59 logical units,
  // 88 device pixels below the window's top.
  int hoverRow = 1;
};

// DropShot opens a list on the sim desktop under a field of an owner
// window, points at one of its rows, and draws the owner with the list as
// the screen shows them.
int DropShot(const DropCase& c, bool light, const std::filesystem::path& out) {
  // The clock and platform scopes come before the owner and the list, and are destroyed after
  // them, so both live wholly inside the simulation.
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  ui::SetTheme(light);
  const Theme& t = ui::CurrentTheme();
  (void)sim.Windows().RegisterClass({"Owner", [](const platform::Message&) { return std::nullopt; }});
  const int ow = 260, oh = 60;
  auto owner = *sim.Windows().Create({"Owner", "owner", platform::Rect::XYWH(20, 20, int(ow * kScale), int(oh * kScale)), {}});
  (void)sim.Windows().Show(owner, platform::ShowCommand::kShow);
  ui::Painters painters;
  painters.Rebuild(kScale);
  ui::Dropdown drop(sim, painters, {});
  drop.SetScale(kScale);
  ui::DropOpen o;
  o.owner = owner;
  o.ownerScale = kScale;
  o.anchor = {12, 16, 200, 28};
  o.items = c.items;
  if (c.pictures) {
    // Each line's own emoji, by the shipped file's name.
    for (const std::string& item : c.items) {
      // The item's first word in lower case, so "Skull and crossbones, ..." looks for a name
      // starting with "skull". An item without a space is used whole.
      std::string want;
      for (char ch : item.substr(0, item.find(' '))) want += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // Stays null when no name matches and is pushed all the same, which keeps icons in step with
      // items. The search doesn't stop at a match, so the last matching name wins.
      std::shared_ptr<const img::Image> found;
      for (int k = 0; k < kEmojiCount; ++k)
        if (EmojiName(k).starts_with(want)) found = EmojiImage(k);
      o.icons.push_back(found);
    }
  }
  o.sel = c.sel;
  o.width = 200;
  drop.Open(o);
  auto info = sim.Desktop().Window(drop.Window());
  if (!info) return 1;
  // Point at a row so the hover shows.
  sim.SimWindows().MovePointer({info->window.x0 + 30, info->window.y0 + int((4 + c.hoverRow * 22 + 11) * kScale)});
  while (auto m = sim.Windows().Peek()) sim.Windows().Dispatch(*m);
  // Read only after the message queue is drained, so that the pointer move has been handled before
  // the list's bitmap is taken.
  auto list = *sim.Windows().LastBitmap(drop.Window());

  // Wide enough for the owner's right edge (20 + 390) or the list's, whichever is further, plus a
  // 20 pixel margin.
  const int w = std::max(20 + int(ow * kScale), info->window.x1) + 20;
  const int h = info->window.y0 + list.height + 20;
  Canvas canvas(w, h);
  Painter& painter = painters.At(kScale);
  {
    Dc screen(canvas, painter, t, bd::uishot::RunMirrored());
    // Fill takes logical units, so the device size is divided by the scale; the extra 1 covers
    // what the cut to int drops.
    screen.Fill({0, 0, int(w / kScale) + 1, int(h / kScale) + 1}, Blend(t[kBg], t[kText], 0.25), 0,
                Blend(t[kBg], t[kText], 0.25));
  }
  {
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    // The same 20, 20 at which the owner window was created, so the drawn field lines up with the
    // list placed under it.
    cairo_translate(cr, 20, 20);
    Dc dc(cr, int(ow * kScale), painter, t, bd::uishot::RunMirrored());
    dc.Fill({0, 0, ow, oh}, t[kBg], 12, t[kLine]);
    dc.Fill(o.anchor, t[kPanel], 8, t[kAccent]);
    // A choice outside the list shows the prompt instead of reading past the items.
    const std::string shown = c.sel >= 0 && c.sel < int(c.items.size()) ? c.items[size_t(c.sel)] : "Choose…";
    dc.Text(shown, {o.anchor.x + 10, o.anchor.y, o.anchor.w - 30, o.anchor.h}, t[kText], Font::kScSmall);
    dc.Text("▾", {o.anchor.x + o.anchor.w - 24, o.anchor.y, 20, o.anchor.h}, t[kDim], Font::kSymbol, kAlignCenter);
    cairo_restore(cr);
  }
  {
    Dc screen(canvas, painter, t, bd::uishot::RunMirrored());
    // The canvas starts at the desktop's origin, so the window's device coordinates serve
    // unchanged.
    Blit(screen, list.bgra, list.width, list.height, info->window.x0, info->window.y0);
  }
  return Write(canvas, out);
}

// IconShot draws the cached pictures at the scale: emoji, square monster
// pictures from the shipped menu pictures and their mirrored copies, and
// the glow buttons plain, gold and amber.
int IconShot(bool light, const std::filesystem::path& out) {
  ui::SetTheme(light);
  const Theme& t = ui::CurrentTheme();
  auto painter = Painter::New(kScale);
  ui::IconCache cache(kScale);
  const int lw = 460, lh = 196;
  Canvas canvas(int(lw * kScale), int(lh * kScale));
  Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, lw, lh}, t[kBg], 12, t[kLine]);
  dc.Text("Emoji", {12, 6, 200, 20}, t[kDim], Font::kScSmall);
  for (int k = 0; k < kEmojiCount; ++k) ui::DrawIconAt(dc, cache.Emoji(k), 12 + k * 21, 28, 20);
  dc.Text("Pictures, and facing the other way", {12, 56, 300, 20}, t[kDim], Font::kScSmall);
  int x = 12;
  // Pictures that face a way, so the turned copy shows.
  for (int kind : {3, 9, 14, 19}) {
    ui::Picture p = EmojiImage(kind);
    ui::DrawIconAt(dc, cache.Monster(p, 32), x, 80, 32);
    // The turned copy stands 36 to the right of its 32 wide original, a gap of 4; pairs start 84
    // apart.
    ui::DrawIconAt(dc, cache.Monster(cache.Facing(p, true), 32), x + 36, 80, 32);
    x += 84;
  }
  dc.Text("Header picture, 40 px box", {12, 118, 210, 20}, t[kDim], Font::kScSmall);
  dc.Fill({12, 140, 200, 40}, t[kPanel], 8, t[kLine]);
  {
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    // Moves the origin down to the top of the box at 140 (210 device pixels), so the header is
    // drawn as if it began at y 0. The x origin stays, which is why its text starts at 50.
    cairo_translate(cr, 0, 140 * kScale);
    Dc header(cr, canvas.Width(), *painter, t, bd::uishot::RunMirrored());
    ui::DrawHeaderPicture(header, cache, HeaderPicture("menu_market"), 20, 40, 24);
    header.Text("Market", {50, 0, 140, 40}, t[kText], Font::kScBody);
    cairo_restore(cr);
  }
  dc.Text("Glow: none, gold, amber", {240, 118, 210, 20}, t[kDim], Font::kScSmall);
  ui::Picture bell = HeaderPicture("menu_bell_alert");
  ui::DrawIconAt(dc, cache.Glow(bell, 40, ui::kGlowNone), 240, 140, 40);
  for (int g = 1; g <= 2; ++g) {
    // The gold and amber buttons come as raw device pixels, so the side and the position are
    // converted by hand: g = 1 lands at logical x 296, g = 2 at 352. A null result leaves the
    // button out without failing the shot.
    const Pixels* px = cache.GlowPixels(bell, 40, static_cast<uint8_t>(g));
    const int side = cache.DevicePx(40);
    if (px) Blit(dc, *px, side, side, dc.Device(240 + g * 56), dc.Device(140));
  }
  return Write(canvas, out);
}

// CardShot draws one card whose lines cover a tiered title with a pill, plain values, coloured
// segments, mixed runs and a label alone. CardHeight measures those same lines first, so the
// canvas follows whatever is added here.
int CardShot(bool light, const std::filesystem::path& out) {
  ui::SetTheme(light);
  const Theme& t = ui::CurrentTheme();
  auto painter = Painter::New(kScale);
  const std::vector<ui::CardLine> lines = {
      {.label = "Crimson Steel Broadsword of the Northern Watch", .title = true, .rarity = 3, .tiered = true,
       .pill = "+12"},
      {.label = "Lowest price", .value = "1,250,000", .kind = kSegPrice},
      {.label = "Listings", .segs = {{"14", kSegQty}, {" today", kSegDim}}},
      {.label = "Drop rate", .value = "0.04%", .kind = kSegChance},
      {.runs = {{"ATK ", kSegDim}, {"+17", kSegBonus}, {"  STR ", kSegDim}, {"-2", kSegMalus}}},
      {.label = "Seen in the last hour", .kind = kSegInfo},
  };
  const int w = 280, h = ui::CardHeight(lines);
  Canvas canvas(int(w * kScale) + 2, int(h * kScale) + 2);
  Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  ui::DrawItemCard(dc, lines, w, h);
  return Write(canvas, out);
}

}  // namespace

int ControlsTwoShots(const std::filesystem::path& folder) {
  int failed = 0;
  std::vector<std::string> langs = {"English", "Deutsch", "Français", "Español", "Português", "Italiano", "Polski",
                                    "Русский", "Türkçe", "日本語", "한국어", "简体中文", "العربية", "Nederlands",
                                    "Svenska", "Čeština", "Magyar", "Română", "Українська", "Tiếng Việt",
                                    "Bahasa Indonesia", "Lietuvių", "Ελληνικά", "Suomi", "Dansk", "Norsk",
                                    "Hrvatski", "Slovenčina", "Български", "עברית"};
  // Item 20 of the 30 languages is chosen in the long case, far enough down to show a scrolled
  // list. In the pictures case each item's first word has to begin an emoji's name.
  const DropCase cases[] = {
      {"dropdown-short", {"All categories", "Weapons", "Armour"}, false, 1, 2},
      {"dropdown-long", langs, false, 20, 3},
      {"dropdown-pictures",
       {"Fire", "Shield", "Skull and crossbones, a line longer than the list", "Coin", "Dagger", "Crystal ball"},
       true,
       0,
       1},
  };
  // Results are joined with |=, so one failed picture doesn't keep the rest from being drawn.
  for (const DropCase& c : cases)
    for (bool light : {false, true})
      failed |= DropShot(c, light, folder / (c.name + (light ? "-light.png" : "-dark.png")));
  for (bool light : {false, true}) {
    failed |= IconShot(light, folder / (light ? "icons-light.png" : "icons-dark.png"));
    failed |= CardShot(light, folder / (light ? "itemcard-light.png" : "itemcard-dark.png"));
  }
  ui::SetTheme(false);
  return failed;
}

}  // namespace bd::uishot
