/*
 * Checks test frames from the due time to the files on disk. The due time, the text and the
 * rotation are tested directly with fixed times, while the feature runs against a test host, a
 * camera with a set answer and a fake clock. Ticks carry their own time, so no test waits for the
 * five seconds to pass. The files are written for real, into temporary folders, and read back.
 */
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "calibrate/testframe.h"
#include "feature/callbacks.h"
#include "feature/testhost.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "testkit/tempdir.h"

namespace bd::calibrate {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// With the request at t0 the frame is due at t0 + 5000 ms and late from t0 + 7000 ms; the checks
// sit on both sides of these limits.
TEST(TestFrame, DueIsTakenOrReportedLateOnce) {
  WallTime t0 = FromUnixMillis(1'000'000);
  FrameDue due;
  // Nothing is requested yet: a stored 0 means no frame, not one that is long overdue.
  EXPECT_FALSE(due.Take(t0));
  due.Request(t0);
  EXPECT_FALSE(due.Take(t0 + std::chrono::milliseconds(4999)));
  // Only 1999 ms overdue. A false answer must also leave the time in place, or the Take that
  // follows would find nothing.
  EXPECT_FALSE(due.Late(t0 + std::chrono::milliseconds(6999)));
  EXPECT_TRUE(due.Take(t0 + std::chrono::seconds(5)));
  EXPECT_FALSE(due.Take(t0 + std::chrono::seconds(6)));
  // Take cleared the time for Late as well, so a saved frame is not reported as missed afterwards.
  EXPECT_FALSE(due.Late(t0 + std::chrono::seconds(60)));

  due.Request(t0);  // the game stays away: late 2 s after it was due, once
  // Exactly 2000 ms overdue, which already counts as late.
  EXPECT_TRUE(due.Late(t0 + std::chrono::seconds(7)));
  EXPECT_FALSE(due.Late(t0 + std::chrono::seconds(8)));
  EXPECT_FALSE(due.Take(t0 + std::chrono::seconds(8)));
}

TEST(TestFrame, InfoText) {
  roi::Layout app;
  // Chosen to show the rounding: three decimals give 1.406, and the corner's 12.4 becomes 12.
  app.scale = 1.40625;
  app.x = 12.4;
  app.y = 0;
  app.measured = true;
  scanner::Result r;
  // In the order of the region names expected below. The quote and the backslash check the
  // escaping, and the empty string that an unread region still gets its line.
  r.raw = {"Henesys", "", "38", "1,234[5.00%]", "Her\"mit", "A\\B"};
  r.level = 38;
  r.levelOK = true;
  // expOK stays false, yet the values are printed with the flag beside them.
  r.exp = 1234;
  r.expPct = 5;
  r.job = "Hermit";
  std::string info = FrameInfo(img::Rect::XYWH(100, 50, 1920, 1080), app, r, true, FromUnixMillis(0), "extra\n");
  // The version is written out, so this line changes with ctl::kVersion. The time after "time " is
  // not compared.
  EXPECT_THAT(info, HasSubstr("Brannockdale client 0.1.123\ntime "));
  EXPECT_THAT(info, HasSubstr("\nclient 1920x1080 at (100,50)\nui scale 1.406 measured true, corner (12,0)\n"
                              "a window covers part of the game\nmapExpanded: \"Henesys\"\nmapMinimized: \"\"\n"
                              "level: \"38\"\nexp: \"1,234[5.00%]\"\njob: \"Her\\\"mit\"\nname: \"A\\\\B\"\n"
                              "level 38 (true), exp 1234 5.00% (false), job \"Hermit\", name \"\"\nextra\n"));
  EXPECT_THAT(FrameInfo({}, app, r, false, FromUnixMillis(0)), Not(HasSubstr("covers")));
}

TEST(TestFrame, RotationKeepsTheNewestFifty) {
  // The process id keeps test processes that run at once apart; the removal below clears what an
  // earlier run with the same id may have left.
  fs::path dir = fs::temp_directory_path() / fmt::format("frames-{}", bd::ProcessId());
  fs::remove_all(dir);
  img::Image pic(img::Rect::XYWH(0, 0, 4, 4));
  WallTime t = FromUnixMillis(1'700'000'000'000);
  fs::create_directories(dir);
  // This name sorts before all the others, so it would be the first to go if the rotation counted
  // pictures instead of texts.
  std::ofstream(dir / "00000000-000000.png") << "a png without its txt";
  for (int i = 0; i < 51; i++) {
    // One second apart, so the 51 names differ and the last save goes one over the limit. That one
    // is labelled, to show that labelled frames are counted along with the others.
    auto p = SaveTestFrame(dir, i == 50 ? "channel" : "", pic, "info\n", t + std::chrono::seconds(i));
    ASSERT_TRUE(p) << p.error().Message();
    EXPECT_EQ(p->extension(), ".png");
  }
  int txt = 0, png = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    txt += e.path().extension() == ".txt";
    png += e.path().extension() == ".png";
  }
  EXPECT_EQ(txt, 50);
  // 51 saved pictures less the rotated one, plus the lone one from above.
  EXPECT_EQ(png, 51);
  EXPECT_TRUE(fs::exists(dir / "00000000-000000.png"));
  // The frame of i = 0 is the oldest, and both of its files must be gone.
  EXPECT_FALSE(fs::exists(dir / (FrameName(t, "") + ".txt")));
  EXPECT_FALSE(fs::exists(dir / (FrameName(t, "") + ".png")));
  EXPECT_TRUE(fs::exists(dir / (FrameName(t + std::chrono::seconds(50), "channel") + ".png")));
  // Eight digits of date, a dash and six digits of time.
  EXPECT_EQ(FrameName(t, "").size(), 15u);
  fs::remove_all(dir);
}

// StillCamera hands out one picture, or the error it is given.
class StillCamera final : public Camera {
 public:
  explicit StillCamera(Result<img::Image> picture) : picture_(std::move(picture)) {}
  Result<img::Image> Grab(img::Rect) override { return picture_; }
  // Makes TakeTestFrame skip the blanking of the program's own windows.
  bool OwnWindowsExcluded() const override { return true; }
  roi::Layout Layout() const override {
    roi::Layout layout;
    // A value that can be found again in the text as "ui scale 1.500", which shows that the layout
    // came from the camera.
    layout.scale = 1.5;
    return layout;
  }

 private:
  Result<img::Image> picture_;
};

// What the user hears of a requested frame: a reading tick on or after its
// due time takes it (saved in the data folder, or the capture's failure), and
// a tick before it or without a reading leaves it due.
TEST(TestFrames, ARequestedFrameIsTakenByTheFirstReadingTickWhenDue) {
  using namespace std::chrono_literals;
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scopedPlatform(sim);
  // This clock is not advanced here, so Now() below is still the moment of the request and the
  // offsets added to it are exact.
  FakeClock clock(FromUnixMillis(1'700'000'000'000));
  ScopedClock scopedClock(clock);
  img::Image picture(img::Rect::XYWH(0, 0, 8, 6));
  struct Case {
    std::string what;
    Result<img::Image> grabbed;
    std::string notice;  // the title after "Test frame in 5 seconds"
    std::string text;    // its text; empty: the saved frame's path
  };
  const std::vector<Case> cases = {
      {"grabbed", picture, "Test frame saved", ""},
      {"capture failed", Failf("capture: lost"), "Test frame not saved", "The game's picture could not be captured."},
      {"nothing grabbed", img::Image(), "Test frame not saved", "The game's picture could not be captured."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that the check for a missing frames folder cannot meet files
    // of the case before.
    testkit::TempDir dir{"testframes"};
    feature::TestHost host;
    host.dataDir = dir.path;
    StillCamera camera(c.grabbed);
    host.camera = &camera;
    TestFrames frames;
    frames.Start(host);
    frames.Request();

    scanner::Result reading;
    reading.name = "Tamsin";
    feature::TickFacts facts;
    facts.client = img::Rect::XYWH(0, 0, 8, 6);
    facts.now = Now() + 4999ms;
    facts.reading = &reading;
    frames.Read(facts);  // not due yet
    facts.now = Now() + 5s;
    // The reading is tested before the due time is taken, so the request survives this tick and
    // the next Read can use it.
    facts.reading = nullptr;
    frames.Read(facts);  // due, but nothing was read
    host.Wait();
    // Only the request's own notice so far; a frame taken too early would have added a second.
    EXPECT_EQ(host.Notices().size(), 1u);
    facts.reading = &reading;
    frames.Read(facts);
    // The frame has been taken, so the end of the tick must not add a notice that it is late.
    frames.TickEnd(facts);
    host.Wait();

    auto notices = host.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].first, "Test frame in 5 seconds");
    EXPECT_EQ(notices[1].first, c.notice);
    // Named after the tick that took the frame, five seconds after the request.
    const fs::path frame = FramesDir(dir.path) / (FrameName(facts.now, "") + ".png");
    if (c.text.empty()) {
      EXPECT_EQ(notices[1].second, frame.string());
      EXPECT_TRUE(fs::exists(frame));
      std::ifstream in(FramesDir(dir.path) / (FrameName(facts.now, "") + ".txt"));
      const std::string info{std::istreambuf_iterator<char>(in), {}};
      EXPECT_THAT(info, HasSubstr("ui scale 1.500"));
      // Only the parsed name was set, so the raw region stays empty while the summary line shows
      // the name: the two come from separate fields.
      EXPECT_THAT(info, HasSubstr("name: \"\"\nlevel 0 (false), exp 0 0.00% (false), job \"\", name \"Tamsin\"\n"));
    } else {
      EXPECT_EQ(notices[1].second, c.text);
      // A failed or empty grab returns before the task starts, so not even the folder is created.
      EXPECT_FALSE(fs::exists(FramesDir(dir.path)));
    }
  }
}

TEST(TestFrames, ALabelledFrameNeedsADataFolder) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scopedPlatform(sim);
  const WallTime t = FromUnixMillis(1'700'000'000'000);
  img::Image picture(img::Rect::XYWH(0, 0, 4, 4));
  roi::Layout layout;

  // This host has no data folder set, so SaveFrame returns before it starts a task.
  feature::TestHost without;
  SaveFrame(without, picture, layout, true, "channel", "dialog\n", t);
  without.Wait();
  EXPECT_TRUE(without.Notices().empty());

  testkit::TempDir dir{"labelled"};
  feature::TestHost host;
  host.dataDir = dir.path;
  SaveFrame(host, picture, layout, true, "channel", "dialog\n", t);
  host.Wait();
  EXPECT_TRUE(host.Notices().empty()) << "only logged";
  std::ifstream in(FramesDir(dir.path) / (FrameName(t, "channel") + ".txt"));
  const std::string info{std::istreambuf_iterator<char>(in), {}};
  EXPECT_THAT(info, HasSubstr("a window covers part of the game\n"));
  // extra has to be the very end of the text, after the reading lines.
  EXPECT_TRUE(info.ends_with("dialog\n")) << info;
  EXPECT_TRUE(fs::exists(FramesDir(dir.path) / (FrameName(t, "channel") + ".png")));
}

TEST(TestFrames, FramesDirIsInTheDataFolder) {
  EXPECT_EQ(FramesDir("/data/client"), fs::path("/data/client/logs/frames"));
  // Paths compare by their parts, so this holds only because FramesDir normalizes "./logs/frames".
  EXPECT_EQ(FramesDir("."), fs::path("logs/frames")) << "the working folder, as a relative path";
}

}  // namespace
}  // namespace bd::calibrate
