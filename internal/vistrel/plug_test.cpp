// The monsters window in the running control widget, on the sim desktop:
// made with the widget's window, fed from another thread, switched by the
// widget's tab and by its own close button, following the size the tab
// sets, and gone with the widget.
#include "vistrel/keys.h"
#include "vistrel/plug.h"
#include "vistrel/tab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/proc.h"
#include "base/wire.h"
#include "platform/sim/sim_platform.h"
#include "protocol/vistrel.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::vistrel {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads a saved map view from the test data and builds the record a capture thread would send. The
// parse check is an EXPECT, since gtest's ASSERT macros cannot be used in a function that returns
// a value. Map name and monsters come from the file; show and level are set here.
cards::Info PluggedForest() {
  std::ifstream in(std::string(BD_TESTDATA) + "/deep_thicket.json");
  std::stringstream text;
  text << in.rdbuf();
  auto view = wire::Unmarshal<protocol::VistrelView>(text.str());
  EXPECT_TRUE(view.has_value());
  cards::Info info;
  info.show = true;
  info.map = view->mapName;
  info.level = 37;
  info.monsters = view->monsters;
  return info;
}

// Runs a real widget with the monsters window plugged in, its UI loop on runner_ while the test
// body acts from the gtest thread. What the two threads share goes through mu_ or an atomic, and
// effects of a click or a post are awaited with Soon because they happen on the other thread.
class PluggedWindow : public ::testing::Test {
 protected:
  PluggedWindow() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // Process id plus counter keeps settings files apart, both between test processes running at
    // once and between the tests of one process.
    dir_ = fs::temp_directory_path() / fmt::format("vistrel-plug-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The loop has to end before any member goes: mu_ and switches_ are declared after runner_, so
  // they are destroyed before it, and the switched hook still uses them while the loop runs.
  // widget_ is null until Start has made it.
  ~PluggedWindow() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  // Settings, the view flags callback and PlugInto all come before the loop starts, so the first
  // window is already made under them. Start then waits for the window, which is made on the UI
  // thread some time after Run begins.
  void Start() {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](settingsfile::Settings& s) {
      s.tab = kTabVistrel;
      s.uiScaleWindows = true;  // scale 1 on a 96 dpi monitor
    });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    // A feature that takes the stage while stage_ is set, as the store's
    // mode does.
    widget_->plugs().OnViewFlags([this](widget::ViewFlags& f) {
      // Called from the widget's side while the test body writes stage_, hence the atomic.
      if (stage_.load()) f.stage = 3;
    });
    account_ = PlugInto(*iface_, late_, {.switched = [this](bool on) {
                                           std::lock_guard lock(mu_);
                                           switches_.push_back(on);
                                         }});
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return late_->Exists(); }));
  }
  platform::Handle Monsters() { return sim_.Windows().Find("BrannockdaleVistrel", "Brannockdale Vistrel"); }
  // False in three cases: the window was never made or is gone, the desktop has no record of it,
  // or it exists but is hidden.
  bool MonstersShown() {
    const platform::Handle h = Monsters();
    if (h == platform::Handle::kNone) return false;
    auto info = sim_.SimDesktop().Window(h);
    return info && info->visible;
  }
  int MonstersWidth() {
    auto info = sim_.SimDesktop().Window(Monsters());
    return info ? info->window.Dx() : 0;
  }
  // Hands out a copy taken under the lock, so a test can compare it while the UI thread may still
  // append.
  std::vector<bool> Switches() {
    std::lock_guard lock(mu_);
    return switches_;
  }

  // Members are built in this order and destroyed in reverse: sim_ outlives scope_, which refers
  // to it, and widget_ outlives iface_, which is built on it.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::shared_ptr<LateWindow> late_ = std::make_shared<LateWindow>();
  std::shared_ptr<Account> account_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  std::mutex mu_;
  std::vector<bool> switches_;
  std::atomic<bool> stage_{false};
  static inline int counter_ = 0;
};

TEST_F(PluggedWindow, ShowsWhatAnotherThreadSendsAndTheTabSwitchesItOffAndOn) {
  Start();
  EXPECT_FALSE(MonstersShown()) << "no record, no window";
  // A separate thread does the sending, because in use the record does not come from the UI thread
  // either.
  std::jthread capture([this] {
    late_->SetHome(img::Rect::XYWH(600, 200, 1280, 720));
    late_->SetVistrel(PluggedForest());
  });
  capture.join();
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));

  // Control 34 is tab::kSwitch. The click turns kVistrelOff from false to true and the second
  // click below turns it back.
  iface_->ClickControl(34);
  ASSERT_TRUE(Soon([&] { return !MonstersShown(); })) << "switched off from the tab";
  // Read without waiting, so both the setting and the hook must be done by the time the window is
  // seen hidden.
  EXPECT_TRUE(widget_->Settings().Get(kVistrelOff));
  EXPECT_EQ(Switches(), std::vector<bool>{false});

  iface_->ClickControl(34);
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  EXPECT_EQ(Switches(), (std::vector<bool>{false, true}));
}

TEST_F(PluggedWindow, StepsAsideWithTheOtherWindowsAndComesBack) {
  Start();
  late_->SetVistrel(PluggedForest());
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  // Each state as its owner puts it in effect.
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"windows hidden by the shortcut",
       [&](bool on) {
         // The state is set before the message is posted, so the UI thread finds the new value
         // when it handles the redraw.
         widget_->SetUiHidden(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"every window tucked away",
       [&](bool on) {
         widget_->SetTucked(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"the game away", [&](bool on) { iface_->SetGameAway(on); }},
      {"the store's mode on the stage",
       [&](bool on) {
         // Here too the flag comes first: the OnViewFlags callback from Start reads stage_ when
         // the flags are gathered again.
         stage_ = on;
         widget_->Post(widget::kAppStage);
       }},
      {"outside any map",
       [&](bool on) {
         feature::ClientInfo c;
         c.outsideMap = on;
         iface_->SetClient(c);
       }},
  };
  for (const Case& c : cases) {
    c.set(true);
    EXPECT_TRUE(Soon([&] { return !MonstersShown(); })) << c.name;
    c.set(false);
    EXPECT_TRUE(Soon([&] { return MonstersShown(); })) << c.name << ": back";
  }
}

TEST_F(PluggedWindow, TheCloseButtonSwitchesItOffAsTheTabDoes) {
  Start();
  late_->SetVistrel(PluggedForest());
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  // The corners are read while the window is up, as the click is given in screen pixels. At 96 dpi
  // and scale 1 a logical pixel is one screen pixel, so the offsets need no scaling.
  const auto info = sim_.SimDesktop().Window(Monsters());
  ASSERT_TRUE(info);
  // The close cross sits 20 logical pixels in from the right, 18 down.
  sim_.SimWindows().Click({info->window.x1 - 20, info->window.y0 + 18});
  ASSERT_TRUE(Soon([&] { return !MonstersShown(); }));
  // The same two results as a click on control 34: the setting is stored and the hook is told
  // false once.
  EXPECT_TRUE(widget_->Settings().Get(kVistrelOff));
  EXPECT_EQ(Switches(), std::vector<bool>{false});
}

TEST_F(PluggedWindow, TheSizeTheTabSetsReachesTheWindow) {
  Start();
  late_->SetVistrel(PluggedForest());
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  // Measured before the click, so the test depends on the ratio and not on the cards' real width.
  const int before = MonstersWidth();
  iface_->ClickControl(120);  // the window one size step bigger: 125 %
  ASSERT_TRUE(Soon([&] { return MonstersWidth() != before; }));
  // Two pixels are left for rounding: a window 400 wide may end up anywhere from 498 to 502.
  EXPECT_NEAR(MonstersWidth(), before * 1.25, 2);
}

TEST_F(PluggedWindow, TheWindowGoesWithTheWidgetAndIsNoWindowAfterwards) {
  Start();
  late_->SetVistrel(PluggedForest());
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  // Once the loop's thread is joined nothing can change behind the test, so the checks below need
  // no Soon.
  widget_->Close();
  runner_.Join();
  EXPECT_FALSE(late_->Exists());
  EXPECT_EQ(Monsters(), platform::Handle::kNone);
  late_->SetVistrel(PluggedForest());  // the capture thread may still send: nothing breaks
}

}  // namespace
}  // namespace bd::vistrel

namespace bd::vistrel {
namespace {

// The account speaks of joined phases and the setting of split ones, so each value arrives
// negated: Take(false) gives split true, Take(true) gives split false.
TEST_F(PluggedWindow, TheAccountsJoinedPhasesReachTheWindow) {
  Start();
  late_->SetVistrel(PluggedForest());
  ASSERT_TRUE(Soon([&] { return MonstersShown(); }));
  account_->Take(false);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kVistrelSplitPhases); })) << "split when not joined";
  account_->Take(true);
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().Get(kVistrelSplitPhases); }));
}

TEST(AccountJoinPhases, TheAccountsValueIsRememberedAndTheSettingsFollowIt) {
  std::optional<bool> last;
  settingsfile::Settings s;
  // Split false already means joined, so an account value of true has nothing to change; it is
  // remembered all the same.
  s.Set(kVistrelSplitPhases, false);  // joined already
  EXPECT_FALSE(TakeAccountJoinPhases(last, s, true)) << "what the settings show already";
  EXPECT_EQ(last, true);
  EXPECT_FALSE(TakeAccountJoinPhases(last, s, true));
  // The remembered true gives way to false, which the settings do not show yet: split becomes true
  // and the call reports a change.
  EXPECT_TRUE(TakeAccountJoinPhases(last, s, false));
  EXPECT_TRUE(s.Get(kVistrelSplitPhases));
  // The user split the phases locally meanwhile; the same account value is
  // still no change, and the setting follows the account.
  s.Set(kVistrelSplitPhases, false);
  EXPECT_FALSE(TakeAccountJoinPhases(last, s, false));
  EXPECT_TRUE(s.Get(kVistrelSplitPhases));
  // An account without a value clears the memory and counts as no change.
  EXPECT_FALSE(TakeAccountJoinPhases(last, s, std::nullopt));
  EXPECT_FALSE(last.has_value());
}

}  // namespace
}  // namespace bd::vistrel
