// The monsters button beside the real monsters window and the real bell
// (which tucks the windows away) in a running control widget: the monsters
// window's plug makes the button, its click switches the window on, the
// records the controller hands the window decide when the button stands in
// for it, and tucking away hides it.
#include <filesystem>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "notices/plug.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "vistrel/button.h"
#include "vistrel/keys.h"
#include "vistrel/plug.h"

namespace bd::vistrel {
namespace {

using testkit::Soon;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The record the capture loop would hand over on a map with monsters. The character's level of 30
// lies between the two monsters, 28 and 33.
cards::Info Forest() {
  cards::Info info;
  info.show = true;
  info.map = "Deep Thicket";
  info.level = 30;
  for (auto [id, name, level] : {std::tuple{"m1", "Moss Crawler", 28}, {"m2", "Bog Wisp", 33}}) {
    cards::Monster m;
    m.id = id;
    m.name = name;
    m.level = level;
    info.monsters.push_back(m);
  }
  return info;
}

// Runs the widget's loop on its own thread against the simulated platform and the fake clock. The
// member order matters: the clock and platform scopes are set before the widget is made and
// outlive it, since members are destroyed in reverse.
class Wiring : public ::testing::Test {
 protected:
  Wiring() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // The process id keeps test programs running at the same time out of each other's folder, and
    // an old folder of the same name is cleared first.
    dir_ = fs::temp_directory_path() / fmt::format("winbutton-wiring-{}", bd::ProcessId());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    // The test begins with the Vistrel off and placed at 1200, 300, which is where the button is
    // expected to stand.
    widget_->Update([](settingsfile::Settings& s) {
      s.x = 100;
      s.y = 100;
      s.placed = true;
      s.uiScaleWindows = true;
      s.Set(vistrel::kVistrelOff, true);
      s.Set(vistrel::kVistrelPlaced, true);
      s.Set(vistrel::kVistrelX, 1200);
      s.Set(vistrel::kVistrelY, 300);
    });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    (void)vistrel::PlugInto(*iface_, late_, {});
    notices::PlugInto(*iface_, nullptr, {});
    // Counts each message 90 as it is handled, which lets Settle see how far the loop has come.
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(90, "marker", [this] { ++markers_; }); });
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
  }
  // The loop must have ended before the folder goes, so the widget is closed and its thread joined
  // first.
  ~Wiring() override {
    widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  // Waits until the loop has handled a message posted now. The count is read before posting; read
  // afterwards, it could already include this marker and the wait would fail.
  void Settle() {
    const int before = markers_.load();
    widget_->Post(90);
    ASSERT_TRUE(Soon([&] { return markers_.load() > before; }));
  }
  // Moves the clock in steps of 5 ms and lets the loop catch up after each, so a timer runs near
  // its due time rather than after one big jump. 1000 ms takes 200 steps.
  void Advance(std::chrono::milliseconds total) {
    for (auto t = 0ms; t < total; t += 5ms) {
      clock_.Advance(5ms);
      Settle();
    }
  }
  // Gives nullopt both for a window that does not exist and for one that is hidden.
  std::optional<platform::Rect> Visible(const char* cls, const char* title) {
    const platform::Handle h = sim_.SimWindows().Find(cls, title);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info || !info->visible) return std::nullopt;
    return info->window;
  }
  std::optional<platform::Rect> Button() { return Visible(kButtonClass, "Brannockdale Vistrel button"); }
  bool Monsters() { return Visible("BrannockdaleVistrel", "Brannockdale Vistrel").has_value(); }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::shared_ptr<vistrel::LateWindow> late_ = std::make_shared<vistrel::LateWindow>();
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  std::atomic<int> markers_{0};
};

TEST_F(Wiring, TheButtonStandsInForTheMonstersWindow) {
  ASSERT_TRUE(Soon([&] { return Button().has_value(); })) << "the monsters are off: the button shows";
  const platform::Rect at = *Button();
  EXPECT_EQ(at.x0, 1200);
  EXPECT_EQ(at.y0, 300);

  const platform::Handle button = sim_.SimWindows().Find(kButtonClass, "Brannockdale Vistrel button");
  // The tooltip is read while the UI thread waits for the next message.
  auto tip = [&] {
    Settle();
    return iface_->Tips() ? iface_->Tips()->Text(button, 1) : "";
  };
  EXPECT_EQ(tip(), "Vistrel: click to turn it on. Drag to move the button.");

  sim_.SimWindows().Click({(at.x0 + at.x1) / 2, (at.y0 + at.y1) / 2});
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().Get(vistrel::kVistrelOff); }))
      << "the click switched the monsters on";
  Settle();
  EXPECT_TRUE(Button().has_value()) << "on, but no map with monsters yet: the button stays";
  EXPECT_EQ(tip(), "The Vistrel is on: its window shows on maps with monsters. Click to turn it off.");

  // Hands over the record from a second thread, as the capture loop does, while the widget's loop
  // is running.
  std::jthread capture([this] {
    late_->SetHome(img::Rect::XYWH(600, 200, 1280, 720));
    late_->SetVistrel(Forest());
  });
  capture.join();
  ASSERT_TRUE(Soon([&] { return Monsters(); }));
  EXPECT_TRUE(Soon([&] { return !Button().has_value(); })) << "the window is up: the button goes";

  late_->SetVistrel(cards::Info{});  // a map without monsters
  ASSERT_TRUE(Soon([&] { return !Monsters(); }));
  // Lets the loop notice that the monsters window went before the clock moves, so the button's
  // second is counted from here. The button is due at 1020 ms, inside the following 30 ms.
  Settle();
  Advance(1000ms);
  EXPECT_FALSE(Button().has_value()) << "within the second after the window went";
  Advance(30ms);
  EXPECT_TRUE(Button().has_value()) << "a second and 20 ms after";

  widget_->Close();
  runner_.Join();
  EXPECT_EQ(sim_.SimWindows().Find(kButtonClass, "Brannockdale Vistrel button"), platform::Handle::kNone);
}

TEST_F(Wiring, TuckingAwayHidesTheButtonAndBringingBackShowsIt) {
  ASSERT_TRUE(Soon([&] { return Button().has_value(); }));
  iface_->ClickControl(26);  // minimal mode: minimizing tucks everything away
  // The setting changes on the loop's side, so the mode has to be seen before control 1 is
  // clicked.
  ASSERT_TRUE(Soon([&] { return widget_->Settings().minimal; }));
  iface_->ClickControl(1);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleTaskbar", "").has_value(); }));
  EXPECT_TRUE(Soon([&] { return !Button().has_value(); })) << "tucked away with the widget";
  const platform::Handle taskbar = sim_.SimWindows().Find("BrannockdaleTaskbar", "");
  EXPECT_TRUE(sim_.Windows().Show(taskbar, platform::ShowCommand::kRestore));
  EXPECT_TRUE(Soon([&] { return Button().has_value(); })) << "back with the widget";
}

}  // namespace
}  // namespace bd::vistrel
