// The layout watch and the whole-client frame on synthetic game frames and
// the simulated desktop.
#include "reader/layoutwatch.h"

#include <gtest/gtest.h>

#include "applog/log.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "reader/frame.h"
#include "scanner/scanner.h"
#include "testkit/frame.h"
#include "reader/mono_test_support.h"

namespace bd::reader {
namespace {

using namespace std::chrono_literals;

// Draws a synthetic game frame. A failed draw is recorded as a test failure and gives an empty
// Frame, so the caller never reads through a missing result.
testkit::Frame Draw(int w, int h, double scale, img::Point origin = {}) {
  testkit::FrameLook frameLook;
  frameLook.width = w;
  frameLook.height = h;
  frameLook.scale = scale;
  frameLook.origin = origin;
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return f ? *std::move(f) : testkit::Frame{};
}

// A 1920 × 1080 client at interface scale 1.2, not the default 1.40625.
class LayoutWatchTest : public ::testing::Test {
 protected:
  // frame_ is declared before client_, whose value comes from the drawn image. As the two
  // rectangles are equal, Look shifts its measurement by nothing here.
  LayoutWatchTest() : frame_(Draw(1920, 1080, 1.2, {100, 50})), client_(frame_.image.Bounds()) {}
  testkit::Frame frame_;
  img::Rect client_;
};

TEST_F(LayoutWatchTest, TwoAgreeingLooksTakeTheMeasurement) {
  applog::ScopedLogCapture logs;
  LayoutWatch w;
  const roi::Layout def = w.For(client_);
  EXPECT_FALSE(def.measured);
  EXPECT_EQ(def, roi::DefaultLayout(client_));

  ASSERT_TRUE(w.Due(t0));
  EXPECT_FALSE(w.Look(frame_.image, client_));  // the candidate only
  EXPECT_EQ(w.For(client_), def);
  // The look at t0 booked the next one for t0 + 1s, and 999 ms is still before it.
  EXPECT_FALSE(w.Due(t0 + 999ms));
  ASSERT_TRUE(w.Due(t0 + 1s));
  EXPECT_TRUE(w.Look(frame_.image, client_));
  const roi::Layout got = w.For(client_);
  EXPECT_TRUE(got.measured);
  EXPECT_NEAR(got.scale, 1.2, 0.01);
  EXPECT_EQ(got.client, client_);
  EXPECT_NEAR(got.x, frame_.geometry.screen.x, 3);
  EXPECT_NEAR(got.y, frame_.geometry.screen.y, 3);
  // Two looks, one line: only the look that takes a differing layout logs.
  ASSERT_EQ(logs.Lines().size(), 1u);
  EXPECT_EQ(logs.Lines()[0],
            fmt::format("reader: UI scale {:.3f}, 1920x1080, the status bar's corner at ({:.0f}, {:.0f})", got.scale,
                        got.x, got.y));

  // The look at 1 s was booked while unmeasured; from the next one on, looks
  // come every 5 s, and one that agrees only refreshes the candidate.
  ASSERT_TRUE(w.Due(t0 + 2s));
  // The look at 2 s was booked after the measurement was taken, so the next is due at 2 s + 5 s =
  // 7 s.
  EXPECT_FALSE(w.Due(t0 + 6999ms));
  ASSERT_TRUE(w.Due(t0 + 7s));
  EXPECT_FALSE(w.Look(frame_.image, client_));
  EXPECT_EQ(logs.Lines().size(), 1u);
}

TEST_F(LayoutWatchTest, LooksAgreeWithinThreePixels) {
  // The same picture said to lie d pixels further right or down measures an
  // origin d pixels away.
  for (int d : {3, 4}) {
    for (bool down : {false, true}) {
      LayoutWatch w;
      w.For(client_);
      EXPECT_FALSE(w.Look(frame_.image, client_));
      // For is not called with the moved rectangle: it would see a changed client and drop the
      // candidate, leaving the second look nothing to agree with.
      const img::Rect moved = down ? client_.Translate(0, d) : client_.Translate(d, 0);
      EXPECT_EQ(w.Look(frame_.image, moved), d <= 3) << "moved by " << d << (down ? " down" : " right");
      EXPECT_EQ(w.Cur().measured, d <= 3) << "moved by " << d;
    }
  }
}

TEST_F(LayoutWatchTest, AnOddLookNeverChangesTheLayout) {
  LayoutWatch w;
  w.For(client_);
  ASSERT_FALSE(w.Look(frame_.image, client_));
  ASSERT_TRUE(w.Look(frame_.image, client_));
  const roi::Layout measured = w.For(client_);
  // A picture without the status bar changes nothing.
  const testkit::Frame bare = [] {
    testkit::FrameLook s;
    s.width = 1920, s.height = 1080, s.origin = {100, 50}, s.statusBar.reset();
    return *testkit::DrawFrame(s);
  }();
  // When no status bar is located, Look returns before it touches the candidate or the layout in
  // force.
  EXPECT_FALSE(w.Look(bare.image, client_));
  // One look at another scale only becomes the candidate; a second one agreeing takes it.
  const testkit::Frame other = Draw(1920, 1080, 1.0, {100, 50});
  EXPECT_FALSE(w.Look(other.image, client_));
  EXPECT_EQ(w.For(client_), measured);
  // This look also replaces the candidate at scale 1.0, so the next look at 1.0 is again a first
  // one and two more are needed to take it.
  EXPECT_FALSE(w.Look(frame_.image, client_));  // back: agrees with the layout in force
  EXPECT_EQ(w.For(client_), measured);
  EXPECT_FALSE(w.Look(other.image, client_));
  EXPECT_TRUE(w.Look(other.image, client_));
  EXPECT_NEAR(w.For(client_).scale, 1.0, 0.01);
}

TEST(LayoutWatch, AMeasurementLikeTheDefaultIsTakenQuietly) {
  applog::ScopedLogCapture logs;
  // Scale 0 draws the interface at the client's default scale, so the measurement agrees with the
  // layout already assumed.
  const testkit::Frame f = Draw(1366, 768, 0);
  const img::Rect client = f.image.Bounds();
  LayoutWatch w;
  w.For(client);
  EXPECT_FALSE(w.Look(f.image, client));
  // The second look does take the measurement, as measured shows below, but answers false because
  // the layout did not change.
  EXPECT_FALSE(w.Look(f.image, client));
  EXPECT_TRUE(w.For(client).measured);
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(LayoutWatchTest, AMovedWindowStartsOverWithALookDueAtOnce) {
  LayoutWatch w;
  w.For(client_);
  ASSERT_TRUE(w.Due(t0));
  w.Look(frame_.image, client_);
  ASSERT_TRUE(w.Due(t0 + 1s));
  ASSERT_TRUE(w.Look(frame_.image, client_));
  // One pixel is enough, since For compares the rectangles exactly.
  const img::Rect moved = client_.Translate(1, 0);
  const roi::Layout def = w.For(moved);
  EXPECT_FALSE(def.measured);
  EXPECT_EQ(def, roi::DefaultLayout(moved));
  // The look at t0 + 1s had booked the next for t0 + 2s. For dropped that booking with the old
  // client, so the very same moment is due again.
  EXPECT_TRUE(w.Due(t0 + 1s));
}

// A recalibration restarts the watch: the same window is back on its
// default layout and must be measured again by two agreeing looks.
TEST_F(LayoutWatchTest, RestartMeasuresTheSameWindowAfresh) {
  LayoutWatch w;
  w.For(client_);
  ASSERT_TRUE(w.Due(t0));
  w.Look(frame_.image, client_);
  ASSERT_TRUE(w.Due(t0 + 1s));
  ASSERT_TRUE(w.Look(frame_.image, client_));
  ASSERT_TRUE(w.For(client_).measured);

  w.Restart();
  // Restart also forgets the client rectangle, so For treats the same window as a new one.
  EXPECT_EQ(w.For(client_), roi::DefaultLayout(client_));
  // Without the restart the next look would have been due only at t0 + 2s.
  EXPECT_TRUE(w.Due(t0 + 1500ms)) << "a look is due at once";
  EXPECT_FALSE(w.Look(frame_.image, client_)) << "one look is only the candidate again";
  EXPECT_FALSE(w.For(client_).measured);
  // Unmeasured again, so the look at 1500 ms booked the next one exactly 1 s later.
  EXPECT_TRUE(w.Due(t0 + 2500ms));
  EXPECT_TRUE(w.Look(frame_.image, client_));
  EXPECT_TRUE(w.For(client_).measured);
  EXPECT_FALSE(w.Missing(t0 + 1h));
}

TEST_F(LayoutWatchTest, MissingThirtySecondsAfterTheFirstLookUntilMeasured) {
  LayoutWatch w;
  w.For(client_);
  // Only Due starts the 30 s; For alone does not, so however late it is nothing is missing yet.
  EXPECT_FALSE(w.Missing(t0 + 1h));  // no look yet
  ASSERT_TRUE(w.Due(t0));
  EXPECT_FALSE(w.Missing(t0 + 29999ms));
  // The limit itself counts: exactly 30 s after the look at t0 is already missing.
  EXPECT_TRUE(w.Missing(t0 + 30s));
  // The looks are made directly, without Due. The first look's time stays set, so it is the
  // measurement that ends the missing state.
  w.Look(frame_.image, client_);
  w.Look(frame_.image, client_);
  EXPECT_FALSE(w.Missing(t0 + 1h));
}

// --- The whole-client frame on the simulated desktop. ---

class FrameTest : public ::testing::Test {
 protected:
  // The client area starts at (108, 120) on the screen, away from the desktop's origin, so a
  // mix-up of screen and frame coordinates shows in the tests.
  FrameTest() : scope_(sim_) {
    platform::sim::NewWindow game;
    game.exe = "MapleStory.exe";
    game.title = "MapleStory";
    game.window = img::Rect::XYWH(100, 100, 800, 630);
    game.client = client_;
    game.picture = Game();
    game_ = sim_.SimDesktop().AddWindow(game);
    auto c = capture::New("gdi");
    EXPECT_TRUE(c.has_value());
    capt_ = std::move(*c);
  }
  img::Image Game(img::RGBA c = {10, 200, 30, 255}) {
    img::Image im(img::Rect{0, 0, client_.Dx(), client_.Dy()});
    im.Fill(im.Bounds(), c);
    return im;
  }
  // own decides whether the window belongs to the program itself or to another one, which Get
  // lists and counts apart.
  platform::Handle Add(img::Rect r, bool own) {
    platform::sim::NewWindow w;
    w.own = own;
    w.exe = "other.exe";
    w.title = own ? "own" : "chat";
    w.window = r;
    return sim_.SimDesktop().AddWindow(w);
  }

  // scope_ is built from sim_ and must go before it, and the capturer and the frame before both;
  // the order of these members sees to that.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  const img::Rect client_ = img::Rect::XYWH(108, 120, 784, 600);
  platform::Handle game_;
  std::unique_ptr<capture::Capturer> capt_;
  ClientFrame frame_;
};

TEST_F(FrameTest, BlacksOutCoveringWindowsOthersFirst) {
  Add(img::Rect::XYWH(50, 600, 200, 200), false);  // over the bottom-left corner
  Add(img::Rect::XYWH(500, 200, 100, 50), true);   // the program's own
  const img::Image pic = frame_.Get(*capt_, game_, client_, t0, false);
  ASSERT_FALSE(pic.Empty());
  // The window spans (50, 600) to (250, 800); cut to the client, which spans (108, 120) to (892,
  // 720), it leaves (108, 600) to (250, 720). The shift then turns screen coordinates into the
  // frame's.
  const img::Rect other =
      img::Rect{108, 600, 250, 720}.Translate(-client_.x0 + pic.Bounds().x0, -client_.y0 + pic.Bounds().y0);
  const img::Rect own =
      img::Rect::XYWH(500, 200, 100, 50).Translate(-client_.x0 + pic.Bounds().x0, -client_.y0 + pic.Bounds().y0);
  // The order is part of the contract: Others() = 1 tells that the first rectangle is foreign and
  // the rest are the program's own.
  EXPECT_EQ(frame_.Covers(), (std::vector<img::Rect>{other, own}));
  EXPECT_EQ(frame_.Others(), 1);
  EXPECT_EQ(pic.At(other.x0 + 1, other.y0 + 1), (img::RGBA{0, 0, 0, 255}));
  EXPECT_EQ(pic.At(own.x0 + 1, own.y0 + 1), (img::RGBA{0, 0, 0, 255}));
  EXPECT_EQ(pic.At(pic.Bounds().x0 + 5, pic.Bounds().y0 + 5), (img::RGBA{10, 200, 30, 255}));
  // x1 lies just outside the rectangle, so this pixel, the first one right of the window, must
  // keep the game's colour.
  EXPECT_EQ(pic.At(other.x1, other.y0), (img::RGBA{10, 200, 30, 255}));
}

TEST_F(FrameTest, OwnWindowsKeptOutOfCaptureAreNotBlackedOut) {
  Add(img::Rect::XYWH(500, 200, 100, 50), true);
  // With excluded true, Get does not ask for the program's own windows at all, so the window on
  // the desktop leaves no cover.
  const img::Image pic = frame_.Get(*capt_, game_, client_, t0, true);
  ASSERT_FALSE(pic.Empty());
  EXPECT_TRUE(frame_.Covers().empty());
  EXPECT_EQ(frame_.Others(), 0);
}

TEST_F(FrameTest, OneCapturePerTick) {
  const img::Image first = frame_.Get(*capt_, game_, client_, t0, false);
  ASSERT_FALSE(first.Empty());
  ASSERT_TRUE(sim_.SimDesktop().SetPicture(game_, Game({200, 10, 10, 255})));
  // The desktop shows red by now, but the time is the same as before, so Get returns the green
  // frame it holds. Only a different time starts a new tick.
  const img::Image again = frame_.Get(*capt_, game_, client_, t0, false);
  EXPECT_TRUE(again.SamePixels(first));  // not captured again
  const img::Image next = frame_.Get(*capt_, game_, client_, t0 + 500ms, false);
  ASSERT_FALSE(next.Empty());
  EXPECT_EQ(next.At(next.Bounds().x0, next.Bounds().y0), (img::RGBA{200, 10, 10, 255}));
}

TEST_F(FrameTest, AFailedCaptureIsNotRetriedWithinTheTick) {
  sim_.SimDesktop().FailCopy(1);
  EXPECT_TRUE(frame_.Get(*capt_, game_, client_, t0, false).Empty());
  // Get notes the time before it captures, so a failure is remembered as the tick's answer. With
  // one failure set up, a second try within the tick would succeed and fail this check.
  EXPECT_TRUE(frame_.Get(*capt_, game_, client_, t0, false).Empty());
  EXPECT_FALSE(frame_.Get(*capt_, game_, client_, t0 + 500ms, false).Empty());
}

TEST_F(FrameTest, AMostlyCoveredClientGivesNoFrame) {
  // Covers the whole client, which ends at (892, 720).
  Add(img::Rect::XYWH(0, 0, 1000, 1000), false);
  EXPECT_TRUE(frame_.Get(*capt_, game_, client_, t0, false).Empty());
  // Get clears the covers at the start of the tick and fills them only for a frame it returns, so
  // none are left over without a frame.
  EXPECT_TRUE(frame_.Covers().empty());
}

// A capturer whose grabs are counted, for the layout check's pacing.
class CountingCapturer : public capture::Capturer {
 public:
  explicit CountingCapturer(img::Image pic) : pic_(std::move(pic)) {}
  void Close() override {}
  bd::Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    ++grabs;
    std::vector<img::Image> out;
    // Each grab is a copy with memory of its own and its origin at (0, 0), so pictures the frame
    // holds on to are independent of one another.
    for (const img::Rect& r : rects) out.push_back(pic_.View(r).Clone().WithOrigin({0, 0}));
    return out;
  }
  std::string Name() const override { return "gdi"; }
  int grabs = 0;

 private:
  img::Image pic_;
};

TEST(CheckLayout, LooksWhenDueThroughTheSharedFrame) {
  platform::sim::SimPlatform sim;  // no windows: nothing covers the game
  platform::ScopedPlatform scope(sim);
  const testkit::Frame f = Draw(1920, 1080, 1.2, {0, 0});
  const img::Rect client = f.image.Bounds();
  CountingCapturer capt(f.image);
  LayoutWatch w;
  ClientFrame frame;
  // CheckLayout does not call For itself. Without this call the first For below would meet an
  // unknown client and throw away the candidate of the first look.
  w.For(client);
  CheckLayout(w, frame, capt, platform::Handle::kNone, client, t0, false, nullptr);
  // Due refuses before the frame is asked for, so a tick without a look costs no capture here.
  CheckLayout(w, frame, capt, platform::Handle::kNone, client, t0 + 500ms, false, nullptr);  // not due
  EXPECT_EQ(capt.grabs, 1);
  EXPECT_FALSE(w.For(client).measured);
  // The second capture gives the second agreeing look, and with it the measurement.
  CheckLayout(w, frame, capt, platform::Handle::kNone, client, t0 + 1s, false, nullptr);
  EXPECT_EQ(capt.grabs, 2);
  EXPECT_TRUE(w.For(client).measured);
}

// An engine that reads every picture as "38", counting its calls.
class CountingEngine : public ocr::Engine {
 public:
  bd::Result<void> Close() override { return {}; }
  // The text is the same for every picture; the tests use the count to see whether the scanner
  // asked the engine or relied on its memory.
  bd::Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    ++calls;
    return "38";
  }
  int calls = 0;
};

TEST(CheckLayout, ResetsTheScannerOnlyForANewLayout) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const img::Image level(img::Rect{0, 0, 40, 22});
  // One crop per region, all empty but the level's.
  std::vector<img::Image> crops(scanner::kRegions);
  crops[scanner::kLevel] = level;
  for (double scale : {0.0, 1.2}) {  // 0: the default for the client, measured alike
    SCOPED_TRACE(scale);
    const testkit::Frame f = Draw(1920, 1080, scale, {0, 0});
    const img::Rect client = f.image.Bounds();
    CountingCapturer capt(f.image);
    CountingEngine eng;
    scanner::Scanner statusBar(eng, 2, scanner::DefaultRegions());
    ASSERT_TRUE(statusBar.Scan(crops).has_value());
    // What reading these crops costs a scanner that remembers nothing; the second scan is measured
    // against it.
    const int first = eng.calls;
    LayoutWatch w;
    ClientFrame frame;
    w.For(client);
    CheckLayout(w, frame, capt, platform::Handle::kNone, client, t0, false, &statusBar);
    // The second agreeing look is the one that can reset the scanner; the look at t0 only set the
    // candidate.
    CheckLayout(w, frame, capt, platform::Handle::kNone, client, t0 + 1s, false, &statusBar);
    ASSERT_TRUE(w.For(client).measured);
    ASSERT_TRUE(statusBar.Scan(crops).has_value());
    // The crops are unchanged, so the engine is called again only if the memory was cleared. At
    // scale 0 Look answers false and no call is added; at 1.2 it answers true, the scanner is
    // reset and the full first cost comes again.
    EXPECT_EQ(eng.calls - first, scale == 0 ? 0 : first);  // read afresh only after a reset
  }
}

}  // namespace
}  // namespace bd::reader
