// Shades hung on the running control widget on the sim desktop: the button
// appears beside the widget, a click on it puts the veil over the game, the
// drawer slides out while the pointer rests on the button and goes after
// the grace time, the Shades page's clicks change the settings and the
// shortcut's presses toggle.
#include "shades/plug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "shades/drawer.h"
#include "shades/key.h"
#include "shades/keys.h"
#include "shades/page.h"
#include "shades/veil.h"
#include "shades/windows.h"
#include "widget/controls.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"
#include "widget/layout.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::shades {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Handle;
using platform::Rect;

class ShadesPlugTest : public ::testing::Test {
 protected:
  ShadesPlugTest() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("shades-plug-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    platform::sim::NewWindow g;
    g.pid = 900;
    g.exe = "game.exe";
    g.title = "game";
    g.window = Rect::XYWH(600, 100, 800, 600);
    g.visible = true;
    game_ = sim_.SimDesktop().AddWindow(g);
  }
  ~ShadesPlugTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](settingsfile::Settings& s) {
      s.tab = kTabShades;
      // A saved place: the button stands still while the widget finds its own.
      s.Set(kShadesPlaced, true);
      s.Set(kShadesX, 1500);
      s.Set(kShadesY, 800);
    });
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    iface_->SetGameWindow(game_);
    drain_.PlugInto(*widget_);
    (void)PlugInto(*iface_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] {
      iface_->SetServer({});
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible &&
             info->window.Dy() == static_cast<int>(widget::ShownHeight(PageView(), {}) * widget_->Scale());
    }));
  }
  // Shown is the visible window of a class, if any.
  std::optional<platform::WindowInfo> Shown(std::string_view cls) {
    for (Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->visible && info->className == cls) return *info;
    }
    return std::nullopt;
  }
  // Settled is the shown window of a class once the UI thread has handled
  // what moved it (the button follows the widget as it finds its own place).
  std::optional<platform::WindowInfo> Settled(std::string_view cls) {
    EXPECT_TRUE(drain_.Drain(*widget_));
    return Shown(cls);
  }
  // Veil is the shown veil (owned by the game or the UI thread's).
  std::optional<platform::WindowInfo> Veil() { return Shown(kVeilClass); }
  platform::Point Centre(const Rect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
  void ClickLogical(int x, int y) {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    ASSERT_TRUE(info);
    const double s = widget_->Scale();
    const platform::Point pt{info->client.x0 + static_cast<int>((x + 0.5) * s),
                             info->client.y0 + static_cast<int>((y + 0.5) * s)};
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(pt).window == widget_->Window(); }));
    sim_.SimWindows().Click(pt);
  }
  // PageView is the widget showing the Shades page under its one row of
  // tabs (EXP and Shades).
  widget::View PageView() const {
    widget::View page;
    page.tab = widget_->Settings().tab;
    page.tabStrip = true;
    page.tabs = {widget::kExpButton, PageSection().button};
    return page;
  }
  // ClickControl clicks a control of the page where it shows: lifted under
  // the tab strip.
  void ClickControl(int c) {
    const gfx::Rect r = PageLayout().at(c);
    ClickLogical(r.x + r.w / 2, r.y + r.h / 2 - widget::PageLift(PageView()));
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  Handle game_{};
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  widget::testing::UiDrain drain_;
  testkit::Thread runner_;
  static inline int counter_ = 0;
};

TEST_F(ShadesPlugTest, TheButtonPutsTheVeilOverTheGameAndTakesItOff) {
  Start();
  std::optional<platform::WindowInfo> button;
  ASSERT_TRUE(Soon([&] { return (button = Shown(kButtonClass)).has_value(); }));
  const double s = widget_->Scale();
  EXPECT_EQ(button->window.Dx(), static_cast<int>(kButtonWidth * s));
  EXPECT_EQ(button->window.Dy(), static_cast<int>(kButtonHeight * s));
  EXPECT_EQ(button->owner, widget_->Window());
  EXPECT_EQ(button->window.x0, 1500);
  EXPECT_EQ(button->window.y0, 800);
  EXPECT_FALSE(Veil());

  // The pointer rests on the button first, as a user's does: the button
  // takes its place beside the widget as it is now.
  sim_.SimWindows().MovePointer(Centre(button->window));
  button = Settled(kButtonClass);
  ASSERT_TRUE(button);
  sim_.SimWindows().Click(Centre(button->window));
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kShadesOn); }));
  std::optional<platform::WindowInfo> veil;
  ASSERT_TRUE(Soon([&] { return (veil = Veil()) && veil->window == Rect::XYWH(600, 100, 800, 600); }));
  EXPECT_EQ(veil->alpha, std::optional<uint8_t>(140)) << "55 % when never chosen";
  EXPECT_TRUE(veil->style.transparent);
  EXPECT_EQ(veil->affinity, platform::Affinity::kExcludeFromCapture);

  // The game moves: the veil follows within its timer.
  ASSERT_TRUE(sim_.SimDesktop().Move(game_, Rect::XYWH(500, 200, 640, 480)));
  ASSERT_TRUE(Soon([&] { return (veil = Veil()) && veil->window == Rect::XYWH(500, 200, 640, 480); }));

  button = Settled(kButtonClass);
  ASSERT_TRUE(button);
  EXPECT_EQ(sim_.SimDesktop().WindowAt(Centre(button->window)).window, button->handle);
  sim_.SimWindows().Click(Centre(button->window));
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().Get(kShadesOn) && !Veil(); }));
}

TEST_F(ShadesPlugTest, TheButtonHidesWithTheOtherWindowsAndComesBack) {
  Start();
  ASSERT_TRUE(Soon([&] { return Shown(kButtonClass).has_value(); }));
  // Each state as its owner puts it in effect: the hide shortcut's and the
  // tucking's owners set the flag and redraw; the game's going is posted.
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"windows hidden",
       [&](bool on) {
         widget_->SetUiHidden(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"tucked away",
       [&](bool on) {
         widget_->SetTucked(on);
         widget_->Post(widget::kAppRedraw);
       }},
      {"game away", [&](bool on) { iface_->SetGameAway(on); }},
  };
  for (const Case& c : cases) {
    c.set(true);
    EXPECT_TRUE(Soon([&] { return !Shown(kButtonClass).has_value(); })) << c.name;
    c.set(false);
    EXPECT_TRUE(Soon([&] { return Shown(kButtonClass).has_value(); })) << c.name << ": back";
  }
}

TEST_F(ShadesPlugTest, TheDrawerSlidesOutOnHoverSetsTheDarknessAndGoesAfterTheGrace) {
  Start([](settingsfile::Settings& st) { st.Set(kShadesOn, true); });
  std::optional<platform::WindowInfo> button;
  ASSERT_TRUE(Soon([&] { return (button = Shown(kButtonClass)).has_value(); }));
  sim_.SimWindows().MovePointer(Centre(button->window));
  std::optional<platform::WindowInfo> drawer;
  ASSERT_TRUE(Soon([&] { return (drawer = Shown(kDrawerClass)).has_value(); }));
  button = Shown(kButtonClass);
  ASSERT_TRUE(button);
  const double s = widget_->Scale();
  EXPECT_EQ(drawer->window, DrawerRect(button->window, "", false, s)) << "sideways to the right";
  // The far end of the track is the darkest.
  const platform::Point far{drawer->window.x1 - static_cast<int>(20 * s), Centre(drawer->window).y};
  sim_.SimWindows().MovePointer(far);
  sim_.SimWindows().Click(far);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kShadesOpacity) == 80; }));
  std::optional<platform::WindowInfo> veil;
  ASSERT_TRUE(Soon([&] { return (veil = Veil()) && veil->alpha == std::optional<uint8_t>(204); }));
  // Away from both: the drawer stays for the grace time, then goes.
  const auto left = std::chrono::steady_clock::now();
  sim_.SimWindows().MovePointer({10, 1000});
  ASSERT_TRUE(Soon([&] { return !Shown(kDrawerClass); }));
  EXPECT_GE(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(kGraceMs - 50));
}

TEST_F(ShadesPlugTest, ThePageAndTheShortcutChangeShades) {
  Start();
  ASSERT_TRUE(Soon([&] { return Shown(kButtonClass).has_value(); }));
  struct Case {
    int control;
    std::function<bool(const settingsfile::Settings&)> done;
  } cases[] = {
      {kPageOn, [](const settingsfile::Settings& st) { return st.Get(kShadesOn); }},
      {kPageSlideUp, [](const settingsfile::Settings& st) { return st.Get(kShadesSlide) == "up"; }},
      {kPageLeft, [](const settingsfile::Settings& st) { return st.Get(kShadesLeft); }},
      {kPagePin, [](const settingsfile::Settings& st) { return st.Get(kShadesPin); }},
      {kPageButton, [](const settingsfile::Settings& st) { return st.Get(kShadesButtonOff); }},
  };
  for (const Case& c : cases) {
    ClickControl(c.control);
    EXPECT_TRUE(Soon([&] { return c.done(widget_->Settings()); })) << c.control;
  }
  // The button is off: it hides, the veil stays.
  EXPECT_TRUE(Soon([&] { return !Shown(kButtonClass); }));
  EXPECT_TRUE(Veil().has_value());
  // Shortcut 6 turns Shades off; another id is not Shades'.
  ASSERT_TRUE(sim_.SimWindows().Post(widget_->Window(), platform::msg::kHotkey, 7));
  ASSERT_TRUE(sim_.SimWindows().Post(widget_->Window(), platform::msg::kHotkey, kShadesHotkey));
  EXPECT_TRUE(Soon([&] { return !widget_->Settings().Get(kShadesOn) && !Veil(); }));
}

// Both lines under the shortcut's box lie above the widget's footer once
// the page is plugged in.
TEST_F(ShadesPlugTest, TheFooterKeepsClearOfTheShortcutsLines) {
  Start();
  ASSERT_TRUE(Soon([&] { return Shown(kButtonClass).has_value(); }));
  widget::View v;
  v.tab = kTabShades;
  v.tabStrip = true;
  const int footer = 484 + widget::FooterShift(v);
  EXPECT_GE(footer, kCompositorLine.y + kCompositorLine.h - widget::PageLift(v));
}

// A shortcut saved in the settings acts from the start: every press while
// the game is in front turns Shades on or off.
TEST_F(ShadesPlugTest, TheSavedShortcutActsFromTheStart) {
  Start([](settingsfile::Settings& s) { s.Set(kShadesKey, settingsfile::Hotkey{settingsfile::kModCtrl | settingsfile::kModAlt, 'S'}); });
  iface_->SetGameFront(true);
  ASSERT_TRUE(drain_.Drain(*widget_));
  for (int press = 1; press <= 5; ++press) {
    for (platform::KeyCode k : {platform::KeyCode{17}, platform::KeyCode{18}, platform::KeyCode{'S'}}) sim_.SimWindows().KeyDown(k);
    for (platform::KeyCode k : {platform::KeyCode{'S'}, platform::KeyCode{18}, platform::KeyCode{17}}) sim_.SimWindows().KeyUp(k);
    const bool on = press % 2 == 1;
    EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(kShadesOn) == on && Veil().has_value() == on; })) << press;
  }
}

}  // namespace
}  // namespace bd::shades
