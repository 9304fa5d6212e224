// The monsters window's button in a running control widget on the sim
// desktop: driven by the sim's mouse, the interface's setters and the fake
// clock, with a stand-in for the monsters window whose shown state the test
// sets.
#include "vistrel/button.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "gfx/pictures.h"
#include "settingsfile/file.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "vistrel/keys.h"

namespace bd::vistrel {
namespace {

using testkit::Soon;
using platform::key::kLeftButton;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The widget stands here; the button's default place is 8 to its right and
// 150 below its top.
constexpr int kWidgetX = 100, kWidgetY = 100;

class ButtonPlug : public ::testing::Test {
 protected:
  ButtonPlug() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("winbutton-plug-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ButtonPlug() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }

  // PlacedAt800 stores the monsters window's place at (800, 400), where the
  // button then stands, with the monsters switched off or on.
  static std::function<void(settingsfile::Settings&)> PlacedAt800(bool off) {
    return [off](settingsfile::Settings& s) {
      s.Set(vistrel::kVistrelOff, off);
      s.Set(vistrel::kVistrelPlaced, true);
      s.Set(vistrel::kVistrelX, 800);
      s.Set(vistrel::kVistrelY, 400);
    };
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](settingsfile::Settings& s) {
      s.x = kWidgetX;
      s.y = kWidgetY;
      s.placed = true;
      s.uiScaleWindows = true;  // scale 1 on a 96 dpi monitor
    });
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    ButtonWindow stand;
    stand.shown = [this] { return windowShown_.load(); };
    stand.width = [] { return 0; };
    // The switch as the monsters window's plug does it; the stand-in window
    // shows at once when switched on (a map with monsters).
    // The count goes up last: a test that sees it sees the switch done.
    stand.click = [this] {
      const bool on = widget_->Settings().Get(vistrel::kVistrelOff);
      widget_->Update([on](settingsfile::Settings& s) { s.Set(vistrel::kVistrelOff, !on); });
      widget_->SaveSettings();
      windowShown_ = on;
      widget_->Post(widget::kAppRedraw);
      ++clicks_;
    };
    PlugButton(*iface_, std::move(stand));
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(90, "marker", [this] { ++markers_; }); });
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
    Settle();
  }
  // Settle waits until the UI thread has handled everything posted so far.
  void Settle() {
    const int before = markers_.load();
    widget_->Post(90);
    ASSERT_TRUE(Soon([&] { return markers_.load() > before; }));
  }
  // Advance moves the fake clock in small steps so that timers fire.
  void Advance(std::chrono::milliseconds total) {
    for (auto t = 0ms; t < total; t += 5ms) {
      clock_.Advance(5ms);
      Settle();
    }
  }
  // SetWindow shows or hides the stand-in monsters window and tells the
  // button, as the monsters window's plug does after each record.
  void SetWindow(bool shown) {
    windowShown_ = shown;
    widget_->Post(kAppMonstersWindow);
    Settle();
  }
  platform::Handle Button() { return sim_.SimWindows().Find(kButtonClass, "Brannockdale Vistrel button"); }
  std::optional<platform::Rect> Shown() {
    const platform::Handle h = Button();
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info || !info->visible) return std::nullopt;
    return info->window;
  }
  static img::Point Size(int64_t sizeSetting = 100) {
    auto picture = gfx::HeaderPicture(kButtonLook.picture);
    return winbuttons::PictureButtonSize(picture->Width(), picture->Height(), kButtonLook.pictureHeight,
                                         kButtonLook.buttonHeight, sizeSetting, 1);
  }
  platform::Rect WidgetRect() { return sim_.SimDesktop().Window(widget_->Window())->window; }
  // Drag presses at from, moves by each step in turn and releases.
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
  settingsfile::Settings Saved() {
    EXPECT_TRUE(widget_->FlushSaves());
    return settingsfile::LoadSettings(dir_ / "widget.json").settings;
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
  std::atomic<bool> windowShown_{false};
  std::atomic<int> clicks_{0};
  std::atomic<int> markers_{0};
  static inline int counter_ = 0;
};

TEST_F(ButtonPlug, WithTheMonstersOffTheButtonStandsAtTheWindowsPlace) {
  const img::Point size = Size();
  ASSERT_GT(size.x, 14);
  struct Case {
    const char* name;
    bool placed, right;
    int64_t x, y, atW, sizeStep;
    bool besideWidget;
    img::Point at;  // when not beside the widget
    int64_t scaledTo;
  } cases[] = {
      {"stored place, left corner", true, false, 800, 400, 0, 100, false, {800, 400}, 100},
      {"right corner of a 500 wide window", true, true, 800, 400, 500, 100, false, {800 + 500 - size.x, 400}, 100},
      {"no stored place", false, false, 800, 400, 0, 100, true, {}, 100},
      {"stored off every monitor", true, false, 5000, 400, 0, 100, true, {}, 100},
      {"a size that is no step draws at 100", true, false, 800, 400, 0, 110, false, {800, 400}, 100},
      {"size step 150", true, false, 800, 400, 0, 150, false, {800, 400}, 150},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget_->Update([&](settingsfile::Settings& s) {
      s.Set(vistrel::kVistrelOff, true);
      s.Set(vistrel::kVistrelPlaced, c.placed);
      s.Set(vistrel::kVistrelButtonRight, c.right);
      s.Set(vistrel::kVistrelX, c.x);
      s.Set(vistrel::kVistrelY, c.y);
      s.Set(vistrel::kVistrelAtW, c.atW);
      s.Set(vistrel::kVistrelButtonSize, c.sizeStep);
    });
    widget_->Post(widget::kAppRedraw);
    Settle();
    ASSERT_TRUE(Shown().has_value());
    const platform::Rect r = *Shown();
    // Beside the widget: the first place of the column right of it, level
    // with its top (no other window stands there).
    const img::Point want = c.besideWidget ? img::Point{WidgetRect().x1 + 8, WidgetRect().y0} : c.at;
    EXPECT_EQ(r, platform::Rect::XYWH(want.x, want.y, Size(c.scaledTo).x, Size(c.scaledTo).y));
    const settingsfile::Settings s = widget_->Settings();
    EXPECT_EQ(s.Get(vistrel::kVistrelX), c.x) << "the stored place is kept";
    EXPECT_EQ(s.Get(vistrel::kVistrelPlaced), c.placed);
  }

  // Without a place of its own it follows the widget the user drags.
  widget_->Update([](settingsfile::Settings& s) { s.Set(vistrel::kVistrelPlaced, false); });
  widget_->Post(widget::kAppRedraw);
  Settle();
  const platform::Rect widget = WidgetRect();
  sim_.SimWindows().MovePointer({widget.x0 + 150, widget.y0 + 12});  // the title bar
  sim_.SimWindows().Press(kLeftButton);
  Settle();
  for (int dx : {10, 30, 60}) {
    sim_.SimWindows().MovePointer({widget.x0 + 150 + dx, widget.y0 + 12 + dx});
    Settle();
  }
  sim_.SimWindows().Release(kLeftButton);
  Settle();
  ASSERT_NE(WidgetRect(), widget) << "the widget was dragged";
  EXPECT_EQ(Shown()->x0, WidgetRect().x1 + 8);
  EXPECT_EQ(Shown()->y0, WidgetRect().y0);

  widget_->Close();
  runner_.Join();
  EXPECT_EQ(Button(), platform::Handle::kNone) << "gone with the widget";
}

// MarginAlpha is the mean alpha of the button's last picture within 7
// pixels of its edges, where the picture never reaches: only a glow does.
double MarginAlpha(const platform::Bitmap& b) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (x >= 7 && x < b.width - 7 && y >= 7 && y < b.height - 7) continue;
      sum += b.bgra[(static_cast<size_t>(y) * b.width + x) * 4 + 3];
      ++n;
    }
  }
  return n ? sum / n : 0;
}

TEST_F(ButtonPlug, TheGlowFollowsTheSwitchAndThePointer) {
  Start(PlacedAt800(true));
  ASSERT_TRUE(Soon([&] { return Shown().has_value(); }));
  auto margin = [&] {
    auto last = sim_.SimWindows().LastBitmap(Button());
    EXPECT_TRUE(last);
    return last ? MarginAlpha(*last) : -1;
  };
  EXPECT_EQ(margin(), 1) << "off and not hovered: no glow, yet every pixel takes the pointer";
  sim_.SimWindows().MovePointer({800 + Size().x / 2, 400 + Size().y / 2});
  Settle();
  const double hovered = margin();
  EXPECT_GT(hovered, 5) << "the pointer over it lights it";
  sim_.SimWindows().MovePointer({1500, 900});
  Settle();
  EXPECT_EQ(margin(), 1) << "the pointer left";
  // On, with the window closed (a map without monsters): a softer glow.
  widget_->Update([](settingsfile::Settings& s) { s.Set(vistrel::kVistrelOff, false); });
  widget_->Post(widget::kAppRedraw);
  Settle();
  EXPECT_GT(margin(), 5);
  EXPECT_LT(margin(), hovered);
}

TEST_F(ButtonPlug, AClickSwitchesTheMonstersOnAndTheButtonGoes) {
  Start(PlacedAt800(true));
  ASSERT_TRUE(Soon([&] { return Shown().has_value(); }));
  sim_.SimWindows().Click({800 + Size().x / 2, 400 + Size().y / 2});
  ASSERT_TRUE(Soon([&] { return clicks_.load() == 1; }));
  EXPECT_FALSE(widget_->Settings().Get(vistrel::kVistrelOff));
  EXPECT_TRUE(Soon([&] { return !Shown().has_value(); })) << "the window is up: no button";
  EXPECT_FALSE(Saved().Get(vistrel::kVistrelOff));
}

TEST_F(ButtonPlug, ADragMovesTheButtonAndStoresWhereTheWindowOpens) {
  Start(PlacedAt800(true));
  ASSERT_TRUE(Soon([&] { return Shown().has_value(); }));
  // 3 pixels along one axis is still a click (which switches the monsters
  // on), and nothing moved.
  Drag({800 + Size().x / 2, 400 + Size().y / 2}, {{3, 0}});
  EXPECT_EQ(clicks_.load(), 1);
  EXPECT_EQ(widget_->Settings().Get(vistrel::kVistrelX), 800);
  // Put it back off for the drags.
  widget_->Update([](settingsfile::Settings& s) { s.Set(vistrel::kVistrelOff, true); });
  windowShown_ = false;
  widget_->Post(widget::kAppRedraw);
  ASSERT_TRUE(Soon([&] { return Shown().has_value(); }));

  // 3 by 3 (18 > 15) starts a move; the move loop follows the pointer from
  // where it took over and the release is no click.
  Drag({800 + Size().x / 2, 400 + Size().y / 2}, {{3, 3}, {100, 50}});
  EXPECT_EQ(clicks_.load(), 1);
  EXPECT_EQ(Shown()->x0, 900);
  EXPECT_EQ(Shown()->y0, 450);
  const settingsfile::Settings s = Saved();
  EXPECT_EQ(s.Get(vistrel::kVistrelX), 900);
  EXPECT_EQ(s.Get(vistrel::kVistrelY), 450);
  EXPECT_TRUE(s.Get(vistrel::kVistrelPlaced));

  // At the right corner the window's right edge follows the button's.
  widget_->Update([](settingsfile::Settings& s) {
    s.Set(vistrel::kVistrelButtonRight, true);
    s.Set(vistrel::kVistrelAtW, 500);
  });
  widget_->Post(widget::kAppRedraw);
  Settle();
  const platform::Rect before = *Shown();
  EXPECT_EQ(before.x0, 900 + 500 - Size().x);
  Drag({before.x0 + 20, before.y0 + 20}, {{4, 0}, {20, 0}});
  EXPECT_EQ(Shown()->x0, before.x0 + 20) << "4 along one axis starts a move";
  EXPECT_EQ(Saved().Get(vistrel::kVistrelX), before.x0 + 20 + Size().x - 500);

  // Pinned, no drag ever starts: the release is a click.
  widget_->Update([](settingsfile::Settings& s) { s.Set(vistrel::kVistrelPin, true); });
  const platform::Rect pinned = *Shown();
  Drag({pinned.x0 + 20, pinned.y0 + 20}, {{40, 40}});
  EXPECT_EQ(clicks_.load(), 2);
}

TEST_F(ButtonPlug, AfterTheWindowHidesTheButtonWaitsASecond) {
  Start(PlacedAt800(false));
  SetWindow(true);
  EXPECT_FALSE(Shown()) << "the window is up";
  SetWindow(false);
  Advance(500ms);
  EXPECT_FALSE(Shown()) << "half a second after it hid";
  // It blinks back and out again: the wait starts anew.
  SetWindow(true);
  Advance(100ms);
  SetWindow(false);
  Advance(900ms);
  EXPECT_FALSE(Shown()) << "no flash while the window blinks";
  Advance(100ms);
  EXPECT_FALSE(Shown()) << "1 s after the last hide: the 20 ms are still to come";
  Advance(30ms);
  EXPECT_TRUE(Shown()) << "1 s and 20 ms after the last hide";
}

TEST_F(ButtonPlug, HiddenWhileTheGameIsAwayTuckedOrOffTheMap) {
  Start(PlacedAt800(true));
  ASSERT_TRUE(Soon([&] { return Shown().has_value(); }));
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  } cases[] = {
      {"the game away", [this](bool on) { iface_->SetGameAway(on); }},
      {"tucked away",
       [this](bool on) {
         widget_->SetTucked(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"other windows hidden",
       [this](bool on) {
         widget_->SetUiHidden(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"outside any map",
       [this](bool on) {
         feature::ClientInfo c;
         c.outsideMap = on;
         iface_->SetClient(c);
       }},
      {"hold to show",
       [this](bool on) {
         widget_->Update([on](settingsfile::Settings& s) { s.Set(vistrel::kVistrelHold, on); });
         widget_->Post(widget::kAppRedraw);
       }},
      {"the button switched off",
       [this](bool on) {
         widget_->Update([on](settingsfile::Settings& s) { s.Set(vistrel::kVistrelButtonOff, on); });
         widget_->Post(widget::kAppRedraw);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(true);
    EXPECT_TRUE(Soon([&] { return !Shown().has_value(); }));
    c.set(false);
    EXPECT_TRUE(Soon([&] { return Shown().has_value(); })) << "back when it ends";
  }
}

}  // namespace
}  // namespace bd::vistrel
