/*
 * Follows scene changes from scenario JSON to the pixels a capture sees, on a fake clock. SceneRig
 * writes the pictures, parses the scenario and sets up the desktop; each playing test then gives
 * the steps to a Timeline, advances the clock, and either calls PlayDue itself or lets the
 * timeline's thread do it. The rig comes first in a test, because it installs the fake clock that
 * Mono() reads, and because a Timeline declared after it is destroyed, thread and all, before the
 * desktop. The last test only parses.
 */
#include "platform/sim/timeline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "img/codec.h"
#include "platform/platform_test_env.h"
#include "platform/sim/capture.h"
#include "platform/sim/scenario.h"
#include "testkit/soon.h"

namespace bd::platform::sim {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// One colour all over, in the size of the game's window, so a single pixel tells which picture is
// shown.
img::Image Plain(img::RGBA c) {
  img::Image im(img::Rect::XYWH(0, 0, 20, 10));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) im.Set(x, y, c);
  }
  return im;
}

constexpr img::RGBA kRed{255, 0, 0, 255};
constexpr img::RGBA kGreen{0, 255, 0, 255};

// A desktop with the game at (100, 100), its picture red; the folder holds
// green.png and the scenario's scene changes.
struct SceneRig {
  TempDir dir;
  Desktop desktop;
  Scenario scenario;
  FakeClock clock;
  // Declared after clock, so it is destroyed first and the fake clock is never left installed
  // after its end.
  ScopedClock scope{clock};

  explicit SceneRig(std::string_view steps) {
    // Both files must exist before ParseScenario runs, which rejects a picture that is not a file
    // in the folder.
    EXPECT_TRUE(img::WritePNG(dir / "red.png", Plain(kRed)).has_value());
    EXPECT_TRUE(img::WritePNG(dir / "green.png", Plain(kGreen)).has_value());
    // Doubled braces are literal ones to fmt; the single pair inside "steps" takes the argument.
    auto s = ParseScenario(fmt::format(R"({{"windows": [
        {{"id": "game", "title": "MapleStory", "exe": "MapleStory.exe",
          "rect": {{"x": 100, "y": 100, "w": 20, "h": 10}}, "picture": "red.png"}}],
        "steps": [{}]}})",
                                       steps),
                           dir.Path());
    EXPECT_TRUE(s.has_value()) << s.error().Message();
    if (s) scenario = std::move(*s);
    Apply(desktop, scenario);
  }

  // The colour the capture sees in the middle of the game's place, or
  // nothing when no window with the title is there.
  std::optional<img::RGBA> GameColour() {
    for (Handle h : desktop.Windows()) {
      if (desktop.Window(h)->title != "MapleStory") continue;
      // Captures a fixed part of the screen rather than asking for the window's picture, so the
      // result is what is really visible there.
      img::Image shot = Capture(desktop).CopyScreen(Rect::XYWH(100, 100, 20, 10)).value();
      // Counted from the shot's own corner, whatever its origin: 10 of 20 across and 5 of 10 down
      // is the middle.
      return shot.At(shot.Bounds().x0 + 10, shot.Bounds().y0 + 5);
    }
    return std::nullopt;
  }
};

// Three steps share 3000 ms on purpose. The open must play before the picture, which would
// otherwise find no window with the title, and the move is there to be left out by Timeline::Play.
constexpr const char* kCloseAndBack = R"(
    {"at": 1000, "do": "picture", "title": "MapleStory", "picture": "green.png"},
    {"at": 2000, "do": "close", "title": "MapleStory"},
    {"at": 3000, "do": "open", "window": {"id": "again", "title": "MapleStory", "exe": "MapleStory.exe",
                                          "rect": {"x": 100, "y": 100, "w": 20, "h": 10}}},
    {"at": 3000, "do": "picture", "title": "MapleStory", "picture": "red.png"},
    {"at": 3000, "do": "move", "x": 1, "y": 1})";

TEST(Timeline, PlaysPictureCloseAndOpenAtTheirTime) {
  SceneRig rig(kCloseAndBack);
  Timeline t(rig.desktop);
  t.Play(rig.scenario.steps, Mono());
  const struct {
    std::chrono::milliseconds advance;
    size_t played;
    std::optional<img::RGBA> colour;
  } cases[] = {
      {999ms, 0, kRed},           // nothing is due yet
      {1ms, 1, kGreen},           // the picture changed
      {1000ms, 1, std::nullopt},  // the game closed
      {1000ms, 2, kRed},          // back, with its picture; the input step is not the timeline's
      {10s, 0, kRed},
  };
  for (const auto& c : cases) {
    // Advances add up: the checks fall at 999, 1000, 2000, 3000 and 13000 ms. The second shows
    // that a step is due at exactly its time.
    rig.clock.Advance(c.advance);
    EXPECT_EQ(t.PlayDue(), c.played);
    EXPECT_EQ(rig.GameColour(), c.colour);
  }
  // The first game window was closed, so the reopened one is the only window left.
  Handle again = rig.desktop.Windows().front();
  EXPECT_EQ(rig.desktop.Foreground(), again);
  EXPECT_EQ(rig.desktop.ProcessImage(rig.desktop.Window(again)->pid).value(), "MapleStory.exe");
}

// Nobody pumps messages: the started timeline plays on its own thread.
TEST(Timeline, StartedPlaysWithoutAnyonePumping) {
  SceneRig rig(kCloseAndBack);
  Timeline t(rig.desktop);
  t.Play(rig.scenario.steps, Mono());
  t.Start();
  rig.clock.Advance(999ms);
  // Without this wait the next check could pass merely because the thread had not yet looked at
  // the new time.
  ASSERT_TRUE(testkit::AsleepAgain(rig.clock, 1)) << "the player looked at the time and waits again";
  EXPECT_EQ(rig.GameColour(), kRed) << "nothing is due yet";
  rig.clock.Advance(1ms);
  // The step plays on the other thread some time after the clock moves, so the colour is polled
  // for.
  EXPECT_TRUE(testkit::Soon([&] { return rig.GameColour() == kGreen; }));
}

TEST(Timeline, UnreadablePictureLeavesTheOldOne) {
  SceneRig rig(R"({"at": 0, "do": "picture", "title": "MapleStory", "picture": "green.png"})");
  // Cut only after the rig has parsed the scenario; the timeline reads the file when the step
  // plays. Ten bytes keep the 8-byte PNG signature but no complete chunk.
  std::filesystem::resize_file(rig.dir / "green.png", 10);  // broken after the file was checked
  Timeline t(rig.desktop);
  t.Play(rig.scenario.steps, Mono());
  ::testing::internal::CaptureStderr();
  // A step at 0 is due at once. It counts as played although decoding fails, and it has left the
  // queue, so it is not tried again.
  EXPECT_EQ(t.PlayDue(), 1u);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rig.GameColour(), kRed);
  EXPECT_NE(err.find("scene step at 0 ms"), std::string::npos) << err;
}

// Each case is parsed as the only step of a scenario without windows, so a good step may name a
// title that no window has yet.
TEST(Timeline, SceneStepsParseOrFailClearly) {
  TempDir dir;
  ASSERT_TRUE(img::WritePNG(dir / "a.png", Plain(kRed)).has_value());
  const struct {
    const char* step;
    const char* error;  // a part of the message; nullptr: parses
  } cases[] = {
      {R"({"at": 5, "do": "picture", "title": "G", "picture": "a.png"})", nullptr},
      {R"({"at": 5, "do": "close", "title": "G"})", nullptr},
      {R"({"at": 5, "do": "open", "window": {"id": "g", "rect": {"x": 0, "y": 0, "w": 5, "h": 5}}})", nullptr},
      {R"({"at": 5, "do": "picture", "title": "G"})", "wants \"title\" and \"picture\""},
      {R"({"at": 5, "do": "picture", "title": "", "picture": "a.png"})", "empty title"},
      {R"({"at": 5, "do": "picture", "title": "G", "picture": "b.png"})", "\"b.png\" is not a file"},
      {R"({"at": 5, "do": "picture", "title": "G", "picture": "../a.png"})", "inside the scenario's folder"},
      {R"({"at": 5, "do": "picture", "title": "G", "picture": "a.png", "x": 1})", "unknown key \"x\""},
      {R"({"at": 5, "do": "close"})", "wants \"title\""},
      {R"({"at": 5, "do": "open"})", "wants \"window\""},
      {R"({"at": 5, "do": "open", "window": {"id": "g"}})", "steps[0].window: missing \"rect\""},
      {R"({"at": 5, "do": "open", "window": {"id": "g", "owner": "h", "rect": {"x": 0, "y": 0, "w": 5, "h": 5}}})",
       "has no owner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    auto s = ParseScenario(fmt::format(R"({{"steps": [{}]}})", c.step), dir.Path());
    if (c.error) {
      ASSERT_FALSE(s.has_value());
      // Looks for a part of the message, so the wording around it may change.
      EXPECT_NE(s.error().Message().find(c.error), std::string::npos) << s.error().Message();
      continue;
    }
    ASSERT_TRUE(s.has_value()) << s.error().Message();
    ASSERT_EQ(s->steps.size(), 1u);
    // Timeline::Play drops the kinds for which this is false, so a parsed step that failed here
    // would never play.
    EXPECT_TRUE(SceneChange(s->steps[0].kind));
    EXPECT_EQ(s->steps[0].at, 5ms);
  }
}

}  // namespace
}  // namespace bd::platform::sim
