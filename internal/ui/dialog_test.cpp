/*
 * Checks the layout functions against exact numbers, then runs whole dialogs on a simulated
 * platform. RunOver blocks, so a test that opens a dialog first sets onApp_ and posts an
 * application message to the main window, and only then calls RunOver. The nested loop dispatches
 * that message, and the handler inspects or answers the dialog from inside. Without a message
 * queued beforehand nothing would end the loop. Handlers store what they see in the test's locals,
 * which are checked once RunOver has returned.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "platform/sim/sim_platform.h"
#include "ui/dialog_layout.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;
namespace msg = platform::msg;

TEST(DialogLayoutTest, YesNoInEnglishAndMirrored) {
  // Two minimum buttons need only 32 + 192 + 8 = 232, so the minimum width of 300 decides.
  const int widths[] = {96, 96};
  EXPECT_EQ(DialogWidth(widths), 300);
  // Right-aligned with a 16 px margin, 8 apart: "Yes" then "No".
  EXPECT_EQ(DialogButtonX(widths, 0, false), 300 - 16 - 96 - 8 - 96);
  EXPECT_EQ(DialogButtonX(widths, 1, false), 300 - 16 - 96);
  // Right to left: the row stands at the left, "Yes" rightmost.
  EXPECT_EQ(DialogButtonX(widths, 0, true), 16 + 96 + 8);
  EXPECT_EQ(DialogButtonX(widths, 1, true), 16);
  // The y is the text height plus 68, here 18 + 68 = 86.
  EXPECT_EQ(DialogButtonRect(widths, 18, 1, false), (gfx::Rect{188, 86, 96, 30}));
}

// Captions of 72 and 73 stand on either side of the button minimum: 72 + 24 is exactly 96, while
// 73 gives 97. Only the last row outgrows the dialog's minimum, at 512.
TEST(DialogLayoutTest, WidthsTable) {
  struct Case {
    std::vector<int> captions;
    std::vector<int> widths;
    int dialog;
  } cases[] = {
      {{30, 20}, {96, 96}, 300},
      {{72}, {96}, 300},
      {{73}, {97}, 300},
      {{120, 200, 50}, {144, 224, 96}, 32 + 144 + 224 + 96 + 16},
  };
  for (const Case& c : cases) {
    std::vector<int> widths;
    for (int w : c.captions) widths.push_back(ButtonWidth(w));
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(DialogWidth(widths), c.dialog);
  }
  // Three buttons mirrored: the first at the right margin.
  const int three[] = {144, 224, 96};
  // Mirrored, button 0 starts at 512 - 16 - 144 = 352, so its right edge is 496, which is 16 short
  // of the width.
  EXPECT_EQ(DialogButtonX(three, 0, true) + 144, DialogWidth(three) - 16);
}

// An empty mark does not mark an empty line, and a mark that contains a line break matches
// nothing, because the text is split before lines are compared.
TEST(DialogLayoutTest, ParagraphsTable) {
  using P = DialogPara;
  struct Case {
    std::string text, mark;
    std::vector<P> want;
  } cases[] = {
      {"", "", {{"", false}}},
      {"One\n\nTwo", "", {{"One", false}, {"", false}, {"Two", false}}},
      {"A\nB\nA", "A", {{"A", true}, {"B", false}, {"A", true}}},
      {"A\nB", "", {{"A", false}, {"B", false}}},
      {"A\nB", "A\nB", {{"A", false}, {"B", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogParas(c.text, c.mark), c.want) << c.text;
}

// The vertical offset is the smaller of 120 scaled and half the height left over. The tall owner
// has (600 - 132) / 2 = 234 to spare, so 120 decides; the low one gives (60 - 132) / 2 = -36, so
// the top is 300 - 36 = 264. The clamped cases end at 1920 - 300 = 1620 and 1040 - 132 = 908.
TEST(DialogLayoutTest, PositionOverTheOwnerKeptInTheWorkArea) {
  const platform::Rect work = platform::Rect::XYWH(0, 0, 1920, 1040);
  struct Case {
    const char* name;
    platform::Rect owner;
    double scale;
    platform::Point want;
  } cases[] = {
      {"centred, 120 below the top", platform::Rect::XYWH(100, 100, 400, 600), 1, {150, 220}},
      {"120 scaled", platform::Rect::XYWH(100, 100, 400, 600), 1.5, {150, 280}},
      {"a low owner puts the top above its top", platform::Rect::XYWH(100, 300, 400, 60), 1, {150, 264}},
      {"off the right edge", platform::Rect::XYWH(1800, 100, 100, 600), 1, {1620, 220}},
      {"off the bottom", platform::Rect::XYWH(100, 1000, 400, 600), 1, {150, 908}},
      {"off the left and top", platform::Rect::XYWH(-200, -300, 100, 100), 1, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogPos(c.owner, 300, 132, c.scale, work), c.want) << c.name;
}

TEST(DialogLayoutTest, MeasuresAShortQuestionAsOneLineOfAtLeast18) {
  // At scale 1.5 logical and device sizes differ; the expected numbers are logical.
  auto painter = gfx::Painter::New(1.5);
  gfx::Canvas canvas(1, 1);
  gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  EXPECT_EQ(MeasureWrapped(dc, "", 268), 18);
  const int one = MeasureWrapped(dc, "Quit?", 268);
  const int two = MeasureWrapped(dc, "Quit?\n\nReally?", 268);
  EXPECT_GE(one, 18);
  EXPECT_GT(two, 2 * one);  // the empty line keeps its height
  // 72 is the widest caption that still fits a minimum button, so "Yes" gets the minimum and the
  // longer caption widens its button.
  EXPECT_LT(MeasureLine(dc, "Yes"), 72);
  EXPECT_GT(MeasureLine(dc, "Export, then reset"), 72);
}

// DialogTest runs dialogs on the test thread, which owns the windows; the
// main window's application messages play the user's part from inside the
// nested loop.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : clockScope_(clock_), scope_(sim_), dialogs_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    (void)sim_.SimWindows().RegisterClass({"Main", [this](const platform::Message& m) -> std::optional<int64_t> {
                                             // onApp_ receives the message's offset from kApp,
                                             // which lets one handler tell several steps apart.
                                             // While onApp_ is empty the message is declined.
                                             if (m.id >= msg::kApp && m.id < msg::kApp + 100 && onApp_) {
                                               onApp_(m.id - msg::kApp);
                                               return 0;
                                             }
                                             return std::nullopt;
                                           }});
    main_ = *sim_.SimWindows().Create({"Main", "main", platform::Rect::XYWH(100, 100, 400, 552), {.layered = true}});
    (void)sim_.SimWindows().Show(main_, platform::ShowCommand::kShow);
    // RunOver uses this window when it is given no owner, and disables it while a question is
    // shown.
    dialogs_.SetMain(main_);
    // look_ holds plain pointers; painter_ is owned by the fixture and so outlives each dialog.
    look_ = {1.0, painter_.get(), &gfx::ThemeOf(false), false};
  }
  // Only queues the message: the handler runs when a loop dispatches it, which is after RunOver
  // has shown its window.
  void Post(uint32_t n) { ASSERT_TRUE(sim_.SimWindows().Post(main_, msg::kApp + n)); }
  platform::WindowInfo Info(platform::Handle h) { return *sim_.SimDesktop().Window(h); }

  // Members are built in this order, so the clock and the platform must stay above the scopes and
  // the Dialogs that refer to them.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Dialogs dialogs_;
  std::unique_ptr<gfx::Painter> painter_ = gfx::Painter::New(1);
  DialogLook look_;
  platform::Handle main_;
  std::function<void(uint32_t)> onApp_;
};

// Each case runs one dialog from opening to answer, so the checks after RunOver also cover the
// cleanup: main window enabled, dialog destroyed, foreground returned.
TEST_F(DialogTest, EnterAnswersTheDefaultEscAndCloseAnswerNothing) {
  struct Case {
    const char* name;
    int def;
    std::function<void(platform::Handle)> act;
    int want;
  } cases[] = {
      {"enter", 1, [&](platform::Handle) { sim_.SimWindows().KeyDown(platform::key::kReturn); }, 1},
      {"enter with a default past the end", 7,
       [&](platform::Handle) { sim_.SimWindows().KeyDown(platform::key::kReturn); }, 2},
      {"enter with a negative default", -3,
       [&](platform::Handle) { sim_.SimWindows().KeyDown(platform::key::kReturn); }, 0},
      {"esc", 1, [&](platform::Handle) { sim_.SimWindows().KeyDown(platform::key::kEscape); }, -1},
      {"close", 1, [&](platform::Handle d) { (void)sim_.SimWindows().Post(d, msg::kClose); }, -1},
  };
  for (const Case& c : cases) {
    platform::WindowInfo seen;
    // Starts as the opposite of what is expected, so the check below fails if the handler did not
    // run.
    bool mainEnabled = true;
    onApp_ = [&](uint32_t) {
      // Taken before the action, while the window is sure to exist.
      seen = Info(dialogs_.Current());
      mainEnabled = *sim_.SimWindows().IsEnabled(main_);
      c.act(dialogs_.Current());
    };
    Post(1);
    EXPECT_EQ(dialogs_.RunOver(look_, platform::Handle::kNone, "Really quit?", "", {"Yes", "No", "Later"}, c.def),
              c.want)
        << c.name;
    EXPECT_TRUE(seen.visible) << c.name;
    EXPECT_TRUE(seen.style.topmost);
    // No owner was passed, so this shows the main window standing in.
    EXPECT_EQ(seen.owner, main_);
    EXPECT_FALSE(mainEnabled) << c.name;
    EXPECT_TRUE(*sim_.SimWindows().IsEnabled(main_)) << c.name;
    EXPECT_EQ(dialogs_.Current(), platform::Handle::kNone);
    // seen still holds the old handle, which Current no longer gives.
    EXPECT_FALSE(sim_.SimDesktop().Window(seen.handle).has_value()) << "destroyed";
    EXPECT_EQ(sim_.SimDesktop().Foreground(), main_);
  }
}

TEST_F(DialogTest, AClickAnswersTheButtonUnderTheRelease) {
  platform::Handle dialog = platform::Handle::kNone;
  onApp_ = [&](uint32_t) {
    dialog = dialogs_.Current();
    // Click takes screen coordinates, so the dialog's own corner is added.
    const platform::Rect w = Info(dialog).window;
    // "No" of a 300 × (18 + 114) dialog: x 188..284, y 86..116.
    sim_.SimWindows().Click({w.x0 + 200, w.y0 + 100});
  };
  Post(1);
  EXPECT_EQ(dialogs_.RunOver(look_, main_, "Quit?", "", {"Yes", "No"}, 0), 1);
  onApp_ = [&](uint32_t) {
    const platform::Rect w = Info(dialogs_.Current()).window;
    sim_.SimWindows().Click({w.x0 + 20, w.y0 + 100});  // beside every button
    // The click beside the buttons answers nothing, and without this key RunOver would not return.
    sim_.SimWindows().KeyDown(platform::key::kEscape);
  };
  Post(1);
  EXPECT_EQ(dialogs_.RunOver(look_, main_, "Quit?", "", {"Yes", "No"}, 0), -1);
}

// A right-to-left dialog is drawn mirrored as a whole: the title at the
// right of its band, the default button lit where its click lands.
TEST_F(DialogTest, ARightToLeftDialogIsDrawnMirroredWhereItsClicksLand) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  // Counts the pixels at x 4 to 69 and y 4 to 31 that differ from the panel colour. The bytes lie
  // in the order blue, green, red, alpha, so red is p[2].
  auto inkInTitleBandLeft = [&](const platform::Bitmap& b) {
    int ink = 0;
    for (int y = 4; y < 32; ++y) {
      for (int x = 4; x < 70; ++x) {
        const uint8_t* p = &b.bgra[(static_cast<size_t>(y) * b.width + x) * 4];
        if (p[2] != t[gfx::kPanel].r || p[1] != t[gfx::kPanel].g || p[0] != t[gfx::kPanel].b) ++ink;
      }
    }
    return ink;
  };
  for (bool rtl : {false, true}) {
    look_.rtl = rtl;
    platform::Bitmap shown;
    onApp_ = [&](uint32_t) {
      const platform::Handle dialog = dialogs_.Current();
      // Copied before the click, so that it outlives the window and shows no hovered button.
      shown = *sim_.SimWindows().LastBitmap(dialog);
      // "Yes", the default, stands at the right in a right-to-left row.
      const platform::Rect w = Info(dialog).window;
      // "Yes" covers x 84 to 179 left to right and 120 to 215 mirrored. Each click would hit "No"
      // in the opposite direction, so an unmirrored hit test would answer 1 instead of 0.
      sim_.SimWindows().Click({w.x0 + (rtl ? 200 : 100), w.y0 + 100});
    };
    Post(1);
    ASSERT_EQ(dialogs_.RunOver(look_, main_, "Quit?", "", {"Yes", "No"}, 0), 0) << rtl;
    ASSERT_GT(shown.width, 0);
    // The title stands at the left edge left to right, and away from it
    // mirrored.
    if (rtl) {
      EXPECT_EQ(inkInTitleBandLeft(shown), 0);
    } else {
      EXPECT_GT(inkInTitleBandLeft(shown), 50);
    }
    // The default button's border, in the accent, is drawn where its
    // rectangle is hit.
    const int widths[] = {96, 96};
    const gfx::Rect yes = DialogButtonRect(widths, 18, 0, rtl);
    // The middle of the button's left edge: row 86 + 15 = 101, at the button's own x.
    const uint8_t* edge = &shown.bgra[(static_cast<size_t>(yes.y + yes.h / 2) * shown.width + yes.x) * 4];
    EXPECT_EQ((gfx::Colour{edge[2], edge[1], edge[0]}), t[gfx::kAccent]) << rtl;
  }
}

// Message 1 asks the second question from inside the first one's loop, where it waits. That wait
// dispatches message 2, which answers the first, and message 3 then finds the second one shown.
// The calls unwind in reverse: the second RunOver returns inside the handler before the first one
// does.
TEST_F(DialogTest, ASecondQuestionWaitsForTheFirstAndBothAreAnswered) {
  std::vector<std::string> log;
  // RunOver returns -1 or a button's index, so -2 means that the second call has not returned.
  int second = -2;
  onApp_ = [&](uint32_t n) {
    if (n == 1) {
      log.push_back("second asked");
      second = dialogs_.RunOver(look_, main_, "Second?", "", {"A", "B"}, 1);
      log.push_back("second answered");
    } else if (n == 2) {
      log.push_back("answer first");
      sim_.SimWindows().KeyDown(platform::key::kReturn);
      // Posted only after the first question's answer, so it is left for the second question's
      // loop.
      Post(3);
    } else if (n == 3) {
      log.push_back(Info(dialogs_.Current()).visible ? "second shown" : "second hidden");
      sim_.SimWindows().KeyDown(platform::key::kEscape);
    }
  };
  Post(1);
  Post(2);
  EXPECT_EQ(dialogs_.RunOver(look_, main_, "First?", "", {"Yes", "No"}, 0), 0);
  // Escape closed the second question; its default of 1 would show if the first one's Return had
  // reached it.
  EXPECT_EQ(second, -1);
  EXPECT_EQ(log, (std::vector<std::string>{"second asked", "answer first", "second shown", "second answered"}));
  EXPECT_EQ(dialogs_.Current(), platform::Handle::kNone);
  EXPECT_TRUE(*sim_.SimWindows().IsEnabled(main_));
}

TEST_F(DialogTest, AQuitDuringTheDialogIsPostedAgainForTheOuterLoop) {
  onApp_ = [&](uint32_t) { sim_.SimWindows().PostQuit(3); };
  Post(1);
  EXPECT_EQ(dialogs_.RunOver(look_, main_, "Quit?", "", {"Yes", "No"}, 0), -1);
  platform::Message m;
  // Get returns false for a quit and leaves the exit code in wParam, so the code posted inside the
  // dialog has reached the outer loop.
  EXPECT_FALSE(sim_.SimWindows().Get(m));
  EXPECT_EQ(m.wParam, 3u);
}

// No message is posted here, because RunOver returns before it enters any loop.
TEST_F(DialogTest, NoButtonsNoDialog) { EXPECT_EQ(dialogs_.RunOver(look_, main_, "Quit?", "", {}, 0), -1); }

// With an owner other than the main window, that owner too is disabled and enabled again, and the
// foreground goes back to the window that had it before the dialog.
TEST_F(DialogTest, AnotherOwnerGetsItsForegroundBack) {
  (void)sim_.SimWindows().RegisterClass({"Tool", [](const platform::Message&) { return std::optional<int64_t>(); }});
  const platform::Handle tool =
      *sim_.SimWindows().Create({"Tool", "tool", platform::Rect::XYWH(600, 100, 300, 300), {}});
  (void)sim_.SimWindows().Show(tool, platform::ShowCommand::kShow);
  // Starts true so that the check fails unless the handler saw the tool window disabled.
  bool toolEnabled = true;
  onApp_ = [&](uint32_t) {
    toolEnabled = *sim_.SimWindows().IsEnabled(tool);
    sim_.SimWindows().KeyDown(platform::key::kReturn);
  };
  Post(1);
  EXPECT_EQ(dialogs_.RunOver(look_, tool, "Quit?", "", {"OK"}, 0), 0);
  EXPECT_FALSE(toolEnabled);
  EXPECT_TRUE(*sim_.SimWindows().IsEnabled(tool));
  EXPECT_EQ(sim_.SimDesktop().Foreground(), tool);
}

}  // namespace
}  // namespace bd::ui
