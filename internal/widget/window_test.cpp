// The widget's window on the sim desktop: it is drawn at the height of its
// mode and clicks at pointer positions reach the right actions, mirrored in
// a right-to-left language.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "ui/pump.h"
#include "i18n/i18n.h"
#include "settingsfile/file.h"
#include "ui/dialog.h"
#include "ui/dropdown.h"
#include "widget/controls.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"
#include "widget/language.h"
#include "widget/through.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::widget {
namespace {

// Features' tab numbers, as the features give them.
constexpr int kWindowStoreTab = 2, kWindowGeneralTab = 9;

// A feature's key that its slider drags, for the tests.
const settingsfile::Key<int64_t> kDragged{"testDragged", 0};

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("widget-window-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~WindowTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
    i18n::Set("en");  // the translations are the process's: leave them as found
    // So are the sections' layouts that a test set.
    SetSectionLayout(kWindowGeneralTab, nullptr);
    SetSectionLayout(kWindowStoreTab, nullptr);
  }
  // Start runs the widget; plug hangs a feature's parts on it first.
  void Start(const std::function<void(settingsfile::Settings&)>& change = {},
             const std::function<void(Plugs&)>& plug = {}) {
    feature::Callbacks cb;
    cb.onExit = [this](bool stopServer) {
      std::lock_guard lock(mu_);
      actions_.push_back(stopServer ? "exit, stop the server" : "exit");
    };
    cb.onLanguage = [this](const std::string& code) {
      std::lock_guard lock(mu_);
      actions_.push_back("language " + code);
    };
    cb.onServerAction = [this](const std::string& a) {
      std::lock_guard lock(mu_);
      actions_.push_back(a);
    };
    widget_ = Widget::New(dir_ / "widget.json", cb, sim_);
    if (change) widget_->Update(change);
    iface_ = std::make_unique<Iface>(*widget_);
    if (plug) plug(widget_->plugs());
    drain_.PlugInto(*widget_);
    runner_ = testkit::Thread([this] {
      (void)iface_->Run();
      // The thread that ran the widget is no UI thread any more.
      stillUi_ = ui::OnUiThread();
    });
    ASSERT_TRUE(Soon([this] {
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible;
    }));
  }
  // ClickLogical clicks at a logical point of the widget as drawn.
  void ClickLogical(int x, int y) {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    ASSERT_TRUE(info);
    const double s = widget_->Scale();
    const platform::Point pt{info->client.x0 + static_cast<int>((x + 0.5) * s),
                             info->client.y0 + static_cast<int>((y + 0.5) * s)};
    // The picture lands just after the window is sized: wait until the
    // point is the widget's.
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(pt).window == widget_->Window(); }));
    sim_.SimWindows().Click(pt);
  }
  platform::Point Corner() {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    return {info->window.x0, info->window.y0};
  }
  // ScreenOf is the screen point of a logical point of the widget.
  platform::Point ScreenOf(int x, int y) {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    const double s = widget_->Scale();
    return {info->client.x0 + static_cast<int>((x + 0.5) * s), info->client.y0 + static_cast<int>((y + 0.5) * s)};
  }
  std::vector<std::string> Actions() {
    std::lock_guard lock(mu_);
    return actions_;
  }
  int HeightShown() {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    return info ? info->window.Dy() : 0;
  }
  // ExpView is the EXP tab as these tests' widget shows it, the EXP tab's
  // button alone in the strip; ExpHeight its window's height.
  static View ExpView() {
    View v;
    v.tabStrip = true;
    v.tabs = {kExpButton};
    return v;
  }
  int ExpHeight() { return static_cast<int>(ShownHeight(ExpView(), {}) * widget_->Scale()); }
  // OnPage is where a point a page's section lays out at y shows: a
  // feature's page under the strip's row, the Server page under the switch.
  static int OnPage(int y, bool server = false) {
    View v = ExpView();
    if (server) {
      v.serverTab = true;
      v.tab = kTabServer;
    }
    return y - PageLift(v);
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  std::unique_ptr<Iface> iface_;
  testing::UiDrain drain_;
  testkit::Thread runner_;
  std::mutex mu_;
  std::vector<std::string> actions_;
  std::atomic<bool> stillUi_{true};
  static inline int counter_ = 0;
};

const feature::ServerInfo kLocal{.local = true, .seen = true, .reachable = true};

TEST_F(WindowTest, ClicksReachTheServerTabAndItsButtons) {
  Start();
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() == ExpHeight(); }));
  ClickLogical(200, 50);  // the Server half of the switch
  ASSERT_TRUE(Soon([&] { return widget_->Settings().tab == kTabServer; }));
  ClickLogical(100, OnPage(350, true));  // Restart
  ASSERT_TRUE(Soon([&] { return !Actions().empty(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"restart"});
}

TEST_F(WindowTest, MirroredClicksAreTurnedBackBeforeTheHitTest) {
  Start([](settingsfile::Settings& s) {
    s.language = "ar";
    s.tab = kTabServer;
  });
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  // Restart is laid out at x 14..196; drawn mirrored it is at 204..386.
  ClickLogical(300, OnPage(350, true));
  ASSERT_TRUE(Soon([&] { return !Actions().empty(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"restart"});
}

// A point 10 pixels from the left edge of a mirrored widget is at 390 in
// the layout (400 - x): a slider there hears exactly that x.
TEST_F(WindowTest, AMirroredPointTenFromTheLeftIsAt390) {
  std::atomic<int> heard{-1};
  Start(
      [](settingsfile::Settings& s) {
        s.tab = kWindowStoreTab;
        s.language = "ar";
        s.uiScaleWindows = true;  // 96 dpi: one device pixel per logical one
      },
      [&](Plugs& p) {
        (void)p.AddSection({.tab = kWindowStoreTab, .name = "store"});
        SetSectionLayout(kWindowStoreTab, [](const View&, Controls& m) { m[302] = {300, 306, 90, 24}; });
        p.OnSlider({.name = "edge slider",
                    .takes = [](Control c, const View&) { return c == 302; },
                    .dragTo = [&](Control, int x, const View&) { heard = x; },
                    .release = [] {}});
      });
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  ASSERT_EQ(widget_->Scale(), 1.0);
  const auto info = sim_.SimDesktop().Window(widget_->Window());
  const platform::Point at{info->client.x0 + 10, info->client.y0 + OnPage(318)};
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(at).window == widget_->Window(); }));
  auto& input = sim_.SimWindows();
  input.MovePointer(at);
  input.Press(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return heard.load() >= 0; }));
  input.Release(platform::key::kLeftButton);
  widget_->Close();
  runner_.Join();  // the slider's calls end before heard does
  EXPECT_EQ(heard.load(), 390);
}

TEST_F(WindowTest, TheHeightFollowsTheModeAndRunEndsAsNoUiThread) {
  Start([](settingsfile::Settings& s) { s.minimal = true; });
  ASSERT_TRUE(Soon([&] {
    iface_->SetServer({});
    return HeightShown() == static_cast<int>(240 * widget_->Scale());
  }));
  widget_->Close();
  runner_.Join();
  EXPECT_FALSE(stillUi_.load());
}

TEST_F(WindowTest, DraggingTheTitleMovesTheWidgetAndKeepsItsPlace) {
  Start();
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() == ExpHeight(); }));
  const platform::Point before = Corner();
  const platform::Point at = ScreenOf(60, 18);  // the title
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(at).window == widget_->Window(); }));
  auto& input = sim_.SimWindows();
  input.MovePointer(at);
  input.Press(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return input.Capture() == widget_->Window(); }));
  // Two pixels is still a click to be: nothing moves.
  input.MovePointer({at.x + 2, at.y});
  ASSERT_TRUE(drain_.Drain(*widget_));
  EXPECT_EQ(Corner(), before);
  // Past three the widget follows the pointer (once the UI thread saw it).
  input.MovePointer({at.x + 40, at.y + 30});
  int step = 40;
  ASSERT_TRUE(Soon([&] {
    ++step;
    input.MovePointer({at.x + step, at.y + 30});
    return Corner() != before;
  }));
  input.Release(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().placed; }));
  const platform::Point after = Corner();
  EXPECT_GT(after.x, before.x);
  EXPECT_EQ(widget_->Settings().x, after.x);
  EXPECT_EQ(widget_->Settings().y, after.y);
  // A drag is no click: the title did not open the web pages.
  EXPECT_TRUE(Actions().empty());
}

TEST_F(WindowTest, AFeaturesSliderFollowsThePointerAndSavesOnRelease) {
  // The slider's x is the layout's, also when the widget is drawn mirrored.
  const char* language = "ar";
  {
    std::vector<std::string> seen;  // UI thread while it runs, read after
    std::mutex seenMu;
    auto note = [&](std::string s) {
      std::lock_guard lock(seenMu);
      seen.push_back(std::move(s));
    };
    Start(
        [&](settingsfile::Settings& s) {
          s.tab = kWindowStoreTab;
          s.language = language;
        },
        [&](Plugs& p) {
          (void)p.AddSection({.tab = kWindowStoreTab, .name = "store"});
          SetSectionLayout(kWindowStoreTab, [](const View&, Controls& m) { m[302] = {256, 306, 86, 24}; });
          p.OnSlider({.name = "button size",
                      .takes = [](Control c, const View&) { return c == 302; },
                      .dragTo =
                          [&, this](Control c, int x, const View&) {
                            note(std::to_string(c) + " at " + std::to_string(x));
                            widget_->Update([x](settingsfile::Settings& s) { s.Set(kDragged, x); });
                          },
                      .release = [&] { note("released"); }});
          p.OnClick("clicks", [&](Control c, const View&) {
            note("click " + std::to_string(c));
            return false;
          });
        });
    iface_->SetServer(kLocal);
    ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
    auto drawn = [&](int x) { return ScreenOf(LayoutX(x, true), OnPage(318)); };
    auto& input = sim_.SimWindows();
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(drawn(266)).window == widget_->Window(); }));
    input.MovePointer(drawn(266));
    input.Press(platform::key::kLeftButton);
    // The scale may round a pixel either way.
    auto near = [](int64_t got, int want) { return got >= want - 1 && got <= want + 1; };
    ASSERT_TRUE(Soon([&] { return near(widget_->Settings().Get(kDragged), 266); }));
    input.MovePointer(drawn(330));
    ASSERT_TRUE(Soon([&] { return near(widget_->Settings().Get(kDragged), 330); }));
    const int64_t dragged = widget_->Settings().Get(kDragged);
    EXPECT_NE(settingsfile::LoadSettings(dir_ / "widget.json").settings.Get(kDragged), dragged) << "saved while dragging";
    input.Release(platform::key::kLeftButton);
    ASSERT_TRUE(Soon([&] { return settingsfile::LoadSettings(dir_ / "widget.json").settings.Get(kDragged) == dragged; }));
    widget_->Close();
    runner_.Join();  // seen is read once the UI thread is done
    // The press and the move went to the slider, the release ended it; no
    // click was dispatched.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "302 at " + std::to_string(dragged));
    EXPECT_EQ(seen[2], "released");
  }
}

TEST_F(WindowTest, ClickThroughPassesClicksExceptNearControls) {
  Start([](settingsfile::Settings& s) { s.clickThrough = true; });
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() == ExpHeight(); }));
  auto transparent = [&] { return sim_.SimDesktop().Window(widget_->Window())->style.transparent; };
  auto& input = sim_.SimWindows();
  input.MovePointer(ScreenOf(200, 110));  // over the capture line, no control
  ASSERT_TRUE(Soon(transparent));
  input.MovePointer(ScreenOf(200, 50));  // the tab switch
  ASSERT_TRUE(Soon([&] { return !transparent(); }));
  // Switched off, the window takes every click again.
  input.MovePointer(ScreenOf(200, 110));
  ASSERT_TRUE(Soon(transparent));
  iface_->ClickControl(52);  // the click-through switch
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().clickThrough && !transparent(); }));
  input.MovePointer(ScreenOf(201, 111));
  // Had the 16 ms timer that follows the pointer stayed, it would have fired.
  ASSERT_TRUE(drain_.OutlastTimers(*widget_, 40ms));
  EXPECT_FALSE(transparent());
}

TEST(ClickThrough, OnlyFarFromControlsAndNeverDuringADrag) {
  View v;
  v.tabStrip = true;  // the tab strip is laid out; only the EXP tab is offered
  v.tabs = {kExpButton};
  struct Case {
    int x, y;
    bool dragging, titlePressed, want;
  } cases[] = {
      {200, 110, false, false, true},
      {200, 110, true, false, false},
      {200, 110, false, true, false},
      {200, 50, false, false, false},  // on the tab switch
      {377, 34, false, false, false},  // 4 pixels below the close button: near enough
      {100, 84, false, false, false},  // the EXP tab's button
      {240, 84, false, false, true},   // the button of a tab nobody offers
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PassesThrough(c.x, c.y, v, nullptr, c.dragging, c.titlePressed), c.want) << c.x << "," << c.y;
  }
}

TEST_F(WindowTest, TheAccountsLanguageAppliesWithoutBecomingTheSetting) {
  Start();
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  EXPECT_EQ(i18n::Lang(), "en");
  iface_->SetAccountLanguage("ar");
  ASSERT_TRUE(Soon([] { return i18n::Lang() == "ar"; }));
  EXPECT_EQ(widget_->Settings().language, "");
  EXPECT_EQ(iface_->Account().language, "ar");
  // Mirrored now: Restart, laid out at x 14..196, is drawn at 204..386.
  widget_->Update([](settingsfile::Settings& s) { s.tab = kTabServer; });
  iface_->SetServer(kLocal);
  ClickLogical(300, OnPage(350, true));
  ASSERT_TRUE(Soon([&] { return !Actions().empty(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"restart"});
}

TEST_F(WindowTest, ThePickedLanguageIsSavedSentToTheAccountAndApplied) {
  // The picker stands on the General page, whose owner places it.
  SetSectionLayout(kWindowGeneralTab, [](const View&, Controls& m) { m[kLanguagePick] = {122, 392, 264, 26}; });
  Start([](settingsfile::Settings& s) { s.tab = kWindowGeneralTab; },
        [](Plugs& p) { (void)p.AddSection({.tab = kWindowGeneralTab, .name = "general page"}); });
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  iface_->ClickControl(kLanguagePick);
  platform::Handle list = platform::Handle::kNone;
  ASSERT_TRUE(Soon([&] {
    for (platform::Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->className == ui::kDropClass && info->visible) list = h;
    }
    return list != platform::Handle::kNone;
  }));
  // "Automatic", then the languages in order: Deutsch is the fifth line.
  const auto info = sim_.SimDesktop().Window(list);
  const double s = widget_->Scale();
  const platform::Point line{info->window.x0 + 20, info->window.y0 + static_cast<int>((4 + 22 * 4 + 11) * s)};
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(line).window == list; }));
  sim_.SimWindows().Click(line);
  ASSERT_TRUE(Soon([&] { return i18n::Lang() == "de"; }));
  EXPECT_EQ(widget_->Settings().language, "de");
  EXPECT_EQ(iface_->Account().language, "de");
  ASSERT_TRUE(Soon([&] { return settingsfile::LoadSettings(dir_ / "widget.json").settings.language == "de"; }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"language de"});
}

TEST_F(WindowTest, ClosingAsksFirstAndStopsTheLocalServerOnYes) {
  Start();
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  auto answer = [&](platform::KeyCode key) {
    platform::Handle d = platform::Handle::kNone;
    ASSERT_TRUE(Soon([&] {
      d = sim_.SimWindows().Find(ui::kDialogClass, "");
      return d != platform::Handle::kNone && sim_.SimDesktop().Foreground() == d;
    }));
    // On a loaded machine the dialog may be in front a moment before it has
    // the keyboard: the key is pressed again until the dialog goes.
    int looks = 0;
    ASSERT_TRUE(Soon([&] {
      if (looks++ % 250 == 0) {
        sim_.SimWindows().KeyDown(key);
        sim_.SimWindows().KeyUp(key);
      }
      return !sim_.SimDesktop().Window(d).has_value();
    }));
  };
  iface_->ClickControl(2);  // the close button
  answer(platform::key::kEscape);
  ASSERT_TRUE(drain_.Drain(*widget_));
  EXPECT_FALSE(widget_->Done());
  EXPECT_TRUE(Actions().empty());
  iface_->ClickControl(2);
  answer(platform::key::kReturn);  // "Yes" is the default
  ASSERT_TRUE(Soon([&] { return widget_->Done(); }));
  EXPECT_EQ(Actions(), std::vector<std::string>{"exit, stop the server"});
  EXPECT_EQ(widget_->ExitReason(), kClosedByUser);
}

TEST_F(WindowTest, TheOneTooltipIsMadeWithTheWindowAndGoesWithIt) {
  auto tips = [this] {
    int n = 0;
    for (platform::Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->className == "BdTooltip") ++n;
    }
    return n;
  };
  EXPECT_EQ(tips(), 0);
  Start();
  // Made as the window is, not on the first paint; one for the program.
  EXPECT_EQ(tips(), 1);
  iface_->SetServer(kLocal);
  ASSERT_TRUE(Soon([&] { return HeightShown() > 0; }));
  EXPECT_EQ(tips(), 1);
  widget_->Close();
  runner_.Join();
  EXPECT_EQ(tips(), 0);
}

}  // namespace
}  // namespace bd::widget
