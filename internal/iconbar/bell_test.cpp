#include "iconbar/bell.h"

#include <set>

#include <gtest/gtest.h>

#include "iconbar/keys.h"
#include "platform/sim/sim_platform.h"

namespace bd::iconbar {
namespace {

using namespace std::chrono_literals;
using settingsfile::Settings;

TEST(BellSettings, EffectiveValues) {
  struct Case {
    int64_t size, sizeNow;
    std::string shake, shakeNow;
    int64_t sec, secNow;
  };
  const Case cases[] = {
      {0, 100, "", "", 0, 30},       {80, 100, "arrive", "arrive", 5, 5}, {150, 150, "every", "every", 1000, 600},
      {50, 50, "Every", "", -3, 30}, {225, 100, "always", "", 4, 5},
  };
  for (const Case& c : cases) {
    Settings s;
    s.Set(kBellSize, c.size);
    s.Set(kBellShake, c.shake);
    s.Set(kBellShakeSec, c.sec);
    EXPECT_EQ(BellSizeNow(s), c.sizeNow) << c.size;
    EXPECT_EQ(BellShakeNow(s), c.shakeNow) << c.shake;
    EXPECT_EQ(BellShakeSecNow(s), c.secNow) << c.sec;
  }
  EXPECT_EQ(SavedBellSize(100), 0);
  EXPECT_EQ(SavedBellSize(150), 150);
  EXPECT_EQ(BellSizeAt(100, 100, 120), 50);
  EXPECT_EQ(BellSizeAt(160, 100, 120), 125);  // half way: index 3
  EXPECT_EQ(BellSizeAt(500, 100, 120), 200);
  EXPECT_EQ(BellSizeAt(0, 100, 120), 50);
  EXPECT_EQ(BellSizeAt(101, 100, 0), 200) << "a width under 2 counts as 1";
}

TEST(BellShake, SwingFallsToNothing) {
  EXPECT_EQ(ShakeDX(0ns), 0);
  EXPECT_EQ(ShakeDX(-5ms), 0);
  EXPECT_EQ(ShakeDX(580ms), 4);   // a quarter period in: sin 1 × 4 × 0.97
  EXPECT_EQ(ShakeDX(540ms), -4);  // three quarters in
  EXPECT_EQ(ShakeDX(60ms), 0);    // sin(2π × 6.75) × 0.4 rounds to 0
  EXPECT_EQ(ShakeDX(100ms), 1);   // sin(2π × 6.25) × 0.67: amplitude down to two thirds of a pixel
}

TEST(BellAlert, RulesInOrder) {
  const Nanos none{0};
  // Ringing: gold, pulsing, woken every 60 ms; the shake moves it.
  Alert a = AlertAt(4, false, true, true, 2s - 150ms, 580ms, 30s, false, 1s, 7);
  EXPECT_EQ((gfx::GlowLook::Rgb{a.glow.r, a.glow.g, a.glow.b}), (gfx::GlowLook::Rgb{0xF5, 0xC5, 0x18}));
  EXPECT_DOUBLE_EQ(a.glow.strength, 0.95);  // 0.45 + 0.5 × |sin(π / 2)|
  EXPECT_EQ(a.glow.blur, 7);
  EXPECT_EQ(a.dx, 4);
  EXPECT_EQ(a.wake, 60ms);
  // Hover without a ring: gold 0.95, no wake.
  a = AlertAt(0, false, true, true, none, none, none, false, 1s, 7);
  EXPECT_DOUBLE_EQ(a.glow.strength, 0.95);
  EXPECT_EQ(a.wake, 0ns);
  // The red unread pulse.
  a = AlertAt(2, false, true, false, none, none, none, false, 700ms, 7);
  EXPECT_EQ(a.glow.r, 0xEB);
  EXPECT_DOUBLE_EQ(a.glow.strength, 0.85);
  EXPECT_EQ(a.wake, 60ms);
  // Muted: no ring, no pulse, no shake; the hover glow stays.
  a = AlertAt(4, true, true, false, 1s, 300ms, none, true, 700ms, 7);
  EXPECT_EQ(a.glow.strength, 0);
  EXPECT_EQ(a.dx, 0);
  EXPECT_EQ(a.wake, 0ns);
  EXPECT_DOUBLE_EQ(AlertAt(4, true, true, true, 1s, 300ms, none, true, 0ns, 7).glow.strength, 0.95);
  // "every" with nothing else running wakes for the next shake.
  a = AlertAt(1, false, false, false, none, none, 4s, true, 0ns, 7);
  EXPECT_EQ(a.wake, 4s);
  a = AlertAt(1, false, false, false, none, none, 10ms, true, 0ns, 7);
  EXPECT_EQ(a.wake, 60ms) << "never sooner than the animation tick";
  EXPECT_EQ(AlertAt(1, false, true, false, none, none, 4s, true, 0ns, 7).wake, 60ms);
}

TEST(BellMuteMark, ProhibitionSignInTheLowerLeft) {
  const int w = 60, pad = 7;
  gfx::Pixels px(w * w * 4, 0);
  PaintMuteMark(px, w, w, pad);
  // r = max(4, 46 / 5) = 9, t = 2, centre (16, 44).
  auto at = [&](int x, int y) { return &px[(y * w + x) * 4]; };
  EXPECT_EQ(at(16, 44)[2], 235) << "the bar crosses the centre";
  EXPECT_EQ(at(16 + 4, 44 - 4)[0], 24) << "off the bar: dark grey";
  EXPECT_EQ(at(16 - 4, 44 + 4)[0], 24);
  EXPECT_EQ(at(16 + 4, 44 + 4)[2], 235) << "the bar runs from upper left to lower right";
  EXPECT_EQ(at(16 + 9, 44)[2], 235) << "the ring";
  EXPECT_EQ(at(16 + 9, 44)[3], 255);
  EXPECT_EQ(at(16 + 10, 44)[3], 0) << "outside the sign";
  EXPECT_EQ(at(40, 10)[3], 0);
  gfx::Pixels tiny(3 * 3 * 4, 0);
  PaintMuteMark(tiny, 3, 3, 0);  // r = 4 around (4, -1): clipped to the picture
  EXPECT_EQ(tiny[(0 * 3 + 2) * 4 + 3], 255);
  EXPECT_EQ(tiny[3], 0) << "(0, 0) lies just outside the sign";
}

TEST(BellSoundFile, PcmMonoAt44kHz) {
  std::string_view wav = BellSound();
  ASSERT_EQ(wav.size(), 189760u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  auto u16 = [&](size_t at) { return uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8; };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  EXPECT_EQ(u16(20), 1);       // PCM
  EXPECT_EQ(u16(22), 1);       // mono
  EXPECT_EQ(u32(24), 44100u);  // samples per second
  EXPECT_EQ(u32(28), 88200u);  // bytes per second
  EXPECT_EQ(u16(32), 2);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(40), 189716u);
}

// The bell's timeline on the fake clock, the sound recorded by the sim.
class BellTimeline : public ::testing::Test {
 protected:
  BellTimeline() : clockScope_(clock_), scope_(sim_) {}
  bool Count(int unread, int64_t rev) { return CountAndRing(sim_, bell_, unread, rev, settings_); }
  size_t Sounds() { return sim_.SimShell().Sounds().size(); }
  Alert Look(bool hover = false) {
    Bell::Times t = bell_.Sync(settings_);
    return AlertAt(t.unread, settings_.Get(kBellMute), settings_.Get(kBellGlowUnread), hover, t.ringLeft, t.shakeLeft,
                   t.nextShakeIn, t.every, t.pulseTime, 7);
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Bell bell_;
  Settings settings_;
};

TEST_F(BellTimeline, FirstCountIsSilentARiseRings) {
  settings_.Set(kBellShake, "arrive");
  EXPECT_TRUE(Count(3, 10));  // first status after start: known, redrawn
  EXPECT_EQ(Sounds(), 0u);
  EXPECT_EQ(Look().glow.strength, 0) << "no ring on the first count";
  EXPECT_FALSE(Count(3, 10)) << "nothing changed";

  clock_.Advance(2s);
  EXPECT_TRUE(Count(4, 11));  // a rise
  ASSERT_EQ(Sounds(), 1u);
  EXPECT_EQ(sim_.SimShell().Sounds()[0].bytes, 189760u);
  clock_.Advance(20ms);
  Alert ringing = Look();
  EXPECT_EQ(ringing.glow.r, 0xF5);
  EXPECT_GT(ringing.glow.strength, 0.45);
  EXPECT_EQ(ringing.wake, 60ms);
  clock_.Advance(130ms);  // 150 ms into the shake: a quarter of a swing off the middle
  EXPECT_NE(Look().dx, 0);
  clock_.Advance(500ms);  // the shake is over, the ring still runs
  EXPECT_EQ(Look().dx, 0);
  EXPECT_GT(Look().glow.strength, 0);
  clock_.Advance(1400ms);  // 2.05 s after the rise
  EXPECT_EQ(Look().glow.strength, 0);
  EXPECT_EQ(Look().wake, 0ns) << "nothing due: no timer";

  EXPECT_TRUE(Count(3, 12));  // a fall redraws only
  EXPECT_TRUE(Count(3, 13));  // so does a new revision at the same count
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_EQ(Look().glow.strength, 0);
}

TEST_F(BellTimeline, MuteAndSoundOffSilenceIt) {
  Count(1, 1);
  settings_.Set(kBellSoundOff, true);
  Count(2, 2);
  EXPECT_EQ(Sounds(), 0u);
  EXPECT_GT(Look().glow.strength, 0) << "the ring still glows with only the sound off";
  settings_.Set(kBellSoundOff, false);
  settings_.Set(kBellMute, true);
  settings_.Set(kBellShake, "every");
  clock_.Advance(3s);
  Count(3, 3);
  EXPECT_EQ(Sounds(), 0u);
  Alert a = Look();
  EXPECT_EQ(a.glow.strength, 0);
  EXPECT_EQ(a.dx, 0);
  EXPECT_EQ(a.wake, 0ns);
}

TEST_F(BellTimeline, EveryModeShakesAtItsInterval) {
  settings_.Set(kBellShake, "every");
  settings_.Set(kBellShakeSec, 5);
  Count(0, 1);
  Count(1, 2);  // rings and shakes, next shake in 5 s
  clock_.Advance(2500ms);
  Alert quiet = Look();
  EXPECT_EQ(quiet.dx, 0);
  EXPECT_EQ(quiet.wake, 2500ms) << "woken for the next shake";
  clock_.Advance(2500ms);
  Look();  // due: a periodic shake starts at this sync
  clock_.Advance(20ms);
  EXPECT_NE(Look().dx, 0);
  clock_.Advance(700ms);
  EXPECT_EQ(Look().dx, 0);
  EXPECT_EQ(Look().wake, 5s - 720ms);
}

TEST_F(BellTimeline, ASampleShakeShowsOnlyOnAnUnreadUnmutedBell) {
  struct Case {
    const char* name;
    int unread;
    bool mute;
    bool moves;
  } cases[] = {
      {"unread notices", 2, false, true},
      {"nothing unread", 0, false, false},
      {"muted", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bell_.SetList(c.unread, true);
    settings_.Set(kBellMute, c.mute);
    settings_.Set(kBellShake, "arrive");
    bell_.ShakeNow();
    std::set<int> dxs;
    for (int i = 0; i < 10; ++i) {
      clock_.Advance(20ms);
      dxs.insert(Look().dx);
    }
    EXPECT_EQ(dxs.size() > 1, c.moves);
    clock_.Advance(600ms);
    const Alert after = Look();
    EXPECT_EQ(after.dx, 0) << "the sample lasts 0.6 s";
    EXPECT_EQ(after.wake, 0ns) << "and then nothing wakes the bell";
  }
}

TEST_F(BellTimeline, TheNextPeriodicShakeMovesWithTheInterval) {
  settings_.Set(kBellShake, "every");
  settings_.Set(kBellShakeSec, 30);
  bell_.SetList(1, true);
  bell_.ShakeNow();
  bell_.ShakeAgainIn(30s);
  clock_.Advance(1s);
  EXPECT_EQ(Look().wake, 29s);
  bell_.ShakeAgainIn(5s);  // "−" stepped the interval down to 5
  EXPECT_EQ(Look().wake, 5s);
  clock_.Advance(5s);
  Look();  // due: the periodic shake starts here
  clock_.Advance(20ms);
  EXPECT_NE(Look().dx, 0);
}

TEST_F(BellTimeline, ListNeverRingsButMakesTheCountKnown) {
  bell_.SetList(2, true);
  EXPECT_TRUE(bell_.Known());
  EXPECT_EQ(bell_.Unread(), 2);
  Count(3, 5);  // known: a rise
  EXPECT_EQ(Sounds(), 1u);
}

}  // namespace
}  // namespace bd::iconbar
