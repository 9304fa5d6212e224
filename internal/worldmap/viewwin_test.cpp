// The single-map view in the world map window on the sim desktop and the
// fake clock: entering it, the panel that comes later, the wheel, the pan,
// the crumbs, the portals, the filters, the one icon, the list below, each
// through the player's own presses, moves and wheel turns.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/clock.h"
#include "mapview/marks.h"
#include "mapview/view_keys.h"
#include "mapview/viewdraw.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/cursors.h"
#include "worldmap/favpanel.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

using mapview::CrumbRect;
using mapview::FillZoom;
using mapview::kListWindowH;
using mapview::kMapHidePortals;
using mapview::kMapListOpen;
using mapview::kMapMarks;
using mapview::kMarkNPC;
using mapview::kMarkPortal;
using mapview::kMarksMin;
using mapview::LabelBox;
using mapview::ListWheel;
using mapview::MapListGeom;
using mapview::MapListLayout;
using mapview::MapViewHooks;
using mapview::MapViewLayout;
using mapview::MarkDims;
using mapview::MarkSizes;
using mapview::NavButton;
using mapview::NavButtonFor;
using mapview::NpcAt;
using mapview::PortalAt;
using mapview::ViewMark;
using mapview::ViewOffers;
using mapview::ViewOffersFor;
using mapview::ViewZoomStep;
using mapview::Visible;

namespace viewwin_test {

using platform::key::kLeftButton;

std::shared_ptr<const img::Image> Picture(int w, int h) {
  auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, w, h));
  im->Fill(im->Bounds(), {90, 150, 70, 255});
  return im;
}

// MapOf is a map with a 400 × 240 picture, an NPC, spawn points and three
// portals: one without a target.
ViewPanel MapOf(const std::string& id) {
  ViewPanel p;
  p.mapId = id;
  p.mapName = "Road : Map " + id;
  p.picture = Picture(400, 240);
  p.marks.npcs = {{.name = "Mai", .x = 0.3, .y = 0.5}};
  p.marks.spawns = {{.monster = "Snail", .x = 0.7, .y = 0.7}};
  p.marks.portals = {{.name = "East", .target = "2000", .toName = "Road : Map 2000", .x = 0.9, .y = 0.5},
                     {.name = "Nowhere", .x = 0.1, .y = 0.2},
                     {.name = "West", .target = "1001", .toName = "Harbour", .x = 0.5, .y = 0.9}};
  return p;
}

class ViewDesk : public ::testing::Test {
 protected:
  ViewDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(settings_);
      ++saves_;
    };
    o.view.panel = [this] { return stored_; };
    o.view.trail = [this] { return trail_; };
    // As the map panel chooses: the map chosen so far onto the trail.
    o.view.choose = [this](const std::string& id, bool crumb, bool) {
      if (crumb && !chosen_.empty() && chosen_ != id) trail_.push_back({chosen_, "Map " + chosen_});
      chosen_ = id;
      if (stored_.mapId != id) stored_ = {};
    };
    o.view.cutTrail = [this](size_t keep) {
      if (keep < trail_.size()) trail_.resize(keep);
    };
    o.view.listOut = [this] { return listOut_; };
    o.view.slideList = [this](bool out) { listOut_ = out; };
    o.view.openNPCQuests = [this](const std::string& name) {
      quests_.push_back(name);
      return questsOpen_;
    };
    o.game = [this] { return game_; };
    win_ = std::make_unique<WorldMapWindow>(sim_, o);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void OpenOn(const std::string& id) {
    auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    ASSERT_TRUE(info.has_value());
    win_->SetWorldMap(*info);
    win_->Open();
    Pump();
    win_->ShowMapView(id);
    Arrive(MapOf(id));
  }
  // Arrive is the panel reaching the widget: stored, and the world map woken.
  void Arrive(ViewPanel p) {
    stored_ = std::move(p);
    (void)sim_.Windows().Post(win_->Handle(), platform::msg::kApp + kAppWorldData);
    Pump();
  }
  platform::Point Screen(int x, int y) const { return {win_->At().x + x, win_->At().y + y}; }
  void Move(platform::Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
  }
  void Click(platform::Point p) {
    Move(p);
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    sim_.SimWindows().Release(kLeftButton);
    Pump();
  }
  void ClickAt(Rect r) { Click(Screen(r.x + r.w / 2, r.y + r.h / 2)); }
  const MapViewLayout& L() const { return win_->ViewLayout(); }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  settingsfile::Settings settings_;
  int saves_ = 0;
  ViewPanel stored_;
  std::string chosen_;
  std::vector<WorldCrumb> trail_;
  bool listOut_ = false;
  std::vector<std::string> quests_;
  bool questsOpen_ = true;
  platform::Handle game_ = platform::Handle::kNone;  // the game's window; none: the game is not running
  std::unique_ptr<WorldMapWindow> win_;
};

TEST_F(ViewDesk, EnteringResetsTheViewAndSlidesTheListAsKept) {
  for (const bool listOpen : {true, false}) {
    settings_.Set(kMapListOpen, listOpen);
    OpenOn("1000");
    win_->ZoomView(-1, -1, 2.5);
    Move(Screen(L().pic.x + 20, L().pic.y + 20));
    win_->SetViewHover({kMarkNPC, 0});
    sim_.SimWindows().Wheel(-120);
    win_->ShowMapView("1001");
    EXPECT_TRUE(win_->MapView());
    EXPECT_EQ(win_->Chosen(), "1001");
    EXPECT_EQ(win_->ViewUI().zoom, 0) << "fresh: the zoom that fills the body, once the picture is known";
    EXPECT_EQ(win_->ViewUI().panX, 0);
    EXPECT_EQ(win_->ViewUI().panY, 0);
    EXPECT_EQ(win_->ViewUI().hover, ViewMark{});
    EXPECT_EQ(win_->ViewUI().npcScroll, 0);
    EXPECT_EQ(win_->ViewUI().portalScroll, 0);
    EXPECT_EQ(listOut_, listOpen);
    // The picture, of another shape than the body, fills it: no empty bands.
    Arrive(MapOf("1001"));
    EXPECT_DOUBLE_EQ(win_->ViewUI().zoom, FillZoom(L()));
    EXPECT_GT(win_->ViewUI().zoom, 1);
    EXPECT_EQ(Visible(L()), L().body);
    EXPECT_DOUBLE_EQ(win_->Layout().zoom, win_->ViewUI().zoom) << "the zoom row reads the view's zoom";
    win_->Close();
  }
}

TEST_F(ViewDesk, ThePanelComingLaterIsDrawnWithoutTheUser) {
  OpenOn("1000");
  win_->ShowMapView("1001");
  // Chosen but not here yet: loading, no bar, no star, the crumb kept.
  EXPECT_TRUE(win_->ViewLayout().bar.w == 0 && win_->ViewLayout().star.w == 0);
  ASSERT_EQ(trail_.size(), 1u);
  EXPECT_EQ(trail_[0].id, "1000");
  const int made = win_->ViewUI().icon.made;
  Arrive(MapOf("1001"));
  EXPECT_TRUE(win_->ViewUI().icon.icon && win_->ViewUI().icon.picture == stored_.picture)
      << "the picture drawn once the panel came";
  EXPECT_EQ(win_->ViewUI().icon.made, made + 1);
  EXPECT_GT(win_->ViewLayout().nav.w, 0) << "another map than the player's, with a picture: Navigate";
}

TEST_F(ViewDesk, TheWheelZoomsByTenthsBetweenOneAndThree) {
  OpenOn("1000");
  win_->ZoomView(-1, -1, 1);
  const platform::Point centre = Screen(L().body.x + L().body.w / 2, L().body.y + L().body.h / 2);
  Move(centre);
  const struct {
    int notches, delta;
    double want;
  } steps[] = {{1, 120, 1.1}, {20, 120, 3}, {1, 120, 3}, {5, -120, 2.5}, {30, -120, 1}};
  for (const auto& s : steps) {
    for (int i = 0; i < s.notches; ++i) {
      sim_.SimWindows().Wheel(s.delta);
      Pump();
    }
    EXPECT_DOUBLE_EQ(win_->ViewUI().zoom, s.want) << s.notches << " × " << s.delta;
  }
  // Anchored at the body's centre the picture never moved.
  EXPECT_EQ(win_->ViewUI().panX, 0);
  EXPECT_EQ(win_->ViewUI().panY, 0);
}

TEST_F(ViewDesk, APressOnThePicturePansItAsFarAsTheClampAllows) {
  OpenOn("1000");
  win_->ZoomView(-1, -1, 2);
  const Rect before = L().pic;
  // Empty picture: a third of the way down, far from every mark.
  const platform::Point from = Screen(L().body.x + L().body.w / 2 + 7, L().body.y + L().body.h / 3);
  Move(from);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  EXPECT_EQ(win_->Dragging(), kDragViewPan);
  Move({from.x + 50, from.y});
  EXPECT_EQ(L().pic.x, before.x + 50);
  Move({from.x + 5000, from.y});
  EXPECT_EQ(L().pic.x, L().body.x) << "the picture's left edge meets the body's";
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(win_->Dragging(), kDragNone);
  EXPECT_TRUE(quests_.empty());
}

TEST_F(ViewDesk, AnNPCMarkOpensItsQuestsElseThePressPans) {
  for (const bool opens : {true, false}) {
    questsOpen_ = opens;
    quests_.clear();
    OpenOn("1000");
    const MarkDims d = MarkSizes(L());
    const gfx::Point a = NpcAt(L(), d, 0.3, 0.5);
    Move(Screen(a.x, a.y - d.npc / 2));
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    EXPECT_EQ(quests_, std::vector<std::string>{"Mai"});
    EXPECT_EQ(win_->Dragging(), opens ? kDragNone : kDragViewPan);
    sim_.SimWindows().Release(kLeftButton);
    Pump();
    win_->Close();
  }
}

TEST_F(ViewDesk, BackAndTheCrumbsCutTheTrail) {
  struct Case {
    int crumbs;
    int click;  // −1: "◂ Back"; else the crumb drawn at that place (the last: the map shown)
    std::string want;
    size_t left;
  } cases[] = {{0, -1, "1009", 0}, {3, -1, "1002", 2}, {4, 0, "1000", 0}, {4, 4, "1009", 4}};
  // A map wide enough for the trail of four and the map shown.
  settings_.Set(kMapSize, 2.0);
  for (const Case& c : cases) {
    // A closed map's panel has nothing chosen, and no trail.
    trail_.clear();
    chosen_.clear();
    // Opened one after the other: the trail holds the ones before.
    OpenOn(c.crumbs == 0 ? "1009" : "1000");
    for (int i = 1; i < c.crumbs; ++i) win_->ShowMapView("100" + std::to_string(i));
    if (c.crumbs > 0) win_->ShowMapView("1009");
    Arrive(MapOf("1009"));
    ASSERT_EQ(trail_.size(), static_cast<size_t>(c.crumbs)) << (trail_.empty() ? "" : trail_.front().id + " " + trail_.back().id);
    if (c.click < 0) {
      ClickAt(L().back);
    } else {
      const std::vector<CrumbRect> drawn = win_->ViewUI().crumbRects;
      ASSERT_GT(drawn.size(), static_cast<size_t>(c.click));
      ClickAt(drawn[static_cast<size_t>(c.click)].r);
    }
    EXPECT_EQ(win_->Chosen(), c.want) << c.crumbs << " crumbs, click " << c.click;
    EXPECT_EQ(trail_.size(), c.left) << c.crumbs << " crumbs, click " << c.click;
    win_->Close();
  }
}

TEST_F(ViewDesk, APortalOpensItsTargetOrOnlyRedraws) {
  OpenOn("1000");
  const MarkDims d = MarkSizes(L());
  const gfx::Point nowhere = PortalAt(L(), d, 0.1, 0.2);
  Click(Screen(nowhere.x, nowhere.y));
  EXPECT_EQ(win_->Chosen(), "1000");
  EXPECT_TRUE(trail_.empty());
  const gfx::Point east = PortalAt(L(), d, 0.9, 0.5);
  Click(Screen(east.x, east.y));
  EXPECT_EQ(win_->Chosen(), "2000");
  EXPECT_TRUE(win_->MapView());
  ASSERT_EQ(trail_.size(), 1u);
  EXPECT_EQ(trail_[0].id, "1000");
}

TEST_F(ViewDesk, PortalsOffHidesMarksAndHitsButNotTheRows) {
  OpenOn("1000");
  ClickAt(L().portals);
  EXPECT_TRUE(settings_.Get(kMapHidePortals));
  const MarkDims d = MarkSizes(L());
  const gfx::Point east = PortalAt(L(), d, 0.9, 0.5);
  Move(Screen(east.x, east.y));
  EXPECT_EQ(win_->ViewUI().hover, ViewMark{}) << "no portal lit";
  Click(Screen(east.x, east.y));
  EXPECT_EQ(win_->Chosen(), "1000") << "no portal hit";
  // The list still has its three portal rows: hovering the first lights it.
  const MapListGeom g = MapListLayout({0, 0, win_->Layout().w, kListWindowH});
  win_->MapListMouse(g.portals.x + 30, g.portals.y + 5);
  EXPECT_EQ(win_->ViewUI().hover, (ViewMark{kMarkPortal, 0}));
  ClickAt(L().portals);
  EXPECT_FALSE(settings_.Get(kMapHidePortals));
}

TEST_F(ViewDesk, TheMarkSliderSavesOnceAlsoWhenTheCaptureIsLost) {
  OpenOn("1000");
  for (const bool lost : {false, true}) {
    const int saves = saves_;
    Move(Screen(L().marksTrack.x + L().marksTrack.w - 1, L().marksTrack.y + 10));
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    EXPECT_EQ(win_->Dragging(), kDragMarks);
    Move(Screen(L().marksTrack.x, L().marksTrack.y + 10));
    EXPECT_EQ(L().marks, kMarksMin) << "shown while dragged";
    if (lost) {
      sim_.Input().ReleaseCapture();
      Pump();
    } else {
      sim_.SimWindows().Release(kLeftButton);
      Pump();
    }
    EXPECT_EQ(win_->Dragging(), kDragNone);
    EXPECT_EQ(settings_.Get(kMapMarks), kMarksMin);
    EXPECT_EQ(saves_, saves + 1);
    if (lost) {
      sim_.SimWindows().Release(kLeftButton);
      Pump();
    }
    settings_.Set(kMapMarks, int64_t{0});
  }
}

TEST_F(ViewDesk, TheViewHoldsOneIconOverAHundredZoomSteps) {
  OpenOn("1000");
  std::vector<std::weak_ptr<const platform::Bitmap>> made;
  const platform::Point at = Screen(L().body.x + L().body.w / 3, L().body.y + L().body.h / 3);
  Move(at);
  for (int i = 0; i < 100; ++i) {
    sim_.SimWindows().Wheel(i % 40 < 20 ? 120 : -120);
    Pump();
    if (win_->ViewUI().icon.icon) made.push_back(win_->ViewUI().icon.icon);
  }
  const auto live = std::ranges::count_if(made, [](const auto& w) { return !w.expired(); });
  EXPECT_EQ(live, 1);
  // A repaint without a change reuses it.
  const int before = win_->ViewUI().icon.made;
  win_->Sync();
  EXPECT_EQ(win_->ViewUI().icon.made, before);
  win_->Close();
  EXPECT_TRUE(std::ranges::all_of(made, [](const auto& w) { return w.expired(); })) << "gone with the map";
}

TEST_F(ViewDesk, TheListWheelMovesOnlyTheColumnUnderIt) {
  OpenOn("1000");
  ViewPanel many = MapOf("1000");
  for (int i = 0; i < 7; ++i) many.marks.npcs.push_back({.name = "NPC " + std::to_string(i), .x = 0.5, .y = 0.5});
  Arrive(many);
  const MapListGeom g = MapListLayout({0, 0, win_->Layout().w, kListWindowH});
  ASSERT_EQ(g.rows, 5);
  // Eight NPCs in five rows: at most 3 down; three portals: never.
  const struct {
    int x, y, delta, npc, portal;
  } turns[] = {{g.npcs.x + 5, g.npcs.y + 5, -120, 1, 0},          {g.npcs.x + 5, g.npcs.y + 5, -120, 2, 0},
               {g.npcs.x + 5, g.npcs.y + 5, -120, 3, 0},          {g.npcs.x + 5, g.npcs.y + 5, -120, 3, 0},
               {g.portals.x + 5, g.portals.y + 5, -120, 3, 0},    {g.npcs.x + 5, g.npcs.y + 5, 120, 2, 0},
               {g.head.x + 5, g.head.y + 5, -120, 2, 0}};
  for (const auto& t : turns) {
    win_->WheelMapList(t.x, t.y, t.delta);
    EXPECT_EQ(win_->ViewUI().npcScroll, t.npc);
    EXPECT_EQ(win_->ViewUI().portalScroll, t.portal);
  }
}

TEST(ViewLabel, FlipsBelowNearTheStagesTop) {
  const Rect stage{10, 50, 600, 400};
  const struct {
    int anchorX, e, textW;
    Rect want;
  } cases[] = {
      {300, 200, 84, {250, 174, 100, 22}},  // above the line, centred
      {300, 70, 84, {250, 74, 100, 22}},    // 70 − 26 is above the stage: under the line
      {15, 200, 84, {12, 174, 100, 22}},    // kept inside the left edge
      {605, 200, 84, {508, 174, 100, 22}},  // and the right
      {300, 200, 900, {12, 174, 592, 22}},  // never wider than the stage less 8
  };
  for (const auto& c : cases) EXPECT_EQ(LabelBox(stage, c.anchorX, c.e, c.textW), c.want) << c.anchorX << "," << c.e;
}

TEST(ViewState, WheelNotchesAndTheListScroll) {
  EXPECT_DOUBLE_EQ(ViewZoomStep(0, 120), 1.1);
  EXPECT_DOUBLE_EQ(ViewZoomStep(1, -120), 1);
  EXPECT_DOUBLE_EQ(ViewZoomStep(2.95, 120), 3);
  // Three portals in five rows of room: the scroll stays 0 either way.
  EXPECT_EQ(ListWheel(0, 5, 3, -120), 0);
  EXPECT_EQ(ListWheel(0, 5, 3, 120), 0);
  EXPECT_EQ(ListWheel(2, 5, 9, -120), 3);
  EXPECT_EQ(ListWheel(4, 5, 9, -120), 4);
}

TEST(ViewState, OffersFollowThePictureAndThePlayersMap) {
  ViewPanel with = MapOf("7");
  ViewPanel without = with;
  without.picture = nullptr;
  const struct {
    const ViewPanel* p;
    std::string here;
    bool stats;
    ViewOffers want;
  } cases[] = {
      {&with, "8", false, {true, false, true, true}},
      {&with, "7", false, {false, false, true, true}},  // on the map: no Navigate
      {&with, "7", true, {false, true, true, true}},
      {&without, "8", true, {false, false, false, false}},  // no picture: nothing but the controls
  };
  for (const auto& c : cases) {
    const ViewOffers o = ViewOffersFor(*c.p, "7", c.here, c.stats, true, true);
    EXPECT_EQ(o.nav, c.want.nav) << c.here;
    EXPECT_EQ(o.stats, c.want.stats) << c.here;
    EXPECT_EQ(o.star, c.want.star) << c.here;
    EXPECT_EQ(o.share, c.want.share) << c.here;
  }
  EXPECT_EQ(NavButtonFor("7", "Road : Hill", false, true), (NavButton{true, "To Hill"}));
  EXPECT_FALSE(NavButtonFor("7", "", false, true).enabled);
  EXPECT_FALSE(NavButtonFor("7", "Road : Hill", true, true).enabled);
  EXPECT_FALSE(NavButtonFor("7", "Road : Hill", false, false).enabled);
}

// The view's star and share buttons are the favourites panel's: it stars
// or unstars the map shown, knows the server's limit, and opens its share
// entry for the map.
TEST_F(ViewDesk, TheStarAndShareButtonsAreTheFavouritesPanels) {
  std::vector<FavOp> sent;
  FavPanel favs({.send = [&sent](FavOp op) { sent.push_back(std::move(op)); },
                 .canShare = [] { return true; },
                 .chosen = [this] { return win_->Chosen(); }});
  win_->SetViewHooks(FavViewHooks(favs));
  struct Case {
    const char* what;
    std::vector<std::string> maps;
    int64_t max;
    std::string op, note;
  };
  const Case cases[] = {
      {"not starred", {"1001"}, 0, "star", ""},
      {"starred", {"1001", "1000"}, 0, "unstar", ""},
      {"the server's limit reached", {"1001", "1002"}, 2, "", "Favourites are full (2): remove one first."},
  };
  for (const Case& c : cases) {
    WorldFavourites f;
    f.loaded = true;
    f.max = c.max;
    for (const std::string& id : c.maps) {
      protocol::Favourite m;
      m.mapId = id;
      f.maps.push_back(m);
    }
    favs.SetFavourites(f);
    sent.clear();
    OpenOn("1000");
    ASSERT_GT(L().star.w, 0) << c.what;
    ClickAt(L().star);
    if (c.op.empty()) {
      EXPECT_TRUE(sent.empty()) << c.what;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.what;
      EXPECT_EQ(sent[0].op, c.op) << c.what;
      EXPECT_EQ(sent[0].mapId, "1000") << c.what;
    }
    EXPECT_EQ(favs.Now().note, c.note) << c.what;
  }
  ASSERT_GT(L().share.w, 0) << "sharing is possible: the button is offered";
  ClickAt(L().share);
  EXPECT_TRUE(favs.UI().on) << "the panel comes out for the entry";
  EXPECT_EQ(favs.UI().share, "1000");
  EXPECT_EQ(favs.UI().shareName, "Road : Map 1000");
}

// Over the view the pointer is a hand only where a press acts.
TEST_F(ViewDesk, ThePointerIsAHandOnlyWhereAPressActs) {
  FavPanel favs({.canShare = [] { return true; }});
  win_->SetViewHooks(FavViewHooks(favs));
  OpenOn("1000");
  const MarkDims d = MarkSizes(L());
  const auto mid = [](Rect r) { return gfx::Point{r.x + r.w / 2, r.y + r.h / 2}; };
  struct Case {
    const char* what;
    gfx::Point at;
    platform::Cursor want;
  };
  const Case cases[] = {
      {"the star", mid(L().star), platform::Cursor::kHand},
      {"the share button", mid(L().share), platform::Cursor::kHand},
      {"the Island button", mid(L().island), platform::Cursor::kHand},
      {"Back with no trail", mid(L().back), platform::Cursor::kArrow},
      {"a portal with a target", PortalAt(L(), d, 0.9, 0.5), platform::Cursor::kHand},
      {"a portal leading nowhere", PortalAt(L(), d, 0.1, 0.2), platform::Cursor::kArrow},
      {"the empty picture", {L().body.x + L().body.w / 2 + 7, L().body.y + L().body.h / 3}, platform::Cursor::kArrow},
  };
  for (const Case& c : cases) {
    sim_.SimWindows().SetCursor(c.want == platform::Cursor::kHand ? platform::Cursor::kIBeam : platform::Cursor::kHand);
    Move(Screen(c.at.x, c.at.y));
    EXPECT_EQ(sim_.SimWindows().CursorShape(), c.want) << c.what;
  }
}

}  // namespace viewwin_test
}  // namespace bd::worldmap

namespace bd::worldmap {
namespace viewwin_test {

// The view's controls glow as the island's do: plain for Island, Back and
// the three filters, gold for the favourite star; the marks on the map and
// the picture do not; leaving the stage puts the glow out.
TEST_F(ViewDesk, TheViewsControlsGlowUnderThePointer) {
  MapViewHooks favs;
  favs.favourite = [](const std::string&) { return false; };
  favs.star = [](const std::string&, bool) {};
  win_->SetViewHooks(favs);
  OpenOn("1000");
  Move(Screen(L().pic.x + L().pic.w / 2, L().pic.y + 4));
  EXPECT_EQ(win_->HotNow(), HotSpot{});
  struct Case {
    Rect r;
    bool gold;
  } cases[] = {{L().island, false}, {L().back, false}, {L().portals, false}, {L().spawns, false},
               {L().npcs, false},   {L().star, true}};
  for (const Case& c : cases) {
    ASSERT_GT(c.r.w, 0);
    const auto before = sim_.Windows().LastBitmap(win_->Handle())->bgra;
    Move(Screen(c.r.x + c.r.w / 2, c.r.y + c.r.h / 2));
    EXPECT_EQ(win_->HotNow().r, c.r);
    EXPECT_EQ(win_->HotNow().gold, c.gold);
    EXPECT_NE(sim_.Windows().LastBitmap(win_->Handle())->bgra, before) << "the halo was drawn";
  }
  Move(Screen(L().nav.x + L().nav.w / 2, L().nav.y + L().nav.h / 2));
  EXPECT_EQ(win_->HotNow(), HotSpot{}) << "the Navigate button glows its own way";
  EXPECT_TRUE(win_->ViewUI().navHover);
  Move(Screen(L().island.x + 4, L().island.y + 4));
  ASSERT_NE(win_->HotNow(), HotSpot{});
  Move(Screen(win_->Layout().close.x + 4, win_->Layout().close.y + 4));
  EXPECT_EQ(win_->HotNow().r, win_->Layout().close) << "off the stage the island's controls glow again";
}

// The Navigate button is the glowing picture: a purple glow beside the
// button's own pixels when enabled, stronger under the pointer.
TEST_F(ViewDesk, TheNavigateButtonGlows) {
  OpenOn("1000");
  win_->ShowMapView("1001");
  Arrive(MapOf("1001"));
  const Rect nav = L().nav;
  ASSERT_GT(nav.w, 0);
  const auto purple = [&](const platform::Bitmap& b) {
    int n = 0;
    for (int y = nav.y; y < nav.y + nav.h; ++y) {
      for (int x = nav.x; x < nav.x + nav.w; ++x) {
        const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * b.width + x) * 4];
        // Blue well above green and red not below it: purple, also
        // where the glow lies over the map's green picture.
        if (p[0] > p[1] + 24 && p[2] >= p[1]) ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(purple(*sim_.Windows().LastBitmap(win_->Handle())), 0) << "without the game: greyed, no glow";
  game_ = sim_.SimDesktop().AddWindow({.exe = "game.exe", .title = "Game", .className = "GameClass",
                                       .window = img::Rect::XYWH(0, 0, 800, 600)});
  win_->Sync();
  const int still = purple(*sim_.Windows().LastBitmap(win_->Handle()));
  EXPECT_GT(still, 0) << "a purple glow";
  Move(Screen(nav.x + nav.w / 2, nav.y + nav.h / 2));
  const int hovered = purple(*sim_.Windows().LastBitmap(win_->Handle()));
  EXPECT_GT(hovered, still) << "stronger under the pointer";
}

}  // namespace viewwin_test
}  // namespace bd::worldmap
