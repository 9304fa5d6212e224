/*
 * Checks the effects first with tables for the pure timing and drawing functions, then by driving
 * an Effects object against a simulated desktop. Time comes from a fake clock, so a test shows a
 * window or starts a wait, advances the clock and calls Tick by hand to land on an exact moment.
 * Results are read back from the simulated windows as alpha, visibility and place. The last test
 * leaves Tick out and looks for the timer's message in the window queue instead.
 */
#include "ui/effects.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;

// Half way through the 180 ms the cubic gives 1 - 0.5³ = 0.875, and 0.875 · 255 = 223.1 becomes
// 223. Times before the start and after the end clamp to 0 and 255.
TEST(OpenShareTest, Table) {
  struct Case {
    std::chrono::milliseconds at;
    int share;
  } cases[] = {{0ms, 0}, {90ms, 223}, {180ms, 255}, {500ms, 255}, {-5ms, 0}};
  for (const Case& c : cases) EXPECT_EQ(OpenShare(c.at), c.share) << c.at.count();
}

// The band is cut at the bar's end, so 550 ms gives 83..100, narrower than the 26..61 of 200 ms.
// 1650 ms repeats the 550 ms band, one pass of 1100 ms later. At 1099 ms the band has run out on
// the right, with start equal to end.
TEST(SweepBandTest, Table) {
  struct Case {
    std::chrono::milliseconds elapsed;
    int width;
    Band want;
  } cases[] = {
      {0ms, 100, {0, 0}}, {550ms, 100, {83, 100}},   {1650ms, 100, {83, 100}},
      {0ms, 0, {0, 0}},   {1099ms, 100, {100, 100}}, {200ms, 100, {26, 61}},
  };
  for (const Case& c : cases) EXPECT_EQ(SweepBand(c.elapsed, c.width), c.want) << c.elapsed.count();
}

TEST(SweepStateTest, Table) {
  // An hour past zero, since a zero asked time means that no wait is running.
  const MonoTime t0 = MonoTime{} + 1h;
  struct Case {
    const char* name;
    std::chrono::milliseconds answer;  // 0: still waiting
    std::chrono::milliseconds now;
    SweepState::Frame want;
  } cases[] = {
      {"quiet at first", 0ms, 100ms, {}},
      {"band from 150 ms", 0ms, 150ms, {true, 0ms, 255, false}},
      {"band while waiting", 0ms, 2s, {true, 1850ms, 255, false}},
      {"given up after 20 s", 0ms, 20001ms, {false, 0ms, 0, true}},
      {"a quick answer never shows a band", 100ms, 120ms, {false, 0ms, 0, true}},
      {"fading out after the answer", 2s, 2110ms, {true, 1960ms, 32, false}},
      {"gone 220 ms after the answer", 2s, 2220ms, {false, 0ms, 0, true}},
  };
  // The frame's elapsed time counts from the band's first moment, not from the question: 2000 -
  // 150 = 1850 ms. At 2110 ms the answer is 110 ms old, half the fade, which leaves 255 · 0.125 =
  // 31.9, so 32.
  for (const Case& c : cases) {
    SweepState st{t0, c.answer == 0ms ? MonoTime{} : t0 + c.answer};
    EXPECT_EQ(st.At(t0 + c.now), c.want) << c.name;
  }
}

TEST(SweepPixelsTest, FaintTrackAndFullMiddle) {
  const gfx::Pixels px = SweepPixels(10, 2, {2, 6}, 255, 0, 0, 255);
  // 10 columns · 2 rows · 4 bytes, in the order blue, green, red, alpha.
  ASSERT_EQ(px.size(), 80u);
  // Outside the band: 40/255 of red.
  EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{0, 0, 40, 40}));
  // The band's middle (x 3 and 4 of 2..6): sin(1.5·π/4) of full.
  EXPECT_EQ(px[3 * 4 + 3], 236);
  // Rows are alike.
  EXPECT_TRUE(std::equal(px.begin(), px.begin() + 40, px.begin() + 40));
}

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    (void)sim_.SimWindows().RegisterClass({"Test", [](const platform::Message&) { return std::optional<int64_t>(); }});
    main_ = *sim_.SimWindows().Create({"Test", "main", platform::Rect::XYWH(0, 0, 400, 500), {.layered = true}});
    tool_ = *sim_.SimWindows().Create({"Test", "tool", platform::Rect::XYWH(500, 100, 300, 200), {.layered = true}});
    fx_.SetTimerWindow(main_);
  }
  uint8_t AlphaOf(platform::Handle h) { return sim_.SimDesktop().Window(h)->alpha.value_or(0); }
  bool Visible(platform::Handle h) {
    auto info = sim_.SimDesktop().Window(h);
    return info && info->visible;
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  bool animations_ = true;
  // Declared after sim_ and animations_, which it refers to. The lambda reads animations_ at each
  // call, so a test can switch animations off after construction.
  Effects fx_{sim_, [this] { return animations_; }, [](platform::Handle) { return 1.5; }, [] { return 0x3388FFu; }};
  platform::Handle main_, tool_;
};

TEST_F(EffectsTest, OpeningFadeRisesOnTheTimerAndThenStops) {
  fx_.Show(tool_);
  EXPECT_TRUE(Visible(tool_));
  EXPECT_EQ(AlphaOf(tool_), 0);
  EXPECT_TRUE(fx_.Ticking());
  // Besides returning the faded value, this records 200 as the wanted alpha, which the ticks below
  // scale and finally reach.
  EXPECT_EQ(fx_.Alpha(tool_, 200), 0);
  clock_.Advance(90ms);
  fx_.Tick();
  EXPECT_EQ(AlphaOf(tool_), 200 * 223 / 255);
  EXPECT_EQ(fx_.Alpha(tool_, 200), 174);
  clock_.Advance(90ms);
  fx_.Tick();
  EXPECT_EQ(AlphaOf(tool_), 200);
  EXPECT_FALSE(fx_.Fading(tool_));
  EXPECT_FALSE(fx_.Ticking());
  EXPECT_EQ(fx_.Alpha(tool_, 200), 200);
}

TEST_F(EffectsTest, WithoutAnimationsWindowsJustShowAndNoSweepStarts) {
  animations_ = false;
  fx_.Show(tool_);
  EXPECT_TRUE(Visible(tool_));
  EXPECT_FALSE(fx_.Fading(tool_));
  fx_.SweepOn(tool_);
  EXPECT_FALSE(fx_.Ticking());
  clock_.Advance(1s);
  // A second is well past the 150 ms after which a running wait would show its band.
  fx_.Tick();
  EXPECT_EQ(fx_.BandWindow(tool_), platform::Handle::kNone);
}

TEST_F(EffectsTest, SweepBandAppearsOnTheWindowsTopAndFadesAfterTheAnswer) {
  (void)sim_.SimWindows().Show(tool_, platform::ShowCommand::kShowNoActivate);
  fx_.SweepOn(tool_);
  clock_.Advance(100ms);
  fx_.Tick();
  EXPECT_EQ(fx_.BandWindow(tool_), platform::Handle::kNone);  // not yet
  clock_.Advance(100ms);
  fx_.SweepOn(tool_);  // asked again while waiting: the first start stays
  // 200 ms after the first question. Had the second one restarted the wait, this frame would still
  // be too early for a band.
  fx_.Tick();
  const platform::Handle band = fx_.BandWindow(tool_);
  ASSERT_NE(band, platform::Handle::kNone);
  auto info = sim_.SimDesktop().Window(band);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->owner, tool_);
  EXPECT_TRUE(info->style.transparent);
  // Inset by 10·1.5 = 15 pixels, one pixel below the top, 3 pixels high.
  EXPECT_EQ(info->window, platform::Rect::XYWH(515, 101, 270, 3));
  fx_.SweepOff(tool_);
  // Exactly the length of the fade, at which the band is already gone.
  clock_.Advance(220ms);
  fx_.Tick();
  EXPECT_FALSE(Visible(band));
  EXPECT_FALSE(fx_.Ticking());
  // The band window serves the next sweep.
  fx_.SweepOn(tool_);
  clock_.Advance(200ms);
  fx_.Tick();
  EXPECT_EQ(fx_.BandWindow(tool_), band);
  EXPECT_TRUE(Visible(band));
}

TEST_F(EffectsTest, AQuickAnswerNeverShowsABandAndAHiddenWindowHasNone) {
  (void)sim_.SimWindows().Show(tool_, platform::ShowCommand::kShowNoActivate);
  fx_.SweepOn(tool_);
  clock_.Advance(100ms);
  fx_.SweepOff(tool_);
  clock_.Advance(100ms);
  fx_.Tick();
  EXPECT_EQ(fx_.BandWindow(tool_), platform::Handle::kNone);
  EXPECT_FALSE(fx_.Ticking());
  (void)sim_.SimWindows().Show(tool_, platform::ShowCommand::kHide);
  fx_.SweepOn(tool_);
  clock_.Advance(1s);
  fx_.Tick();
  EXPECT_EQ(fx_.BandWindow(tool_), platform::Handle::kNone);
  // A hidden window gets no band, but its wait goes on and keeps the timer alive.
  EXPECT_TRUE(fx_.Ticking());
  clock_.Advance(20s);
  fx_.Tick();  // given up: idle again, nothing left to animate
  EXPECT_FALSE(fx_.Ticking());
}

TEST_F(EffectsTest, StepsRunUntilTheyAreDoneAndANameHasOneStep) {
  int a = 0, b = 0;
  fx_.AddStep("market-sides", [&] { return ++a < 3; });
  // Replaces the first step before any frame has run, so a stays 0. The new step returns true at b
  // = 1 and false at b = 2, which ends it on the second tick.
  fx_.AddStep("market-sides", [&] { return ++b < 2; });
  EXPECT_TRUE(fx_.Ticking());
  fx_.Tick();
  fx_.Tick();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(fx_.Ticking());
}

TEST_F(EffectsTest, TheTimerFiresThroughTheWindowsQueue) {
  fx_.Show(tool_);
  auto timers = sim_.SimWindows().Peek(false);
  clock_.Advance(16ms);
  auto m = sim_.SimWindows().Peek(true);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, platform::msg::kTimer);
  EXPECT_EQ(m->wParam, kTimerEffects);
  // The message belongs to the timer window, not to the window that is fading.
  EXPECT_EQ(m->window, main_);
  (void)timers;
}

}  // namespace
}  // namespace bd::ui
