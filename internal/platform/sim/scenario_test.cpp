/*
 * Checks the way from JSON text to a simulated desktop: parsing, error messages, limits, placing
 * windows, and the default platform's start from BD_DESKTOP. Most tests feed inline JSON to
 * ParseScenario, with "." as the folder where no picture is named, while a few use the scenes
 * under testdata. Refused input is mostly kept in tables that pair a text with a part of the
 * expected message. The platform tests set the variable first and then create the platform, since
 * the scenario is loaded during that creation.
 */
#include "platform/sim/scenario.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "img/codec.h"
#include "platform/platform.h"
#include "platform/platform_test_env.h"
#include "platform/sim/sim_platform.h"

namespace bd::platform::sim {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Starts from BD_SOURCE_ROOT, so the scenes do not have to be in the working directory.
const std::filesystem::path kScenes = std::filesystem::path(BD_SOURCE_ROOT) / "testdata" / "scenes";

// Binary mode keeps line ends as given. The stream is a temporary that closes at the end of the
// statement, so the text is in the file when the function returns.
void WriteText(const std::filesystem::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

// The ids, sizes and titles below repeat what example.json says, so a change to that scene has to
// be made here too.
TEST(Scenario, ExampleLoadsAsWritten) {
  auto s = ReadScenario(kScenes / "example.json");
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  Desktop d;
  auto ids = Apply(d, *s);

  // Listed topmost first; the topmost band stays above the normal one.
  std::vector<Handle> want;
  // at() throws when the scene lacks an id, so a renamed window fails the test here and not in a
  // later comparison.
  for (const char* id : {"hud", "widget", "chat", "notes", "game", "locked", "browser"}) want.push_back(ids.at(id));
  EXPECT_EQ(d.Windows(), want);
  EXPECT_EQ(d.Foreground(), ids.at("game"));
  EXPECT_EQ(d.CursorPos().value(), (Point{900, 500}));

  WindowInfo game = d.Window(ids.at("game")).value();
  EXPECT_EQ(game.pid, 7120u);
  EXPECT_EQ(game.title, "MapleStory");
  EXPECT_EQ(game.className, "MapleStoryClass");
  EXPECT_EQ(game.client, Rect::XYWH(208, 131, 1366, 768));
  EXPECT_EQ(d.ProcessImage(7120).value(), "MapleStory.exe");
  // A window can report a pid whose process image cannot be had; "locked" stands for that case.
  EXPECT_FALSE(d.ProcessImage(d.Window(ids.at("locked"))->pid).has_value());
  EXPECT_TRUE(d.Window(ids.at("locked"))->minimized);

  WindowInfo hud = d.Window(ids.at("hud")).value();
  EXPECT_TRUE(hud.style.layered && hud.style.transparent && hud.style.topmost && hud.style.toolWindow);
  EXPECT_EQ(hud.alpha, std::optional<uint8_t>(220));
  EXPECT_EQ(d.DisplayAffinity(ids.at("widget")).value(), Affinity::kExcludeFromCapture);
  // The widget reports the pid of the test program itself, as an own window does.
  EXPECT_EQ(d.Window(ids.at("widget"))->pid, static_cast<uint32_t>(bd::ProcessId()));

  // The game's picture fills its client area: the status bar's EXP line.
  img::Image pic = img::DecodeFile(kScenes / "game.png").value();
  // The copy starts at the corner of the client area, so the same coordinates fit both images.
  // Pixel (683, 750) lies at 208 + 683 = 891 and 131 + 750 = 881 on the screen.
  img::Image shot = Capture(d).CopyScreen(game.client).value();
  EXPECT_EQ(shot.At(683, 750), pic.At(683, 750));
}

// null must not be treated like a missing key: it sets hasCursor without a position, and Apply
// then hands nullopt to the desktop.
TEST(Scenario, CursorNullMakesItUnreadable) {
  auto s = ParseScenario(R"({"cursor": null})", ".");
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  Desktop d;
  Apply(d, *s);
  EXPECT_FALSE(d.CursorPos().has_value());
}

TEST(Scenario, BadFilesGiveClearErrors) {
  TempDir dir;
  // This file exists but does not decode, while missing.png in the table is never written, so the
  // two ways a picture can fail are both covered.
  WriteText(dir / "junk.png", "not a picture");
  // Matching only a part leaves the rest of the wording free to change. Several parts include the
  // place, such as windows[0].rect.w, so they also check that the path is built correctly.
  const struct {
    const char* text;
    const char* error;  // a part of the message
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "JSON object"},
      {R"({"windowz": []})", "unknown key \"windowz\""},
      {R"({"windows": {}})", "windows: want a list"},
      {R"({"windows": [{"id": "a"}]})", "windows[0]: missing \"rect\""},
      {R"({"windows": [{"rect": {"x": 0, "y": 0, "w": 1, "h": 1}}]})", "missing \"id\""},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": -1, "h": 1}}]})", "windows[0].rect.w"},
      {R"({"windows": [{"id": "a", "rect": {"x": "0", "y": 0, "w": 1, "h": 1}}]})", "want an integer"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "alpha": 300}]})", "out of range"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "fill": "red"}]})", "not a colour"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "titel": "x"}]})",
       "unknown key \"titel\""},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "picture": "../x.png"}]})",
       "inside the scenario's folder"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "picture": "/etc/x.png"}]})",
       "inside the scenario's folder"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "picture": "missing.png"}]})",
       "windows[0].picture"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}, "picture": "junk.png"}]})",
       "windows[0].picture"},
      {R"({"windows": [{"id": "a", "own": true, "exe": "x.exe", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}}]})",
       "own window"},
      {R"({"windows": [{"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}},
                       {"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}}]})",
       "used twice"},
      {R"({"windows": [{"id": "b", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}},
                       {"id": "a", "owner": "b", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}}]})",
       "not a window listed below it"},
      {R"({"foreground": "nobody"})", "no window has the id"},
      {R"({"monitors": []})", "at least one monitor"},
      {R"({"monitors": [{"rect": {"x": 0, "y": 0, "w": 0, "h": 10}}]})", "needs a size"},
      {R"({"cursor": [1, 2]})", "cursor: want an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary folder is the base, so "junk.png" is found there.
    auto s = ParseScenario(c.text, dir.Path());
    // Has to be an ASSERT, because the next line needs an error to read. It ends the whole test at
    // the first text that is wrongly accepted.
    ASSERT_FALSE(s.has_value());
    EXPECT_NE(s.error().Message().find(c.error), std::string::npos) << s.error().Message();
  }
}

TEST(Scenario, StepsParseOrFailClearly) {
  using K = ScriptStep::Kind;
  // Rows that should parse give only the fields their step sets. The defaults stand for the rest,
  // and all of these fields are compared, so a move is also checked to leave key, title and power
  // untouched.
  const struct {
    const char* step;
    const char* error;  // a part of the message; nullptr: parses as below
    K kind = K::kMove;
    int at = 0;
    Point point = {};
    KeyCode key = 0;
    const char* title = "";
    DisplayPower power = DisplayPower::kOn;
  } cases[] = {
      {R"({"at": 0, "do": "move", "x": -5, "y": 7})", nullptr, K::kMove, 0, {-5, 7}},
      {R"({"at": 250, "do": "press", "button": "right"})", nullptr, K::kPress, 250, {}, key::kRightButton},
      {R"({"at": 1, "do": "release", "button": "left"})", nullptr, K::kRelease, 1, {}, key::kLeftButton},
      {R"({"at": 2, "do": "keyDown", "key": "Q"})", nullptr, K::kKeyDown, 2, {}, 'Q'},
      {R"({"at": 3, "do": "keyUp", "key": 27})", nullptr, K::kKeyUp, 3, {}, key::kEscape},
      {R"({"at": 4, "do": "foreground", "title": "MapleStory"})", nullptr, K::kForeground, 4, {}, 0, "MapleStory"},
      {R"({"at": 5, "do": "minimize", "title": "a"})", nullptr, K::kMinimize, 5, {}, 0, "a"},
      {R"({"at": 6, "do": "restore", "title": "a"})", nullptr, K::kRestore, 6, {}, 0, "a"},
      {R"({"at": 86400000, "do": "display", "power": "off"})",
       nullptr,
       K::kDisplay,
       86400000,
       {},
       0,
       "",
       DisplayPower::kOff},
      {R"({"at": 0, "do": "teleport"})", "steps[0].do: unknown step \"teleport\""},
      {R"({"at": 0, "do": 3})", "steps[0].do: want a string"},
      {R"({"do": "move", "x": 1, "y": 1})", "steps[0]: missing \"at\""},
      {R"({"at": -1, "do": "move", "x": 1, "y": 1})", "steps[0].at: -1 is out of range"},
      {R"({"at": 86400001, "do": "move", "x": 1, "y": 1})", "steps[0].at: 86400001 is out of range"},
      {R"({"at": "1s", "do": "move", "x": 1, "y": 1})", "steps[0].at: want an integer"},
      {R"({"at": 1.5, "do": "move", "x": 1, "y": 1})", "steps[0].at: want an integer"},
      {R"({"at": 0, "do": "move", "x": 1})", "wants \"x\" and \"y\""},
      {R"({"at": 0, "do": "press", "button": "middle"})", "steps[0].button: \"middle\" is not"},
      {R"({"at": 0, "do": "press", "key": 1})", "unknown key \"key\""},
      {R"({"at": 0, "do": "keyDown", "key": "a"})", "not an upper-case letter"},
      {R"({"at": 0, "do": "keyDown", "key": 0})", "out of range"},
      {R"({"at": 0, "do": "minimize"})", "wants \"title\""},
      {R"({"at": 0, "do": "restore", "title": ""})", "empty title"},
      {R"({"at": 0, "do": "display", "power": "sleep"})", "is not \"off\""},
      {R"("move")", "steps[0]: want an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // The doubled braces are how fmt writes literal ones. Braces inside the inserted step are left
    // as they are, so the rows can hold plain JSON.
    auto s = ParseScenario(fmt::format(R"({{"steps": [{}]}})", c.step), ".");
    if (c.error) {
      ASSERT_FALSE(s.has_value());
      EXPECT_NE(s.error().Message().find(c.error), std::string::npos) << s.error().Message();
      // A refused row has no step to compare, so the checks below are skipped.
      continue;
    }
    ASSERT_TRUE(s.has_value()) << s.error().Message();
    ASSERT_EQ(s->steps.size(), 1u);
    const ScriptStep& got = s->steps[0];
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.at, std::chrono::milliseconds(c.at));
    EXPECT_EQ(got.point, c.point);
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(got.title, c.title);
    EXPECT_EQ(got.power, c.power);
  }
  auto notList = ParseScenario(R"({"steps": {}})", ".");
  ASSERT_FALSE(notList.has_value());
  EXPECT_NE(notList.error().Message().find("steps: want a list"), std::string::npos);
}

// 200 open steps of one picture decoded it 200 times (1.1 GB): each picture
// is now decoded once and shared, and the windows are bounded.
TEST(Scenario, PicturesAreDecodedOnceAndWindowsBounded) {
  std::string steps;
  // Even steps name "./game.png" and odd ones "game.png", so the test also fails if the two
  // spellings do not lead to one cache entry. The comma goes before each step but the first.
  for (int i = 0; i < 200; ++i) {
    steps += fmt::format(R"({}{{"at": {}, "do": "open", "window": {{"id": "w{}", "rect": {{"x": 0, "y": 0, "w": 8, "h": 8}},
                             "picture": "{}"}}}})",
                         i ? "," : "", i, i, i % 2 ? "game.png" : "./game.png");
  }
  auto s = ParseScenario(fmt::format(R"({{"windows": [{{"id": "g", "rect": {{"x": 0, "y": 0, "w": 8, "h": 8}},
                                        "picture": "game.png"}}], "steps": [{}]}})", steps),
                         kScenes);
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  ASSERT_EQ(s->steps.size(), 200u);
  // The address of the first row is compared and not the pixels: separate decodes of the file
  // would hold equal pixels but lie at different addresses. The listed window gives the reference,
  // which shows that windows and steps share one cache.
  const uint8_t* pixels = s->windows[0].w.picture.Row(0);
  for (const ScriptStep& step : s->steps) {
    ASSERT_NE(step.window, nullptr);
    EXPECT_EQ(step.window->picture.Row(0), pixels) << "one decoded picture, shared";
  }

  // Builds n small windows with the ids w0, w1 and so on. They have to differ, or the list of 256
  // would be refused for a repeated id.
  const auto windows = [](int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += fmt::format(R"({}{{"id": "w{}", "rect": {{"x": 0, "y": 0, "w": 1, "h": 1}}}})", i ? "," : "", i);
    return list;
  };
  // 256 is the last size allowed and 257 the first refused, so an off-by-one in the limit shows up
  // on either side.
  EXPECT_TRUE(ParseScenario(fmt::format(R"({{"windows": [{}]}})", windows(256)), ".").has_value());
  auto many = ParseScenario(fmt::format(R"({{"windows": [{}]}})", windows(257)), ".");
  ASSERT_FALSE(many.has_value());
  // The whole text can be compared because ParseScenario adds no file name; only ReadScenario puts
  // one in front.
  EXPECT_EQ(many.error().Message(), "windows: more than 256 windows");
  // Opened windows count while they are open.
  const std::string open = R"({"at": 0, "do": "open", "window": {"id": "x", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}}})";
  const std::string close = R"({"at": 0, "do": "close", "title": "x"})";
  // Ends inside the steps list, so each use below adds its steps and the closing "]}". Starting
  // from 255 windows leaves room for exactly one more.
  const std::string full = fmt::format(R"({{"windows": [{}], "steps": [)", windows(255));
  // The close gives back the place the first open took; if it did not count, the second open would
  // be the 257th window.
  EXPECT_TRUE(ParseScenario(full + open + "," + close + "," + open + "]}", ".").has_value());
  // The first open fills the last place, so the error has to name the second one, steps[1].
  auto opened = ParseScenario(full + open + "," + open + "]}", ".");
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().Message(), "steps[1]: more than 256 windows open at once");
}

// The owned window is listed first, as the format demands, yet needs the handle of the one below
// it. This works only while Apply adds the list from the bottom up.
TEST(Scenario, OwnersResolveToHandles) {
  auto s = ParseScenario(R"({"windows": [
      {"id": "tip", "owner": "main", "rect": {"x": 0, "y": 0, "w": 5, "h": 5}},
      {"id": "main", "rect": {"x": 0, "y": 0, "w": 50, "h": 50}}]})",
                         ".");
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  Desktop d;
  auto ids = Apply(d, *s);
  EXPECT_EQ(d.Window(ids.at("tip"))->owner, ids.at("main"));
}

// The file name is put into the message by ReadScenario, which is the only one of the two readers
// that knows it.
TEST(Scenario, MissingFileNamesIt) {
  auto s = ReadScenario("/nonexistent/scene.json");
  ASSERT_FALSE(s.has_value());
  EXPECT_NE(s.error().Message().find("/nonexistent/scene.json"), std::string::npos);
}

// The program's default backend loads the scenario that BD_DESKTOP names.
TEST(DefaultPlatform, LoadsTheScenarioNamedByTheEnvironment) {
  ScopedEnv env("BD_DESKTOP", (kScenes / "example.json").string());
  auto p = NewDefaultPlatform();
  std::vector<std::string> titles;
  for (Handle h : p->Desktop().Windows()) titles.push_back(p->Desktop().Window(h)->title);
  // Seven windows, as many as the ids listed in ExampleLoadsAsWritten.
  EXPECT_EQ(titles.size(), 7u);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "MapleStory"), titles.end());
  EXPECT_EQ(p->Desktop().CursorPos().value(), (Point{900, 500}));
}

// A bad scenario must not stop the platform from being created: the error goes to stderr and the
// desktop has no windows.
TEST(DefaultPlatform, BadScenarioIsReportedAndTheDesktopStartsEmpty) {
  TempDir dir;
  // This window fails for its missing "rect", which is tested before the type of "id" is looked
  // at. Either error would name windows[0], which is all that is checked below.
  WriteText(dir / "bad.json", R"({"windows": [{"id": 1}]})");
  ScopedEnv env("BD_DESKTOP", (dir / "bad.json").string());
  ::testing::internal::CaptureStderr();
  auto p = NewDefaultPlatform();
  // Read only after the platform exists, since the message is written while it is being created.
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(p->Desktop().Windows().empty());
  // The report has to name the variable, the file and the place in the document, so that the
  // mistake can be found from this output alone.
  EXPECT_NE(err.find("BD_DESKTOP"), std::string::npos) << err;
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  EXPECT_NE(err.find("windows[0]"), std::string::npos) << err;
}

TEST(DefaultPlatform, WithoutTheVariableTheDesktopIsEmpty) {
  // nullopt stands for a variable that is not set, which differs from one that is set to an empty
  // text.
  ScopedEnv env("BD_DESKTOP", std::nullopt);
  auto p = NewDefaultPlatform();
  EXPECT_TRUE(p->Desktop().Windows().empty());
  // Even without a scenario the desktop has a monitor of its own, which a scenario without
  // "monitors" keeps as well.
  EXPECT_EQ(p->Desktop().Monitors().size(), 1u);
}

// Compares addresses, as the question is which object Get() returns. The inner block ends the
// scope before the second check, and mine is declared outside it so that it outlives the
// replacement.
TEST(DefaultPlatform, ScopedPlatformReplacesGetForItsScope) {
  SimPlatform mine;
  {
    ScopedPlatform scope(mine);
    EXPECT_EQ(&Get(), &mine);
  }
  EXPECT_NE(&Get(), &mine);
}

}  // namespace
}  // namespace bd::platform::sim
