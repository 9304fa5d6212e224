#include "quests_shots.h"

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
#include "quests/paint.h"
#include "questtypes/fixture.h"
#include "standin_world.h"
#include "ui/icon_cache.h"
#include "worldmap/nav_button.h"
#include "write.h"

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
};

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
  d.pins = {{.id = "3011", .pinnedAt = 0, .name = "Thornhide Hunt", .lvMin = 40, .lvMax = 0}};
  d.note = look.note;
  return d;
}

int Shot(const fs::path& out, const Look& look) {
  const gfx::Theme& t = gfx::ThemeOf(look.light);
  auto painter = gfx::Painter::New(look.scale);
  i18n::Set(look.rtl ? "ar" : "en");
  gfx::Canvas canvas(static_cast<int>(std::lround(look.w * look.scale)),
                     static_cast<int>(std::lround(look.h * look.scale)));
  {
    const gfx::Dc dc(canvas, *painter, t, i18n::RTL());
    dc.Fill({0, 0, look.w, look.h}, t[gfx::kBg], 0, t[gfx::kBg]);
    ui::IconCache icons(look.scale);
    worldmap::NavPix nav;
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
  i18n::Set("en");
  return WriteShot(canvas, out);
}

QuestCard NPCCard() {
  const std::optional<questtypes::Detail> d = questtypes::InventedDetail(questtypes::kInventedFull);
  const questtypes::NPC& vey = *d->endNpc;
  return QuestCard{.kind = "npc", .ref = vey, .need = std::nullopt, .npc = vey, .at = {560, 220, 0, 0}};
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
  search.note = "Pinned quests need a signed-in account.";
  failed |= Shot(folder / "quests-search-reasons.png", search);
  Look ar = grouped;
  ar.rtl = true;
  failed |= Shot(folder / "quests-ar.png", ar);
  return failed;
}

}  // namespace bd::uishot
