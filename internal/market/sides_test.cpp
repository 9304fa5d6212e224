/*
 * Checks the panels' arithmetic first, with tables of settings, times and rectangles put through
 * the free functions, and then the live windows on a simulated desktop with a fake clock. In the
 * live half, Set hands its slide step to the fixture, which moves the clock on and runs that step
 * by hand, so no test waits for real time. Presses and moves go straight into Proc, and their
 * effects are read back from the window rectangles, the settings and the fixture's counters. The
 * scale slots stay empty and the expected rectangles are those of scale 1, so logical and screen
 * sizes agree in the live tests.
 */
#include "market/sides.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "market/keys.h"
#include "platform/sim/sim_platform.h"
#include "ui/routes.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

TEST(MarketSides, WidthsAreReadHeldAndStored) {
  struct Case {
    int64_t stored;
    bool left;
    int width;
  };
  // Zero alone stands for the usual width, 300 on the left and 340 on the right. Other values are
  // held to 240 to 520, so a stored -5 reads as 240 and not as 300.
  for (const Case& c : {Case{0, true, 300}, Case{0, false, 340}, Case{100, true, 240}, Case{100, false, 240},
                        Case{9999, true, 520}, Case{9999, false, 520}, Case{410, false, 410}, Case{-5, true, 240}}) {
    settingsfile::Settings s;
    s.Set(c.left ? kMarketWatchW : kMarketItemW, c.stored);
    EXPECT_EQ(MarketSideW(s, c.left), c.width) << c.stored << " left " << c.left;
  }
  settingsfile::Settings s;
  // The same 300 is stored as 0 for the watchlist but kept as 300 for the item panel, because each
  // side compares with its own usual width.
  SetMarketSideW(s, true, 300);
  EXPECT_EQ(s.Get(kMarketWatchW), 0) << "the usual width is stored as 0";
  SetMarketSideW(s, false, 300);
  EXPECT_EQ(s.Get(kMarketItemW), 300) << "300 is not the item panel's usual width";
  SetMarketSideW(s, false, 340);
  EXPECT_EQ(s.Get(kMarketItemW), 0);
}

TEST(MarketSides, WhichPanelsAreWanted) {
  struct Case {
    std::string name, watch, tab;
    bool watchPin, itemPin;
    int watched;
    bool chosen, itemWanted;
    Wanted want;
  };
  // The watchlist's setting has three states: with an empty one the number of watched items
  // decides, so 2 items bring the panel out on Insights and 0 leave it in. The pin outranks the
  // rest, even a stored "closed". The item panel needs a chosen item before its pin or an earlier
  // wish counts.
  const std::vector<Case> cases{
      {"open on the listings, unpinned: in", "open", "", false, false, 0, false, false, {false, false}},
      {"open on Insights: out", "open", "trends", false, false, 0, false, false, {true, false}},
      {"pinned: out on the listings", "", "", true, false, 0, false, false, {true, false}},
      {"pinned: out on Insights", "closed", "trends", true, false, 0, false, false, {true, false}},
      {"no choice and an empty board: in", "", "trends", false, false, 0, false, false, {false, false}},
      {"no choice and a watched item: out on Insights", "", "trends", false, false, 2, false, false, {true, false}},
      {"closed by choice: in", "closed", "trends", false, false, 5, false, false, {false, false}},
      {"an item chosen, not pinned nor wanted", "", "", false, false, 0, true, false, {false, false}},
      {"an item chosen and pinned", "", "", false, true, 0, true, false, {false, true}},
      {"an item chosen and wanted", "", "", false, false, 0, true, true, {false, true}},
      {"no item: never out, pinned or not", "", "", false, true, 0, false, true, {false, false}},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.Set(kMarketWatch, c.watch);
    s.Set(kMarketTab, c.tab);
    s.Set(kMarketWatchPin, c.watchPin);
    s.Set(kMarketItemPin, c.itemPin);
    EXPECT_EQ(SidesWanted(s, c.watched, c.chosen, c.itemWanted), c.want) << c.name;
  }
}

TEST(MarketSides, TheSlideEasesOver180MsOrJumpsWithoutAnimation) {
  struct Case {
    bool want;
    std::chrono::milliseconds at;
    bool animate;
    double from;
    double prog;
    bool done;
  };
  // At 90 of 180 ms the eased slide is exactly half way in both directions. The last case starts
  // at 1 and wants 1, so it is done at 45 ms already: a panel that is out has no way left to go.
  for (const Case& c : {Case{true, 0ms, true, 0, 0, false}, Case{true, 90ms, true, 0, 0.5, false},
                        Case{true, 180ms, true, 0, 1, true}, Case{false, 90ms, true, 1, 0.5, false},
                        Case{true, 0ms, false, 0, 1, true}, Case{false, 0ms, false, 1, 0, true},
                        Case{true, 45ms, true, 1, 1, true}}) {
    const ui::Slide s = MkSlideStep(c.want, c.at, c.animate, c.from);
    EXPECT_NEAR(s.progress, c.prog, 1e-9) << c.at.count() << " ms";
    EXPECT_EQ(s.done, c.done) << c.at.count() << " ms";
  }
}

TEST(MarketSides, PanelsStandBesideTheMarketBelowItsHeader) {
  // The rectangles are given by their edges, so this window is 860 wide and 600 high. A panel's
  // top is 200 + 36 = 236; at market scale 1.5 it is 200 + 54 = 254, while panel scale 2 makes a
  // 300 wide panel 600 pixels wide, from 400 back to -200.
  const platform::Rect market{400, 200, 1260, 800};
  struct Case {
    bool left;
    int w;
    double prog, ms, ps;
    ui::SidePart part;
  };
  const std::vector<Case> cases{
      {true, 300, 1, 1, 1, {platform::Rect{100, 236, 400, 800}, 0, 0}},
      {false, 340, 1, 1, 1, {platform::Rect{1260, 236, 1600, 800}, 0, 0}},
      {false, 340, 0.5, 1, 1, {platform::Rect{1260, 236, 1430, 800}, 170, 0}},
      {true, 300, 0.5, 1, 1, {platform::Rect{250, 236, 400, 800}, 0, 0}},
      {true, 300, 1, 1.5, 2, {platform::Rect{-200, 254, 400, 800}, 0, 0}},
      {true, 300, 0, 1, 1, {}},
      {false, 300, 1.7, 1, 1, {platform::Rect{1260, 236, 1560, 800}, 0, 0}},
  };
  // At half progress the right panel shows 170 of its 340 pixels, starting 170 pixels into its
  // drawing, so the drawing's right edge leads. The left panel grows leftward from 400 and starts
  // at 0 in its drawing. A progress of 1.7 counts as 1.
  for (const Case& c : cases) {
    EXPECT_EQ(MarketSideRect(market, c.w, c.left, c.prog, c.ms, c.ps), c.part) << c.left << " " << c.prog;
  }
  EXPECT_TRUE(MarketSideRect({0, 0, 100, 30}, 300, true, 1, 1, 1).Empty()) << "no room below the header";
  // The header band comes off in the Market window's logical pixels, then the size steps convert
  // the rest: 600 - 36 = 564, and 564 × 100 / 200 = 282.
  EXPECT_EQ(MarketSideHeight(600, 100, 100), 564);
  EXPECT_EQ(MarketSideHeight(600, 200, 100), 282);
  // The buttons are placed from the right edge, the pin at 300 - 52 = 248 and the close button at
  // 300 - 28 = 272. The title gets the width less 66, which at 40 would be negative and is held to
  // 0.
  EXPECT_EQ(SideHeaderOf(300), (SideHeader{{10, 0, 234, 30}, {248, 5, 20, 20}, {272, 5, 20, 20}}));
  EXPECT_EQ(SideHeaderOf(40).title.w, 0);
}

constexpr img::Rect kScreen{0, 0, 1920, 1080};
// This window is 860 by 600 and leaves 500 pixels free on its left and 560 on its right, enough
// for both panels at their usual widths.
constexpr img::Rect kMarket{500, 200, 1360, 800};

// The two panels beside a stand-in Market window on the sim desktop,
// pumped on the test's thread, on a fake clock.
class SideDesk : public ::testing::Test {
 protected:
  SideDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{kScreen, kScreen, 96, true}});
    platform::WindowParams params{"StandInMarket", "market", kMarket, {}, platform::Handle::kNone};
    params.style.layered = true;
    params.style.toolWindow = true;
    params.style.noActivate = true;
    market_ = ui::CreateRouted(sim_, params, [](const platform::Message&) { return std::nullopt; }).value();
    (void)sim_.Windows().Show(market_, platform::ShowCommand::kShowNoActivate);
    Sides::Options o;
    o.market = [this] { return market_; };
    o.marketOn = [] { return true; };
    // Must agree with the height of kMarket, since the panels' expected height of 564 is this 600
    // less the 36 of the header band.
    o.marketH = [] { return 600; };
    o.offStage = [this] { return away_; };
    o.settings = [this] { return settings_; };
    // Changes land in settings_ at once, so a test can read a width in the middle of a drag;
    // saving is counted apart.
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings_); };
    o.save = [this] { ++saves_; };
    // Keeps the latest step without running it; a new registration replaces the old one.
    o.step = [this](std::function<bool()> step) { step_ = std::move(step); };
    o.animations = [this] { return animations_; };
    o.syncMarket = [this] { ++marketSyncs_; };
    sides_ = std::make_unique<Sides>(sim_, std::move(o));
    for (int side : {kWatchSide, kItemSide}) {
      // Both panels record their clicks in one list, so an empty list means that neither body was
      // clicked.
      sides_->SetContent(side, {.draw = {},
                                .click = [this](int x, int y, int, int) { clicks_.push_back({x, y}); },
                                .rightClick = {},
                                .wheel = {},
                                .mouse = {},
                                .hot = {},
                                .beam = {},
                                .tips = {},
                                .closed = {},
                                .shows = [this] { return chosen_; }});
    }
  }
  ~SideDesk() override {
    // The panels go before the Market window that owns them, and while the fixture members their
    // callbacks use are still alive.
    sides_.reset();
    ui::DestroyRouted(sim_, market_);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // TickTo steps the fake clock and runs the registered slide step once,
  // as the effects' timer does; the step's answer is whether it goes on.
  bool TickTo(std::chrono::milliseconds since) {
    // The argument is the total time since the fixture began stepping, not an increment: 90 ms and
    // then 180 ms advance the clock by 90 each. Time added directly to clock_ is not counted in
    // stepped_.
    clock_.Advance(since - stepped_);
    stepped_ = since;
    return step_ && step_();
  }
  img::Rect Shown(int side) {
    auto info = sim_.SimDesktop().Window(sides_->At(side).hwnd);
    // A missing window and a hidden one both give an empty rectangle, so tests can ask for Empty()
    // without knowing whether the window was ever made.
    return info && info->visible ? info->window : img::Rect{};
  }
  void Press(int side, int screenX, int screenY) {
    sim_.SimDesktop().SetCursor(platform::Point{screenX, screenY});
    auto info = sim_.SimDesktop().Window(sides_->At(side).hwnd);
    ASSERT_TRUE(info);
    // The message carries the point relative to the panel's window while the desktop's cursor
    // holds it in screen pixels. Both must name the same spot. The window is looked up anew for
    // each event because a drag on the left edge moves its origin.
    const platform::Point at{screenX - info->window.x0, screenY - info->window.y0};
    (void)sides_->Proc(side, {sides_->At(side).hwnd, platform::msg::kLeftDown, 0, 0, at});
  }
  void MoveTo(int side, int screenX, int screenY, platform::MessageId id = platform::msg::kMouseMove) {
    sim_.SimDesktop().SetCursor(platform::Point{screenX, screenY});
    auto info = sim_.SimDesktop().Window(sides_->At(side).hwnd);
    ASSERT_TRUE(info);
    (void)sides_->Proc(side, {sides_->At(side).hwnd, id, 0, 0, {screenX - info->window.x0, screenY - info->window.y0}});
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle market_ = platform::Handle::kNone;
  settingsfile::Settings settings_;
  int saves_ = 0, marketSyncs_ = 0;
  bool animations_ = true, away_ = false, chosen_ = true;
  std::function<bool()> step_;
  std::chrono::milliseconds stepped_{0};
  std::vector<gfx::Point> clicks_;
  std::unique_ptr<Sides> sides_;
};

TEST_F(SideDesk, PanelsSlideOutOnTheEffectsTimerOrAtOnce) {
  sides_->Set(kItemSide, true);
  ASSERT_TRUE(step_) << "the slide runs on the effects' timer";
  EXPECT_TRUE(Shown(kItemSide).Empty()) << "nothing is out at 0 ms";
  EXPECT_TRUE(TickTo(90ms));
  EXPECT_EQ(Shown(kItemSide), img::Rect::XYWH(1360, 236, 170, 564)) << "half out, below the header band";
  EXPECT_EQ(sides_->At(kItemSide).srcX, 170) << "its inner half shows first";
  EXPECT_FALSE(TickTo(180ms)) << "the step ends with the slide";
  EXPECT_EQ(Shown(kItemSide), img::Rect::XYWH(1360, 236, 340, 564));
  EXPECT_TRUE(sides_->At(kItemSide).slide.Out());

  // With the desktop's animations off the watchlist is out at once.
  animations_ = false;
  // Drops the step left by the item panel's slide, which would otherwise make the check after Set
  // fail.
  step_ = nullptr;
  sides_->Set(kWatchSide, true);
  EXPECT_FALSE(step_);
  EXPECT_EQ(Shown(kWatchSide), img::Rect::XYWH(200, 236, 300, 564));
  sides_->Set(kWatchSide, false);
  EXPECT_TRUE(Shown(kWatchSide).Empty());

  // The Market moving drags the panel along without a drawing.
  const int draws = sides_->Draws();
  // Only the position counts here, as noSize keeps the window 860 wide: its right edge moves to
  // 400 + 860 = 1260 and the panel's top to 100 + 36 = 136.
  ASSERT_TRUE(sim_.Windows().SetPosition(market_, {}, img::Rect::XYWH(400, 100, 0, 0), {.noSize = true}));
  sides_->Place();
  EXPECT_EQ(Shown(kItemSide), img::Rect::XYWH(1260, 136, 340, 564));
  EXPECT_EQ(sides_->Draws(), draws);

  // Off stage, both hide; they come back at the next sync.
  away_ = true;
  sides_->Sync();
  EXPECT_TRUE(Shown(kItemSide).Empty());
  away_ = false;
  // No new Set is needed: being off stage hides the window but leaves the panel wanted.
  sides_->Sync();
  EXPECT_FALSE(Shown(kItemSide).Empty());

  // Without a chosen item the item panel never shows.
  chosen_ = false;
  sides_->Sync();
  EXPECT_TRUE(Shown(kItemSide).Empty());
}

TEST_F(SideDesk, TheGripDragsTheWidthAndADoublePressPutsItBack) {
  animations_ = false;
  sides_->Set(kWatchSide, true);
  sides_->Set(kItemSide, true);
  // The watchlist's grip is its left edge: dragging left widens it.
  Press(kWatchSide, 202, 400);
  ASSERT_TRUE(sides_->At(kWatchSide).grip.resizing);
  MoveTo(kWatchSide, 152, 400);
  // The press was at 202 and the pointer is now at 152, so the width is 300 + 50. The setting
  // follows the drag before the button is released.
  EXPECT_EQ(MarketSideW(settings_, true), 350);
  MoveTo(kWatchSide, -900, 400);
  EXPECT_EQ(MarketSideW(settings_, true), 520) << "held to the bounds";
  const int draws = sides_->Draws();
  MoveTo(kWatchSide, -950, 400);
  EXPECT_EQ(sides_->Draws(), draws) << "a drag that changes nothing draws nothing";
  MoveTo(kWatchSide, 600, 400, platform::msg::kLeftUp);
  EXPECT_FALSE(sides_->At(kWatchSide).grip.resizing);
  EXPECT_EQ(MarketSideW(settings_, true), 240);
  // The whole drag, with its several width changes, is saved once.
  EXPECT_EQ(saves_, 1);

  // The item panel's grip is its right edge: dragging right widens it.
  clock_.Advance(1s);
  const int right = Shown(kItemSide).x1;
  Press(kItemSide, right - 2, 400);
  MoveTo(kItemSide, right + 38, 400, platform::msg::kLeftUp);
  // The release itself carries the last width, without a move before it: 40 pixels from press to
  // release make 340 + 40 = 380.
  EXPECT_EQ(MarketSideW(settings_, false), 380);
  // A second press within 500 ms puts the usual width back; a third drags.
  clock_.Advance(100ms);
  Press(kItemSide, Shown(kItemSide).x1 - 2, 400);
  EXPECT_FALSE(sides_->At(kItemSide).grip.resizing);
  EXPECT_EQ(settings_.Get(kMarketItemW), 0);
  clock_.Advance(100ms);
  // The edge is read again because the panel has just gone from 380 back to 340 wide. This press
  // comes 100 ms after the last yet drags, so a double press uses up both of its presses.
  Press(kItemSide, Shown(kItemSide).x1 - 2, 400);
  EXPECT_TRUE(sides_->At(kItemSide).grip.resizing);
  EXPECT_TRUE(clicks_.empty()) << "a press on the grip is no click";
}

TEST_F(SideDesk, HeaderPinAndCloseAndTheBody) {
  animations_ = false;
  sides_->Set(kWatchSide, true);
  const img::Rect r = Shown(kWatchSide);
  // The pin at {W − 52, 5, 20, 20} of a 300-wide panel.
  Press(kWatchSide, r.x0 + 258, r.y0 + 15);
  EXPECT_TRUE(settings_.Get(kMarketWatchPin));
  Press(kWatchSide, r.x0 + 100, r.y0 + 100);
  // One click after two presses shows that the pin's press never reached the content. The click's
  // y of 100 counts from the panel's top, header included.
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_EQ(clicks_[0], (gfx::Point{100, 100}));
  // The close button unpins, closes by choice and takes the panel in.
  Press(kWatchSide, r.x0 + 282, r.y0 + 15);
  EXPECT_FALSE(settings_.Get(kMarketWatchPin));
  EXPECT_EQ(settings_.Get(kMarketWatch), "closed");
  EXPECT_FALSE(sides_->Wants(kWatchSide));
  EXPECT_TRUE(Shown(kWatchSide).Empty());
  // Counted from the fixture's start, so opening, pinning, the body click and closing together ask
  // for one redraw of the Market window.
  EXPECT_EQ(marketSyncs_, 1);
}

}  // namespace
}  // namespace bd::market
