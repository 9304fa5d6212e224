#include "mappanel/windows.h"

#include "mappanel/keys.h"
#include "mappanel/draw.h"
#include "worldmap/window_keys.h"

namespace bd::mappanel {

MapPanelWindows::MapPanelWindows(platform::Platform& p, Options o) : p_(p), o_(std::move(o)) {
  PanelView::Options& v = o_.view;
  if (!v.height) v.height = [this] { return sides_->Height(kSideRight); };
  if (!v.slide) v.slide = [this](bool out) { sides_->Set(kSideRight, out); };
  if (!v.sync) v.sync = [this] { sides_->Sync(); };
  if (!v.redraw) {
    v.redraw = [this] {
      // Within the world map's own sync only the sides are left to draw.
      if (following_) {
        sides_->Sync();
      } else if (o_.map != nullptr && o_.map->IsOpen()) {
        o_.map->Sync();
      }
    };
  }
  if (!v.hideCard) v.hideCard = [this] { card_->HideOf("panel"); };
  view_ = std::make_shared<PanelView>(v);
  SideWindows::Options& s = o_.sides;
  if (!s.map) s.map = [this] { return o_.map ? o_.map->Handle() : platform::Handle::kNone; };
  if (!s.mapOpen) s.mapOpen = [this] { return o_.map != nullptr && o_.map->IsOpen() && o_.map->Shown(); };
  if (!s.mapWidth) s.mapWidth = [this] { return o_.map ? o_.map->Layout().w : 0; };
  if (!s.bare) s.bare = [this] { return view_->Settings().Get(worldmap::kMapBare); };
  SideWindows::Content& right = s.content[kSideRight];
  right.draw = [this](const gfx::Dc& dc, int w, int h) {
    int mon = view_->MonScroll(), item = view_->ItemScroll();
    DrawWorldPanel(dc, SceneOf(*view_, view_->Shown()), LayoutPanel(0, 0, w, h), mon, item);
    view_->MonScroll() = mon;
    view_->ItemScroll() = item;
  };
  right.click = [this](int x, int y) { view_->ClickAt(x, y); };
  right.rightClick = [this](int x, int y) { view_->RightClickAt(x, y); };
  right.wheel = [this](int x, int y, int d) {
    card_->HideOf("panel");
    view_->WheelAt(x, y, d);
  };
  right.mouse = [this](int x, int y) { Mouse(x, y); };
  right.hot = [this](int x, int y) { return Hot(x, y); };
  right.leave = [this] { card_->Hide(); };
  sides_ = std::make_unique<SideWindows>(p_, s);
  card_ = std::make_unique<PanelCard>(p_, o_.card);
}

void MapPanelWindows::Follow() {
  if (o_.map == nullptr) return;
  const bool open = o_.map->IsOpen();
  if (!open) {
    if (wasOpen_) {
      sides_->Hide();
      card_->Hide();
      view_->ChooseFrom("", false, false);
    }
    wasOpen_ = false;
    return;
  }
  const std::string& chosen = o_.map->Chosen();
  if (!wasOpen_) {
    // Opening: the pinned panel is out at once, no slide.
    wasOpen_ = true;
    if (!chosen.empty() && view_->Settings().Get(kMapRightPin)) sides_->Jump(kSideRight, true);
  }
  if (chosen != view_->Chosen()) {
    following_ = true;
    view_->ChooseFrom(chosen, !view_->Chosen().empty(), false);
    following_ = false;
    return;
  }
  sides_->Sync();
}

std::optional<worldmap::HotSpot> MapPanelWindows::Hot(int x, int y) const {
  const PanelLayout l = view_->Layout();
  const PanelHitResult hit = PanelHitAt(x, y, view_->MonScroll(), view_->ItemScroll(), l);
  switch (hit.kind) {
    case kHitClose:
      return worldmap::HotSpot{.r = l.close};
    case kHitPin:
      return worldmap::HotSpot{.r = l.pin};
    case kHitMonSort:
      return worldmap::HotSpot{.r = l.monSort};
    case kHitMonDir:
      return worldmap::HotSpot{.r = l.monDir};
    case kHitItemShow:
      return worldmap::HotSpot{.r = l.itemShow};
    case kHitItemSort:
      return worldmap::HotSpot{.r = l.itemSort};
    case kHitItemDir:
      return worldmap::HotSpot{.r = l.itemDir};
    case kHitMonList:
      return view_->MonsterGlow(hit.index, l);
    case kHitItemList:
      return view_->ItemGlow(hit.index, l);
    default:
      return std::nullopt;
  }
}

void MapPanelWindows::Mouse(int x, int y) {
  const WorldPanel p = view_->Panel();
  if (p.mapId != view_->Chosen()) {
    card_->HideOf("panel");
    if (o_.view.hidePrices) o_.view.hidePrices();
    return;
  }
  const PanelLayout l = view_->Layout();
  const PanelHitResult hit = PanelHitAt(x, y, view_->MonScroll(), view_->ItemScroll(), l);
  const PanelLines lines = view_->Lines(p);
  if (hit.kind == kHitItemList && ItemCardAt(lines.items, hit.index)) {
    // An item's line: its hover prices, when the prices feature shows them.
    card_->HideOf("panel");
    return;
  }
  if (o_.view.hidePrices) o_.view.hidePrices();
  if (hit.kind == kHitMonList && hit.index >= 0 && hit.index < static_cast<int>(lines.monsters.size()) &&
      !lines.monsters[static_cast<size_t>(hit.index)].detail) {
    const PanelRow& row = lines.monsters[static_cast<size_t>(hit.index)];
    const WorldPanelMonster* found = nullptr;
    for (const WorldPanelMonster& m : p.monsters) {
      if (m.id == row.id) found = &m;
    }
    if (found != nullptr) {
      const PanelCombat combat = view_->Combat();
      const std::vector<protocol::VistrelMonster> here = p.here && o_.here ? o_.here() : std::vector<protocol::VistrelMonster>{};
      const protocol::VistrelMonster card = PanelCardMonster(combat.mapId, combat.monsters, p.mapId, *found, here);
      const SideUI& side = sides_->At(kSideRight);
      auto info = p_.Desktop().Window(side.hwnd);
      if (info) {
        const double s = o_.sides.scale ? o_.sides.scale() : 1;
        const int t = l.monList.y + (hit.index - view_->MonScroll()) * kLineH;
        const int top = static_cast<int>(t * s) + info->window.y0 - side.srcY;
        const int bottom = static_cast<int>((t + kLineH) * s) + info->window.y0 - side.srcY;
        vistrel::Hints hints;
        if (combat.mapId == p.mapId) hints.insert(combat.buffedParts.begin(), combat.buffedParts.end());
        card_->Show("panel", found->id, found->picture, view_->Level(), hints, card,
                    {info->window.x0, std::min(top, bottom), info->window.x1, std::max(top, bottom)});
        return;
      }
    }
  }
  card_->HideOf("panel");
}

}  // namespace bd::mappanel
