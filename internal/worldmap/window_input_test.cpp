// The world map answering the mouse on the sim desktop: the wheel, a click
// against a pan, the grip, the sliders, the title strip and the glow under
// the pointer, each as the player's own presses and moves.
#include <gtest/gtest.h>

#include <optional>

#include "base/clock.h"
#include "i18n/i18n.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {
namespace window_input_test {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

class InputDesk : public ::testing::Test {
 protected:
  InputDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(settings_);
      ++saves_;
    };
    win_ = std::make_unique<WorldMapWindow>(sim_, o);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void OpenWorld() {
    auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    ASSERT_TRUE(info.has_value());
    win_->SetWorldMap(*info);
    win_->Open();
    Pump();
    ASSERT_FALSE(win_->Layout().tabs.empty());
  }
  // Where is a screen point over the first place of the window holding a
  // hit of that kind, inset from the window's edges (its rounded corners
  // let the pointer through).
  std::optional<platform::Point> Where(int kind, int inset = 0) {
    const WorldLayout& l = win_->Layout();
    auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    for (int y = inset; y < l.h - inset; y += 2) {
      for (int x = inset; x < l.w - inset; x += 2) {
        const WorldHit hit = WorldHitAt({}, x, y, *info, l);
        if (hit.kind == kind) return platform::Point{win_->At().x + x, win_->At().y + y};
      }
    }
    return std::nullopt;
  }
  void Move(platform::Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
  }
  void Press() {
    sim_.SimWindows().Press(kLeftButton);
    Pump();
  }
  void Release() {
    sim_.SimWindows().Release(kLeftButton);
    Pump();
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  settingsfile::Settings settings_;
  int saves_ = 0;
  std::unique_ptr<WorldMapWindow> win_;
};

TEST(WheelZoom, TenPerCentFromTheRoundedZoom) {
  struct Case {
    int64_t stored;
    int delta;
    int want;
  } cases[] = {{105, 120, 115}, {295, 120, 300}, {50, -120, 50}, {0, 120, 110}, {0, -120, 90}, {300, 120, 300},
               {20, 120, 60},   {900, -120, 290}, {100, 0, 110}};
  for (const Case& c : cases) EXPECT_EQ(WheelZoom(c.stored, c.delta), c.want) << c.stored << " " << c.delta;
}

TEST(DragSizeFactor, GrowsByTheLargerMoveWithinBounds) {
  struct Case {
    double f0;
    int dx, dy;
    double want;
  } cases[] = {
      {1, 800, 0, 2},       {1, 0, 300, 1.5},  {1, 400, 450, 1.75}, {2, 800, 0, 3},
      {1, -600, -450, 0.5}, {1, -600, 0, 1},   {1.5, 0, 0, 1.5},    {1, -200, -150, 0.75},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DragSizeFactor(c.f0, 800, 600, c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}

TEST_F(InputDesk, TheWheelOverTheStageZoomsAndSaves) {
  struct Case {
    int64_t stored;
    int delta;
    int64_t want;
  } cases[] = {{105, 120, 115}, {295, 120, 300}, {50, -120, 50}};
  OpenWorld();
  const auto stage = Where(kHitStage);
  ASSERT_TRUE(stage);
  for (const Case& c : cases) {
    settings_.Set(kMapZoom, c.stored);
    win_->Sync();
    Move(*stage);
    const int before = saves_;
    sim_.SimWindows().Wheel(c.delta);
    Pump();
    EXPECT_EQ(settings_.Get(kMapZoom), c.want) << c.stored;
    EXPECT_EQ(saves_, before + 1);
    EXPECT_DOUBLE_EQ(win_->Layout().zoom, static_cast<double>(c.want) / 100);
  }
  // Off the stage (over the close button) the wheel does nothing.
  Move(*Where(kHitClose));
  sim_.SimWindows().Wheel(120);
  Pump();
  EXPECT_EQ(settings_.Get(kMapZoom), 50);
  win_->SetWorldZoom(0);
  EXPECT_EQ(settings_.Get(kMapZoom), 100) << "the reset goes back to 100";
}

TEST_F(InputDesk, APressOnTheStageIsAClickUpToTwoPixelsAndAPanFromThree) {
  settings_.Set(kMapZoom, 300);  // room to pan
  OpenWorld();
  const auto stage = Where(kHitStage);
  ASSERT_TRUE(stage);
  struct Case {
    int move;
    bool click;
  } cases[] = {{2, true}, {-3, false}};
  for (const Case& c : cases) {
    win_->ShowCard(-1, 0);
    const gfx::Point pan = win_->Pan();
    Move(*stage);
    Press();
    EXPECT_EQ(win_->Dragging(), kDragPan);
    Move({stage->x + c.move, stage->y + (c.click ? c.move : 0)});
    Release();
    EXPECT_EQ(win_->Dragging(), kDragNone);
    if (c.click) {
      EXPECT_EQ(win_->Pinned(), -1) << "a click unpins the spot";
      EXPECT_EQ(win_->Pan(), pan);
    } else {
      EXPECT_EQ(win_->Pinned(), 0) << "a pan keeps the spot";
      EXPECT_EQ(win_->Pan().x, pan.x + 3);
    }
  }
}

TEST_F(InputDesk, TheGripDoublesTheSizeAndALostCaptureKeepsTheOldOne) {
  settings_.Set(kMapSize, 0.6);
  OpenWorld();
  const int w0 = win_->Layout().w;
  for (bool lose : {true, false}) {
    const auto grip = Where(kHitGrip);
    ASSERT_TRUE(grip);
    const int before = saves_;
    Move(*grip);
    Press();
    EXPECT_EQ(win_->Dragging(), kDragSize);
    Move({grip->x + w0, grip->y});
    EXPECT_GT(win_->Layout().w, w0) << "the window grows while dragged";
    if (lose) {
      sim_.SimWindows().ReleaseCapture();
      Pump();
      Release();
      EXPECT_EQ(settings_.Get(kMapSize), 0.6) << "no size saved";
      EXPECT_EQ(saves_, before);
      EXPECT_EQ(win_->Layout().w, w0) << "the old size comes back";
    } else {
      Release();
      EXPECT_DOUBLE_EQ(settings_.Get(kMapSize), 1.2);
      EXPECT_EQ(saves_, before + 1);
    }
  }
}

TEST_F(InputDesk, SlidersActOnThePressAndSaveOnRelease) {
  OpenWorld();
  struct Case {
    int kind;
    const settingsfile::Key<int64_t>* key;
  } cases[] = {{kHitZoomTrack, &kMapZoom}, {kHitAlphaTrack, &kMapOpacity}};
  for (const Case& c : cases) {
    const WorldLayout l = win_->Layout();
    const Rect track = c.kind == kHitZoomTrack ? l.zoomTrack : l.alphaTrack;
    ASSERT_GT(track.w, 0);
    const int x = track.x + track.w * 3 / 4;
    const int want = c.kind == kHitZoomTrack ? l.ZoomAt(x) : l.AlphaAt(x);
    const int before = saves_;
    Move({win_->At().x + x, win_->At().y + track.y + track.h / 2});
    Press();
    if (c.kind == kHitZoomTrack) {
      EXPECT_DOUBLE_EQ(win_->Layout().zoom, want / 100.0) << "the zoom shows on the press";
    }
    EXPECT_EQ(saves_, before) << "nothing saved while held";
    Release();
    EXPECT_EQ(settings_.Get(*c.key), want);
    EXPECT_EQ(saves_, before + 1);
  }
}

TEST_F(InputDesk, TheTitleStripMovesTheWindowAndSavesThePlaceOnce) {
  OpenWorld();
  const auto caption = Where(kHitCaption, 14);
  ASSERT_TRUE(caption);
  const img::Point at0 = win_->At();
  const int before = saves_;
  Move(*caption);
  Press();
  Move({caption->x + 40, caption->y + 25});
  Move({caption->x + 60, caption->y + 30});
  Release();
  EXPECT_EQ(saves_, before + 1);
  EXPECT_EQ(settings_.Get(kMapX), at0.x + 60);
  EXPECT_EQ(settings_.Get(kMapY), at0.y + 30);
  EXPECT_TRUE(settings_.Get(kMapPlaced));
  EXPECT_EQ(win_->At(), (img::Point{at0.x + 60, at0.y + 30}));
}

TEST_F(InputDesk, ControlsGlowUnderThePointer) {
  OpenWorld();
  const auto close = Where(kHitClose);
  ASSERT_TRUE(close);
  const auto plain = sim_.Windows().LastBitmap(win_->Handle()).value();
  Move(*close);
  EXPECT_EQ(win_->HotNow().r, win_->Layout().close);
  EXPECT_FALSE(win_->HotNow().gold);
  EXPECT_NE(sim_.Windows().LastBitmap(win_->Handle())->bgra, plain.bgra) << "the halo was drawn";
  EXPECT_EQ(win_->Halos().Size(), 1u);
  Move(*Where(kHitStage));
  EXPECT_EQ(win_->HotNow(), HotSpot{});
  if (win_->Layout().allStats.w > 0) {
    Move(*Where(kHitAllStats));
    EXPECT_TRUE(win_->HotNow().gold);
  }
}

}  // namespace window_input_test
}  // namespace bd::worldmap

namespace bd::worldmap {
namespace window_input_test {

// Right to left the frame is mirrored (title, tabs, buttons, footer) and the
// stage is not: a press lands on the control drawn there, the map picture
// and its points read as they do left to right.
TEST_F(InputDesk, RightToLeftTheFrameIsMirroredAndTheMapIsNot) {
  struct KeepLanguage {
    std::string was = i18n::Lang();
    ~KeepLanguage() { i18n::Set(was); }
  } keep;
  OpenWorld();
  const WorldLayout ltr = win_->Layout();
  const platform::Bitmap plain = sim_.Windows().LastBitmap(win_->Handle()).value();
  win_->Close();
  i18n::Set("ar");
  ASSERT_TRUE(i18n::RTL());
  OpenWorld();
  const WorldLayout& l = win_->Layout();
  ASSERT_EQ(l.w, ltr.w);
  ASSERT_GE(l.tabs.size(), 2u);
  const int shift = StageShift(l);
  EXPECT_LE(shift, 1);
  // The stage's pixels are those of the left-to-right window, where the
  // stage lies (its content upright).
  const platform::Bitmap mirrored = sim_.Windows().LastBitmap(win_->Handle()).value();
  int differ = 0;
  for (int y = l.stage.y + 2; y < l.stage.y + l.stage.h - 2; y += 3) {
    for (int x = l.stage.x + 2; x < l.stage.x + l.stage.w - 2; x += 3) {
      const size_t a = (static_cast<size_t>(y) * plain.width + x) * 4;
      const size_t b = (static_cast<size_t>(y) * mirrored.width + x + shift) * 4;
      differ += plain.bgra[a] != mirrored.bgra[b] || plain.bgra[a + 1] != mirrored.bgra[b + 1];
    }
  }
  EXPECT_EQ(differ, 0) << "the map picture is not mirrored";
  // The frame's rows are: the close button is drawn on the left.
  const auto mirror = [&](Rect r) { return platform::Point{win_->At().x + l.w - 1 - (r.x + r.w / 2), win_->At().y + r.y + r.h / 2}; };
  Move(mirror(l.close));
  EXPECT_EQ(win_->HotNow().r, l.close) << "the close button glows where it is drawn";
  // A press on the second tab's mirrored place picks the second island.
  Move(mirror(l.tabs[1]));
  Press();
  Release();
  EXPECT_EQ(win_->Region(), 1);
  // A point of the island is pressed where it is drawn, upright.
  const auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  std::optional<platform::Point> spot;
  int index = -1;
  for (int y = l.stage.y; y < l.stage.y + l.stage.h && !spot; y += 2) {
    for (int x = l.stage.x; x < l.stage.x + l.stage.w && !spot; x += 2) {
      const WorldHit hit = WorldHitAt({}, x, y, *info, win_->Layout());
      if (hit.kind == kHitSpot) spot = platform::Point{win_->At().x + x + shift, win_->At().y + y}, index = hit.index;
    }
  }
  ASSERT_TRUE(spot) << "the island has a point";
  Move(*spot);
  Press();
  Release();
  EXPECT_EQ(win_->Pinned(), index);
  // A single map's view: its row of controls is mirrored with the frame,
  // its body upright; "◂ Island" pressed where it is drawn leaves the view.
  const std::string mapId = info->regions[1].spots.at(0).maps.at(0).id;
  win_->ShowMapView(mapId);
  Pump();
  ASSERT_TRUE(win_->MapView());
  EXPECT_EQ(win_->Layout().upright, win_->ViewLayout().body);
  Move(mirror(win_->ViewLayout().island));
  Press();
  Release();
  EXPECT_FALSE(win_->MapView()) << "the mirrored Island control took the press";
  // The close button closes from its mirrored place.
  Move(mirror(l.close));
  Press();
  Release();
  EXPECT_FALSE(win_->IsOpen());
}

TEST_F(InputDesk, PulsesPointAtThePlayersMarkerAndLetClicksThrough) {
  auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(info.has_value());
  info->here = info->lastHere = "2020";
  win_->SetWorldMap(*info);
  win_->Open();
  Pump();
  const PulseUI& here = win_->Pulses().Slots()[kPulseHere];
  ASSERT_TRUE(here.shown);
  EXPECT_EQ(here.pw, 45);
  EXPECT_EQ(here.ph, 54);
  EXPECT_FALSE(win_->Pulses().Slots()[kPulseTarget].shown) << "no target, no purple arrow";
  auto pulse = sim_.SimDesktop().Window(here.hwnd);
  ASSERT_TRUE(pulse && pulse->visible);
  EXPECT_TRUE(pulse->style.transparent && pulse->style.layered && pulse->style.noActivate);
  // The arrow swells: its picture changes with the frame timer.
  const auto first = sim_.Windows().LastBitmap(here.hwnd).value();
  clock_.Advance(600ms);
  Pump();
  EXPECT_NE(sim_.Windows().LastBitmap(here.hwnd)->bgra, first.bgra);
  // A press where the arrow shows reaches the map beneath it.
  const platform::Point mid{pulse->window.x0 + pulse->window.Dx() / 2, pulse->window.y0 + pulse->window.Dy() / 2};
  Move(mid);
  Press();
  EXPECT_EQ(win_->Dragging(), kDragPan) << "the map took the press";
  Release();
  win_->Close();
  EXPECT_FALSE(win_->Pulses().Slots()[kPulseHere].shown);
  EXPECT_FALSE(sim_.SimDesktop().Window(here.hwnd)->visible);
}

}  // namespace window_input_test
}  // namespace bd::worldmap

namespace bd::worldmap {
namespace window_input_test {

// Rebuilt is the fixture's window again with options of a test's own.
std::unique_ptr<WorldMapWindow> Rebuilt(platform::Platform& p, settingsfile::Settings& s,
                                        const std::function<void(WorldMapWindow::Options&)>& more) {
  WorldMapWindow::Options o;
  o.settings = [&s] { return s; };
  o.update = [&s](const std::function<void(settingsfile::Settings&)>& change) { change(s); };
  more(o);
  return std::make_unique<WorldMapWindow>(p, o);
}

// A press on a map line of the hover card opens that map's own view, the
// spot pinned behind it; a press on the card's title line does nothing.
TEST_F(InputDesk, APressOnAMapLineOfTheCardOpensThatMap) {
  OpenWorld();
  const auto spot = Where(kHitSpot);
  ASSERT_TRUE(spot);
  Move(*spot);
  const WorldHit hovered = win_->WorldHitScreen(spot->x, spot->y);
  ASSERT_EQ(hovered.kind, kHitSpot);
  auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  const protocol::WorldSpot& s = info->regions[static_cast<size_t>(win_->Layout().region)].spots[hovered.index];
  const std::vector<CardLine> lines = WorldCardLinesFor("", "", s);
  // The first map line and a line that is not one, found on the screen.
  std::optional<platform::Point> mapLine, other;
  std::string mapId;
  const WorldLayout& l = win_->Layout();
  for (int y = 0; y < l.h && !(mapLine && other); ++y) {
    for (int x = 0; x < l.w && !(mapLine && other); x += 4) {
      const WorldHit hit = win_->WorldHitScreen(win_->At().x + x, win_->At().y + y);
      if (hit.kind != kHitCardLine || hit.index < 0 || hit.index >= static_cast<int>(lines.size())) continue;
      const CardLine& line = lines[static_cast<size_t>(hit.index)];
      if (line.kind == kCardMap && !mapLine) {
        mapLine = platform::Point{win_->At().x + x, win_->At().y + y};
        mapId = line.id;
      } else if (line.kind != kCardMap && !other) {
        other = platform::Point{win_->At().x + x, win_->At().y + y};
      }
    }
  }
  ASSERT_TRUE(mapLine && other);
  Move(*other);
  Press();
  Release();
  EXPECT_FALSE(win_->MapView()) << "the title line opens nothing";
  Move(*mapLine);
  Press();
  Release();
  EXPECT_TRUE(win_->MapView());
  EXPECT_EQ(win_->Chosen(), mapId);
}

// The player's map on no spot of the world (an inner map) still finds its
// island: the one its map group names.
TEST_F(InputDesk, ThePlayersInnerMapFindsItsIslandByItsGroup) {
  auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  ASSERT_TRUE(info.has_value());
  info->here = "2999";
  info->hereGroup = "Cinder reach";
  win_->SetWorldMap(*info);
  win_->Open();
  Pump();
  win_->PickIsland(0);
  ASSERT_EQ(win_->Layout().region, 0);
  win_->ChooseOnIsland("2999");
  EXPECT_EQ(win_->Layout().region, 1) << "Cinderreach";
  EXPECT_EQ(win_->Chosen(), "2999");
  win_->ChooseOnIsland("7777");
  EXPECT_EQ(win_->Layout().region, 1) << "another unlisted map leaves the island";
}

// The all-maps statistics button is offered only where the statistics'
// windows exist to open: then it glows gold and its press opens them.
TEST_F(InputDesk, TheAllMapsStatisticsButtonOnlyWithItsWindows) {
  OpenWorld();
  EXPECT_EQ(win_->Layout().allStats.w, 0);
  EXPECT_FALSE(Where(kHitAllStats));
  win_->Close();
  int opened = 0;
  win_ = Rebuilt(sim_, settings_, [&](WorldMapWindow::Options& o) { o.allStats = [&] { ++opened; }; });
  OpenWorld();
  ASSERT_GT(win_->Layout().allStats.w, 0);
  const auto stats = Where(kHitAllStats);
  ASSERT_TRUE(stats);
  Move(*stats);
  EXPECT_TRUE(win_->HotNow().gold);
  Press();
  Release();
  EXPECT_EQ(opened, 1);
  win_.reset();
}

// Dragged by its title strip, the map takes its side windows, its preview
// and its pulses along as soon as the drag ends.
TEST_F(InputDesk, TheSideWindowsFollowAMoveAtOnce) {
  int follows = 0;
  win_ = Rebuilt(sim_, settings_, [&](WorldMapWindow::Options& o) { o.sides = [&] { ++follows; }; });
  OpenWorld();
  const auto caption = Where(kHitCaption, 14);
  ASSERT_TRUE(caption);
  Move(*caption);
  Press();
  Move({caption->x + 50, caption->y + 20});
  const int before = follows;
  Release();
  EXPECT_GT(follows, before) << "the side windows followed the drag's end";
  win_.reset();  // it closes while the count still lives
}

}  // namespace window_input_test
}  // namespace bd::worldmap
