// The Market button, shortcut and tab in a running control widget on the
// sim desktop, with a stand-in for the Market window that counts its
// openings and closings.
#include "market/controls_plug.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "market/button.h"
#include "market/keys.h"
#include "market/tab.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/file.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "ui/scale.h"

namespace bd::market {
namespace {

using testkit::Soon;
using platform::key::kLeftButton;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidgetX = 100, kWidgetY = 100;

// Runs a whole widget on its own thread against the simulated desktop. The test thread changes
// settings or moves the pointer, calls Settle to let the widget catch up, and then looks at the
// button's window.
class ControlsPlug : public ::testing::Test {
 protected:
  ControlsPlug() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    // The process id and a counter keep the settings folders of parallel runs and of successive
    // tests apart.
    dir_ = fs::temp_directory_path() / fmt::format("market-controls-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Close lets Run return, and the join must come before the folder and the members go, because
  // the running widget still uses them.
  ~ControlsPlug() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    // Settings and plugs are in place before the thread starts, since PlugControls must come
    // before the widget runs.
    widget_->Update([](settingsfile::Settings& s) {
      s.x = kWidgetX;
      s.y = kWidgetY;
      s.placed = true;
      s.uiScaleWindows = true;
    });
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    // The count goes up last: a test that sees it sees the toggle done.
    PlugControls(*iface_, {.toggle = [this] {
                             open_ = !open_;
                             ++toggles_;
                           },
                           .open = [this] { return open_.load(); },
                           .sync = [] {}});
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(90, "marker", [this] { ++markers_; }); });
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
    Settle();
  }
  // Posts a message of its own and waits until the widget has counted it, by which time the
  // messages posted before it have had their turn. The count is read before posting, so a marker
  // handled at once is not missed.
  void Settle() {
    const int before = markers_.load();
    widget_->Post(90);
    ASSERT_TRUE(Soon([&] { return markers_.load() > before; }));
  }
  void Change(const std::function<void(settingsfile::Settings&)>& change) {
    widget_->Update(change);
    widget_->Post(widget::kAppRedraw);
    Settle();
  }
  platform::Handle Button() { return sim_.SimWindows().Find(kButtonClass, "Brannockdale Market"); }
  // Empty both when the button has no window and when its window is hidden.
  std::optional<platform::Rect> Shown() {
    const platform::Handle h = Button();
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info || !info->visible) return std::nullopt;
    return info->window;
  }
  // Steps are relative to the point before: {4, 0} then {100, 50} from (820, 420) goes to (824,
  // 420) and (924, 470). Settling after each one lets the widget see separate moves and not just
  // the last place.
  void Drag(img::Point from, std::initializer_list<img::Point> steps) {
    sim_.SimWindows().MovePointer(from);
    sim_.SimWindows().Press(kLeftButton);
    Settle();
    img::Point at = from;
    for (img::Point step : steps) {
      at = {at.x + step.x, at.y + step.y};
      sim_.SimWindows().MovePointer(at);
      Settle();
    }
    sim_.SimWindows().Release(kLeftButton);
    Settle();
  }
  // Reads the file back from disk after flushing, so it proves the save and not just the settings
  // in memory.
  settingsfile::Settings Saved() {
    EXPECT_TRUE(widget_->FlushSaves());
    return settingsfile::LoadSettings(dir_ / "widget.json").settings;
  }
  // Orange counts the button's pixels that are mostly the hover glow's
  // orange (premultiplied, so compared by their proportions).
  int Orange() {
    auto bitmap = sim_.SimWindows().LastBitmap(Button());
    if (!bitmap) return -1;
    int n = 0;
    for (size_t i = 0; i + 3 < bitmap->bgra.size(); i += 4) {
      const int b = bitmap->bgra[i], g = bitmap->bgra[i + 1], r = bitmap->bgra[i + 2], a = bitmap->bgra[i + 3];
      // Nearly transparent pixels are skipped. The rest must have red above green above blue, with
      // red more than twice blue plus 20.
      if (a > 40 && r > 2 * b + 20 && g > b && r > g) ++n;
    }
    return n;
  }

  // Each scope is declared after the object it installs and is therefore undone before that object
  // is destroyed.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  std::atomic<bool> open_{false};
  std::atomic<int> toggles_{0};
  std::atomic<int> markers_{0};
  static inline int counter_ = 0;
};

TEST_F(ControlsPlug, TheButtonShowsOnlyWhileSwitchedOnAtItsSizeStep) {
  Start();
  EXPECT_FALSE(Shown()) << "off by default";
  const struct {
    int64_t size;
    int w, h;
  } cases[] = {{37, 74, 68}, {0, 74, 68}, {50, 37, 34}, {200, 148, 136}};
  // 74 by 68 is the full size: 50 halves it to 37 by 34 and 200 doubles it to 148 by 136. The
  // values 37 and 0 are no steps and give the full size.
  for (const auto& c : cases) {
    Change([&](settingsfile::Settings& s) {
      s.Set(kMarketButton, true);
      s.Set(kMarketSize, c.size);
    });
    ASSERT_TRUE(Shown()) << c.size;
    EXPECT_EQ(Shown()->Dx(), c.w) << c.size;
    EXPECT_EQ(Shown()->Dy(), c.h) << c.size;
  }
  Change([](settingsfile::Settings& s) { s.Set(kMarketButton, false); });
  EXPECT_FALSE(Shown());
}

TEST_F(ControlsPlug, APlaceOnAMonitorThatIsGoneStandsBesideTheWidgetAndIsKept) {
  Start([](settingsfile::Settings& s) {
    s.Set(kMarketButton, true);
    // Beyond the single monitor, which ends at 1920.
    s.Set(kMarketX, int64_t{3000});
    s.Set(kMarketY, int64_t{200});
    s.Set(kMarketPlaced, true);
  });
  ASSERT_TRUE(Shown());
  const platform::Rect widget = sim_.SimDesktop().Window(widget_->Window())->window;
  EXPECT_GE(Shown()->x0, widget.x1) << "right of the widget";
  EXPECT_LT(Shown()->x1, 1920);
  widget_->Post(widget::kAppRedraw);
  Settle();
  const settingsfile::Settings s = widget_->Settings();
  // Standing in beside the widget must not overwrite the stored place, or the button could not
  // return once its monitor is back.
  EXPECT_EQ(s.Get(kMarketX), 3000);
  EXPECT_TRUE(s.Get(kMarketPlaced));

  Change([](settingsfile::Settings& s) { s.Set(kMarketX, int64_t{700}); });
  EXPECT_EQ(Shown()->x0, 700) << "back on a monitor, at its place";
  EXPECT_EQ(Shown()->y0, 200);
}

TEST_F(ControlsPlug, ClicksToggleDragsMoveAndAPinnedButtonStays) {
  Start([](settingsfile::Settings& s) {
    s.Set(kMarketButton, true);
    s.Set(kMarketX, int64_t{800});
    s.Set(kMarketY, int64_t{400});
    s.Set(kMarketPlaced, true);
  });
  sim_.SimWindows().Click({820, 420});
  ASSERT_TRUE(Soon([this] { return toggles_.load() == 1; }));
  EXPECT_TRUE(open_);

  Drag({820, 420}, {{3, 0}});
  EXPECT_EQ(toggles_.load(), 2) << "3 pixels is still a click";
  // 4 pixels start the move, which then follows the pointer.
  Drag({820, 420}, {{4, 0}, {100, 50}});
  EXPECT_EQ(toggles_.load(), 2) << "a drag is no click";
  // 800 plus the second step's 100. The 4 pixels that begin the move do not shift the button
  // themselves.
  EXPECT_EQ(Shown()->x0, 900);
  EXPECT_EQ(Shown()->y0, 450);
  EXPECT_EQ(Saved().Get(kMarketX), 900);
  EXPECT_EQ(Saved().Get(kMarketY), 450);

  Change([](settingsfile::Settings& s) { s.Set(kMarketPin, true); });
  Drag({920, 470}, {{40, 40}});
  EXPECT_EQ(Shown()->x0, 900) << "pinned: it does not move";
  EXPECT_EQ(toggles_.load(), 3) << "and the release still clicks";
}

TEST_F(ControlsPlug, TheGlowIsOrangeOnlyUnderThePointer) {
  Start([](settingsfile::Settings& s) {
    s.Set(kMarketButton, true);
    s.Set(kMarketX, int64_t{800});
    s.Set(kMarketY, int64_t{400});
    s.Set(kMarketPlaced, true);
  });
  const int plain = Orange();
  // The middle of the full-size button: 800 + 37 and 400 + 34.
  sim_.SimWindows().MovePointer({837, 434});
  Settle();
  const int hover = Orange();
  EXPECT_GT(hover, plain + 200) << plain << " then " << hover;
  sim_.SimWindows().MovePointer({1500, 900});
  Settle();
  ASSERT_TRUE(Soon([&] { return Orange() == plain; }));
}

TEST_F(ControlsPlug, HiddenWhileTheWindowsAreTuckedOrHidden) {
  Start([](settingsfile::Settings& s) { s.Set(kMarketButton, true); });
  ASSERT_TRUE(Shown());
  widget_->SetTucked(true);
  widget_->Post(widget::kAppRedraw);
  Settle();
  EXPECT_FALSE(Shown());
  widget_->SetTucked(false);
  // Tucking is undone before hiding is set, so each of the two is shown to hide the button by
  // itself.
  widget_->SetUiHidden(true);
  widget_->Post(widget::kAppRedraw);
  Settle();
  EXPECT_FALSE(Shown());
  widget_->SetUiHidden(false);
  widget_->Post(widget::kAppRedraw);
  Settle();
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace bd::market
