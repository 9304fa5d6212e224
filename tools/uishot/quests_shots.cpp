#include "quests_shots.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "quests/button.h"
#include "quests/keys.h"
#include "quests/paint.h"
#include "quests/tab.h"
#include "quests/tip.h"
#include "questwin/questwin.h"
#include "testkit/frame_questwin.h"
#include "questtypes/fixture.h"
#include "standin_world.h"
#include "ui/icon_cache.h"
#include "widget/language.h"
#include "widget/render.h"
#include "widget/view.h"
#include "winbuttons/button.h"
#include "cards/navbutton.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using quests::QuestCard;
using quests::QuestsData;
using quests::QuestsScene;

// Look is one picture's window: its size, scale and theme, and what it
// shows.
struct Look {
  int w = 1000, h = 660;
  double scale = 1;
  bool light = false;
  bool rtl = false;
  quests::QuestFilter filter{};
  std::map<std::string, bool> open{};
  std::string detail{};        // the quest open in the pane
  bool loadingList = false;    // no quests yet
  bool loadingDetail = false;  // the pane waits for its quest
  std::optional<QuestCard> card{};
  int opacity = 100;
  std::string note{};
  bool pins = true;  // the pinned column shown
  bool paneEnd = false;  // the pane scrolled to its end
  std::vector<protocol::QuestPin> pinned{{.id = "3011", .pinnedAt = 0, .name = "Thornhide Hunt", .lvMin = 40, .lvMax = 0}};
  std::string pinsNote{};
  std::optional<quests::QuestPinDrag> drag{};  // a pin being dragged
  std::optional<quests::QuestShare> share{};   // the share bar open
};

// Doing is a character's pinned quests, in the player's own order.
std::vector<protocol::QuestPin> Doing() {
  return {{.id = "3002", .pinnedAt = 0, .name = "Harbour Lights", .lvMin = 20, .lvMax = 0},
          {.id = "3011", .pinnedAt = 0, .name = "Thornhide Hunt", .lvMin = 40, .lvMax = 0},
          {.id = "3031", .pinnedAt = 0, .name = "Wisp Watch", .lvMin = 25, .lvMax = 40},
          {.id = "3020", .pinnedAt = 0, .name = "Ember Tails", .lvMin = 21, .lvMax = 35}};
}

QuestsData DataOf(const Look& look) {
  QuestsData d;
  const questtypes::Answer a = questtypes::InventedQuests();
  if (!look.loadingList) {
    d.list = a.quests;
    d.areas = a.areas;
  }
  d.level = 24;
  d.detailID = look.detail;
  d.loading = look.loadingDetail;
  if (!look.detail.empty() && !look.loadingDetail) {
    if (auto full = questtypes::InventedDetail(look.detail)) d.detail = std::make_shared<const questtypes::Detail>(*full);
  }
  d.pins = look.pinned;
  d.pinsMax = 8;  // the stand-in's
  d.pinsNote = look.pinsNote;
  d.note = look.note;
  return d;
}

int Shot(const fs::path& out, const Look& look) {
  const gfx::Theme& t = gfx::ThemeOf(look.light);
  auto painter = gfx::Painter::New(look.scale);
  i18n::Set(look.rtl ? "ar" : bd::uishot::RunLanguage());
  gfx::Canvas canvas(static_cast<int>(std::lround(look.w * look.scale)),
                     static_cast<int>(std::lround(look.h * look.scale)));
  {
    const gfx::Dc dc(canvas, *painter, t, i18n::RTL());
    dc.Fill({0, 0, look.w, look.h}, t[gfx::kBg], 0, t[gfx::kBg]);
    ui::IconCache icons(look.scale);
    cards::NavPix nav;
    std::vector<ui::Overlay> overlays;
    quests::DcPen pen(dc, icons, [&overlays](ui::Overlay o) { overlays.push_back(std::move(o)); }, &nav);
    QuestsScene sc;
    sc.filter = look.filter;
    sc.filter.playerL = 24;
    const QuestsData data = DataOf(look);
    sc.data = std::make_shared<const QuestsData>(data);
    sc.layout = quests::LayoutQuestsWinWidths(
        look.w, look.h,
        [&](int i) { return quests::ChipWidth(pen, quests::QuestChipText(i, data.areas, sc.filter)); }, look.pins, 0,
        0);
    sc.rows = quests::QuestRows(data.list, look.open, sc.filter);
    sc.opacity = look.opacity;
    if (look.drag) sc.pinPress = &*look.drag;
    if (look.share) sc.share = &*look.share;
    std::optional<QuestCard> card = look.card;
    if (card) sc.card = &*card;
    sc.pic = [](const std::string& path) { return StandinPicture(path); };
    const quests::QuestsPainted first = quests::DrawQuestsWin(pen, sc);
    if (look.paneEnd) {
      // Painted again over the first, the pane scrolled down to its end.
      overlays.clear();
      sc.detailScroll = std::max(0, first.detailH - sc.layout.detail.h + 10);
      if (card) card = look.card;
      dc.Fill({0, 0, look.w, look.h}, t[gfx::kBg], 0, t[gfx::kBg]);
      (void)quests::DrawQuestsWin(pen, sc);
    }
    for (const ui::Overlay& o : overlays) gfx::Blit(dc, o.pix, o.w, o.h, o.x, o.y);
  }
  i18n::Set(bd::uishot::RunLanguage());
  return WriteShot(canvas, out);
}

QuestCard NPCCard() {
  const std::optional<questtypes::Detail> d = questtypes::InventedDetail(questtypes::kInventedFull);
  const questtypes::NPC& vey = *d->endNpc;
  return QuestCard{.kind = "npc", .ref = vey, .need = std::nullopt, .npc = vey, .at = {560, 220, 0, 0}};
}

// ButtonsShot draws the floating Quests button at rest and hovered, side
// by side over a dusk sky, at 100 % and scale 1.5.
int ButtonsShot(const fs::path& out) {
  settingsfile::Settings s;
  const double scale = 1.5;
  const img::Point px = quests::kButton.size(s, scale);
  const int W = px.x * 2 + 120, H = px.y + 80;
  gfx::Canvas canvas(W, H);
  cairo_t* cr = canvas.Context();
  cairo_set_source_rgb(cr, 0.16, 0.18, 0.30);
  cairo_paint(cr);
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false), bd::uishot::RunMirrored());
  for (int i = 0; i < 2; ++i) {
    gfx::Pixels pixels = winbuttons::ButtonPixels(quests::kButton, s, scale, i == 1, px);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, px.x, px.y, px.x * 4);
    const int x = 40 + i * (px.x + 40);
    cairo_set_source_surface(cr, surface, x, 20);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    dc.Text(i == 0 ? "rest" : "hover", {x, 24 + px.y, px.x, 24}, gfx::Colour{235, 235, 235}, gfx::Font::kBody,
            gfx::kAlignCenter);
  }
  canvas.Flush();
  return WriteShot(canvas, out);
}

// TabShot draws the whole control widget on its Quests tab.
int TabShot(const fs::path& out, bool light, bool off, std::string_view lang = "en") {
  constexpr double kScale = 1.5;
  widget::Plugs plugs;
  // The tab's layout and its reach, as the feature installs them: the
  // widget stands as tall as the tab's last line.
  quests::SetTabLayout();
  widget::Section section = quests::TabSection();
  settingsfile::Settings s;
  s.light = light;
  s.tab = quests::kTabQuests;
  s.Set(quests::kQuestsOff, off);
  s.Set(quests::kNavMin, int64_t{2});
  s.Set(quests::kNavMax, int64_t{6});
  s.Set(quests::kQuestsButtonSize, int64_t{75});
  section.paint = [s](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    quests::DrawTab(dc, widget::Layout(v), s, {});
  };
  section.enabled = [s](widget::Control c, const widget::View&) { return quests::TabEnabled(s, c); };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings = s;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.link = "connected";
  f.version = "1.4.2";
  f.plugs = &plugs;
  // In a right-to-left language the layout mirrors and the glyphs do not;
  // the labels stay English until the tab's texts are translated.
  i18n::Set(bd::uishot::StateLanguage(lang));
  const bool rtl = widget::Mirrored(i18n::Lang(), false);
  f.data.settings.language = i18n::Lang();
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), rtl);
  widget::Render(dc, f, height);
  const int failed = WriteShot(canvas, out);
  i18n::Set(bd::uishot::RunLanguage());
  widget::SetSectionLayout(quests::kTabQuests, nullptr);
  return failed;
}

// BlitImage lays an RGBA picture at (x, y), device pixels.
void BlitImage(const gfx::Dc& dc, const img::Image& im, int x, int y) {
  std::vector<uint8_t> bgra(static_cast<size_t>(im.Width()) * static_cast<size_t>(im.Height()) * 4);
  size_t i = 0;
  for (int yy = im.Bounds().y0; yy < im.Bounds().y1; ++yy) {
    for (int xx = im.Bounds().x0; xx < im.Bounds().x1; ++xx) {
      const img::RGBA c = im.At(xx, yy);
      bgra[i++] = c.b;
      bgra[i++] = c.g;
      bgra[i++] = c.r;
      bgra[i++] = 255;
    }
  }
  gfx::Blit(dc, bgra, im.Width(), im.Height(), x, y);
}

// TipDesktopShot draws the game's quest window with the quest tip on its
// selected row, as the watch finds the row: at scale 1 at rest, at 1.5
// hovered, one above the other.
int TipDesktopShot(const fs::path& out) {
  struct Panel {
    double s;
    bool hover;
    const char* label;
  };
  const Panel panels[] = {{1.0, false, "1\u00d7, at rest"}, {1.5, true, "1.5\u00d7, under the pointer"}};
  constexpr int kW = 620, kH = 400, kLabel = 28;
  const int width = static_cast<int>(kW * 1.5);
  const int height = kLabel + kH + kLabel + static_cast<int>(kH * 1.5);
  gfx::Canvas canvas(width, height);
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false), bd::uishot::RunMirrored());
  dc.Fill({0, 0, width, height}, gfx::Colour{24, 28, 22}, 0, gfx::Colour{24, 28, 22});
  int top = 0;
  int failed = 0;
  for (const Panel& p : panels) {
    dc.Text(p.label, {8, top, width - 16, kLabel}, gfx::Colour{235, 235, 235}, gfx::Font::kBody, gfx::kAlignLeft);
    top += kLabel;
    testkit::QuestWindowLook look = testkit::HarbourLights();
    look.scale = p.s;
    look.width = kW;
    look.height = kH;
    look.x = 260;
    look.y = 20;
    auto drawn = testkit::DrawQuestWindow(look);
    questwin::Box box;
    img::Rect row{};
    if (!drawn || !questwin::Find(drawn->image, p.s, box) || !box.SelectedBeside(drawn->image, {}, row)) {
      std::fprintf(stderr, "uishot: questtip-desktop: the quest window's row was not found at %.1f\n", p.s);
      failed = 1;
      continue;
    }
    BlitImage(dc, drawn->image, 0, top);
    const quests::TipPlace at = quests::QuestTipPlace(row, p.s);
    const gfx::Pixels tip = quests::QuestTipPixels(at.side, p.hover, p.s);
    gfx::Blit(dc, tip, at.side, at.side, at.x, top + at.y);
    top += drawn->image.Height();
  }
  canvas.Flush();
  return failed | WriteShot(canvas, out);
}

}  // namespace

int QuestsShots(const fs::path& folder) {
  int failed = 0;
  Look grouped;
  grouped.filter.group = 1;
  grouped.open = {{"npc:npc:9102", true}, {"npc:npc:9101", true}};
  grouped.detail = std::string(questtypes::kInventedFull);
  // The pane at its end: the rewards with their picks and the chain.
  Look dark = grouped;
  dark.paneEnd = true;
  failed |= Shot(folder / "quests-dark.png", dark);
  Look big = grouped;
  big.scale = 1.5;
  failed |= Shot(folder / "quests-1.5x.png", big);
  Look small;
  small.w = 640;
  small.h = 420;
  small.light = true;
  // The pinned column folded away: the pane then has room for an NPC's row.
  small.pins = false;
  small.detail = "3010";
  small.filter.order = "exp";
  small.filter.mine = true;
  small.opacity = 80;
  failed |= Shot(folder / "quests-light-640.png", small);
  // Wide enough for the NPC card's three buttons side by side.
  Look card = grouped;
  card.w = 1200;
  card.h = 700;
  card.card = NPCCard();
  failed |= Shot(folder / "quests-card-npc.png", card);
  Look loading;
  loading.loadingList = true;
  loading.detail = "3002";
  loading.loadingDetail = true;
  failed |= Shot(folder / "quests-loading.png", loading);
  Look search;
  search.filter.text = "harbour";
  search.detail = "3003";
  // Signed out: no pins and no Pin button, the column saying why; the foot
  // tells how the last share went.
  search.pinned.clear();
  search.pinsNote = "Sign in to pin quests.";
  search.note = "Shared with Osric, Briar.";
  failed |= Shot(folder / "quests-search-reasons.png", search);
  Look ar = grouped;
  ar.rtl = true;
  failed |= Shot(folder / "quests-ar.png", ar);
  // The second pin dragged two rows down, between the third and fourth.
  Look drag = grouped;
  drag.pinned = Doing();
  drag.drag = quests::QuestPinDrag{.id = "3011", .from = 1, .startY = 0, .moved = true, .to = 3};
  failed |= Shot(folder / "quests-pins-drag.png", drag);
  Look share = grouped;
  share.pinned = Doing();
  share.share = quests::QuestShare{.id = "3002", .name = "Harbour Lights", .text = "Osric, Briar"};
  failed |= Shot(folder / "quests-share-bar.png", share);
  Look shareBig = share;
  shareBig.scale = 1.5;
  shareBig.share->text.clear();
  failed |= Shot(folder / "quests-share-bar-1.5x.png", shareBig);
  failed |= TipDesktopShot(folder / "questtip-desktop.png");
  failed |= TabShot(folder / "quests-tab-light.png", true, false);
  failed |= TabShot(folder / "quests-tab-off.png", false, true);
  failed |= TabShot(folder / "quests-tab-ar.png", false, false, "ar");
  failed |= ButtonsShot(folder / "quests-button.png");
  return failed;
}

}  // namespace bd::uishot
