// The all-maps window over a world map window on the sim desktop and the
// fake clock: the island view's button, asking once per opening, the first
// place, the opacity slider's ends, the grip, the wheel and a map row's
// press, each through the player's presses.
#include "statswin/allwin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "mapstats/mapstats.h"
#include "platform/sim/sim_platform.h"
#include "statswin/fixture_test.h"
#include "statswin/goalui.h"
#include "statswin/keys.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"

namespace bd::statswin {
namespace {
namespace allwin_test {

using fixture::kHour;
using fixture::kNow;
using platform::key::kLeftButton;

class AllDeskTest : public ::testing::Test {
 protected:
  AllDeskTest() : clockScope_(clock_), scope_(sim_), zone_(LoadZone("UTC")) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    worldmap::WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) { change(settings_); };
    win_ = std::make_unique<worldmap::WorldMapWindow>(sim_, o);
    AllHooks h;
    h.worldOpen = [this] { return win_->IsOpen(); };
    h.worldShown = [this] { return win_->IsOpen() && win_->Shown(); };
    h.worldWindow = [this] { return win_->Handle(); };
    h.syncWorld = [this] {
      if (win_->IsOpen()) win_->Sync();
    };
    h.openMap = [this](const std::string& id) { opened_.push_back(id); };
    h.ask = [this] { ++asks_; };
    h.use = [this](const std::string& use) { uses_.push_back(use); };
    h.settings = [this] { return settings_; };
    h.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings_); };
    h.save = [this] { ++saves_; };
    h.nowMs = [] { return kNow; };
    h.zone = zone_.get();
    h.world = [this] { return AllWorld{.chosen = "", .level = level_, .pct = 0, .expOK = false}; };
    h.sendGoal = [this](const std::string& who, int64_t level, const std::string& day) {
      sent_.push_back(who + " " + std::to_string(level) + " " + day);
    };
    all_ = std::make_unique<AllStatsWindow>(sim_, ui_, std::move(h));
    win_->SetStats(
        [this] {
          if (all_) all_->Sync();
        },
        [this] { all_->Toggle(); }, [this] { return ui_.allOn; });
  }
  ~AllDeskTest() override {
    all_.reset();
    win_.reset();
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  void OpenWorld() {
    auto info = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    ASSERT_TRUE(info.has_value());
    win_->SetWorldMap(*info);
    win_->Open();
    Pump();
  }
  // OpenAll presses the island view's button and answers the history.
  void OpenAll() {
    OpenWorld();
    ASSERT_GT(win_->Layout().allStats.w, 0) << "the island view offers the button";
    Click(Map(win_->Layout().allStats));
    ASSERT_TRUE(all_->Shown());
    Answer();
  }
  void Answer() {
    AllStatsAnswer a{.note = "", .character = "Mai", .since = 0,
                     .maps = {{"100", "Ant Tunnel"}, {"200", "Bramble Hill"}}, .rows = {}};
    a.rows = {fixture::Row(kNow - kHour, 0, 40, 1, 3600, 3'000'000), fixture::Row(kNow - 5 * kHour, 1, 40, 2, 1800, 900'000)};
    all_->SetAllStats(std::move(a));
    all_->Sync();
    Pump();
  }
  platform::Point Map(gfx::Rect r) const { return {win_->At().x + r.x + r.w / 2, win_->At().y + r.y + r.h / 2}; }
  platform::Point At(int x, int y) {
    auto info = sim_.SimDesktop().Window(all_->Handle());
    return {info->window.x0 + x, info->window.y0 + y};
  }
  platform::Point At(gfx::Rect r) { return At(r.x + r.w / 2, r.y + r.h / 2); }
  img::Rect Rect() { return sim_.SimDesktop().Window(all_->Handle())->window; }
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

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  std::unique_ptr<Zone> zone_;
  settingsfile::Settings settings_;
  int saves_ = 0, asks_ = 0;
  std::vector<std::string> uses_, opened_, sent_;
  int64_t level_ = 40;
  worldmap::StatsUI ui_;
  std::unique_ptr<worldmap::WorldMapWindow> win_;
  std::unique_ptr<AllStatsWindow> all_;
};

TEST_F(AllDeskTest, TheIslandButtonTogglesItAndEachOpeningAsksOnce) {
  OpenAll();
  EXPECT_EQ(asks_, 1);
  EXPECT_EQ(uses_, (std::vector<std::string>{"client:expstats"}));
  EXPECT_TRUE(all_->ShowsData());
  // The first place: 16 right of and 82 below the world map's top-left.
  const img::Rect map = sim_.SimDesktop().Window(win_->Handle())->window;
  EXPECT_EQ(Rect().x0, map.x0 + 16);
  EXPECT_EQ(Rect().y0, std::max(map.y0, std::min(map.y0 + 82, map.y1 - Rect().Dy())));
  // Syncs of the world map do not ask again.
  win_->Sync();
  Pump();
  EXPECT_EQ(asks_, 1);
  // Its close button, and the island's button again (the window may lie
  // over that one: pressed where it shows).
  Click(At(all_->Layout().close));
  EXPECT_FALSE(all_->Shown());
  EXPECT_FALSE(ui_.allOn);
  Click(Map(win_->Layout().allStats));
  EXPECT_TRUE(all_->Shown());
  EXPECT_EQ(asks_, 2) << "every opening reads the history afresh";
  EXPECT_FALSE(all_->ShowsData()) << "loading until it comes";
  // Closing the world map closes the window and forgets the wish.
  win_->Close();
  EXPECT_FALSE(all_->Shown());
  EXPECT_FALSE(ui_.allOn);
}

TEST_F(AllDeskTest, ASyncThatChangesNothingDrawsNothing) {
  OpenAll();
  const int draws = all_->Draws();
  win_->Sync();
  Pump();
  EXPECT_EQ(all_->Draws(), draws);
  Answer();
  EXPECT_EQ(all_->Draws(), draws + 1) << "a new answer draws once";
}

TEST_F(AllDeskTest, TheOpacitySlidersEnds) {
  OpenAll();
  const gfx::Rect track = all_->Layout().alphaTrack;
  Click(At(track.x, track.y + track.h / 2));
  EXPECT_EQ(settings_.Get(kStatsOpacity), 20);
  Click(At(track.x + track.w - 1, track.y + track.h / 2));
  EXPECT_EQ(settings_.Get(kStatsOpacity), 99);
  Move(At(track.x + 10, track.y + track.h / 2));
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move(At(track.x + track.w + 40, track.y + track.h / 2));
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(settings_.Get(kStatsOpacity), 100) << "past the end: 100";
}

TEST_F(AllDeskTest, TheGripResizesKeepsAndForgets) {
  OpenAll();
  const int w0 = all_->Layout().w, h0 = all_->Layout().h;
  // A resize that ends where it began writes nothing.
  const int saved = saves_;
  const platform::Point grip = At(all_->Layout().grip);
  Move(grip);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move({grip.x + 30, grip.y});
  Move(grip);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(saves_, saved);
  EXPECT_EQ(settings_.Get(kAllStatsW), 0);
  // A larger size is kept.
  clock_.Advance(std::chrono::seconds(1));
  Move(grip);
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  Move({grip.x + 60, grip.y + 20});
  EXPECT_EQ(all_->Layout().w, w0 + 60) << "the size follows the drag";
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  EXPECT_EQ(settings_.Get(kAllStatsW), w0 + 60);
  EXPECT_EQ(settings_.Get(kAllStatsH), h0 + 20);
  // Two presses within half a second: the automatic size again.
  clock_.Advance(std::chrono::seconds(1));
  const platform::Point grip2 = At(all_->Layout().grip);
  Click(grip2);
  clock_.Advance(std::chrono::milliseconds(300));
  Click(grip2);
  EXPECT_EQ(settings_.Get(kAllStatsW), 0);
  EXPECT_EQ(settings_.Get(kAllStatsH), 0);
  EXPECT_EQ(all_->Layout().w, w0);
  EXPECT_EQ(sim_.Input().Capture(), platform::Handle::kNone);
}

TEST_F(AllDeskTest, ShortContentNeverScrollsAndARowOpensItsMap) {
  OpenAll();
  Move(At(all_->Layout().content));
  const int draws = all_->Draws();
  for (int delta : {-120, 120, -120}) {
    sim_.SimWindows().Wheel(delta);
    Pump();
  }
  EXPECT_EQ(all_->Content().scroll, 0);
  EXPECT_EQ(all_->Draws(), draws);
  // A press on Ant Tunnel's row opens it in the world map and leaves.
  const ContentHit* row = nullptr;
  for (const ContentHit& h : all_->Content().hits)
    if (h.kind == kHitMap && h.key == "100") row = &h;
  ASSERT_NE(row, nullptr);
  Click(At(row->r));
  EXPECT_EQ(opened_, (std::vector<std::string>{"100"}));
  EXPECT_FALSE(ui_.allOn);
  EXPECT_FALSE(all_->Shown());
}

TEST_F(AllDeskTest, AReadThatFailedShowsTheNote) {
  OpenWorld();
  Click(Map(win_->Layout().allStats));
  all_->SetAllStats({.note = "Not connected to the server.", .character = "", .since = 0, .maps = {}, .rows = {}});
  all_->Sync();
  EXPECT_FALSE(all_->ShowsData());
  EXPECT_EQ(AllStatsMessage(all_->History()), "Not connected to the server.");
  // The server or the account changed: nothing of the old one stays.
  Answer();
  ASSERT_TRUE(all_->ShowsData());
  all_->SetExpGoal("Mai", std::nullopt);
  ASSERT_EQ(all_->GoalCharacter(), "Mai");
  all_->Clear();
  EXPECT_FALSE(all_->History().has);
  EXPECT_TRUE(all_->History().h.rows.empty());
  EXPECT_EQ(all_->GoalCharacter(), "") << "no change goes to the previous account";
}

const ContentHit* HitOf(const AllState& st, std::string_view kind, std::string_view key) {
  for (const ContentHit& h : st.hits)
    if (h.kind == kind && h.key == key) return &h;
  return nullptr;
}

TEST_F(AllDeskTest, TheGoalsPressesSaveAndSend) {
  OpenAll();
  // The account has no goal and nothing was kept: nothing goes up.
  all_->SetExpGoal("Mai", std::nullopt);
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(settings_.Get(kGoalSynced));
  Click(At(all_->Layout().tabs[kAllTabGoal]));
  ASSERT_EQ(settings_.Get(kAllStatsTab), kAllTabGoal);
  EXPECT_EQ(all_->Layout().ranges[0].w, 0) << "no ranges on the Goal tab";
  const ContentHit* plus = HitOf(all_->Content(), "goal", "lv+");
  ASSERT_NE(plus, nullptr);
  Click(At(plus->r));
  EXPECT_EQ(settings_.Get(kGoalLevel), 46);
  EXPECT_TRUE(settings_.Get(kGoalPending)) << "after the first reconciliation a change waits";
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_.back(), "Mai 46 2025-07-10");
  // The account took it.
  all_->GoalSaved("Mai");
  EXPECT_FALSE(settings_.Get(kGoalPending));
  // A day picked in the calendar (open on the deadline's month): 23:59:59 of
  // that day, sent with the level.
  Click(At(HitOf(all_->Content(), "goal", "date")->r));
  ASSERT_TRUE(all_->Content().cal.open);
  const ContentHit* day = HitOf(all_->Content(), "cal", "day:2025-07-20");
  ASSERT_NE(day, nullptr);
  Click(At(day->r));
  EXPECT_FALSE(all_->Content().cal.open);
  EXPECT_EQ(GoalDay(settings_.Get(kGoalDate), *zone_), "2025-07-20");
  EXPECT_EQ(sent_.back(), "Mai 46 2025-07-20");
  // A press on a table's head while the calendar is open only closes it.
  Click(At(HitOf(all_->Content(), "goal", "date")->r));
  ASSERT_TRUE(all_->Content().cal.open);
  const size_t before = sent_.size();
  Click(At(HitOf(all_->Content(), "goal", "lv+")->r));
  EXPECT_FALSE(all_->Content().cal.open);
  EXPECT_EQ(settings_.Get(kGoalLevel), 46);
  EXPECT_EQ(sent_.size(), before);
  // The reset sends level 0 and no date; the tab falls back to the defaults.
  Click(At(HitOf(all_->Content(), "goal", "reset")->r));
  EXPECT_EQ(sent_.back(), "Mai 0 ");
  EXPECT_EQ(settings_.Get(kGoalLevel), 0);
  EXPECT_EQ(settings_.Get(kGoalDate), 0);
}

}  // namespace allwin_test
}  // namespace
}  // namespace bd::statswin
