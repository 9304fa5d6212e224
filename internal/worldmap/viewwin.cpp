// The single-map view's part of the world map window: entering and leaving
// it, its layout of the moment, zoom and pan, its clicks and hover, its
// drawing in the stage, and the NPC and portal list below the window.
#include <algorithm>
#include <cctype>

#include "applog/log.h"
#include "mapview/marks.h"
#include "mapview/view_keys.h"
#include "mapview/viewdraw.h"
#include "worldmap/cursors.h"
#include "worldmap/window.h"

namespace bd::worldmap {

using mapview::CrumbRect;
using mapview::DrawMapViewBody;
using mapview::DrawMapViewRow;
using mapview::kListWindowH;
using mapview::kMapHideNPCs;
using mapview::kMapHidePortals;
using mapview::kMapHideSpawns;
using mapview::kMapListOpen;
using mapview::kMapMarks;
using mapview::kMarkNPC;
using mapview::kMarkPortal;
using mapview::kViewHitBack;
using mapview::kViewHitIsland;
using mapview::kViewHitMarks;
using mapview::kViewHitNav;
using mapview::kViewHitNone;
using mapview::kViewHitNPCs;
using mapview::kViewHitPortal;
using mapview::kViewHitPortals;
using mapview::kViewHitSpawns;
using mapview::kViewHitStats;
using mapview::kViewZoomMax;
using mapview::kViewZoomMin;
using mapview::ListMark;
using mapview::ListWheel;
using mapview::MapListGeom;
using mapview::MapListLayout;
using mapview::MapListLines;
using mapview::MapListRows;
using mapview::MapViewHitAt;
using mapview::MapViewHooks;
using mapview::MapViewLayout;
using mapview::MapViewNow;
using mapview::MapViewScene;
using mapview::MarkAt;
using mapview::MarkPct;
using mapview::MarksAt;
using mapview::NavButtonFor;
using mapview::NpcMarkAt;
using mapview::ResetViewZoom;
using mapview::ShownPanel;
using mapview::ViewHit;
using mapview::ViewMark;
using mapview::ViewOffers;
using mapview::ViewOffersFor;
using mapview::ViewZoomStep;
using mapview::Visible;
using mapview::ZoomedAt;

// Takes over just the hooks that are set, so callers can supply them in several calls and an empty
// one leaves the earlier in place. It follows that a hook can be replaced this way but not
// removed. A new member of MapViewHooks needs its own line here to be taken over.
void WorldMapWindow::SetViewHooks(MapViewHooks hooks) {
  MapViewHooks& v = o_.view;
  // Generic because the hooks have different signatures; each is tested as a bool and moved.
  auto keep = [](auto& to, auto& from) {
    if (from) to = std::move(from);
  };
  keep(v.panel, hooks.panel);
  keep(v.trail, hooks.trail);
  keep(v.choose, hooks.choose);
  keep(v.cutTrail, hooks.cutTrail);
  keep(v.listOut, hooks.listOut);
  keep(v.slideList, hooks.slideList);
  keep(v.openNPCQuests, hooks.openNPCQuests);
  keep(v.navigate, hooks.navigate);
  keep(v.statsShown, hooks.statsShown);
  keep(v.toggleStats, hooks.toggleStats);
  keep(v.statsOn, hooks.statsOn);
  keep(v.favourite, hooks.favourite);
  keep(v.star, hooks.star);
  keep(v.favMax, hooks.favMax);
  keep(v.canShare, hooks.canShare);
  keep(v.share, hooks.share);
  keep(v.askPictures, hooks.askPictures);
}

std::vector<WorldCrumb> WorldMapWindow::trail() const { return o_.view.trail ? o_.view.trail() : std::vector<WorldCrumb>{}; }

// Gives the panel's map name only while the panel is on the chosen map. If the panel is still on
// another map the result is empty, so that map's name isn't passed on with this one's id.
std::string WorldMapWindow::chosenName() const {
  const ViewPanel p = o_.view.panel ? o_.view.panel() : ViewPanel{};
  return p.mapId == chosen_ ? p.mapName : std::string();
}

// Opens the view on a map from a fresh start: both lists at the top and zoom and pan reset. It
// doesn't move the island, so the portal clicks call showMapOnIsland first.
void WorldMapWindow::ShowMapView(const std::string& mapId) {
  applog::Debugf("widget: world map: the view of \"{}\"", mapId);
  mapView_ = true;
  view_.npcScroll = view_.portalScroll = 0;
  ResetViewZoom(view_);
  // The window's choice first: the panel's own choice redraws the map,
  // whose sides then find the two agreeing.
  chosen_ = mapId;
  if (o_.view.choose) o_.view.choose(mapId, true, true);
  // The list comes out or stays in according to the saved setting, which LeaveMapView leaves
  // untouched when it slides the list in.
  if (o_.view.slideList) o_.view.slideList(settingsNow().Get(kMapListOpen));
  Sync();
}

// Outside the view this does nothing, so the list isn't slid and nothing is synced. The chosen map
// stays chosen.
void WorldMapWindow::LeaveMapView() {
  applog::Debugf("widget: world map: the island again");
  if (!mapView_) return;
  mapView_ = false;
  if (o_.view.slideList) o_.view.slideList(false);
  Sync();
}

void WorldMapWindow::ToggleMapList() {
  // Worked out once, before the setting changes, so the saved value and the slide get the same
  // direction.
  const bool out = !ListWanted();
  change([out](settingsfile::Settings& s) { s.Set(kMapListOpen, out); });
  if (o_.view.slideList) o_.view.slideList(out);
  Sync();
}

// Builds the panel and layout afresh from the hooks, the settings and view_. It doesn't store
// them: drawing, the cursor and the marks drag read viewLayout_ and viewPanel_ instead.
std::pair<ViewPanel, MapViewLayout> WorldMapWindow::MapViewNow() {
  const ViewPanel panel = ShownPanel(o_.view.panel ? o_.view.panel() : ViewPanel{}, chosen_);
  const settingsfile::Settings s = settingsNow();
  const std::string here = infoNow().here;
  // A missing hook counts as no, and testing it first keeps an empty function from being called.
  const bool stats = o_.view.statsShown && o_.view.statsShown(chosen_);
  const bool share = o_.view.canShare && o_.view.canShare();
  const ViewOffers offers = ViewOffersFor(panel, chosen_, here, stats, static_cast<bool>(o_.view.star), share);
  // The namespace is needed because the plain name would find this member function first.
  MapViewLayout l = worldmap::MapViewNow(layout_.stage, panel, s.Get(kMapMarks), offers, view_);
  return {panel, l};
}

// Zooms about a point in the stage; a negative x stands for the middle of the body. With a body at
// x 10 and 200 wide, that is x 110.
void WorldMapWindow::ZoomView(int x, int y, double zoom) {
  const auto [panel, l] = MapViewNow();
  // Written as a negation so that a NaN is caught along with zero and negative values; each
  // becomes 1.
  if (!(zoom > 0)) zoom = 1;
  if (x < 0) {
    x = l.body.x + l.body.w / 2;
    y = l.body.y + l.body.h / 2;
  }
  // The new pan is computed from the layout made under the old zoom and pan, so it has to come
  // before view_ is changed.
  const gfx::Point pan = ZoomedAt(l, x, y, zoom);
  view_.panX = pan.x;
  view_.panY = pan.y;
  view_.zoom = std::clamp(zoom, kViewZoomMin, kViewZoomMax);
  Sync();
}

// Shared by the stage and the list, so pointing at a row and pointing at its mark set the same
// hover. An unchanged mark returns early, which spares a sync on each mouse move within it.
void WorldMapWindow::SetViewHover(ViewMark m) {
  if (m == view_.hover) return;
  view_.hover = m;
  Sync();
}

void WorldMapWindow::NavigateViewed() {
  const std::string here = infoNow().here;
  const std::string name = chosenName();
  const bool game = o_.game && o_.game() != platform::Handle::kNone;
  // Asks NavButtonFor again, as the drawing does, so a click on a button that isn't enabled has no
  // effect.
  if (NavButtonFor(chosen_, name, chosen_ == here, game).enabled && o_.view.navigate) o_.view.navigate(chosen_, name);
}

// Goes back to entry i of the trail and has the trail cut at that index. An index outside the
// trail is ignored. The list is not slid here, unlike in ShowMapView.
void WorldMapWindow::BackToCrumb(int i) {
  const std::vector<WorldCrumb> t = trail();
  if (i < 0 || i >= static_cast<int>(t.size())) return;
  // Taken before cutTrail shortens the trail.
  const std::string id = t[static_cast<size_t>(i)].id;
  if (o_.view.cutTrail) o_.view.cutTrail(static_cast<size_t>(i));
  mapView_ = true;
  view_.npcScroll = view_.portalScroll = 0;
  ResetViewZoom(view_);
  showMapOnIsland(id, infoNow());
  chosen_ = id;
  // Passes false for both flags where ShowMapView passes true; opening a map through a crumb and
  // opening it anew are different calls to the hook.
  if (o_.view.choose) o_.view.choose(id, false, false);
  Sync();
}

// Tests from the most specific target outwards: star, share, the hits MapViewHitAt knows, the
// crumbs, then NPC marks, and last a pan of the body. x and y are in the layout's logical units,
// while at is the raw point that viewDrag scales itself.
void WorldMapWindow::ClickMapView(int x, int y, platform::Point at) {
  const auto [panel, l] = MapViewNow();
  if (Inside(l.star, x, y)) {
    // Asks for the opposite of the present state. Without a favourite hook the map counts as not
    // starred, so the request is to star it.
    if (o_.view.star) o_.view.star(chosen_, !(o_.view.favourite && o_.view.favourite(chosen_)));
    return;
  }
  if (Inside(l.share, x, y)) {
    if (o_.view.share) o_.view.share(chosen_, chosenName());
    return;
  }
  const settingsfile::Settings s = settingsNow();
  // The setting says hidden and the function takes shown, hence the negation; a hidden portal
  // can't be hit.
  const ViewHit hit = MapViewHitAt(!s.Get(kMapHidePortals), x, y, l, panel.marks);
  if (hit.kind == kViewHitNone) {
    for (const CrumbRect& c : view_.crumbRects) {
      // A crumb with a negative index can't be clicked.
      if (c.i >= 0 && Inside(c.r, x, y)) {
        BackToCrumb(c.i);
        return;
      }
    }
  }
  switch (hit.kind) {
    case kViewHitNone: {
      if (!Inside(l.body, x, y)) return;
      if (o_.view.openNPCQuests) {
        if (auto npc = NpcMarkAt(!s.Get(kMapHideNPCs), x, y, l, panel.marks)) {
          // If the hook returns false the click isn't used up, and it goes on to start a pan.
          if (o_.view.openNPCQuests(panel.marks.npcs[static_cast<size_t>(*npc)].name)) return;
        }
      }
      // Remembers the pointer and the pan at the start. viewDrag works from these rather than from
      // the previous move, so rounding doesn't add up.
      drag_ = kDragViewPan;
      dragAt_ = at;
      dragPanX_ = view_.panX;
      dragPanY_ = view_.panY;
      dragMoved_ = false;
      (void)p_.Input().SetCapture(hwnd_.load());
      return;
    }
    case kViewHitIsland:
      LeaveMapView();
      return;
    case kViewHitPortals:
    case kViewHitSpawns:
    case kViewHitNPCs: {
      const auto& key = hit.kind == kViewHitPortals ? kMapHidePortals : hit.kind == kViewHitSpawns ? kMapHideSpawns : kMapHideNPCs;
      // Flips the value in the settings being changed, not in the copy read above, which may be
      // older by now.
      change([&key](settingsfile::Settings& to) { to.Set(key, !to.Get(key)); });
      Sync();
      return;
    }
    case kViewHitBack: {
      const std::vector<WorldCrumb> t = trail();
      // Back is the last crumb: with three in the trail, index 2. An empty trail leaves the view
      // as it is.
      if (!t.empty()) BackToCrumb(static_cast<int>(t.size()) - 1);
      return;
    }
    case kViewHitMarks:
      drag_ = kDragMarks;
      dragAt_ = at;
      dragMoved_ = false;
      (void)p_.Input().SetCapture(hwnd_.load());
      // Called at once so that a plain click on the slider already sets a value. It must follow
      // the assignment of drag_, which decides what viewDrag does.
      viewDrag(at);
      return;
    case kViewHitNav:
      NavigateViewed();
      return;
    case kViewHitPortal: {
      const std::string target = panel.marks.portals[static_cast<size_t>(hit.index)].target;
      // A portal without a target leads nowhere, so the view stays on its map.
      if (target.empty()) {
        Sync();
        return;
      }
      showMapOnIsland(target, infoNow());
      ShowMapView(target);
      return;
    }
    case kViewHitStats:
      if (o_.view.toggleStats) o_.view.toggleStats();
      return;
    default:
      Sync();
      return;
  }
}

// Returns true when the move was over the stage of an open view. Off the stage it clears the hover
// and the glow and returns false.
bool WorldMapWindow::viewMouse(platform::Point at) {
  if (!mapView_ || chosen_.empty()) return false;
  const gfx::Point p = WorldLogical(at.x, at.y);
  if (!Inside(layout_.stage, p.x, p.y)) {
    // Nothing is lit any more, so further moves outside the stage cost no sync.
    if (view_.hover == ViewMark{} && !view_.navHover) return false;
    view_.navHover = false;
    view_.hover = {};
    hot_ = {};
    Sync();
    return false;
  }
  const auto [panel, l] = MapViewNow();
  const settingsfile::Settings s = settingsNow();
  ViewMark m{};
  // Marks are looked for only in the visible part, since zoom and pan can put some outside it.
  if (Inside(Visible(l), p.x, p.y)) {
    m = MarkAt(!s.Get(kMapHidePortals), !s.Get(kMapHideSpawns), !s.Get(kMapHideNPCs), p.x, p.y, l, panel.marks);
  }
  const bool nav = Inside(l.nav, p.x, p.y);
  // The view's controls glow as the island's do.
  const HotSpot hot = ViewHotSpot(MapViewHitAt(!s.Get(kMapHidePortals), p.x, p.y, l, panel.marks).kind, l).spot;
  const bool glow = hot != hot_;
  hot_ = hot;
  if (nav != view_.navHover || glow) {
    view_.navHover = nav;
    // Syncs here only if the mark is unchanged. When it changes too, SetViewHover below does the
    // sync, so one move doesn't cause two.
    if (m == view_.hover) Sync();
  }
  SetViewHover(m);
  return true;
}

// Takes the wheel over the stage and over the zoom controls. On the stage the zoom is about the
// pointer; on the controls, where the pointer says nothing about the map, it is about the middle.
bool WorldMapWindow::viewWheel(platform::Point at, int delta) {
  if (!mapView_ || chosen_.empty()) return false;
  const gfx::Point p = WorldLogical(at.x, at.y);
  const bool zoomRow = Inside(layout_.zoomMinus, p.x, p.y) || Inside(layout_.zoomTrack, p.x, p.y) ||
                       Inside(layout_.zoomPlus, p.x, p.y) || Inside(layout_.zoomReset, p.x, p.y);
  if (!Inside(layout_.stage, p.x, p.y) && !zoomRow) return false;
  const double z = ViewZoomStep(view_.zoom, delta);
  if (Inside(layout_.stage, p.x, p.y)) {
    ZoomView(p.x, p.y, z);
  } else {
    ZoomView(-1, -1, z);
  }
  return true;
}

// Follows a marks slider drag or a pan, depending on drag_.
void WorldMapWindow::viewDrag(platform::Point at) {
  const double s = scale();
  if (drag_ == kDragMarks) {
    // Compares with the value of the running drag, or with the saved one at its first step. The
    // sync follows only when the shown percentage changes.
    const int before = MarkPct(dragMarks_ ? *dragMarks_ : settingsNow().Get(kMapMarks));
    const int v = MarksAt(viewLayout_, WorldLogical(at.x, at.y).x);
    // Held here until viewDragEnd, so the settings aren't written at each mouse move.
    dragMarks_ = v;
    if (MarkPct(v) != before) Sync();
    return;
  }
  const int dx = static_cast<int>((at.x - dragAt_.x) / s), dy = static_cast<int>((at.y - dragAt_.y) / s);
  // The drag counts as moved beyond a squared distance of 8 logical units: (2, 2) gives 8 and
  // doesn't, (3, 0) gives 9 and does. It stays moved when the pointer comes back.
  if (dx * dx + dy * dy > 8) dragMoved_ = true;
  // The pan follows even below that distance. At scale 1.5, 30 pixels of pointer travel move it by
  // 20.
  view_.panX = dragPanX_ + dx;
  view_.panY = dragPanY_ + dy;
  Sync();
}

// Ends either kind of drag. A slider value is written to the settings if save is set and dropped
// otherwise; after a pan there is none and only the sync remains.
void WorldMapWindow::viewDragEnd(bool save) {
  const std::optional<int64_t> marks = dragMarks_;
  // Cleared before the sync, after which the saved setting is the value in force again.
  dragMarks_.reset();
  if (save && marks) change([&marks](settingsfile::Settings& s) { s.Set(kMapMarks, *marks); });
  Sync();
}

// Draws either the row of controls or the body from one scene. It uses the stored viewLayout_ and
// viewPanel_, and the scene points at the panel, so the panel must not change while drawing.
void WorldMapWindow::drawView(const gfx::Dc& dc, bool row) {
  const settingsfile::Settings s = settingsNow();
  MapViewScene scene;
  scene.stage = layout_.stage;
  scene.layout = viewLayout_;
  scene.panel = &viewPanel_;
  scene.hidePortals = s.Get(kMapHidePortals);
  scene.hideSpawns = s.Get(kMapHideSpawns);
  scene.hideNPCs = s.Get(kMapHideNPCs);
  scene.trail = trail();
  const std::string here = infoNow().here;
  const bool game = o_.game && o_.game() != platform::Handle::kNone;
  scene.nav = NavButtonFor(chosen_, viewPanel_.mapName, chosen_ == here, game);
  scene.navHover = view_.navHover;
  scene.presenter = o_.presenter ? o_.presenter : &ownPresenter_;
  scene.navPix = &navPix_;
  scene.favourite = o_.view.favourite && o_.view.favourite(chosen_);
  scene.hover = view_.hover;
  scene.npcFocus = view_.npcFocus;
  scene.statsOn = o_.view.statsOn && o_.view.statsOn();
  scene.hot = hot_.r;
  if (row) {
    // The crumb rectangles go along with the row's drawing; ClickMapView and viewCursor test the
    // pointer against the same ones.
    DrawMapViewRow(dc, scene, view_.crumbRects);
  } else {
    DrawMapViewBody(dc, scene, view_.icon, icons_->cache);
  }
}

// Collects what lies under the pointer, using the stored layout and panel, and leaves the choice
// of cursor to MapViewCursor.
int WorldMapWindow::viewCursor(int x, int y) const {
  const settingsfile::Settings s = settingsNow();
  ViewPointer p;
  p.hit = MapViewHitAt(!s.Get(kMapHidePortals), x, y, viewLayout_, viewPanel_.marks);
  p.trailEmpty = trail().empty();
  const auto& portals = viewPanel_.marks.portals;
  // The index is checked before it is used, and a portal without a target is told apart, as a
  // click on it opens nothing.
  if (p.hit.kind == kViewHitPortal && p.hit.index >= 0 && p.hit.index < static_cast<int>(portals.size())) {
    p.portalHasTarget = !portals[static_cast<size_t>(p.hit.index)].target.empty();
  }
  p.crumb = std::ranges::any_of(view_.crumbRects, [x, y](const CrumbRect& c) { return c.i >= 0 && Inside(c.r, x, y); });
  return MapViewCursor(p);
}

// Draws the list with the hover and scroll positions the mouse methods below change. They lay it
// out with layout_.w and kListWindowH, so w and h must match these for rows to be hit where they
// are drawn.
void WorldMapWindow::DrawMapList(const gfx::Dc& dc, int w, int h) {
  const ViewPanel panel = ShownPanel(o_.view.panel ? o_.view.panel() : ViewPanel{}, chosen_);
  mapview::DrawMapList(dc, {0, 0, w, h}, panel, view_.hover, view_.npcScroll, view_.portalScroll, icons_->cache);
}

void WorldMapWindow::MapListMouse(int x, int y) {
  if (!open_ || chosen_.empty()) return;
  const ViewPanel panel = ShownPanel(o_.view.panel ? o_.view.panel() : ViewPanel{}, chosen_);
  SetViewHover(ListMark({0, 0, layout_.w, kListWindowH}, view_.npcScroll, view_.portalScroll, x, y, panel.marks));
}

void WorldMapWindow::ClickMapList(int x, int y) {
  if (!open_ || chosen_.empty()) return;
  const ViewPanel panel = ShownPanel(o_.view.panel ? o_.view.panel() : ViewPanel{}, chosen_);
  const ViewMark m = ListMark({0, 0, layout_.w, kListWindowH}, view_.npcScroll, view_.portalScroll, x, y, panel.marks);
  if (m.kind == kMarkNPC && m.i >= 0 && m.i < static_cast<int>(panel.marks.npcs.size())) {
    // The result is ignored, unlike on the stage, because there is no pan for the click to fall
    // through to.
    if (o_.view.openNPCQuests) (void)o_.view.openNPCQuests(panel.marks.npcs[static_cast<size_t>(m.i)].name);
    return;
  }
  if (m.kind != kMarkPortal || m.i < 0 || m.i >= static_cast<int>(panel.marks.portals.size())) return;
  const std::string target = panel.marks.portals[static_cast<size_t>(m.i)].target;
  if (target.empty()) return;
  // The same two steps as a portal click on the stage; ShowMapView also puts both lists back to
  // the top.
  showMapOnIsland(target, infoNow());
  ShowMapView(target);
}

// Scrolls the list under the pointer, NPCs or portals, each with its own position. The step is
// worked out from the rows that fit and the lines there are.
void WorldMapWindow::WheelMapList(int x, int y, int delta) {
  if (!open_ || chosen_.empty()) return;
  const ViewPanel panel = ShownPanel(o_.view.panel ? o_.view.panel() : ViewPanel{}, chosen_);
  const MapListGeom g = MapListLayout({0, 0, layout_.w, kListWindowH});
  const MapListRows rows = MapListLines(panel.marks);
  if (Inside(g.npcs, x, y)) {
    view_.npcScroll = ListWheel(view_.npcScroll, g.rows, static_cast<int>(rows.npcs.size()), delta);
  } else if (Inside(g.portals, x, y)) {
    view_.portalScroll = ListWheel(view_.portalScroll, g.rows, static_cast<int>(rows.portals.size()), delta);
  } else {
    return;
  }
  // Reached only when one of the two lists took the wheel; elsewhere the method has already
  // returned.
  if (o_.sides) o_.sides();
}

}  // namespace bd::worldmap
