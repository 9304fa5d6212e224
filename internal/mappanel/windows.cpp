/*
 * Joins the map panel, the world search and the hover card to the three side windows and keeps
 * them in step with the world map. The constructor fills in callbacks the caller left empty, which
 * is how the parts reach one another; many of them use sides_ or card_ unchecked, so they must not
 * run before the constructor ends. Follow takes over the map's open state and chosen map, while
 * Choose and Pull carry the user's wishes the other way. Hit tests work in a panel's logical
 * pixels, and cards and prices are placed by turning those into screen pixels.
 */
#include "mappanel/windows.h"

#include "mappanel/draw.h"
#include "mappanel/keys.h"
#include "mappanel/layout.h"
#include "worldsearch/draw.h"
#include "worldsearch/keys.h"

namespace bd::mappanel {

MapPanelWindows::MapPanelWindows(platform::Platform& p, Options o) : p_(p), o_(std::move(o)) {
  // A reference into o_, so the defaults filled in below stay there as well; Mouse later calls
  // o_.view.hidePrices.
  PanelView::Options& v = o_.view;
  if (!v.height) v.height = [this] { return sides_->Height(kSideRight); };
  if (!v.slide) v.slide = [this](bool out) { sides_->Set(kSideRight, out); };
  if (!v.sync) v.sync = [this] { sides_->Sync(); };
  if (!v.redraw) {
    v.redraw = [this] {
      // Within the world map's own sync only the sides are left to draw.
      if (following_) {
        // Follow sets following_ around ChooseFrom. Asking the map to sync at that point would
        // start its sync again from inside itself.
        sides_->Sync();
      } else if (o_.map != nullptr && o_.map->IsOpen()) {
        o_.map->Sync();
      }
    };
  }
  // One card serves both side windows; "panel" and "search" are the owner names passed to Show and
  // HideOf.
  if (!v.hideCard) v.hideCard = [this] { card_->HideOf("panel"); };
  SideWindows::Options& s = o_.sides;
  if (!s.map) s.map = [this] { return o_.map ? o_.map->Handle() : platform::Handle::kNone; };
  // Stricter than the search's mapOpen below: the side windows also need the map to be shown, not
  // just open.
  if (!s.mapOpen) s.mapOpen = [this] { return o_.map != nullptr && o_.map->IsOpen() && o_.map->Shown(); };
  if (!s.mapWidth) s.mapWidth = [this] { return o_.map ? o_.map->Width() : 0; };
  if (!s.bare) s.bare = [this] { return o_.map != nullptr && o_.map->Bare(); };
  if (!s.look) {
    s.look = [this](settingsfile::Settings set) { return o_.map ? o_.map->Look(std::move(set)) : set; };
  }
  SideWindows::Content& right = s.content[kSideRight];
  right.draw = [this](const gfx::Dc& dc, int w, int h) {
    // The scroll positions pass through locals and are written back after the draw, so a change
    // made while drawing also reaches the hit tests, which read the view's values.
    int mon = view_->MonScroll(), item = view_->ItemScroll();
    const PanelScene scene = SceneOf(*view_, view_->Shown());
    DrawWorldPanel(dc, scene, LayoutPanel(0, 0, w, h, static_cast<int>(scene.lines.monsters.size()),
                                          static_cast<int>(scene.lines.items.size())),
                   mon, item);
    view_->MonScroll() = mon;
    view_->ItemScroll() = item;
  };
  right.click = [this](int x, int y) { view_->ClickAt(x, y); };
  right.rightClick = [this](int x, int y) { view_->RightClickAt(x, y); };
  right.wheel = [this](int x, int y, int d) {
    // The card was placed beside a line at the old scroll position, so it goes before the lines
    // move.
    card_->HideOf("panel");
    view_->WheelAt(x, y, d);
  };
  right.mouse = [this](int x, int y) { Mouse(x, y); };
  right.hot = [this](int x, int y) { return Hot(x, y); };
  right.leave = [this] { card_->Hide(); };
  right.tips = [this] { return PanelTips(); };
  // search_ is made further down; the lambda reads the member when it is called, so the order does
  // not matter here.
  if (!v.search) v.search = [this](const PanelSearch& w) { search_->SearchFrom(w.kind, w.id, w.name, w.picture); };
  if (!v.searchName) v.searchName = [this](const std::string& name) { search_->SearchPanelOn("monster", name); };
  if (!v.hidePrices) {
    v.hidePrices = [this] {
      if (o_.hidePrices) o_.hidePrices("panel");
    };
  }
  view_ = std::make_shared<PanelView>(v);

  worldsearch::SearchView::Options& q = o_.search;
  // The search takes the panel's settings callbacks unless it has its own, so both read and change
  // the same settings.
  if (!q.settings) q.settings = v.settings;
  if (!q.update) q.update = v.update;
  if (!q.slide) q.slide = [this](bool out) { sides_->Set(kSideLeft, out); };
  if (!q.redraw) q.redraw = [this] { sides_->Sync(); };
  if (!q.mapOpen) q.mapOpen = [this] { return o_.map != nullptr && o_.map->IsOpen(); };
  if (!q.closeMap) {
    q.closeMap = [this] {
      if (o_.map != nullptr) o_.map->Close();
    };
  }
  if (!q.height) q.height = [this] { return sides_->Height(kSideLeft); };
  if (!q.trail) {
    q.trail = [this] {
      std::vector<worldsearch::Crumb> trail;
      for (const Crumb& c : view_->Trail()) trail.push_back({c.id, c.name});
      return trail;
    };
  }
  if (!q.chosen) q.chosen = [this] { return view_->Chosen(); };
  if (!q.choose) {
    q.choose = [this](const std::string& id, std::optional<size_t> keep, bool view) { Choose(id, keep, view); };
  }
  if (!q.level) q.level = [this] { return view_->Level(); };
  if (!q.keyboard) q.keyboard = [this](bool typing) { keyboard(typing); };
  if (!q.hideCard) q.hideCard = [this] { card_->HideOf("search"); };
  if (!q.showCard) {
    q.showCard = [this](const std::string& key, const Pic& pic, const protocol::VistrelMonster& card,
                        const std::vector<std::string>& buffed, int row) {
      img::Rect line;
      searchLine("search", row, row, &line);
      // The line is empty when the left window is missing or hidden; there is then nothing to
      // place the card beside, so the search's card is hidden instead.
      if (line.Empty()) {
        card_->HideOf("search");
        return;
      }
      card_->Show("search", key, pic, view_->Level(), cards::Hints(buffed.begin(), buffed.end()), card, line);
    };
  }
  if (!q.prices) {
    // An item can cover several lines; the rectangle spans first to last, so the prices stand
    // beside the whole item.
    q.prices = [this](const std::string& item, int first, int last) {
      img::Rect line;
      searchLine("search", first, last, &line);
      if (o_.prices && !line.Empty()) o_.prices("search", item, line);
    };
  }
  if (!q.hidePrices) {
    q.hidePrices = [this] {
      if (o_.hidePrices) o_.hidePrices("search");
    };
  }
  search_ = std::make_shared<worldsearch::SearchView>(q);
  SideWindows::Content& left = s.content[kSideLeft];
  left.draw = [this](const gfx::Dc& dc, int w, int h) {
    worldsearch::DrawWorldSearch(dc, *search_, {0, 0, w, h}, sides_->At(kSideLeft).hot);
  };
  left.click = [this](int x, int y) { search_->Click(x, y); };
  left.wheel = [this](int x, int y, int d) {
    card_->HideOf("search");
    search_->Wheel(x, y, d);
  };
  left.mouse = [this](int x, int y) { search_->Mouse(x, y, false); };
  left.hot = [this](int x, int y) { return search_->HotAt(x, y); };
  left.leave = [this] { search_->Leave(); };
  left.types = [this] { return search_->Typing(); };
  left.key = [this](uint32_t ch) { search_->Char(ch); };
  left.focusLost = [this] { search_->EndTyping(false); };
  left.tips = [this] { return search_->PanelTips(); };
  // Hang must run after the search's callbacks are set on left and before sides_ is made, because
  // SideWindows takes its options by value. sides_ is still null at this point, which is why these
  // callbacks test it. The two typing callbacks hold their own share of the search and so keep it
  // alive.
  if (o_.favs != nullptr) {
    o_.favs->Hang(left, {.platform = &p_,
                         .wanted = [this] { return sides_ && sides_->At(kSideLeft).slide.want; },
                         .slide =
                             [this](bool out) {
                               if (sides_) sides_->Set(kSideLeft, out);
                             },
                         .sync =
                             [this] {
                               if (sides_) sides_->Sync();
                             },
                         .size = [this]() -> std::optional<std::pair<int, int>> {
                           if (!sides_) return std::nullopt;
                           return std::pair{sides_->Width(kSideLeft), sides_->Height(kSideLeft)};
                         },
                         .usualWidth = worldsearch::kLeftWidth.usual,
                         .window = [this] { return sides_ ? sides_->At(kSideLeft).hwnd : platform::Handle::kNone; },
                         .game = o_.game,
                         .searchTyping = [search = search_] { return search != nullptr && search->Typing(); },
                         .endSearchTyping = [search = search_] { search->EndTyping(false); }});
  }
  // Made last, once the contents are complete: anything put into s after this would not reach the
  // windows.
  sides_ = std::make_unique<SideWindows>(p_, s);
  card_ = std::make_unique<PanelCard>(p_, o_.card);
}

// Moves the keyboard between the search window and the game. The left window normally refuses
// activation, so for typing that style is lifted before the window asks for the foreground and the
// focus; when typing ends it is put back.
void MapPanelWindows::keyboard(bool typing) {
  const platform::Handle h = sides_->At(kSideLeft).hwnd;
  // Before the window exists there is nothing to type into, and o_.typing is not told either.
  if (h == platform::Handle::kNone) return;
  (void)p_.Windows().SetStyle(h, {.layered = true, .toolWindow = true, .noActivate = !typing});
  if (typing) {
    if (o_.typing) o_.typing(true);
    (void)p_.Input().SetForeground(h);
    (void)p_.Input().SetFocus(h);
    return;
  }
  if (o_.typing) o_.typing(false);
  game_ = o_.game ? o_.game() : platform::Handle::kNone;
  // The game gets the foreground back if the search window still has it; if the user has gone to
  // another program meanwhile, that one stays in front.
  if (p_.Desktop().Foreground() == h && game_ != platform::Handle::kNone) (void)p_.Input().SetForeground(game_);
}

// Gives the screen rectangle of search lines first to last, across the visible part of the left
// window. The owner name is ignored, and out stays empty when the window is missing or hidden.
void MapPanelWindows::searchLine(const std::string&, int first, int last, img::Rect* out) const {
  *out = {};
  const SideUI& side = sides_->At(kSideLeft);
  auto info = p_.Desktop().Window(side.hwnd);
  if (!info || !info->visible) return;
  const worldsearch::SearchPanelLayout l = search_->LayoutNow();
  const double s = o_.sides.scale ? o_.sides.scale() : 1;
  // Scales the logical position, then adds the window's top less the part of the drawing that is
  // cut off. A line at logical y 100, scale 1.25, window top 244 and srcY 0 starts at screen row
  // 125 + 244 = 369.
  const int top = static_cast<int>((l.panel.list.y + first * worldsearch::kSearchLineH) * s) + info->window.y0 - side.srcY;
  // last + 1 gives the lower edge of the last line, so first equal to last still covers one whole
  // line.
  const int bottom = static_cast<int>((l.panel.list.y + (last + 1) * worldsearch::kSearchLineH) * s) + info->window.y0 - side.srcY;
  *out = {info->window.x0, top, info->window.x1, bottom};
}

// Chooses a map on behalf of the search. With view set the world map is opened at it; otherwise it
// is chosen through ChooseOnIsland and the right panel slides out. An empty id does nothing.
void MapPanelWindows::Choose(const std::string& id, std::optional<size_t> keep, bool view) {
  if (o_.map == nullptr || id.empty()) return;
  // Valid during the call below and no longer: a Follow that runs inside it learns which crumb was
  // clicked. It is reset afterwards so that later map changes leave crumbs as usual.
  choosing_ = keep;
  if (view) {
    o_.map->OpenAt(id);
  } else {
    o_.map->ChooseOnIsland(id);
  }
  choosing_.reset();
  if (!view) sides_->Set(kSideRight, true);
}

// Toggles the left window for kPullSearch and the right one for any other kind.
void MapPanelWindows::Pull(int kind) {
  const int side = kind == worldmap::kPullSearch ? kSideLeft : kSideRight;
  // Without a chosen map the right panel has nothing to list, so the pull is ignored.
  if (side == kSideRight && view_->Chosen().empty()) return;
  if (side == kSideLeft && o_.favs != nullptr && o_.favs->Shown()) {
    // The favourites hold the left window: the search takes it back and
    // the window stays out.
    o_.favs->SearchTakes();
    sides_->Sync();
    if (o_.map != nullptr && o_.map->IsOpen()) o_.map->Sync();
    return;
  }
  // Goes by the wish, not by how far the window has come: a pull while it is still sliding out
  // turns it back.
  const bool out = !sides_->At(side).slide.want;
  if (side == kSideLeft) search_->EndTyping(false);
  sides_->Set(side, out);
}

std::vector<ui::Hint> MapPanelWindows::PanelTips() const {
  const PanelLayout l = view_->Layout();
  std::vector<ui::Hint> tips;
  const WorldPanel p = view_->Panel();
  // After another map is chosen, the old map's panel may still be held; its lines get no Search
  // tooltips.
  if (p.mapId == view_->Chosen() && !p.mapId.empty()) {
    const PanelLines lines = view_->Lines(p);
    const int w = view_->Measure()("Search");
    // The Search links lie inside the list rectangles, so their tooltips go in ahead of those for
    // the whole lists.
    const auto monsters = PanelSearchTips(l.monList, lines.monsters, view_->MonScroll(), l.monLines, w);
    const auto items = PanelSearchTips(l.itemList, lines.items, view_->ItemScroll(), l.itemLines, w);
    tips.insert(tips.end(), monsters.begin(), monsters.end());
    tips.insert(tips.end(), items.begin(), items.end());
  }
  const std::pair<gfx::Rect, std::string_view> controls[] = {
      {l.close, "Close the Lists panel"},
      {l.pin, "Pin: keep the Lists panel open with the world map"},
      {l.monSort, "Order the monsters by level, name, defence, attack, EXP, meso or spawns"},
      {l.monDir, "Ascending or descending"},
      {l.itemShow, "All items, grouped by monster, or one monster's drops"},
      {l.itemSort, "Order the items by drop rate, name or type"},
      {l.itemDir, "Ascending or descending"},
      {l.monList,
       "The map's monsters with their level and spawn points here (blue): hover one for its Vistrel card, click it for "
       "its numbers, right-click it to search its maps"},
      {l.itemList, "The items they drop: click one for its card and prices, right-click it to search the maps where it drops"},
  };
  for (const auto& [r, text] : controls) tips.push_back({r, std::string(text)});
  return tips;
}

void MapPanelWindows::Follow() {
  if (o_.map == nullptr) return;
  const bool open = o_.map->IsOpen();
  if (!open) {
    // Runs once per closing. Typing ends before the windows are hidden, while the search window
    // can still be the foreground window that keyboard looks for. Clearing the choice makes the
    // next opening count as a new choice even for the same map.
    if (wasOpen_) {
      search_->EndTyping(false);
      sides_->Hide();
      card_->Hide();
      view_->ChooseFrom("", false, false);
    }
    wasOpen_ = false;
    return;
  }
  const std::string& chosen = o_.map->Chosen();
  if (!wasOpen_) {
    // Opening: the pinned panels are out at once, no slide.
    wasOpen_ = true;
    const settingsfile::Settings s = view_->Settings();
    // The pinned right panel also needs a chosen map; the left one is useful without any.
    if (!chosen.empty() && s.Get(kMapRightPin)) sides_->Jump(kSideRight, true);
    if (s.Get(worldsearch::kMapLeftPin)) sides_->Jump(kSideLeft, true);
  }
  search_->ApplyNPCShow();
  if (chosen != view_->Chosen()) {
    following_ = true;
    // The map being left becomes a crumb. Right after opening there is none, since closing cleared
    // the choice.
    bool crumb = !view_->Chosen().empty();
    // The outer optional says that Choose is running, the inner one that a crumb was clicked. A
    // plain search result sets just the outer one and so still leaves a crumb.
    if (choosing_ && *choosing_) {
      // Back along the trail: the crumbs after the one clicked go.
      view_->KeepTrail(**choosing_);
      crumb = false;
    }
    view_->ChooseFrom(chosen, crumb, false);
    following_ = false;
    return;
  }
  sides_->Sync();
}

// Finds what should glow under the pointer, in the panel's logical pixels. In the lists a line's
// Search link is tried first, because it lies within the line and would otherwise be hidden by the
// line's own glow.
std::optional<ui::HotSpot> MapPanelWindows::Hot(int x, int y) const {
  const PanelLayout l = view_->Layout();
  const PanelHitResult hit = PanelHitAt(x, y, view_->MonScroll(), view_->ItemScroll(), l);
  switch (hit.kind) {
    case kHitClose:
      return ui::HotSpot{.r = l.close};
    case kHitPin:
      return ui::HotSpot{.r = l.pin};
    case kHitMonSort:
      return ui::HotSpot{.r = l.monSort};
    case kHitMonDir:
      return ui::HotSpot{.r = l.monDir};
    case kHitItemShow:
      return ui::HotSpot{.r = l.itemShow};
    case kHitItemSort:
      return ui::HotSpot{.r = l.itemSort};
    case kHitItemDir:
      return ui::HotSpot{.r = l.itemDir};
    case kHitMonList:
    case kHitItemList: {
      if (const std::optional<gfx::Rect> link = PanelSearchLink(hit.kind, hit.index, x, y, l)) {
        return ui::HotSpot{.r = *link};
      }
      return hit.kind == kHitMonList ? view_->MonsterGlow(hit.index, l) : view_->ItemGlow(hit.index, l);
    }
    default:
      return std::nullopt;
  }
}

std::optional<gfx::Rect> MapPanelWindows::PanelSearchLink(int kind, int index, int x, int y, const PanelLayout& l) const {
  const WorldPanel p = view_->Panel();
  // Lines of a panel that is not the chosen map's get no link, the same rule as in PanelTips.
  if (p.mapId.empty() || p.mapId != view_->Chosen()) return std::nullopt;
  const PanelLines lines = view_->Lines(p);
  const bool items = kind == kHitItemList;
  const PanelRows& rows = items ? lines.items : lines.monsters;
  const gfx::Rect list = items ? l.itemList : l.monList;
  const int scroll = items ? view_->ItemScroll() : view_->MonScroll();
  const int shown = items ? l.itemLines : l.monLines;
  // The index comes from a hit test and may lie outside the rows; a row with an empty search text
  // has no link.
  if (index < 0 || index >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(index)].search.empty()) {
    return std::nullopt;
  }
  if (index < scroll || index >= scroll + shown) return std::nullopt;
  const int w = view_->Measure()("Search");
  // Counted from the first visible line: index 5 with scroll 3 is the third one, so its link
  // starts 2 * kLineH + 3 below the list's top. A word 40 wide gives a link 90 wide; its right and
  // lower edges no longer belong to it.
  const gfx::Rect link{list.x + 14, list.y + (index - scroll) * kLineH + 3, w + 50, 24};
  if (x < link.x || x >= link.x + link.w || y < link.y || y >= link.y + link.h) return std::nullopt;
  return link;
}

// Shows at most one of two things for the pointer's place: hover prices for an item or the card
// for a monster. Each path hides the other one first, and anywhere else both are hidden.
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
  if (hit.kind == kHitItemList) {
    // The result holds the item's first and last line, so any of its lines leads to the same
    // prices and the same place.
    if (const std::optional<ItemCard> item = ItemCardAt(lines.items, hit.index)) {
      // An item's line: its hover prices beside the item's visible lines.
      card_->HideOf("panel");
      const SideUI& side = sides_->At(kSideRight);
      auto info = p_.Desktop().Window(side.hwnd);
      if (!info || !o_.prices) return;
      const double s = o_.sides.scale ? o_.sides.scale() : 1;
      const img::Rect line = PanelLineRect(info->window, side.srcY, l.itemList.y, view_->ItemScroll(),
                                                   l.itemLines, kLineH, item->first, item->last, s);
      // Empty when none of the item's lines is visible.
      if (!line.Empty()) o_.prices("panel", item->name, line);
      // Leaves before the hidePrices below, so moving along an item's lines does not take its
      // prices away.
      return;
    }
  }
  if (o_.view.hidePrices) o_.view.hidePrices();
  // Detail lines belong to an opened monster and bring up no card of their own.
  if (hit.kind == kHitMonList && hit.index >= 0 && hit.index < static_cast<int>(lines.monsters.size()) &&
      !lines.monsters[static_cast<size_t>(hit.index)].detail) {
    const PanelRow& row = lines.monsters[static_cast<size_t>(hit.index)];
    const WorldPanelMonster* found = nullptr;
    for (const WorldPanelMonster& m : p.monsters) {
      // The search runs to the end, so with duplicate ids the last monster counts.
      if (m.id == row.id) found = &m;
    }
    if (found != nullptr) {
      const PanelCombat combat = view_->Combat();
      // The figures from o_.here are used just when the panel is marked here; otherwise the card
      // is built with an empty list.
      const std::vector<protocol::VistrelMonster> here = p.here && o_.here ? o_.here() : std::vector<protocol::VistrelMonster>{};
      const protocol::VistrelMonster card = PanelCardMonster(combat.mapId, combat.monsters, p.mapId, *found, here);
      const SideUI& side = sides_->At(kSideRight);
      auto info = p_.Desktop().Window(side.hwnd);
      if (info) {
        const double s = o_.sides.scale ? o_.sides.scale() : 1;
        // Logical top of the line: with scroll 2, index 2 starts exactly at the list's top.
        // Scaling and the srcY shift follow as in searchLine.
        const int t = l.monList.y + (hit.index - view_->MonScroll()) * kLineH;
        const int top = static_cast<int>(t * s) + info->window.y0 - side.srcY;
        const int bottom = static_cast<int>((t + kLineH) * s) + info->window.y0 - side.srcY;
        cards::Hints hints;
        // Figures kept for another map must not mark buffed parts on this map's card.
        if (combat.mapId == p.mapId) hints.insert(combat.buffedParts.begin(), combat.buffedParts.end());
        card_->Show("panel", found->id, found->picture, view_->Level(), hints, card,
                    {info->window.x0, std::min(top, bottom), info->window.x1, std::max(top, bottom)});
        return;
      }
    }
  }
  // Reached when no monster is under the pointer, when its row has no match in the panel, or when
  // the right window is gone.
  card_->HideOf("panel");
}

}  // namespace bd::mappanel
