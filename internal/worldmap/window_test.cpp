/*
 * Drives the world map window on a simulated desktop and checks where it opens, which island it
 * shows, what closes it and what it paints. Time is a fake clock that moves only when a test
 * advances it, and window messages run only when a test pumps them, so timers and repaints happen
 * at known moments. The window reads settings, finds the game and reports back through callbacks
 * into the fixture, which the tests then inspect. Work from another thread is joined first and
 * pumped after, because it reaches the window through its queue.
 */
#include "worldmap/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "base/clock.h"
#include "platform/counts.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/backdrop.h"
#include "worldmap/fixture.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {
namespace {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

// Rectangles are given by their corners, not by a size. The work area ends 40 pixels above the
// screen's bottom, so a window that keeps to the screen but not to the work area is caught.
constexpr img::Rect kScreen{0, 0, 1920, 1080};
constexpr img::Rect kWork{0, 0, 1920, 1040};
constexpr img::Rect kGame{200, 100, 200 + 1366, 100 + 768};
// The game spans y 100 to 868, so its bar begins at 798.
constexpr int kBarTop = 100 + 768 - 70;

// A failed load marks the test as failed but still returns an empty record, so the caller runs on
// to its own checks instead of reading a missing value.
WorldMapInfo Invented() {
  auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
  EXPECT_TRUE(info.has_value());
  return info.value_or(WorldMapInfo{});
}

// The world map window on the sim desktop beside a stand-in game, pumped
// on the test's thread, with the settings kept here.
class WorldDesk : public ::testing::Test {
 protected:
  WorldDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{kScreen, kWork, 96, true}});
    platform::sim::NewWindow game;
    game.title = "Game";
    game.className = "GameWindow";
    game.window = kGame;
    game.picture = img::Image(img::Rect::XYWH(0, 0, kGame.Dx(), kGame.Dy()));
    game.picture.Fill(game.picture.Bounds(), {90, 140, 200, 255});
    game_ = sim_.SimDesktop().AddWindow(game);
    WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    // The change is applied at once to the fixture's settings, so a test can read back what the
    // window stored without any file.
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(settings_);
      ++saves_;
    };
    o.game = [this] { return game_; };
    o.opened = [this](bool open) { opened_.push_back(open); };
    o.use = [this](const std::string& event) { uses_.push_back(event); };
    win_ = std::make_unique<WorldMapWindow>(sim_, o);
  }
  // Runs until the queue is empty, which includes messages that a dispatched one posts. The clock
  // does not move here; Step does that.
  int Pump() {
    int n = 0;
    while (auto m = sim_.Windows().Peek()) {
      sim_.Windows().Dispatch(*m);
      ++n;
    }
    return n;
  }
  // The clock moves first, so that the timers this makes due are among the messages pumped.
  void Step(std::chrono::milliseconds d) {
    clock_.Advance(d);
    Pump();
  }
  // Hand over hands the record from another thread, as the controller does.
  void HandOver(WorldMapInfo info) {
    // The thread uses the record by reference, so it must be joined before this returns. The pump
    // then lets the window act on the hand-over on the test's own thread.
    std::thread([&] { win_->SetWorldMap(std::move(info)); }).join();
    Pump();
  }
  // A hidden or unknown window gives an empty rectangle, so a width of 0 reads as not shown.
  img::Rect Shown() {
    auto info = sim_.SimDesktop().Window(win_->Handle());
    return info && info->visible ? info->window : img::Rect{};
  }

  // The order of these members matters. The clock and the platform exist before the scopes that
  // take them, and the window, declared last, is destroyed first, while the settings and lists its
  // callbacks refer to are still there.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle game_ = platform::Handle::kNone;
  settingsfile::Settings settings_;
  int saves_ = 0;
  std::vector<bool> opened_;
  std::vector<std::string> uses_;
  std::unique_ptr<WorldMapWindow> win_;
};

TEST_F(WorldDesk, OpensWithoutDataAndTakesTheWorldWhenItComes) {
  win_->Open();
  Pump();
  ASSERT_TRUE(win_->IsOpen());
  EXPECT_EQ(opened_, std::vector<bool>{true});
  EXPECT_EQ(uses_, std::vector<std::string>{"client:worldmap"});
  EXPECT_TRUE(win_->Layout().tabs.empty());
  EXPECT_EQ(Shown().Dx(), 460);
  auto info = sim_.SimDesktop().Window(win_->Handle());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->style.noActivate && info->style.toolWindow && info->style.layered);
  // Opening must leave the foreground window as it was, so the map does not take the keyboard from
  // the game.
  EXPECT_NE(sim_.Desktop().Foreground(), win_->Handle());

  WorldMapInfo world = Invented();
  world.here = "2020";
  HandOver(world);
  EXPECT_TRUE(win_->IsOpen());
  EXPECT_EQ(opened_, std::vector<bool>{true}) << "the data came in without a new opening";
  ASSERT_EQ(win_->Layout().tabs.size(), 3u);
  // Regions count from 0 in the order of the tabs, so map 2020 lies on the second of the three
  // islands.
  EXPECT_EQ(win_->Region(), 1);
  EXPECT_EQ(Shown().Dx(), win_->Layout().w);
  EXPECT_EQ(Shown().Dy(), win_->Layout().h);
  auto bitmap = sim_.Windows().LastBitmap(win_->Handle());
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->width, win_->Layout().w);
}

TEST_F(WorldDesk, FollowsThePlayersIslandOnceReadUnlessATabWasPicked) {
  // Both passes use the same window. The first leaves the player on map 1000, and the record
  // handed over at the start of the second replaces that, so the opening goes by the last known
  // map again.
  for (bool pick : {false, true}) {
    settings_ = {};
    WorldMapInfo world = Invented();
    world.lastHere = "2010";  // Cinderreach
    win_->SetWorldMap(world);
    win_->Open();
    Pump();
    ASSERT_EQ(win_->Region(), 1);
    EXPECT_EQ(win_->StartedFrom(), kFromLast);
    if (pick) win_->PickIsland(0);
    // The player's map is read: on Frosthollow.
    win_->SetWorldHere("3010", "Frosthollow", "3010", "Frosthollow");
    HandOver([&] {
      WorldMapInfo now = world;
      now.here = now.lastHere = "3010";
      return now;
    }());
    EXPECT_EQ(win_->Region(), pick ? 0 : 2) << pick;
    // The island's name is stored only when it was chosen for the player's map. A tab picked by
    // hand leaves the key at its empty default.
    EXPECT_EQ(settings_.Get(kMapIsland), pick ? "" : "Frosthollow") << pick;
    // Once chosen for the player's map the island stays for this opening.
    win_->SetWorldHere("1000", "", "1000", "");
    win_->Sync();
    EXPECT_EQ(win_->Region(), pick ? 0 : 2) << pick;
    win_->Close();
    // A new opening chooses afresh.
    win_->Open();
    EXPECT_EQ(win_->Region(), 0) << pick;
    // The player's map is now known to be 1000, so it decides the island, and neither the earlier
    // pick nor the last known map does.
    EXPECT_EQ(win_->StartedFrom(), kFromHere);
    win_->Close();
  }
}

TEST_F(WorldDesk, TheCurrentMapShortcutOpensOnTheMapAndAgainCloses) {
  WorldMapInfo world = Invented();
  world.here = "1034";  // Lark Hollows on Larkmoor
  win_->SetWorldMap(world);
  win_->ToggleHere();
  Pump();
  ASSERT_TRUE(win_->IsOpen());
  EXPECT_EQ(win_->Region(), 0);
  EXPECT_EQ(win_->Chosen(), "1034");
  // The map is open and already shows the player's map, so the same shortcut closes it.
  win_->ToggleHere();
  EXPECT_FALSE(win_->IsOpen());
  EXPECT_FALSE(Shown().Dx() > 0);
  // Showing another map, the shortcut shows the player's map instead.
  win_->OpenAt("2020");
  EXPECT_EQ(win_->Region(), 1);
  EXPECT_EQ(win_->Chosen(), "2020");
  win_->ToggleHere();
  EXPECT_TRUE(win_->IsOpen());
  EXPECT_EQ(win_->Region(), 0);
  EXPECT_EQ(win_->Chosen(), "1034");
  win_->ToggleHere();
  EXPECT_FALSE(win_->IsOpen());
}

// The window opens with no tabs, since there is no world to look 3020 up in. The request is kept,
// and once the record arrives it selects the third island and the map itself.
TEST_F(WorldDesk, AMapAskedBeforeTheWorldCameWaitsForIt) {
  win_->OpenAt("3020");
  Pump();
  EXPECT_TRUE(win_->Layout().tabs.empty());
  HandOver(Invented());
  EXPECT_EQ(win_->Region(), 2);
  EXPECT_EQ(win_->Chosen(), "3020");
}

TEST_F(WorldDesk, ALeftPressOnTheGameClosesTheMapAndNoOtherDoes) {
  win_->SetWorldMap(Invented());
  // Another window of the program, beside the game.
  platform::sim::NewWindow ours;
  ours.own = true;
  ours.title = "Brannockdale";
  // The game ends at x 1566 and this window starts at 1700, so a press at 1750, 200 can only land
  // on this one.
  ours.window = img::Rect::XYWH(1700, 100, 200, 300);
  ours.picture = img::Image(img::Rect::XYWH(0, 0, 200, 300));
  ours.picture.Fill(ours.picture.Bounds(), {20, 20, 20, 255});
  sim_.SimDesktop().AddWindow(ours);
  struct Case {
    const char* name;
    // A function rather than a point, because the map's own place is known only after it has
    // opened.
    std::function<platform::Point()> where;
    bool heldAtOpening;
    bool closes;
  } cases[] = {
      {"on the game", [] { return platform::Point{kGame.x0 + 10, kGame.y0 + 10}; }, false, true},
      {"on the map", [this] { return platform::Point{Shown().x0 + 200, Shown().y0 + 100}; }, false, false},
      {"on another window of ours", [] { return platform::Point{1750, 200}; }, false, false},
      {"on the desktop", [] { return platform::Point{50, 1000}; }, false, false},
      {"held down while the map opened", [] { return platform::Point{kGame.x0 + 10, kGame.y0 + 10}; }, true, false},
  };
  for (const Case& c : cases) {
    // The button goes down before the map opens and stays down, so the polls find it held without
    // a new press, and the map must stay.
    if (c.heldAtOpening) {
      sim_.SimWindows().MovePointer(c.where());
      sim_.SimWindows().Press(kLeftButton);
      Pump();
    }
    win_->Open();
    Pump();
    ASSERT_TRUE(win_->IsOpen()) << c.name;
    if (!c.heldAtOpening) {
      sim_.SimWindows().MovePointer(c.where());
      Pump();
      sim_.SimWindows().Press(kLeftButton);
    }
    Step(kWorldPollEvery);
    Step(kWorldPollEvery);
    EXPECT_EQ(win_->IsOpen(), !c.closes) << c.name;
    // The button is let go and a poll sees it up, so the next case starts with no press left over.
    // The close is for the cases that left the map open.
    sim_.SimWindows().Release(kLeftButton);
    Step(kWorldPollEvery);
    win_->Close();
  }
}

// The click-away poll of an open map whose backdrop lies right above an
// unchanged game, its timer's fires counted over two seconds of the clock:
// once a second where the desktop tells when another program's window
// changes its place, 25 times a second where it does not. Told, the game
// raised over the backdrop brings the fast poll back, the backdrop is right
// above the game again at the next poll and the poll slows again; either
// way a press on the game closes the map.
TEST_F(WorldDesk, TheClickAwayPollSlowsWhileTheBackdropLiesOverTheGame) {
  struct Case {
    const char* name;
    bool told;
    // Two seconds hold 50 fires at 25 a second and 2 at one a second. The ranges leave room for
    // where the first and last fires fall.
    int least, most;  // poll fires in two seconds
  } cases[] = {
      {"the desktop tells of windows changing places", true, 1, 3},
      {"the desktop tells nothing of them", false, 48, 50},
  };
  for (const Case& c : cases) {
    sim_.SimWindows().TellNoReorders(!c.told);
    // Each case makes its own window, after the desktop was told whether to report reorders; the
    // fixture's window was made before that.
    WorldMapWindow::Options o;
    o.game = [this] { return game_; };
    WorldMapWindow win(sim_, o);
    Backdrop backdrop(sim_, Backdrop::Hooks{.close = [&win] { win.Close(); }});
    win.SetBackdrop([&] { return win.IsOpen() && backdrop.Show(kGame, kWork, game_); });
    win.SetWorldMap(Invented());
    win.Open();
    Pump();
    for (int i = 0; i < 3; ++i) Step(kWorldPollEvery);  // placed, then found in place
    ASSERT_EQ(sim_.Desktop().Above(game_), backdrop.Handle()) << c.name;
    int polls = 0;
    for (auto t = 0ms; t < 2s; t += kWorldPollEvery) {
      // Step is not used here, because each message has to be looked at for the poll's timer
      // before it is dispatched.
      clock_.Advance(kWorldPollEvery);
      while (auto m = sim_.Windows().Peek()) {
        if (m->window == win.Handle() && m->id == platform::msg::kTimer && m->wParam == kTimerWorldPoll) ++polls;
        sim_.Windows().Dispatch(*m);
      }
    }
    EXPECT_GE(polls, c.least) << c.name;
    EXPECT_LE(polls, c.most) << c.name;
    if (c.told) {
      EXPECT_EQ(win.PollEvery(), kWorldPollIdle) << c.name;
      ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
      Pump();
      EXPECT_NE(sim_.Desktop().Above(game_), backdrop.Handle()) << c.name << ": the game lies over the backdrop";
      EXPECT_EQ(win.PollEvery(), kWorldPollEvery) << c.name << ": the raise was not heard";
      // This poll puts the backdrop back above the game. Only the next one finds it in place and
      // slows down, hence the second step below.
      Step(kWorldPollEvery);
      EXPECT_EQ(sim_.Desktop().Above(game_), backdrop.Handle()) << c.name << ": the backdrop did not come back";
      Step(kWorldPollEvery);
      EXPECT_EQ(win.PollEvery(), kWorldPollIdle) << c.name << ": the poll did not slow again";
    }
    sim_.SimWindows().MovePointer({kGame.x0 + 10, kGame.y0 + 10});
    Pump();
    sim_.SimWindows().Press(kLeftButton);
    // When told, the poll has just slowed to once a second, yet the map must be closed within
    // these two short steps.
    Step(kWorldPollEvery);
    sim_.SimWindows().Release(kLeftButton);
    Step(kWorldPollEvery);
    EXPECT_FALSE(win.IsOpen()) << c.name << ": the press on the game did not close the map";
    // Both are taken down while both objects still live, since each holds a hook that refers to
    // the other. The pump clears what is left in the queue before the next case.
    backdrop.Hide();
    win.Destroy();
    Pump();
  }
}

TEST_F(WorldDesk, NeverBelowTheGamesBarNorOutsideTheWorkArea) {
  struct Case {
    const char* name;
    img::Rect game;
    int barTop;
    bool placed = false;
    int savedX = 0, savedY = 0;
  } cases[] = {
      {"a game with its bar", kGame, kBarTop},
      {"a game low on the screen", img::Rect::XYWH(0, 400, 1280, 640), 1000},
      {"a game not known", {}, 0},
      {"a bar not read", kGame, 0},
      {"a saved place far off the screen", kGame, kBarTop, true, 5000, -400},
      {"a saved place below the bar", kGame, kBarTop, true, 300, 700},
  };
  for (const Case& c : cases) {
    settings_ = {};
    settings_.Set(kMapPlaced, c.placed);
    settings_.Set(kMapX, c.savedX);
    settings_.Set(kMapY, c.savedY);
    win_->SetWorldMap(Invented());
    win_->SetTravelHome(c.game, c.barTop);
    win_->Open();
    Pump();
    // The first pass checks the place at opening, the second the place after the game has moved up
    // by 150.
    for (int moved = 0; moved < 2; ++moved) {
      const img::Rect at = Shown();
      ASSERT_GT(at.Dx(), 0) << c.name;
      EXPECT_GE(at.x0, kWork.x0) << c.name;
      EXPECT_GE(at.y0, kWork.y0) << c.name;
      EXPECT_LE(at.x1, kWork.x1) << c.name;
      EXPECT_LE(at.y1, kWork.y1) << c.name;
      if (c.barTop > 0) {
        // With the bar at 798 the map's bottom may reach 798 at first and 648 after the move. A
        // bar top of 0 means it was not read, and then only the work area limits the map.
        EXPECT_LE(at.y1, c.barTop - 150 * moved) << c.name << (moved ? " after the game moved" : "");
      }
      if (!c.placed && !c.game.Empty() && moved == 0) {
        // For the usual game the middle is (200 + 1566) / 2 = 883. The tolerance of 1 allows for
        // halving an odd width in whole numbers.
        EXPECT_NEAR((at.x0 + at.x1) / 2, (c.game.x0 + c.game.x1) / 2, 1) << c.name << ": centred on the game";
      }
      // The game moves up: its bar with it, and the map keeps above it.
      win_->SetTravelHome(c.game.Translate(0, -150), c.barTop > 0 ? c.barTop - 150 : 0);
      win_->Sync();
    }
    win_->Close();
  }
}

TEST_F(WorldDesk, TheBlinkRepaintsOnlyWhileThePlayersMapIsKnown) {
  WorldMapInfo world = Invented();
  win_->SetWorldMap(world);
  win_->Open();
  Pump();
  const img::Rect at = Shown();
  auto before = sim_.Windows().LastBitmap(win_->Handle()).value();
  Step(kWorldFlashEvery);
  EXPECT_EQ(sim_.Windows().LastBitmap(win_->Handle())->bgra, before.bgra) << "no dot to blink";
  world.here = "1000";
  win_->SetWorldMap(world);
  Pump();
  before = sim_.Windows().LastBitmap(win_->Handle()).value();
  // Counts the island icons made so far. It is taken after the repaint for the new player's map,
  // so any rise from here on would come from the blink.
  const int made = win_->Icons().isle.made;
  Step(kWorldFlashEvery);
  EXPECT_NE(sim_.Windows().LastBitmap(win_->Handle())->bgra, before.bgra) << "the dot blinked";
  Step(kWorldFlashEvery);
  EXPECT_EQ(sim_.Windows().LastBitmap(win_->Handle())->bgra, before.bgra) << "and back";
  EXPECT_EQ(Shown(), at);
  EXPECT_EQ(win_->Icons().isle.made, made) << "the blink reuses the island's icon";
}

// A blink draws and presents the dot's square alone, and what it leaves is
// what a whole drawing at that moment shows.
TEST_F(WorldDesk, TheBlinkDrawsAndPresentsTheDotsSquareAlone) {
  WorldMapInfo world = Invented();
  world.here = "1000";
  win_->SetWorldMap(world);
  win_->Open();
  Pump();
  const platform::Handle h = win_->Handle();
  const platform::Bitmap before = sim_.Windows().LastBitmap(h).value();
  // Gives zero counts if the window has none. It is called once before the blink with the result
  // dropped, so the painting done at opening is not counted as the blink's.
  auto countOf = [h] {
    for (const platform::WindowCount& c : platform::TakeCounts()) {
      if (c.window == h) return c;
    }
    return platform::WindowCount{};
  };
  (void)countOf();
  Step(kWorldFlashEvery);
  const platform::Bitmap blinked = sim_.Windows().LastBitmap(h).value();
  const platform::WindowCount c = countOf();
  EXPECT_EQ(c.paints, 0) << "a blink draws no whole map";
  EXPECT_EQ(c.parts, 1);
  EXPECT_EQ(c.presents, 1);
  // The dot's ring (11 pixels across) and the pixel around it for the
  // smoothing: 14 x 14 at scale 1.
  EXPECT_GT(c.pixels, 0);
  EXPECT_LE(c.pixels, 14 * 14) << "more than the dot's square was sent";
  ASSERT_EQ(blinked.bgra.size(), before.bgra.size());
  // The box starts inside out, and each changed pixel widens it. If nothing changed, x1 stays at
  // -1, which the check after the loops catches.
  int x0 = blinked.width, y0 = blinked.height, x1 = -1, y1 = -1;
  for (int y = 0; y < blinked.height; ++y) {
    for (int x = 0; x < blinked.width; ++x) {
      // Four bytes a pixel, row after row without padding: in a picture 460 wide, pixel 3 of row 2
      // starts at (2 * 460 + 3) * 4 = 3692.
      const size_t i = (static_cast<size_t>(y) * blinked.width + x) * 4;
      if (std::equal(&blinked.bgra[i], &blinked.bgra[i] + 4, &before.bgra[i])) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  ASSERT_GE(x1, 0) << "the dot did not blink";
  const gfx::Rect here = win_->Layout().here;
  EXPECT_GE(x0, here.x);
  EXPECT_GE(y0, here.y);
  EXPECT_LT(x1, here.x + here.w);
  EXPECT_LT(y1, here.y + here.h);
  // Both ends are changed pixels, so a difference of 12 is a box 13 pixels wide, within the 14
  // allowed above.
  EXPECT_LE(x1 - x0, 12);
  EXPECT_LE(y1 - y0, 12);
  // Drawn whole in the same half second, the window shows the same.
  win_->Close();
  // The clock does not move between closing and opening, so the blink is in the same phase and the
  // two pictures can be compared byte by byte.
  win_->Open();
  Pump();
  EXPECT_EQ(sim_.Windows().LastBitmap(h)->bgra, blinked.bgra) << "the blink's square differs from a whole drawing";
}

TEST_F(WorldDesk, MadeOnceAndOnlyHiddenAfter) {
  win_->SetWorldMap(Invented());
  // The record alone makes no window; the handle exists from the first opening on.
  EXPECT_EQ(win_->Handle(), platform::Handle::kNone);
  win_->Open();
  const platform::Handle first = win_->Handle();
  ASSERT_NE(first, platform::Handle::kNone);
  win_->Close();
  EXPECT_FALSE(sim_.SimDesktop().Window(first)->visible);
  EXPECT_FALSE(win_->IsOpen());
  EXPECT_EQ(opened_, (std::vector<bool>{true, false}));
  win_->Toggle();
  EXPECT_EQ(win_->Handle(), first);
  EXPECT_TRUE(sim_.SimDesktop().Window(first)->visible);
  // A close asked from another thread reaches it through its queue.
  std::thread([&] { win_->RequestClose(); }).join();
  // The request has only been queued so far. The window closes when its own thread, here the
  // test's, pumps.
  Pump();
  EXPECT_FALSE(win_->IsOpen());
}

}  // namespace
}  // namespace bd::worldmap
