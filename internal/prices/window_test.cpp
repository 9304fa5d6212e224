// The Prices window in the running control widget, on the sim desktop.
#include "prices/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "platform/sim/sim_platform.h"
#include "prices/feature.h"
#include "prices/keys.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "ui/scale.h"
#include "widget/iface.h"

namespace bd::prices {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;

// The box runs its post callback inside SetPrices on the calling thread, so a plain int can count
// it and no wait is needed. The first record counts because it differs from the default one the
// box starts with.
TEST(PricesBox, PostsOnlyOnChange) {
  int posts = 0;
  PricesBox box([&] { ++posts; });
  PriceInfo p{.show = true, .item = "Sword"};
  p.estimate.bonuses = {{.stat = "STR", .bonus = 3}};
  box.SetPrices(p);
  EXPECT_EQ(posts, 1);
  box.SetPrices(p);  // equal, lists included
  EXPECT_EQ(posts, 1);
  p.estimate.bonuses[0].bonus = 4;  // a change deep in a list
  box.SetPrices(p);
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(box.Prices(), p);
}

// Runs the real widget and the prices feature on a simulated desktop. The UI thread lives in
// runner_, while the test body hands in records and settings from outside and polls for the
// outcome.
class PluggedPrices : public ::testing::Test {
 protected:
  PluggedPrices() : scope_(sim_) {
    // The work area ends at 1040, 40 pixels above the monitor's bottom edge, so a window can be on
    // the monitor and still fail the placement checks.
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    // The process id keeps test programs running side by side out of each other's settings. An
    // earlier process may have had the same id, so leftovers are cleared first.
    dir_ = fs::temp_directory_path() / fmt::format("prices-plug-{}", bd::ProcessId());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Close comes before Join, because the runner thread sits in Run until the widget closes. The
  // directory goes last, when the UI thread can no longer save settings into it. widget_ is null
  // if Start was not reached.
  ~PluggedPrices() override {
    if (widget_) widget_->Close();
    runner_.Join();
    host_.Wait();
    fs::remove_all(dir_);
  }
  // setup changes the settings before the feature is plugged in and the UI thread runs, so the
  // first sync already sees them. The helper returns void because ASSERT_TRUE needs that.
  void Start(const std::function<void(settingsfile::Settings&)>& setup = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    if (setup) widget_->Update(setup);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    feature_.Plug(*iface_);
    feature_.Start(host_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  }
  // Finds the window by the class and title that PricesWindow::create gives it. The result is
  // nullopt until a first wanted record makes the window; a hidden window is still found, so
  // callers check visible too. Each call takes a fresh snapshot, which lets the waits poll it.
  std::optional<platform::WindowInfo> Prices() {
    const platform::Handle h = sim_.Windows().Find("BrannockdalePrices", "Brannockdale prices");
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }
  // The same calculation as in PricesWindow::Sync, so expected sizes follow the scale in use.
  double Scale() { return ui::KindScale(widget_->Settings(), kWindowKind, widget_->Scale()); }

  // Members are destroyed in reverse order: iface_ goes before the widget it was built on, and the
  // simulated platform outlives everything that uses it.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  feature::TestHost host_;
  PricesFeature feature_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
};

PriceInfo ThreeRows() {
  PriceInfo p{.show = true, .item = "Sword", .found = true};
  p.best.price = {.value = 100, .source = "Aster market"};
  return p;
}

TEST_F(PluggedPrices, ShowsBesideTheWidgetAtItsSizeAndHides) {
  Start([](settingsfile::Settings& s) { s.Set(kPriceSrc, int64_t{kSourceBest}); });
  EXPECT_FALSE(Prices());
  // The record comes from a thread other than the UI thread, as in real use. Once joined, it is
  // stored and the sync is posted, but the window follows later, hence the wait.
  std::jthread([&] { feature_.Box()->SetPrices(ThreeRows()); }).join();
  ASSERT_TRUE(Soon([&] { return Prices() && Prices()->visible; }));
  // The casts drop fractions: at a scale of 1.25, 330 would give 412 and 150 would give 187.
  const double s = Scale();
  // Tall with three rows: 330 by 30 + 48 + 3 × 24 logical pixels.
  ASSERT_TRUE(Soon([&] { return Prices()->window.Dx() == static_cast<int>(330 * s); }));
  EXPECT_EQ(Prices()->window.Dy(), static_cast<int>(150 * s));
  EXPECT_TRUE(Prices()->style.noActivate);
  EXPECT_EQ(Prices()->owner, widget_->Window());
  auto wi = sim_.SimDesktop().Window(widget_->Window());
  ASSERT_TRUE(wi);
  // Beside the widget, all of it on the screen's work area, on no other
  // window of ours.
  const platform::Rect work = platform::Rect::XYWH(0, 0, 1920, 1040);
  EXPECT_EQ(Prices()->window.Intersect(work), Prices()->window) << Prices()->window.x0 << "," << Prices()->window.y0;
  EXPECT_FALSE(Prices()->window.Overlaps(wi->window));

  // A default record has show off, so Sync hides the window but keeps its handle.
  std::jthread([&] { feature_.Box()->SetPrices(PriceInfo{}); }).join();
  ASSERT_TRUE(Soon([&] { return !Prices()->visible; }));
  EXPECT_TRUE(Prices());  // kept for the next show
}

// With the widget at the screen's right edge there is no room right of
// it: the window opens elsewhere beside it, whole on the screen (it used
// to open right of the widget with most of it off the screen).
TEST_F(PluggedPrices, AWidgetAtTheRightEdgeKeepsTheWindowOnTheScreen) {
  Start([](settingsfile::Settings& s) {
    s.x = 1920 - 320;
    s.y = 100;
    s.placed = true;
  });
  auto wi = sim_.SimDesktop().Window(widget_->Window());
  ASSERT_TRUE(wi);
  // Proves the setup really is the tight case. At scale 1, a widget ending at 1590 would leave
  // exactly enough room (1590 + 330 = 1920) and the test would show nothing.
  ASSERT_GT(wi->window.x1 + static_cast<int>(330 * Scale()), 1920) << "the widget leaves room right of it";
  std::jthread([&] { feature_.Box()->SetPrices(ThreeRows()); }).join();
  ASSERT_TRUE(Soon([&] { return Prices() && Prices()->visible; }));
  const platform::Rect work = platform::Rect::XYWH(0, 0, 1920, 1040);
  EXPECT_EQ(Prices()->window.Intersect(work), Prices()->window) << Prices()->window.x0 << "," << Prices()->window.y0;
  wi = sim_.SimDesktop().Window(widget_->Window());
  ASSERT_TRUE(wi);
  EXPECT_FALSE(Prices()->window.Overlaps(wi->window));
}

TEST_F(PluggedPrices, ASavedCornerOnAMonitorIsUsed) {
  // With the placed flag set, Sync skips PlaceBeside, which would otherwise move the window away
  // from the saved corner.
  Start([](settingsfile::Settings& s) {
    s.Set(kPricesPlaced, true);
    s.Set(kPricesX, int64_t{700});
    s.Set(kPricesY, int64_t{500});
  });
  std::jthread([&] { feature_.Box()->SetPrices(ThreeRows()); }).join();
  ASSERT_TRUE(Soon([&] { return Prices() && Prices()->visible; }));
  EXPECT_EQ(Prices()->window.x0, 700);
  EXPECT_EQ(Prices()->window.y0, 500);
}

TEST_F(PluggedPrices, TheDragIsSavedWhenItEndsAndClickThroughStopsIt) {
  Start();
  std::jthread([&] { feature_.Box()->SetPrices(ThreeRows()); }).join();
  ASSERT_TRUE(Soon([&] { return Prices() && Prices()->visible; }));
  const platform::Handle h = Prices()->handle;
  auto hit = sim_.Windows().Send(h, platform::msg::kNcHitTest, 0, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, static_cast<int64_t>(platform::HitArea::kCaption));
  // Being shown beside the widget does not count as placed; only the end of a drag sets the flag.
  EXPECT_FALSE(widget_->Settings().Get(kPricesPlaced));
  // Stands in for the drag itself. noSize makes the zero width and height irrelevant.
  ASSERT_TRUE(sim_.Windows().SetPosition(h, {}, platform::Rect::XYWH(300, 200, 0, 0),
                                         {.noSize = true, .noZOrder = true, .noActivate = true}));
  ASSERT_TRUE(sim_.Windows().Post(h, platform::msg::kExitSizeMove, 0, 0));
  // savePosition sets both coordinates before the flag in one update, so the flag is the thing to
  // wait for.
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kPricesPlaced); }));
  EXPECT_EQ(widget_->Settings().Get(kPricesX), 300);
  EXPECT_EQ(widget_->Settings().Get(kPricesY), 200);

  widget_->Update([](settingsfile::Settings& s) { s.clickThrough = true; });
  // The style changes only in Sync, so one is requested after the setting is changed.
  widget_->Post(kAppPricesSync);
  ASSERT_TRUE(Soon([&] { return Prices()->style.transparent; }));
  hit = sim_.Windows().Send(h, platform::msg::kNcHitTest, 0, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, static_cast<int64_t>(platform::HitArea::kTransparent));
}

}  // namespace
}  // namespace bd::prices
