// The Travel tab, the floating world map button and the map's shortcut
// hung on the running control widget through the world map feature, on the
// sim desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/proc.h"
#include "feature/testhost.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/iface.h"
#include "worldmap/feature.h"
#include "worldmap/mapkey.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"

namespace bd::worldmap {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;

// The fixture plugs the world map feature into a real widget and runs that widget on a second
// thread. Tests act from their own thread, so an effect of a click or a message is waited for with
// Soon rather than read straight away.
class TravelDesk : public ::testing::Test {
 protected:
  TravelDesk() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // The process id keeps test programs running side by side apart; the removal below clears what
    // an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / fmt::format("worldmap-travel-{}", bd::ProcessId());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    // The shortcut and the tab are set before the widget runs, so a test starts with Ctrl+M chosen
    // and the Travel tab as the current one.
    widget_->Update([](settingsfile::Settings& s) {
      s.Set(kMapKey, settingsfile::Hotkey{settingsfile::kModCtrl, 'M'});
      s.tab = kTabTravel;
    });
    face_ = std::make_unique<widget::Iface>(*widget_);
    // Plugging comes before Run, as PlugTravel hangs its controls on a widget that is not running
    // yet.
    feature_.Plug(*face_);
    feature_.Start(host_);
    runner_ = testkit::Thread([this] { (void)face_->Run(); });
  }
  // The order matters: Run has to end before the join can return, the feature is stopped once the
  // widget's thread is gone, and the directory goes last, when the work on the host has been
  // waited for.
  ~TravelDesk() override {
    widget_->Close();
    runner_.Join();
    feature_.Stop();
    host_.Wait();
    fs::remove_all(dir_);
  }
  // A hidden button still yields its info, with visible false; nullopt means that no such window
  // was found. Waits for the button to appear therefore check both.
  std::optional<platform::WindowInfo> Button() {
    const platform::Handle h = sim_.Windows().Find(kTravelClass, kTravelTitle);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }

  // Members are destroyed in reverse order, so the platform outlives the scope built on it and the
  // widget outlives the face that refers to it.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  feature::TestHost host_;
  WorldMapFeature feature_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> face_;
  testkit::Thread runner_;
};

TEST_F(TravelDesk, TheTabsButtonAndTheFloatingButtonOpenTheMap) {
  ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  face_->ClickControl(travel::kOpen);
  ASSERT_TRUE(Soon([this] { return feature_.Window()->IsOpen(); }));
  face_->ClickControl(travel::kOpen);
  ASSERT_TRUE(Soon([this] { return !feature_.Window()->IsOpen(); }));

  EXPECT_FALSE(Button()) << "no button until it is switched on";
  face_->ClickControl(travel::kButton);
  ASSERT_TRUE(Soon([this] { return Button() && Button()->visible; }));
  EXPECT_TRUE(widget_->Settings().Get(kTravelButton));
  const platform::WindowInfo b = *Button();
  EXPECT_EQ(b.window.Dx(), kTravelW);
  EXPECT_EQ(b.window.Dy(), kTravelH);
  EXPECT_EQ(b.owner, widget_->Window());
  EXPECT_TRUE(b.style.noActivate && b.style.layered && b.style.toolWindow);
  // The click goes to the middle, 109 / 2 = 54 right and 68 / 2 = 34 below the window's corner.
  sim_.SimWindows().Click({b.window.x0 + b.window.Dx() / 2, b.window.y0 + b.window.Dy() / 2});
  EXPECT_TRUE(Soon([this] { return feature_.Window()->IsOpen(); })) << "a click on the button opens the map";
}

// The floating button hides while the character is outside any map (a
// cash shop, a loading screen), where the map has nothing to show, and comes
// back with the next map.
TEST_F(TravelDesk, TheFloatingButtonHidesOutsideAMap) {
  ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  face_->ClickControl(travel::kButton);
  ASSERT_TRUE(Soon([this] { return Button() && Button()->visible; }));
  feature::ClientInfo info;
  // Just this flag differs between the two SetClient calls, while the button's setting stays on,
  // so the hiding and the return both come from it.
  info.outsideMap = true;
  face_->SetClient(info);
  EXPECT_TRUE(Soon([this] { return !Button()->visible; }));
  info.outsideMap = false;
  face_->SetClient(info);
  EXPECT_TRUE(Soon([this] { return Button()->visible; }));
}

TEST_F(TravelDesk, TheShortcutTogglesTheMap) {
  ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  // Our own window in front: the shortcut is put in force.
  (void)sim_.Input().SetForeground(widget_->Window());
  widget_->Post(widget::kAppGameFront);
  // In force once the program holds the combination.
  ASSERT_TRUE(Soon([this] {
    // No holder and a holder of kNone both count as not yet registered; keys pressed before that
    // would open nothing.
    const auto holder = sim_.SimWindows().HotkeyHolder({.ctrl = true}, 'M');
    return holder && *holder != platform::Handle::kNone;
  }));
  // The keys go down in the given order before the first one is released, so Ctrl is still held
  // when M goes down. Releasing them lets the second press start afresh.
  auto press = [this](std::vector<platform::KeyCode> keys) {
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
  };
  press({17, 'M'});
  EXPECT_TRUE(Soon([this] { return feature_.Window()->IsOpen(); }));
  press({17, 'M'});
  EXPECT_TRUE(Soon([this] { return !feature_.Window()->IsOpen(); }));
}

}  // namespace
}  // namespace bd::worldmap
