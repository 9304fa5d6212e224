#include "worldmap/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "applog/log.h"
#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "mapview/marks.h"
#include "mapview/view_keys.h"
#include "ui/routes.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/settings_actions.h"
#include "widget/sized_place.h"
#include "worldmap/cursors.h"
#include "worldmap/tips.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

using mapkit::ShowCursor;
using mapnav::NavRoute;
using mapview::kMapMarks;
using mapview::MapViewNow;
using mapview::MarkDims;
using mapview::MarkSizes;
using mapview::PortalAt;
using mapview::Visible;

namespace {

namespace msg = platform::msg;
constexpr int64_t kHandled = 0;
// The map's name among the windows the widget places.
constexpr std::string_view kPlaceName = "world map";

// ListsRoom is the room kept clear on the map's right, where its lists
// slide out, in screen pixels: never less than their width at scale 1, so
// that a small scale does not bring a window in under them.
int ListsRoom(double scale) { return static_cast<int>((kRightSideRoom + 8) * std::max(1.0, scale)); }

// WorldLook is the settings as the world map shows them: its own opacity,
// when set, makes it translucent on its own.
settingsfile::Settings WorldLook(settingsfile::Settings s) {
  if (const int64_t o = s.Get(kMapOpacity); o > 0) {
    s.translucent = true;
    s.opacity = std::clamp<int64_t>(o, 20, 100);
  }
  return s;
}

int OpacityShown(const settingsfile::Settings& s) {
  if (const int64_t o = s.Get(kMapOpacity); o > 0) return static_cast<int>(std::clamp<int64_t>(o, 20, 100));
  if (s.translucent) return static_cast<int>(std::clamp<int64_t>(s.opacity, 20, 100));
  return 100;
}

int SpotListing(const protocol::WorldRegion& island, std::string_view id) {
  for (size_t i = 0; i < island.spots.size(); ++i) {
    for (const protocol::WorldEntry& e : island.spots[i].maps) {
      if (e.id == id) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

int ZoomPercent(int64_t stored) {
  return static_cast<int>(std::clamp<int64_t>(stored == 0 ? 100 : stored, kZoomMin, kZoomMax));
}

int WheelZoom(int64_t stored, int delta) {
  return std::clamp(ZoomPercent(stored) + (delta < 0 ? -kZoomStep : kZoomStep), kZoomMin, kZoomMax);
}

double DragSizeFactor(double f0, int w, int h, int dx, int dy) {
  const int d = dy * w / std::max(h, 1);
  const double grown = static_cast<double>(w + std::max(dx, d)) / std::max(w, 1);
  return std::clamp(grown * f0, 0.5, 3.0);
}

std::vector<ui::Hint> CutTabHints(const WorldLayout& l, const WorldMapInfo& info,
                                  const std::function<int(std::string_view)>& width) {
  std::vector<ui::Hint> hints;
  for (size_t i = 0; i < l.tabs.size() && i < info.regions.size(); ++i) {
    const Rect r = l.tabs[i];
    const std::string& label = info.regions[i].label;
    if (r.w <= 0 || label.empty() || width(label) <= r.w - 12) continue;
    hints.push_back({r, label});
  }
  return hints;
}

Rooms RoomsFor(img::Rect work, TravelHome home, double s) {
  Rooms r;
  r.work = work;
  r.game = home.game.Empty() ? work : home.game;
  // The bar counts only where it lies on the game.
  r.bar = home.barTop > r.game.y0 && home.barTop < r.game.y1 ? home.barTop : r.game.y1;
  if (s <= 0) s = 1;
  r.room.fitW = static_cast<int>(0.94 * std::min(work.Dx(), r.game.Dx()) / s);
  r.room.fitH = static_cast<int>(0.96 * std::min(work.Dy(), r.bar - r.game.y0) / s);
  r.room.limitW = static_cast<int>(0.98 * work.Dx() / s);
  r.room.limitH = static_cast<int>(0.96 * work.Dy() / s);
  return r;
}

img::Point KeepAbove(img::Point at, int w, int h, img::Rect work, int barTop) {
  if (barTop > 0 && barTop < at.y + h) at.y = barTop - h;
  at.x = std::max(std::min(at.x, work.x1 - w), work.x0);
  at.y = std::max(std::min(at.y, work.y1 - h), work.y0);
  return at;
}

WorldMapWindow::WorldMapWindow(platform::Platform& p, Options o)
    : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr), icons_(std::make_unique<WorldIcons>(1)), pulses_(p) {
  PreviewWindow::Options po;
  po.owner = [this] { return hwnd_.load(); };
  po.scale = [this] { return scale(); };
  po.settings = [this] { return settingsNow(); };
  po.presenter = [this] { return o_.presenter; };
  po.tips = [this] { return o_.tips ? o_.tips() : nullptr; };
  po.shows = [this](int region) { return open_ && shown_ && !mapView_ && region == region_; };
  po.info = [this] { return infoNow(); };
  po.region = [this] { return region_; };
  po.marker = [this](const protocol::WorldSpot& spot) {
    const Rect r = layout_.SpotRect(spot);
    const double s = scale();
    return img::Rect::XYWH(at_.x + static_cast<int>(r.x * s), at_.y + static_cast<int>(r.y * s), static_cast<int>(r.w * s),
                           static_cast<int>(r.h * s));
  };
  po.work = [this] {
    const double s = scale();
    return ui::WorkAround(p_, img::Rect::XYWH(at_.x, at_.y, static_cast<int>(layout_.w * s), static_cast<int>(layout_.h * s)),
                          o_.owner);
  };
  po.picture = [this](const std::string& name) -> std::shared_ptr<const img::Image> {
    std::lock_guard lock(mu_);
    auto it = worldPics_.find(name);
    return it == worldPics_.end() ? nullptr : it->second;
  };
  po.ask = [this](const std::vector<std::string>& names) {
    if (o_.view.askPictures) o_.view.askPictures(names);
  };
  po.open = [this](const std::string& id) { ShowMapView(id); };
  po.pulses = [this] { syncPulses(infoNow(), o_.navTarget ? o_.navTarget() : ""); };
  po.pressed = [this] { wasDown_ = true; };
  po.navTarget = [this] { return o_.navTarget ? o_.navTarget() : ""; };
  preview_ = std::make_unique<PreviewWindow>(p, std::move(po));
}

WorldMapWindow::~WorldMapWindow() { Destroy(); }

void WorldMapWindow::Plug(widget::Iface& face) {
  widget::Widget& w = face.widget();
  o_.scale = [&w] { return w.Scale(); };
  o_.settings = [&w] { return w.Settings(); };
  o_.update = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  };
  o_.stack = [&w](platform::Handle h) { w.Stack(h); };
  o_.show = [&face](platform::Handle h) { face.effects().Show(h); };
  o_.presenter = &face.presenter();
  o_.game = [&face] { return face.GameWindow(); };
  o_.tips = [&face] { return face.Tips(); };
  if (!o_.use) {
    o_.use = [&w](const std::string& event) {
      if (w.callbacks().onUse) w.callbacks().onUse(event);
    };
  }
  w.plugs().OnStart("world map", [this](platform::Handle owner) { o_.owner = owner; });
  w.plugs().OnStop("world map", [this] { Destroy(); });
  w.plugs().OnStacked({.name = "world map",
                       .band = widget::StackBand::kGroup,
                       .slot = kWorldStackSlot,
                       .windows = [this]() -> std::vector<platform::Handle> { return {Handle()}; }});
  // The map opens over the game where none of our windows lies, and follows
  // the game while the player has not placed it.
  o_.place = [&w](const std::vector<img::Point>& sizes) -> std::optional<std::pair<img::Point, size_t>> {
    const std::optional<widget::SizedPlace> at = widget::PlaceBesideSized(w, kPlaceName, sizes);
    if (!at) return std::nullopt;
    return std::pair{at->at, at->size};
  };
  w.plugs().OnBeside({.name = std::string(kPlaceName),
                      .kind = ui::PlaceKind::kOverGame,
                      .slot = kWorldStackSlot,
                      .now = [this, &w] {
                        widget::BesideNow now = widget::OverGameNow(p_, Handle(), w.Settings().Get(kMapPlaced));
                        // Its lists slide out on its right (its left, right
                        // to left): the windows placed after it keep that
                        // room clear too.
                        const bool rtl = i18n::RTL();
                        for (auto* r : {&now.shows, &now.stands}) {
                          if (!*r) continue;
                          if (rtl) {
                            (*r)->x0 -= ListsRoom(scale());
                          } else {
                            (*r)->x1 += ListsRoom(scale());
                          }
                        }
                        return now;
                      }});
  w.Plug([this](ui::Dispatcher& tables, widget::Widget&) {
    // A change of the widget's look (theme, scale, opacity) or an import of
    // the settings repaints the open map with them.
    for (uint32_t n : {widget::kAppRedraw, widget::kAppImported}) {
      tables.OnApp(n, "world map follows the settings", [this] {
        if (open_) Sync();
      });
    }
    tables.OnApp(widget::kAppWidgetMoved, "world map follows the game", [this] { Follow(); });
  });
}

void WorldMapWindow::SetWorldMap(WorldMapInfo info) {
  {
    std::lock_guard lock(mu_);
    info_ = std::move(info);
  }
  if (const platform::Handle h = hwnd_.load(); h != platform::Handle::kNone) {
    (void)p_.Windows().Post(h, msg::kApp + kAppWorldData);
  }
}

void WorldMapWindow::SetWorldPictures(const std::map<std::string, std::shared_ptr<const img::Image>>& pictures) {
  {
    std::lock_guard lock(mu_);
    for (const auto& [name, picture] : pictures) worldPics_.insert_or_assign(name, picture);
  }
  if (const platform::Handle h = hwnd_.load(); h != platform::Handle::kNone) {
    (void)p_.Windows().Post(h, msg::kApp + kAppWorldData);
  }
}

void WorldMapWindow::SetWorldHere(std::string here, std::string hereGroup, std::string lastHere,
                                  std::string lastGroup) {
  std::lock_guard lock(mu_);
  info_.here = std::move(here);
  info_.hereGroup = std::move(hereGroup);
  info_.lastHere = std::move(lastHere);
  info_.lastGroup = std::move(lastGroup);
}

void WorldMapWindow::SetTravelHome(img::Rect game, int barTop) {
  std::lock_guard lock(mu_);
  home_ = {game, barTop};
}

void WorldMapWindow::RequestClose() {
  if (!worldOpen_.load()) return;
  if (const platform::Handle h = hwnd_.load(); h != platform::Handle::kNone) {
    (void)p_.Windows().Post(h, msg::kApp + kAppCloseWorldMap);
  }
}

WorldMapInfo WorldMapWindow::infoNow() const {
  std::lock_guard lock(mu_);
  return info_;
}

settingsfile::Settings WorldMapWindow::settingsNow() const {
  settingsfile::Settings s = o_.settings ? o_.settings() : settingsfile::Settings{};
  // A drag shows its value before it is saved.
  if (drag_ == kDragSize) s.Set(kMapSize, dragSize_);
  if (dragZoom_) s.Set(kMapZoom, *dragZoom_);
  if (dragAlpha_) s.Set(kMapOpacity, *dragAlpha_);
  if (dragMarks_) s.Set(kMapMarks, *dragMarks_);
  return s;
}

void WorldMapWindow::change(const std::function<void(settingsfile::Settings&)>& f) {
  if (o_.update) o_.update(f);
}

double WorldMapWindow::scale() const {
  const double s = o_.scale ? o_.scale() : 1;
  return s > 0 ? s : 1;
}

bool WorldMapWindow::create() {
  platform::WindowParams params{std::string(kWorldMapClass), std::string(kWorldMapTitle),
                                img::Rect::XYWH(0, 0, 16, 16), {}, o_.owner};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // Tried again at the next opening.
    applog::Debugf("widget: world map: the window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  // Where the desktop tells of the game raised over the backdrop, the poll
  // need not look for it 25 times a second.
  reorders_ = p_.Windows().WatchReorders(*made).has_value();
  return true;
}

void WorldMapWindow::Destroy() {
  if (open_) Close();
  preview_->Destroy();
  const platform::Handle h = hwnd_.exchange(platform::Handle::kNone);
  if (h != platform::Handle::kNone && o_.tips) {
    if (ui::Tips* tips = o_.tips()) tips->Forget(h);
  }
  if (h != platform::Handle::kNone) ui::DestroyRouted(p_, h);
  icons_->Release();
}

void WorldMapWindow::Open() {
  applog::Debugf("widget: world map: open");
  if (open_) return;
  if (hwnd_.load() == platform::Handle::kNone && !create()) return;
  open_ = true;
  started_ = false;
  hover_ = pinned_ = -1;
  atPlaced_ = false;
  viewSet_ = false;
  if (o_.use) o_.use("client:worldmap");
  startFrom_ = 0;
  picked_ = false;
  mapView_ = false;
  worldOpen_ = true;
  const std::string here = infoNow().here;
  chosen_ = here;
  // A button already down as the map opens is no press on the game.
  wasDown_ = p_.Input().AsyncKeyState(platform::key::kLeftButton);
  const platform::Handle h = hwnd_.load();
  pollAt(true);
  (void)p_.Windows().SetTimer(h, kTimerWorldFlash, kWorldFlashEvery);
  pulseStart_ = Mono();
  if (o_.opened) o_.opened(true);
  Sync();
}

void WorldMapWindow::Close() {
  applog::Debugf("widget: world map: close");
  if (!open_) return;
  mapView_ = false;
  open_ = false;
  hover_ = pinned_ = -1;
  worldOpen_ = false;
  const platform::Handle h = hwnd_.load();
  (void)p_.Windows().KillTimer(h, kTimerWorldPoll);
  (void)p_.Windows().KillTimer(h, kTimerWorldFlash);
  (void)p_.Windows().KillTimer(h, kTimerPulses);
  pulses_.Hide();
  preview_->Close();
  // A closed map explains nothing.
  if (ui::Tips* tips = o_.tips ? o_.tips() : nullptr) tips->SyncWindow(tipRec_, h, {}, scale());
  if (drag_ != kDragNone) {
    drag_ = kDragNone;
    p_.Input().ReleaseCapture();
  }
  dragMarks_.reset();
  if (shown_) {
    (void)p_.Windows().Show(h, platform::ShowCommand::kHide);
    shown_ = false;
  }
  icons_->Release();
  view_.icon = {};
  chosen_.clear();
  pending_.clear();
  if (o_.sides) o_.sides();
  if (o_.stats) o_.stats();
  if (o_.opened) o_.opened(false);
}

void WorldMapWindow::Toggle() {
  if (open_) {
    Close();
  } else {
    Open();
  }
}

void WorldMapWindow::ToggleHere() {
  const WorldMapInfo info = infoNow();
  if (open_ && !info.here.empty() && mapView_ && chosen_ == info.here) {
    Close();
    return;
  }
  if (!open_) Open();
  if (!open_) return;
  if (!info.here.empty()) {
    showMapOnIsland(info.here, info);
    ShowMapView(info.here);
    return;
  }
  Sync();
}

void WorldMapWindow::OpenAt(const std::string& mapId) {
  if (!open_) Open();
  if (!open_) return;
  pending_ = mapId;
  applyPending();
  ShowMapView(mapId);
}

void WorldMapWindow::ChooseOnIsland(const std::string& mapId) {
  if (!open_ || mapId.empty()) return;
  showMapOnIsland(mapId, infoNow());
  mapView_ = false;
  chosen_ = mapId;
  Sync();
}

void WorldMapWindow::PreviewHere() {
  const WorldMapInfo info = infoNow();
  if (!open_ || info.here.empty()) return;
  if (mapView_) LeaveMapView();
  showMapOnIsland(info.here, info);
  if (region_ < 0 || static_cast<size_t>(region_) >= info.regions.size()) return;
  const int spot = SpotListing(info.regions[static_cast<size_t>(region_)], info.here);
  if (spot < 0) return;
  pinned_ = spot;
  preview_->OpenAt(spot);
  Sync();
}

void WorldMapWindow::NavigateNear() {
  const WorldMapInfo info = infoNow();
  if (!open_ || info.here.empty()) return;
  for (const protocol::WorldRegion& island : info.regions) {
    const int spot = SpotListing(island, info.here);
    if (spot < 0) continue;
    const size_t next = (static_cast<size_t>(spot) + 1) % island.spots.size();
    if (island.spots[next].maps.empty()) return;
    ShowMapView(island.spots[next].maps.front().id);
    NavigateViewed();
    return;
  }
}

void WorldMapWindow::applyPending() {
  if (pending_.empty() || !open_) return;
  const WorldMapInfo info = infoNow();
  if (info.regions.empty()) return;  // kept for the world data to come
  showMapOnIsland(pending_, info);
  pending_.clear();
}

void WorldMapWindow::showMapOnIsland(const std::string& mapId, const WorldMapInfo& info) {
  for (size_t i = 0; i < info.regions.size(); ++i) {
    const int spot = SpotListing(info.regions[i], mapId);
    if (spot < 0) continue;
    const int region = static_cast<int>(i);
    if (started_ && region != region_) {
      viewSet_ = false;
      icons_->Release();
    }
    region_ = region;
    started_ = true;
    // The map was asked for: the island stays while this opening lasts.
    picked_ = true;
    hover_ = -1;
    pinned_ = spot;
    return;
  }
  // The player's map on no spot (an inner map): its island is the one its
  // map group names.
  if (mapId != info.here) return;
  const int region = IslandByGroup(info.hereGroup, info);
  if (region < 0) return;
  if (started_ && region != region_) {
    viewSet_ = false;
    icons_->Release();
  }
  region_ = region;
  started_ = true;
  picked_ = true;
  hover_ = -1;
  pinned_ = -1;
}

void WorldMapWindow::ClickCard(int line) {
  const WorldMapInfo info = infoNow();
  WorldScene scene;
  scene.info = &info;
  scene.layout = layout_;
  scene.hover = hover_;
  scene.pinned = pinned_;
  scene.previewSpot = preview_->Spot();
  const int spot = CardSpot(scene);
  if (spot < 0) return;
  const std::string target = o_.navTarget ? o_.navTarget() : "";
  const std::vector<CardLine> lines =
      WorldCardLinesFor(info.here, target, info.regions[static_cast<size_t>(layout_.region)].spots[static_cast<size_t>(spot)]);
  if (line < 0 || line >= static_cast<int>(lines.size())) return;
  const CardLine& l = lines[static_cast<size_t>(line)];
  if (l.kind != kCardMap || l.id.empty()) return;
  // The spot stays pinned behind the map's own view.
  pinned_ = spot;
  ShowMapView(l.id);
}

void WorldMapWindow::PickIsland(int region) {
  if (!open_) return;
  if (region != region_) {
    hover_ = pinned_ = -1;
    viewSet_ = false;
    icons_->Release();
  }
  region_ = region;
  started_ = true;
  picked_ = true;
  Sync();
}

void WorldMapWindow::ShowCard(int hover, int pinned) {
  hover_ = hover;
  pinned_ = pinned;
  Sync();
}

void WorldMapWindow::ReleaseIcons() { icons_->Release(); }

void WorldMapWindow::Sync() {
  const platform::Handle h = hwnd_.load();
  if (!open_ || h == platform::Handle::kNone) return;
  WorldMapInfo info;
  TravelHome home;
  {
    std::lock_guard lock(mu_);
    info = info_;
    home = home_;
  }
  const settingsfile::Settings s = settingsNow();
  const double scale = this->scale();
  if (icons_->cache.Scale() != scale) {
    icons_ = std::make_unique<WorldIcons>(scale);
    painter_.reset();
  }
  if (!painter_) painter_ = gfx::Painter::New(scale);

  // The island: chosen afresh until the player's map is known or a tab is
  // picked, then kept.
  if (!info.regions.empty() && (!started_ || (startFrom_ != kFromHere && !picked_))) {
    const std::string saved = s.Get(kMapIsland);
    const IslandChoice choice = WorldStart(saved, info);
    if (started_ && choice.region != region_) {
      hover_ = pinned_ = -1;
      viewSet_ = false;
      icons_->Release();
    }
    region_ = choice.region;
    startFrom_ = choice.from;
    started_ = true;
    const std::string& id = info.regions[region_].id;
    if (choice.from == kFromHere && id != saved && o_.update) {
      o_.update([&id](settingsfile::Settings& to) { to.Set(kMapIsland, id); });
    }
  }
  if (region_ < 0 || region_ >= static_cast<int>(info.regions.size())) region_ = 0;

  const Rooms rooms = RoomsFor(ui::WorkAround(p_, home.game, o_.owner), home, scale);
  // The tabs measure the islands' names in the font they are drawn in.
  gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter_, gfx::ThemeOf(s.light));
  const auto layoutIn = [&](double share) {
    Room room = rooms.room;
    room.fitW = static_cast<int>(room.fitW * share);
    room.fitH = static_cast<int>(room.fitH * share);
    return LayoutWorld(info, region_, room, s.Get(kMapBare), s.Get(kMapSize), static_cast<bool>(o_.allStats),
                       [&](std::string_view text) {
                         return static_cast<int>(std::ceil(
                             measure.TextWidth(measure.Dir(i18n::T(text)), gfx::Font::kScSmall) / scale - 1e-9));
                       });
  };
  // The place asked for holds the map and, on its right, the room its
  // lists slide out into; the map stands at its left. Right to left the
  // lists slide out on its left, and the map stands right of their room.
  const int sideRoom = ListsRoom(scale);
  const bool rtl = i18n::RTL();
  const auto askedFor = [&](const WorldLayout& at) {
    return img::Point{static_cast<int>(at.w * scale) + sideRoom, static_cast<int>(at.h * scale)};
  };
  if (!o_.place || s.Get(kMapPlaced)) roomShare_ = 1;
  WorldLayout l = layoutIn(roomShare_);
  // Grown or shrunk since it was placed (its texts measured anew, in
  // another language): placed again, where it stands while that is clear.
  if (atPlaced_ && !s.Get(kMapPlaced) && askedFor(l) != placedSize_) atPlaced_ = false;
  std::optional<img::Point> given;
  if (!atPlaced_ && !s.Get(kMapPlaced) && o_.place) {
    // Its whole room first, then less and less of it down to its smallest
    // picture: where the large windows open beside it leave no room off
    // the game's minimap and status bar, the map gives up some of its
    // size rather than lie on them. A move the placing service asked for
    // keeps the size it was planned for.
    std::vector<double> shares{roomShare_};
    if (!keepSize_) shares = {1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0};
    std::vector<WorldLayout> layouts;
    std::vector<double> kept;
    std::vector<img::Point> sizes;
    for (const double share : shares) {
      WorldLayout at = layoutIn(share);
      const img::Point size = askedFor(at);
      if (!sizes.empty() && sizes.back() == size) continue;
      sizes.push_back(size);
      layouts.push_back(std::move(at));
      kept.push_back(share);
    }
    if (const auto placed = o_.place(sizes); placed && placed->second < layouts.size()) {
      given = placed->first;
      l = layouts[placed->second];
      roomShare_ = kept[placed->second];
    }
  }
  keepSize_ = false;
  const double zoom = ZoomPercent(s.Get(kMapZoom)) / 100.0;
  if (!viewSet_ && !info.regions.empty()) {
    // The first view of an island is centred on the player's spot.
    viewSet_ = true;
    panX_ = panY_ = 0;
    const WorldLayout at = l.WithView(0, 0, zoom);
    for (const protocol::WorldSpot& spot : info.regions[region_].spots) {
      const bool lists = std::ranges::any_of(spot.maps, [&](const protocol::WorldEntry& e) { return e.id == info.here; });
      if (info.here.empty() || !lists) continue;
      const gfx::Point pan = at.CentredOn(static_cast<double>(spot.x), static_cast<double>(spot.y));
      panX_ = pan.x, panY_ = pan.y;
    }
  }
  l = l.WithView(panX_, panY_, zoom);
  panX_ = l.panX, panY_ = l.panY;
  if (chosen_.empty()) l.bottom = {};
  layout_ = l;
  if (mapView_ && !chosen_.empty()) {
    auto [panel, view] = MapViewNow();
    viewPanel_ = std::move(panel);
    viewLayout_ = view;
    // The zoom row serves the view while it shows.
    layout_.zoom = view.zoom;
    // Right to left only the view's body stays upright; its row of
    // controls is mirrored with the window.
    layout_.upright = view.body;
  }

  WorldScene scene;
  scene.info = &info;
  scene.layout = l;
  scene.hover = hover_;
  scene.pinned = pinned_;
  scene.target = o_.navTarget ? o_.navTarget() : "";
  scene.previewSpot = preview_->Spot();
  card_ = {};
  if (const int spot = CardSpot(scene); spot >= 0) {
    const protocol::WorldSpot& sp = info.regions[region_].spots[static_cast<size_t>(spot)];
    card_ = WorldCardRect(l.SpotRect(sp), static_cast<int>(WorldCardLinesFor(info.here, scene.target, sp).size()), l);
  }

  const int W = static_cast<int>(l.w * scale), H = static_cast<int>(l.h * scale);
  placedSize_ = askedFor(l);
  if (given) {
    at_ = {given->x + (rtl ? sideRoom : 0), given->y};
    atPlaced_ = true;
  } else if (!atPlaced_) {
    at_ = ui::WorldPlace({.w = W,
                          .h = H,
                          .savedX = static_cast<int>(s.Get(kMapX)),
                          .savedY = static_cast<int>(s.Get(kMapY)),
                          .placed = s.Get(kMapPlaced),
                          .game = rooms.game,
                          .work = rooms.work,
                          .barTop = home.barTop});
    atPlaced_ = true;
  } else if (s.Get(kMapPlaced) || !o_.place) {
    // Where the player put it (or where it placed itself without the
    // widget's service): kept above the status bar. A place the service
    // gave stays: the service keeps it off the bar where the screen has
    // room, and lets the bar give way only where keeping it would lay the
    // map on another of our windows.
    at_ = KeepAbove(at_, W, H, rooms.work, home.barTop);
  }
  if (o_.stack) o_.stack(h);
  (void)p_.Windows().SetPosition(h, {}, img::Rect::XYWH(at_.x, at_.y, W, H), {.noZOrder = true, .noActivate = true});
  present(info, s);
  if (!shown_) {
    if (o_.show) {
      o_.show(h);
    } else {
      (void)p_.Windows().Show(h, platform::ShowCommand::kShowNoActivate);
    }
    shown_ = true;
  }
  preview_->Sync();
  syncPulses(info, scene.target);
  syncTips(info, s);
  if (o_.sides) o_.sides();
  if (o_.stats) o_.stats();
  if (o_.backdrop) (void)o_.backdrop();
}

void WorldMapWindow::Follow() {
  if (!open_ || !shown_ || settingsNow().Get(kMapPlaced)) return;
  atPlaced_ = false;
  keepSize_ = true;
  Sync();
}

void WorldMapWindow::syncTips(const WorldMapInfo& info, const settingsfile::Settings& s) {
  ui::Tips* tips = o_.tips ? o_.tips() : nullptr;
  if (tips == nullptr || !painter_) return;
  gfx::Canvas canvas(1, 1);
  const gfx::Dc dc(canvas, *painter_, gfx::ThemeOf(s.light));
  const double sc = scale();
  // A tab too narrow for its island's name is named by its hover text.
  std::vector<ui::Hint> hints;
  if (open_ && TravelTipsOn(s.tipsOff)) {
    // A tab too narrow for its island's name is named by its hover text.
    const std::vector<ui::Hint> cut = CutTabHints(layout_, info, [&](std::string_view text) {
      return static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(i18n::T(text)), gfx::Font::kScSmall) / sc - 1e-9));
    });
    const int64_t max = o_.view.favMax ? o_.view.favMax() : 0;
    hints = WorldTips(mapView_ && !chosen_.empty() ? &viewLayout_ : nullptr, layout_, max, cut);
    // Right to left each hint lies where its control is drawn.
    if (i18n::RTL()) {
      for (ui::Hint& hint : hints) hint.rect = MirroredRect(layout_, hint.rect);
    }
  }
  tips->SyncWindow(tipRec_, hwnd_.load(), hints, sc);
}

void WorldMapWindow::syncPulses(const WorldMapInfo& info, const std::string& target) {
  const platform::Handle h = hwnd_.load();
  const double s = scale();
  const WorldLayout& l = layout_;
  auto screen = [&](int x, int y) {
    return platform::Point{static_cast<int>(x * s) + at_.x, static_cast<int>(y * s) + at_.y};
  };
  PulsePoints points{};
  const bool island = !mapView_ && region_ >= 0 && region_ < static_cast<int>(info.regions.size());
  if (island && (!info.here.empty() || !target.empty())) {
    for (const protocol::WorldSpot& spot : info.regions[static_cast<size_t>(region_)].spots) {
      const gfx::Point c = l.SpotCenter(spot);
      if (!Inside(l.stage, c.x, c.y)) continue;  // never pointing off the map
      const int top = c.y - static_cast<int>(MarkerOf(spot.type).size * l.scale * l.zoom * 0.5);
      const ArrowXs a = PointArrows(c.x, info.here, target, spot);
      if (a.hasHere && !points[kPulseHere]) points[kPulseHere] = screen(a.here, top - 2);
      if (a.hasTarget && !points[kPulseTarget]) points[kPulseTarget] = screen(a.target, top - 2);
    }
  }
  // The preview's rows name the current map and the target.
  if (preview_->Shown()) {
    auto row = [&](const std::string& id) -> std::optional<platform::Point> {
      const std::optional<Rect> r = preview_->RowOf(id);
      if (!r) return std::nullopt;
      const img::Point at = preview_->At();
      return platform::Point{at.x + static_cast<int>((r->x + 16) * s), at.y + static_cast<int>((r->y + 12) * s)};
    };
    points[kPulseHereLine] = row(info.here);
    if (!target.empty() && target != info.here) points[kPulseTargetLine] = row(target);
  }
  // On the single-map view a ring marks the portal the route leaves by.
  double ring = 0;
  if (mapView_ && !chosen_.empty() && o_.navRoute && !target.empty()) {
    const std::shared_ptr<const NavRoute> route = o_.navRoute();
    if (const auto place = RoutePortal(route.get(), chosen_, viewPanel_.marks)) {
      const MarkDims d = MarkSizes(viewLayout_);
      const gfx::Point c = PortalAt(viewLayout_, d, place->x, place->y);
      if (Inside(Visible(viewLayout_), c.x, c.y)) {
        points[kPulseRing] = screen(c.x, c.y);
        ring = d.portal;
      }
    }
  }
  if (island && card_.w > 0) {
    // An arrow the card would cover gives way; the card's lines get theirs.
    const platform::Rect card = platform::Rect::XYWH(screen(card_.x, card_.y).x, screen(card_.x, card_.y).y,
                                                     static_cast<int>(card_.w * s), static_cast<int>(card_.h * s));
    for (int slot : {kPulseHere, kPulseTarget}) {
      auto& p = points[static_cast<size_t>(slot)];
      if (!p) continue;
      PulseUI probe;
      const PulseBox box = PulseSize(false, 0, s);
      probe.pw = box.w, probe.ph = box.h;
      const platform::Rect r = PulseRect(probe, *p, s);
      if (!r.Intersect(card).Empty()) p.reset();
    }
    WorldScene scene;
    scene.info = &info;
    scene.layout = l;
    scene.hover = hover_;
    scene.pinned = pinned_;
    if (const int spot = CardSpot(scene); spot >= 0) {
      const auto lines = WorldCardLinesFor(info.here, target, info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot)]);
      for (size_t i = 0; i < lines.size(); ++i) {
        const platform::Point at = screen(card_.x + 20, card_.y + 18 + 20 * static_cast<int>(i));
        if (lines[i].here && !points[kPulseHereLine]) points[kPulseHereLine] = at;
        if (lines[i].target && !target.empty() && target != info.here && !points[kPulseTargetLine]) {
          points[kPulseTargetLine] = at;
        }
      }
    }
  }
  if (pulses_.Sync(h, points, ring, s, Mono() - pulseStart_)) {
    (void)p_.Windows().SetTimer(h, kTimerPulses, kPulseEvery);
  } else {
    (void)p_.Windows().KillTimer(h, kTimerPulses);
  }
}

void WorldMapWindow::present(const WorldMapInfo& info, const settingsfile::Settings& s,
                             std::optional<platform::Rect> only, bool blink) {
  const platform::Handle h = hwnd_.load();
  WorldScene scene;
  scene.info = &info;
  scene.layout = layout_;
  scene.hover = hover_;
  scene.pinned = pinned_;
  scene.card = card_;
  scene.previewSpot = preview_->Spot();
  scene.chosen = chosen_;
  scene.target = o_.navTarget ? o_.navTarget() : "";
  if (o_.out) {
    const std::array<bool, 3> out = o_.out();
    scene.leftOut = out[0], scene.rightOut = out[1], scene.belowOut = out[2];
  }
  scene.opacity = OpacityShown(s);
  scene.nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  scene.belowOut = ListWanted();
  if (mapView_ && !chosen_.empty()) {
    scene.viewRow = [this](const gfx::Dc& dc) { drawView(dc, true); };
    scene.view = [this](const gfx::Dc& dc) { drawView(dc, false); };
  }
  if (o_.pulls) o_.pulls(scene);
  ui::Layered job;
  job.window = h;
  job.width = layout_.w;
  job.height = layout_.h;
  job.scale = scale();
  job.only = only;
  ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
  scene.allOn = o_.allOn && o_.allOn();
  scene.hot = hot_.r;
  scene.presenter = &presenter;
  scene.hereDot = &hereDot_;
  const bool rtl = i18n::RTL();
  job.paint = [&](const gfx::Dc& plain) {
    // Right to left the window is drawn mirrored; its stage's content
    // stays upright (DrawWorldMap).
    const gfx::Dc dc(plain.Context(), plain.DeviceWidth(), plain.painter(), plain.theme(), rtl);
    // A blink draws the dot's square alone over the kept drawing; when the
    // presenter keeps none (another look, a window of its list dropped) it
    // draws the whole, which reaches the window's corner, and so does the
    // map.
    if (blink && dc.OutsideClip(0, 0, 1, 1)) {
      DrawHereBlink(dc, scene);
    } else if (blink) {
      // A blink's record holds the player's map alone: the whole drawing
      // takes the whole record.
      const WorldMapInfo whole = infoNow();
      WorldScene all = scene;
      all.info = &whole;
      DrawWorldMap(dc, all, *icons_);
    } else {
      DrawWorldMap(dc, scene, *icons_);
    }
    // The glow lies over the controls: queued last, blended over the frame.
    HotSpot hot = hot_;
    if (rtl) {
      hot.r = MirroredRect(layout_, hot.r);
      if (hot.r2.w > 0) hot.r2 = MirroredRect(layout_, hot.r2);
    }
    DrawHalo(presenter, hot, job.scale, halos_);
  };
  if (auto done = presenter.Present(job, WorldLook(s), gfx::ThemeOf(s.light), *painter_); !done) {
    applog::Debugf("widget: world map: not presented: {}", done.error());
  }
}

void WorldMapWindow::Flash() {
  if (!open_ || !shown_ || hwnd_.load() == platform::Handle::kNone) return;
  // The blink reads the player's map alone (whether the dot shows): the
  // whole record, every island with its spots, is not copied for it twice a
  // second. The button stands only while an island is drawn.
  WorldMapInfo info;
  bool island = false;
  {
    std::lock_guard lock(mu_);
    info.here = info_.here;
    island = layout_.region >= 0 && layout_.region < static_cast<int>(info_.regions.size());
  }
  if (info.here.empty() || !island || layout_.here.w <= 0) return;
  // Only the Current map button's dot blinks: the square of the dot alone
  // is drawn again, from the button alone (device pixels, a pixel more
  // around for the smoothing), and only it is presented.
  gfx::Rect r = hereDot_.w > 0 ? hereDot_ : layout_.here;
  if (i18n::RTL()) r = MirroredRect(layout_, r);
  const double sc = scale();
  present(info, settingsNow(),
          platform::Rect{static_cast<int>(std::floor(r.x * sc)) - 1, static_cast<int>(std::floor(r.y * sc)) - 1,
                         static_cast<int>(std::ceil((r.x + r.w) * sc)) + 1,
                         static_cast<int>(std::ceil((r.y + r.h) * sc)) + 1},
          true);
}

void WorldMapWindow::pollAt(bool fast) {
  pollFast_ = fast;
  (void)p_.Windows().SetTimer(hwnd_.load(), kTimerWorldPoll, fast ? kWorldPollEvery : kWorldPollIdle);
}

void WorldMapWindow::Poll() {
  const platform::Handle h = hwnd_.load();
  if (!open_) {
    (void)p_.Windows().KillTimer(h, kTimerWorldPoll);
    return;
  }
  // The game raised over the backdrop (restored, clicked through the
  // window manager) gets it back right above it. While it lay there all
  // along, a press on the game was the backdrop's own and closed the map
  // already: the buttons are asked (an X round trip on X11) only when the
  // game may have had a press of its own since the last look.
  if (o_.backdrop && o_.backdrop()) {
    wasDown_ = false;
    // It stays there until a window changes its place, which the desktop
    // tells where it can: until then a slow look is enough.
    if (reorders_ && pollFast_) pollAt(false);
    return;
  }
  // Not (yet) right above the game: presses are watched at the fast pace.
  if (!pollFast_) pollAt(true);
  const bool down = p_.Input().AsyncKeyState(platform::key::kLeftButton);
  const bool press = down && !wasDown_;
  wasDown_ = down;
  if (!press) return;
  const platform::Handle game = o_.game ? o_.game() : platform::Handle::kNone;
  if (game == platform::Handle::kNone) return;
  auto cursor = p_.Desktop().CursorPos();
  if (!cursor) return;
  const platform::Hit hit = p_.Desktop().WindowAt(*cursor);
  if (hit.root != game) return;
  // Never a window of this program, whatever the game's handle says.
  if (auto info = p_.Desktop().Window(hit.root); !info || info->pid == p_.System().ProcessId()) return;
  Close();
}

std::optional<int64_t> WorldMapWindow::proc(const platform::Message& m) {
  if (m.window != hwnd_.load()) return std::nullopt;
  if ((m.id == msg::kMouseMove || m.id == msg::kLeftDown || m.id == msg::kLeftUp) && o_.tips) {
    if (ui::Tips* tips = o_.tips()) tips->Relay(m);
  }
  switch (m.id) {
    case msg::kApp + kAppWorldData:
      applyPending();
      Sync();
      return kHandled;
    case msg::kApp + kAppCloseWorldMap:
      Close();
      return kHandled;
    case msg::kWindowEvent:
      // Another program's window changed its place (the game raised over
      // the backdrop, moved, shown): the poll looks at the fast pace until
      // the backdrop lies right above the game again. Not at once: a window
      // manager that keeps restacking would keep the poll going unpaced.
      if (open_ && !pollFast_ && m.wParam == static_cast<uint64_t>(platform::WindowEvent::kReordered)) pollAt(true);
      return kHandled;
    case msg::kTimer:
      if (m.wParam == kTimerWorldPoll) Poll();
      if (m.wParam == kTimerWorldFlash) Flash();
      if (m.wParam == kTimerPulses && !pulses_.Animate(Mono() - pulseStart_, scale())) {
        (void)p_.Windows().KillTimer(m.window, kTimerPulses);
      }
      return kHandled;
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kNcHitTest: {
      // The title strip moves the window through the system's move loop.
      const WorldHit hit = WorldHitScreen(m.point.x, m.point.y);
      return static_cast<int64_t>(hit.kind == kHitCaption ? platform::HitArea::kCaption : platform::HitArea::kClient);
    }
    case msg::kKeyDown:
      if (m.wParam == platform::key::kEscape) Close();
      return kHandled;
    case msg::kMouseMove:
      mouseMove(cursor(m));
      return kHandled;
    case msg::kLeftDown:
      // A press on the map is the map's own, never a press on the game.
      wasDown_ = true;
      leftDown(cursor(m));
      return kHandled;
    case msg::kLeftUp:
      leftUp();
      return kHandled;
    case msg::kWheel:
      wheel(m.point, static_cast<int>(static_cast<int64_t>(m.wParam)));
      return kHandled;
    case msg::kCaptureLost:
      if (drag_ == kDragMarks || drag_ == kDragViewPan) {
        // Lost like a release: the slider's value is kept.
        drag_ = kDragNone;
        viewDragEnd(true);
        return kHandled;
      }
      if (drag_ != kDragNone) {
        // The drag ends without saving: the old values come back.
        drag_ = kDragNone;
        dragZoom_.reset();
        dragAlpha_.reset();
        Sync();
      }
      return kHandled;
    case msg::kExitSizeMove:
      placeSaved();
      // What stands beside the map moves with it at once: its side windows,
      // the preview and the "you are here" pulses.
      if (open_) {
        preview_->Sync();
        syncPulses(infoNow(), o_.navTarget ? o_.navTarget() : "");
        if (o_.sides) o_.sides();
        if (o_.stats) o_.stats();
      }
      return kHandled;
    case msg::kMouseLeave: {
      tracking_ = false;
      const bool was = hover_ >= 0 || hot_ != HotSpot{};
      hover_ = -1;
      hot_ = {};
      if (was) Sync();
      return kHandled;
    }
    default:
      return std::nullopt;
  }
}

platform::Point WorldMapWindow::cursor(const platform::Message& m) const {
  if (auto c = p_.Desktop().CursorPos()) return *c;
  // Without the system's cursor, the message's own point from the window's corner.
  auto info = p_.Desktop().Window(hwnd_.load());
  const img::Point corner = info ? img::Point{info->window.x0, info->window.y0} : at_;
  return {m.point.x + corner.x, m.point.y + corner.y};
}

gfx::Point WorldMapWindow::WorldLogical(int x, int y) const {
  auto info = p_.Desktop().Window(hwnd_.load());
  const img::Point corner = info ? img::Point{info->window.x0, info->window.y0} : at_;
  const double s = scale();
  const int lx = static_cast<int>((x - corner.x) / s), ly = static_cast<int>((y - corner.y) / s);
  // Right to left the window is drawn mirrored, its stage upright.
  if (i18n::RTL()) return Unmirrored(layout_, lx, ly);
  return {lx, ly};
}

WorldHit WorldMapWindow::WorldHitScreen(int x, int y) const {
  const WorldMapInfo info = infoNow();
  const gfx::Point at = WorldLogical(x, y);
  return WorldHitAt(card_, at.x, at.y, info, layout_);
}

Hot WorldMapWindow::HotAt(int x, int y) const {
  return WorldHotSpot(WorldHitScreen(x, y), !chosen_.empty(), layout_);
}

void WorldMapWindow::mouseMove(platform::Point at) {
  if (drag_ != kDragNone) {
    dragWorld(at);
    return;
  }
  const platform::Handle h = hwnd_.load();
  if (!tracking_ && p_.Input().TrackLeave(h)) tracking_ = true;
  if (viewMouse(at)) {
    (void)ShowCursor(p_.Input(), CursorAt(at.x, at.y));
    // Over the view the island's cards have nothing to say; its glow is
    // the view's own.
    if (hover_ >= 0) {
      hover_ = -1;
      Sync();
    }
    return;
  }
  bool changed = false;
  if (const Hot hot = HotAt(at.x, at.y); hot.spot != hot_) {
    hot_ = hot.spot;
    changed = true;
  }
  const WorldHit hit = WorldHitScreen(at.x, at.y);
  // Over the card nothing changes, so the card stays while the pointer
  // moves onto it.
  if (hit.kind != kHitCardLine) {
    const int hover = hit.kind == kHitSpot ? hit.index : -1;
    if (hover != hover_) {
      hover_ = hover;
      changed = true;
    }
  }
  (void)ShowCursor(p_.Input(), CursorAt(at.x, at.y));
  if (changed) Sync();
}

int WorldMapWindow::CursorAt(int x, int y) const {
  const WorldHit hit = WorldHitScreen(x, y);
  // A single map's view answers for its own stage, the list's button aside.
  if (mapView_ && !chosen_.empty() && hit.kind != kHitBottom) {
    const gfx::Point p = WorldLogical(x, y);
    if (Inside(layout_.stage, p.x, p.y)) return viewCursor(p.x, p.y);
  }
  return IslandCursor(hit.kind, !chosen_.empty());
}

void WorldMapWindow::leftDown(platform::Point at) {
  const WorldHit hit = WorldHitScreen(at.x, at.y);
  if (hit.kind == kHitBottom) {
    ToggleMapList();
    return;
  }
  if (mapView_ && !chosen_.empty()) {
    const gfx::Point p = WorldLogical(at.x, at.y);
    if (Inside(layout_.stage, p.x, p.y)) {
      ClickMapView(p.x, p.y, at);
      return;
    }
    if (hit.kind == kHitZoomStep) {
      if (hit.index == 0) {
        // The reset is the view as it opened: the picture filling the body.
        view_.zoom = 0;
        view_.panX = view_.panY = 0;
        Sync();
        return;
      }
      ZoomView(-1, -1, view_.zoom + hit.index / 10.0);
      return;
    }
  }
  switch (hit.kind) {
    case kHitClose:
      Close();
      return;
    case kHitTab:
      LeaveMapView();
      PickIsland(hit.index);
      return;
    case kHitSpot:
      pinned_ = hit.index;
      preview_->OpenAt(hit.index);
      Sync();
      return;
    case kHitZoomStep:
      SetWorldZoom(hit.index);
      return;
    case kHitSearch:
    case kHitLists:
      if (o_.pull) o_.pull(hit.kind);
      return;
    case kHitSizeReset:
      change([](settingsfile::Settings& s) { s.Set(kMapSize, 0.0); });
      icons_->Release();
      Sync();
      return;
    case kHitHere: {
      const WorldMapInfo info = infoNow();
      if (info.here.empty()) return;
      showMapOnIsland(info.here, info);
      ShowMapView(info.here);
      return;
    }
    case kHitStage:
    case kHitZoomTrack:
    case kHitGrip:
    case kHitAlphaTrack: {
      // The size at the press, read before the drag's own value counts.
      dragSize_ = dragSize0_ = WorldSize(settingsNow().Get(kMapSize));
      drag_ = hit.kind == kHitStage ? kDragPan : hit.kind == kHitZoomTrack ? kDragZoom : hit.kind == kHitGrip ? kDragSize : kDragAlpha;
      dragAt_ = at;
      dragPanX_ = panX_, dragPanY_ = panY_;
      dragMoved_ = false;
      dragW_ = layout_.w;
      (void)p_.Input().SetCapture(hwnd_.load());
      // A press on a slider sets its value at once.
      if (drag_ == kDragZoom || drag_ == kDragAlpha) dragWorld(at);
      return;
    }
    case kHitFavs:
      if (o_.favs) o_.favs();
      return;
    case kHitAllStats:
      if (o_.allStats) o_.allStats();
      return;
    case kHitCardLine:
      ClickCard(hit.index);
      return;
    case kHitCaption:
    case kHitNone:
      pinned_ = -1;
      preview_->Close();
      Sync();
      return;
    default:
      return;
  }
}

void WorldMapWindow::leftUp() {
  if (drag_ == kDragNone) return;
  if (drag_ == kDragMarks || drag_ == kDragViewPan) {
    drag_ = kDragNone;
    p_.Input().ReleaseCapture();
    viewDragEnd(true);
    return;
  }
  const int kind = drag_;
  // Cleared before the capture goes, so its loss is no cancelled drag.
  drag_ = kDragNone;
  p_.Input().ReleaseCapture();
  if (kind == kDragPan && !dragMoved_) {
    // A click on the empty stage: no card pinned, no preview.
    pinned_ = -1;
    preview_->Close();
  }
  const double size = dragSize_;
  const std::optional<int64_t> zoom = dragZoom_, alpha = dragAlpha_;
  dragZoom_.reset();
  dragAlpha_.reset();
  if (kind == kDragSize) icons_->Release();
  change([&](settingsfile::Settings& s) {
    if (kind == kDragSize) s.Set(kMapSize, size);
    if (zoom) s.Set(kMapZoom, *zoom);
    if (alpha) s.Set(kMapOpacity, *alpha);
  });
  Sync();
}

void WorldMapWindow::dragWorld(platform::Point at) {
  const double s = scale();
  const int dx = static_cast<int>((at.x - dragAt_.x) / s), dy = static_cast<int>((at.y - dragAt_.y) / s);
  if (dx * dx + dy * dy >= kDragStart2) dragMoved_ = true;
  switch (drag_) {
    case kDragMarks:
    case kDragViewPan:
      viewDrag(at);
      return;
    case kDragPan:
      if (!dragMoved_) return;
      panX_ = dragPanX_ - dx;
      panY_ = dragPanY_ - dy;
      Sync();
      return;
    case kDragZoom: {
      if (mapView_ && !chosen_.empty()) {
        // The track zooms the view from 100 % up.
        const double z = std::max(100, layout_.ZoomAt(WorldLogical(at.x, at.y).x)) / 100.0;
        if (z != view_.zoom) ZoomView(-1, -1, z);
        return;
      }
      const int before = ZoomPercent(settingsNow().Get(kMapZoom));
      const int p = layout_.ZoomAt(WorldLogical(at.x, at.y).x);
      dragZoom_ = p;
      if (ZoomPercent(p) == before) return;
      const gfx::Point pan = layout_.ZoomedAt(layout_.stage.x + layout_.stage.w / 2, layout_.stage.y + layout_.stage.h / 2,
                                              ZoomPercent(p) / 100.0);
      panX_ = pan.x, panY_ = pan.y;
      Sync();
      return;
    }
    case kDragSize:
      // Right to left the grip is in the bottom-left corner: dragged
      // outward, to the left, it grows the window.
      dragSize_ = DragSizeFactor(dragSize0_, dragW_, layout_.h, i18n::RTL() ? -dx : dx, dy);
      Sync();
      return;
    case kDragAlpha: {
      const int p = layout_.AlphaAt(WorldLogical(at.x, at.y).x);
      const bool changed = !dragAlpha_ || *dragAlpha_ != p;
      dragAlpha_ = p;
      if (changed) Sync();
      return;
    }
    default:
      return;
  }
}

void WorldMapWindow::wheel(platform::Point at, int delta) {
  if (viewWheel(at, delta)) return;
  const gfx::Point l = WorldLogical(at.x, at.y);
  if (!Inside(layout_.stage, l.x, l.y)) return;
  const int z = WheelZoom(settingsNow().Get(kMapZoom), delta);
  // The picture point under the pointer stays still.
  const gfx::Point pan = layout_.ZoomedAt(l.x, l.y, z / 100.0);
  panX_ = pan.x, panY_ = pan.y;
  change([z](settingsfile::Settings& s) { s.Set(kMapZoom, int64_t{z}); });
  Sync();
}

void WorldMapWindow::SetWorldZoom(int step) {
  if (!open_) return;
  const int z = step == 0 ? 100 : std::clamp(ZoomPercent(settingsNow().Get(kMapZoom)) + step * kZoomStep, kZoomMin, kZoomMax);
  const gfx::Point pan =
      layout_.ZoomedAt(layout_.stage.x + layout_.stage.w / 2, layout_.stage.y + layout_.stage.h / 2, z / 100.0);
  panX_ = pan.x, panY_ = pan.y;
  change([z](settingsfile::Settings& s) { s.Set(kMapZoom, int64_t{z}); });
  Sync();
}

void WorldMapWindow::placeSaved() {
  auto info = p_.Desktop().Window(hwnd_.load());
  if (!info) return;
  at_ = {info->window.x0, info->window.y0};
  atPlaced_ = true;
  const img::Point at = at_;
  change([at](settingsfile::Settings& s) {
    s.Set(kMapX, int64_t{at.x});
    s.Set(kMapY, int64_t{at.y});
    s.Set(kMapPlaced, true);
  });
}

}  // namespace bd::worldmap
