/*
 * Checks the test frame from the request to the files on disk: the timing of a request, the text
 * saved beside the picture, and how many saved pairs a folder keeps. The first three tests call
 * the pieces directly with times passed in, so nothing sleeps. The last one goes the whole way,
 * from the save callback through Tick on a simulated desktop to the notices the user gets.
 */
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/clock.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/testframe.h"
#include "clientapp/tick.h"

namespace bd::clientapp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(TestFrame, DueIsTakenOrReportedLateOnce) {
  WallTime t0 = FromUnixMillis(1'000'000);
  FrameDue due;
  EXPECT_FALSE(due.Take(t0));
  due.Request(t0);
  EXPECT_FALSE(due.Take(t0 + std::chrono::milliseconds(4999)));
  EXPECT_FALSE(due.Late(t0 + std::chrono::milliseconds(6999)));
  // The due moment itself counts: 4999 ms is too early, 5000 ms is taken. Taking uses the request
  // up, so neither a second Take nor a Late a minute on finds anything.
  EXPECT_TRUE(due.Take(t0 + std::chrono::seconds(5)));
  EXPECT_FALSE(due.Take(t0 + std::chrono::seconds(6)));
  EXPECT_FALSE(due.Late(t0 + std::chrono::seconds(60)));

  due.Request(t0);  // the game stays away: late 2 s after it was due, once
  EXPECT_TRUE(due.Late(t0 + std::chrono::seconds(7)));
  EXPECT_FALSE(due.Late(t0 + std::chrono::seconds(8)));
  EXPECT_FALSE(due.Take(t0 + std::chrono::seconds(8)));
}

TEST(TestFrame, InfoText) {
  roi::Layout app;
  app.scale = 1.40625;
  app.x = 12.4;
  app.y = 0;
  app.measured = true;
  scanner::Result r;
  r.raw = {"Henesys", "", "38", "1,234[5.00%]", "Her\"mit", "A\\B"};
  r.level = 38;
  r.levelOK = true;
  r.exp = 1234;
  r.expPct = 5;
  r.job = "Hermit";
  // The raw texts and the parsed fields are printed apart: expOK and name are never set here, so
  // the last line says (false) and an empty name although raw holds both texts. Quotes and
  // backslashes in raw come out escaped, and the corner 12.4 is rounded to 12.
  std::string info = FrameInfo(img::Rect::XYWH(100, 50, 1920, 1080), app, r, true, FromUnixMillis(0), "extra\n");
  EXPECT_THAT(info, HasSubstr("Brannockdale client 0.1.123\ntime "));
  EXPECT_THAT(info, HasSubstr("\nclient 1920x1080 at (100,50)\nui scale 1.406 measured true, corner (12,0)\n"
                              "a window covers part of the game\nmapExpanded: \"Henesys\"\nmapMinimized: \"\"\n"
                              "level: \"38\"\nexp: \"1,234[5.00%]\"\njob: \"Her\\\"mit\"\nname: \"A\\\\B\"\n"
                              "level 38 (true), exp 1234 5.00% (false), job \"Hermit\", name \"\"\nextra\n"));
  EXPECT_THAT(FrameInfo({}, app, r, false, FromUnixMillis(0)), Not(HasSubstr("covers")));
}

TEST(TestFrame, RotationKeepsTheNewestFifty) {
  fs::path dir = fs::temp_directory_path() / fmt::format("frames-{}", ::getpid());
  fs::remove_all(dir);
  img::Image pic(img::Rect::XYWH(0, 0, 4, 4));
  WallTime t = FromUnixMillis(1'700'000'000'000);
  fs::create_directories(dir);
  // A picture with no txt beside it is neither counted nor deleted, though its name sorts before
  // all the others. So 51 saves leave 50 txt files but 51 png files: 50 pairs and this one.
  std::ofstream(dir / "00000000-000000.png") << "a png without its txt";
  for (int i = 0; i < 51; i++) {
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
  EXPECT_EQ(png, 51);
  EXPECT_TRUE(fs::exists(dir / "00000000-000000.png"));
  // The save at t is the oldest of the 51, so both of its files must go together.
  EXPECT_FALSE(fs::exists(dir / (FrameName(t, "") + ".txt")));
  EXPECT_FALSE(fs::exists(dir / (FrameName(t, "") + ".png")));
  EXPECT_TRUE(fs::exists(dir / (FrameName(t + std::chrono::seconds(50), "channel") + ".png")));
  EXPECT_EQ(FrameName(t, "").size(), 15u);
  fs::remove_all(dir);
}

// A frame asked for while the game is minimized is never taken: 2 s after its
// due time the user hears once that the game is not visible.
TEST(TestFrame, AMinimizedGameGetsTheLateNoticeOnce) {
  using namespace std::chrono_literals;
  testing::Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<testing::ScriptedCapturer>();
  ASSERT_TRUE(rig.sim.desktop().SetMinimized(rig.addGame(), true));
  MakeCallbacks(*rig.app).OnSaveFrame();
  // Waits for the background tasks first, so that a notice still on its way is not missed.
  auto notices = [&] {
    rig.app->tasks.Wait();
    return rig.widget->notices;
  };
  rig.clock.Advance(5s);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  // 5 s + 1999 ms is 6999 ms after the request, one millisecond short of late; the next step
  // reaches 7000 ms.
  rig.clock.Advance(1999ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  rig.clock.Advance(1ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds", "Test frame not saved"));
  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_EQ(notices().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "logs" / "frames"));
}

}  // namespace
}  // namespace bd::clientapp
