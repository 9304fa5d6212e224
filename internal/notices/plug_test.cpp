// The bell's windows plugged into a running control widget on the sim
// desktop: driven by the interface's setters, the sim's mouse and the fake
// clock, as the controller and the player drive them.
#include "notices/plug.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "iconbar/bell_button.h"
#include "iconbar/keys.h"
#include "notices/inbox_window.h"
#include "notices/tab.h"
#include "platform/sim/sim_platform.h"
#include "ui/scale.h"
#include "widget/layout.h"
#include "widget/settings_wiring.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::notices {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Describe(platform::Rect r) { return fmt::format("({},{})-({},{})", r.x0, r.y0, r.x1, r.y1); }

BellInfo List(int n, int unread) {
  BellInfo b;
  b.loaded = true;
  b.unread = unread;
  for (int i = 0; i < n; ++i) {
    b.items.push_back(Notice{.id = 100 + i,
                             .kind = "server",
                             .title = fmt::format("notice {}", i),
                             .at = 1'700'000'000'000,
                             .readAt = i < unread ? 0 : 1'700'000'100'000});
  }
  return b;
}

class PlugTest : public ::testing::Test {
 protected:
  PlugTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("bell-plug-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PlugTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](settingsfile::Settings& s) {
      s.x = 100;
      s.y = 100;
      s.placed = true;
    });
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    PlugInto(*iface_, board_, [this](const BellOp& op) {
      std::lock_guard lock(mu_);
      ops_.push_back(op);
    });
    actions_ = widget::WireSettingsFile(*iface_);
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(90, "marker", [this] { ++markers_; }); });
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  }
  // Settle waits until the UI thread has handled everything posted so far.
  void Settle() {
    const int before = markers_.load();
    widget_->Post(90);
    ASSERT_TRUE(Soon([&] { return markers_.load() > before; }));
  }
  // Px is a logical length of the inbox in screen pixels (its scale).
  int Px(int logical) {
    return static_cast<int>(logical * ui::KindScale(widget_->Settings(), kInboxWindowKind, widget_->Scale()));
  }
  static bool Near(int a, int b) { return std::abs(a - b) <= 1; }
  std::optional<platform::WindowInfo> Shown(const char* cls) {
    const platform::Handle h = sim_.SimWindows().Find(cls, "");
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info || !info->visible) return std::nullopt;
    return *info;
  }
  std::vector<BellOp> Ops() {
    std::lock_guard lock(mu_);
    return ops_;
  }
  // Advance moves the fake clock in small steps so that timers fire.
  void Advance(std::chrono::milliseconds total) {
    for (auto t = 0ms; t < total; t += 5ms) {
      clock_.Advance(5ms);
      Settle();
    }
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::shared_ptr<Board> board_ = std::make_shared<Board>();
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  std::shared_ptr<widget::SettingsActions> actions_;
  testkit::Thread runner_;
  std::mutex mu_;
  std::vector<BellOp> ops_;
  std::atomic<int> markers_{0};
  static inline int counter_ = 0;
};

TEST_F(PlugTest, TheFirstCountIsSilentAndARiseRings) {
  Start();
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); })) << "the bell shows beside the widget";
  struct Step {
    int64_t unread, rev;
    size_t sounds;  // played so far
  } steps[] = {
      {2, 1, 0},  // the first count only makes the count known
      {2, 1, 0},  // the same count again
      {3, 2, 1},  // a rise rings
      {1, 3, 1},  // a fall does not
      {4, 4, 2},  // another rise rings again
  };
  for (const Step& s : steps) {
    board_->SetCount(s.unread, s.rev);
    Settle();
    EXPECT_EQ(sim_.SimShell().Sounds().size(), s.sounds)
        << "after " << s.unread << ": " << sim_.SimShell().Sounds().size();
  }
}

TEST_F(PlugTest, TheBellOpensTheInboxWhichSlidesInListsAndClosesOnAPressElsewhere) {
  sim_.SimShell().SetClientAnimations(true);
  Start([](settingsfile::Settings& s) {
    s.Set(iconbar::kBellPlaced, true);  // where the user dragged it
    s.Set(iconbar::kBellX, 900);
    s.Set(iconbar::kBellY, 300);
  });
  std::optional<platform::WindowInfo> bell;
  ASSERT_TRUE(Soon([&] { return (bell = Shown("BrannockdaleBell")).has_value(); }));
  const platform::Point centre{(bell->window.x0 + bell->window.x1) / 2, (bell->window.y0 + bell->window.y1) / 2};
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(centre).window == bell->handle; }));
  sim_.SimWindows().Click(centre);
  ASSERT_TRUE(Soon([&] { return Shown(kInboxClass).has_value(); })) << "a click on the bell opens the inbox";
  ASSERT_TRUE(Soon([&] { return !Ops().empty(); }));
  EXPECT_EQ(Ops().front().op, "list") << "opening asks the controller for the list";

  // The controller answers: the inbox grows to three rows (86 + 3·54).
  board_->Set(List(3, 2));
  Settle();
  ASSERT_TRUE(Soon([&] {
    auto in = Shown(kInboxClass);
    return in && Near(in->window.Dy(), Px(86 + 3 * 54));
  })) << Shown(kInboxClass)->window.Dy();
  // The opening slide starts 18 logical pixels further from the bell and
  // eases in over 160 ms.
  auto gap = [&] {
    auto in = Shown(kInboxClass);
    auto now = Shown("BrannockdaleBell");
    return now->window.x0 - in->window.x1;
  };
  EXPECT_TRUE(Near(gap(), Px(6) - Px(18))) << gap();
  Advance(40ms);
  EXPECT_GT(gap(), Px(6) - Px(18) + 1) << "half way the slide has moved";
  EXPECT_LT(gap(), Px(6) - 1) << "but is not at rest";
  Advance(140ms);
  const auto rest = Shown(kInboxClass);
  ASSERT_TRUE(rest);
  EXPECT_TRUE(Near(rest->window.Dx(), Px(340)));
  // Beside the bell (which stands beside the widget): left of it by
  // default, 6 logical pixels away, top edges level.
  EXPECT_TRUE(Soon([&] {
    auto in = Shown(kInboxClass);
    auto now = Shown("BrannockdaleBell");
    return in && now && Near(in->window.x1, now->window.x0 - Px(6)) && in->window.y0 == now->window.y0;
  })) << Describe(Shown(kInboxClass)->window) << " beside the bell " << Describe(Shown("BrannockdaleBell")->window);

  // A press on the inbox itself keeps it open; a press on the bare desktop
  // closes it at the next poll, after a closing slide.
  const platform::Point inside{rest->window.x0 + 100, rest->window.y1 - 5};
  sim_.SimWindows().MovePointer(inside);
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Advance(60ms);
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Advance(60ms);
  EXPECT_TRUE(Shown(kInboxClass).has_value()) << "a press inside keeps the inbox";
  sim_.SimWindows().MovePointer({1800, 1000});
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Advance(60ms);
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Advance(250ms);
  EXPECT_TRUE(Soon([&] { return !Shown(kInboxClass).has_value(); })) << "a press elsewhere closes the inbox";
}

TEST_F(PlugTest, RowClicksReachTheControllerAndTheBellIsMutedFromTheInbox) {
  sim_.SimShell().SetClientAnimations(false);
  Start();
  board_->Set(List(2, 2));
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); }));
  Settle();  // the widget drawn at its scale, and the bell beside it
  iface_->ClickControl(197);  // the Notices tab's inbox button
  std::optional<platform::WindowInfo> in;
  ASSERT_TRUE(Soon([&] { return (in = Shown(kInboxClass)).has_value() && Near(in->window.Dy(), Px(86 + 2 * 54)); }));
  const auto layout = MakeInboxLayout(2, 0);
  auto clickAt = [&](gfx::Rect r) {
    in = Shown(kInboxClass);  // where the inbox stands now
    ASSERT_TRUE(in.has_value());
    const platform::Point pt{in->window.x0 + Px(r.x + r.w / 2), in->window.y0 + Px(r.y + r.h / 2)};
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(pt).window == in->handle; }));
    sim_.SimWindows().Click(pt);
  };
  clickAt(layout.rows[1].del);
  ASSERT_TRUE(Soon([&] { return Ops().size() == 2; }));
  EXPECT_EQ(Ops()[1], (BellOp{.op = "delete", .id = 101}));
  clickAt(layout.markRead);
  ASSERT_TRUE(Soon([&] { return Ops().size() == 3; }));
  EXPECT_EQ(Ops()[2], (BellOp{.op = "mark", .read = true})) << "nothing selected marks all";
  EXPECT_FALSE(widget_->Settings().Get(iconbar::kBellMute));
  clickAt(layout.mute);
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellMute); })) << "the mute button mutes the bell";
}

// In minimal mode the icon bar stands in for the hidden widget: the bell
// that stood beside the widget stands beside the bar, clear of its strip
// slid wholly out, and goes back beside the widget when that comes back.
TEST_F(PlugTest, InMinimalModeTheBellStandsBesideTheIconBar) {
  Start();
  // Beside: clear of the anchor, and no more than two gaps from it.
  const auto beside = [&](platform::Rect anchor) {
    auto bell = Shown("BrannockdaleBell");
    if (!bell) return false;
    const platform::Rect near{anchor.x0 - 16, anchor.y0 - 16, anchor.x1 + 16, anchor.y1 + 16};
    return bell->window.Intersect(anchor).Empty() && !bell->window.Intersect(near).Empty();
  };
  ASSERT_TRUE(Soon([&] { return Shown(widget::kClassName) && beside(Shown(widget::kClassName)->window); }));
  const platform::Rect widget = Shown(widget::kClassName)->window;

  iface_->ClickControl(26);
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleIcon") && !Shown(widget::kClassName); }));
  // The strip slid out under the pointer covers nothing of the bell.
  const platform::Rect logo = Shown("BrannockdaleIcon")->window;
  sim_.SimWindows().MovePointer({logo.x0 + 5, logo.y0 + 5});
  Advance(200ms);
  const platform::Rect open = Shown("BrannockdaleIcon")->window;
  EXPECT_GT(open.Dx(), logo.Dx()) << "the strip is out";
  EXPECT_TRUE(Soon([&] { return beside(open); })) << "the bell at " << Describe(Shown("BrannockdaleBell")->window)
                                                   << " beside the bar at " << Describe(open);
  EXPECT_FALSE(beside(widget)) << "not left beside the hidden widget";
  sim_.SimWindows().MovePointer({1800, 1000});
  Advance(800ms);

  iface_->ClickControl(26);
  ASSERT_TRUE(Soon([&] { return Shown(widget::kClassName) && !Shown("BrannockdaleIcon"); }));
  EXPECT_TRUE(Soon([&] { return beside(Shown(widget::kClassName)->window); })) << "back beside the widget";
}

TEST_F(PlugTest, MinimalModeShowsTheBarAndMinimizingTucksEverythingAway) {
  Start([](settingsfile::Settings& s) { s.Set(iconbar::kBellOff, true); });
  ASSERT_TRUE(Soon([&] { return Shown(widget::kClassName).has_value(); }));
  EXPECT_FALSE(Shown("BrannockdaleBell").has_value()) << "the floating bell is off";
  iface_->ClickControl(26);
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleIcon").has_value(); })) << "minimal mode shows the bar";
  EXPECT_TRUE(Soon([&] { return !Shown(widget::kClassName).has_value(); })) << "and hides the widget";
  EXPECT_TRUE(widget_->Settings().minimal);

  // The pointer on the logo slides the strip out in six steps of 22 ms on
  // the widget's timers; 450 ms after it leaves the strip slides back.
  auto bar = Shown("BrannockdaleIcon");
  const int closed = bar->window.Dx();
  EXPECT_EQ(bar->window.Dx(), bar->window.Dy()) << "a closed bar is the logo's square";
  sim_.SimWindows().MovePointer({bar->window.x0 + 5, bar->window.y0 + 5});
  Advance(200ms);
  const int open = Shown("BrannockdaleIcon")->window.Dx();
  EXPECT_TRUE(Near(open, closed * (52 + 6 * 32 + 12) / 52)) << "six buttons out: " << open;
  sim_.SimWindows().MovePointer({1800, 1000});
  Advance(400ms);
  EXPECT_EQ(Shown("BrannockdaleIcon")->window.Dx(), open) << "still within the grace";
  Advance(300ms);
  EXPECT_EQ(Shown("BrannockdaleIcon")->window.Dx(), closed);

  iface_->ClickControl(1);  // minimize: tucks away to a taskbar button
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleIcon").has_value(); }));
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleTaskbar").has_value(); }));
  EXPECT_FALSE(Shown(widget::kClassName).has_value());

  // The taskbar button restored brings the bar back (not the widget).
  const platform::Handle button = sim_.SimWindows().Find("BrannockdaleTaskbar", "");
  EXPECT_TRUE(sim_.Windows().Show(button, platform::ShowCommand::kRestore));
  EXPECT_TRUE(Soon([&] { return Shown("BrannockdaleIcon").has_value(); }));
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleTaskbar").has_value(); }));
  EXPECT_FALSE(Shown(widget::kClassName).has_value());

  iface_->ClickControl(26);  // back to the full widget
  EXPECT_TRUE(Soon([&] { return Shown(widget::kClassName).has_value(); }));
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleIcon").has_value(); }));
}

// TaskbarButtons are the windows that stand in the taskbar now: shown
// (minimized ones too), application windows, or unowned ones that are not
// tool windows.
std::vector<std::string> TaskbarButtons(platform::Desktop& desktop) {
  std::vector<std::string> out;
  for (platform::Handle h : desktop.Windows()) {
    auto info = desktop.Window(h);
    if (!info || !info->visible) continue;
    if (info->style.appWindow || (!info->style.toolWindow && info->owner == platform::Handle::kNone)) {
      out.push_back(info->className);
    }
  }
  std::ranges::sort(out);
  return out;
}

struct TuckCase {
  const char* name;
  bool toTray, trayShown, minimal;
  std::vector<std::string> tucked;  // the taskbar while minimized
  std::vector<std::string> back;    // and once brought back
};

class TuckTest : public PlugTest, public ::testing::WithParamInterface<TuckCase> {};

TEST_P(TuckTest, OnlyTheTaskbarModeLeavesATaskbarButton) {
  const TuckCase& c = GetParam();
  Start([&](settingsfile::Settings& s) {
    s.minimizeToTray = c.toTray;
    s.minimal = c.minimal;
  });
  widget_->SetTrayShown(c.trayShown);  // as following the game does once its icon stands
  const char* mine = c.minimal ? "BrannockdaleIcon" : "BrannockdaleBell";
  ASSERT_TRUE(Soon([&] { return Shown(mine).has_value(); }));
  auto buttons = [&] { return TaskbarButtons(sim_.SimDesktop()); };
  EXPECT_TRUE(Soon([&] { return buttons() == c.back; })) << fmt::format("before: {}", buttons());

  iface_->ClickControl(1);  // minimize
  const bool tucks = (c.toTray && c.trayShown) || c.minimal;
  if (tucks) {
    EXPECT_TRUE(Soon([&] { return !Shown(mine).has_value(); })) << "every window is tucked away";
  }
  Settle();
  EXPECT_TRUE(Soon([&] { return buttons() == c.tucked; })) << fmt::format("minimized: {}", buttons());
  if (c.toTray && c.trayShown) {
    EXPECT_FALSE(Shown(widget::kClassName).has_value());
    // The tray icon clicked: the widget shows, and what was tucked comes back.
    ASSERT_TRUE(sim_.Windows().Show(widget_->Window(), platform::ShowCommand::kShow));
    widget_->Post(widget::kAppBroughtBack);
  } else if (tucks) {
    // The taskbar entry clicked: the one-pixel button is restored.
    const platform::Handle button = sim_.SimWindows().Find("BrannockdaleTaskbar", "");
    ASSERT_NE(button, platform::Handle::kNone);
    ASSERT_TRUE(sim_.Windows().Show(button, platform::ShowCommand::kRestore));
  } else {
    ASSERT_TRUE(sim_.Windows().Show(widget_->Window(), platform::ShowCommand::kRestore));
  }
  EXPECT_TRUE(Soon([&] { return Shown(mine).has_value(); })) << "back again";
  EXPECT_TRUE(Soon([&] { return buttons() == c.back; })) << fmt::format("back: {}", buttons());
}

const std::string kWidgetClass = widget::kClassName;
INSTANTIATE_TEST_SUITE_P(
    Modes, TuckTest,
    ::testing::Values(TuckCase{"ToTheTray", true, true, false, {}, {kWidgetClass}},
                      TuckCase{"ToTheTrayMinimal", true, true, true, {}, {}},
                      TuckCase{"ToTheTaskbarMinimal", false, true, true, {"BrannockdaleTaskbar"}, {}},
                      TuckCase{"ToTheTrayWithoutATrayIcon", true, false, false, {kWidgetClass}, {kWidgetClass}},
                      TuckCase{"ToTheTrayWithoutATrayIconMinimal", true, false, true, {"BrannockdaleTaskbar"}, {}},
                      TuckCase{"TheWidgetAlone", false, true, false, {kWidgetClass}, {kWidgetClass}}),
    [](const ::testing::TestParamInfo<TuckCase>& info) { return std::string(info.param.name); });

TEST_F(PlugTest, TheWindowsGoWithTheGameAndComeBackWithIt) {
  sim_.SimShell().SetClientAnimations(false);
  Start();
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); }));
  iface_->ClickControl(197);
  ASSERT_TRUE(Soon([&] { return Shown(kInboxClass).has_value(); }));
  iface_->SetGameAway(true);
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleBell").has_value(); })) << "the bell goes with the game";
  EXPECT_TRUE(Soon([&] { return !Shown(kInboxClass).has_value(); })) << "and the inbox closes";
  iface_->SetGameAway(false);
  EXPECT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); })) << "the bell comes back with it";
  Settle();
  EXPECT_FALSE(Shown(kInboxClass).has_value()) << "a closed inbox stays closed";
}

// Ctrl+H (hide the other windows) puts its state in effect and asks the
// widget to redraw, as its switch does: the bell hides and the open inbox
// closes with it; shown again, the bell comes back and the inbox stays shut.
TEST_F(PlugTest, HidingTheOtherWindowsClosesTheOpenInboxWithTheBell) {
  sim_.SimShell().SetClientAnimations(false);
  Start();
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); }));
  iface_->ClickControl(197);
  ASSERT_TRUE(Soon([&] { return Shown(kInboxClass).has_value(); }));
  widget_->SetUiHidden(true);
  widget_->Post(widget::kAppRedraw);
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleBell").has_value(); })) << "the bell hides";
  EXPECT_TRUE(Soon([&] { return !Shown(kInboxClass).has_value(); })) << "and so does the open inbox";
  widget_->SetUiHidden(false);
  widget_->Post(widget::kAppRedraw);
  EXPECT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); })) << "the bell comes back";
  Settle();
  EXPECT_FALSE(Shown(kInboxClass).has_value());
}

TEST_F(PlugTest, ImportedSettingsMoveAndResizeTheBellAtOnce) {
  Start([](settingsfile::Settings& s) {
    s.Set(iconbar::kBellX, 600);
    s.Set(iconbar::kBellY, 300);
    s.Set(iconbar::kBellPlaced, true);
  });
  std::optional<platform::WindowInfo> bell;
  ASSERT_TRUE(Soon([&] { return (bell = Shown("BrannockdaleBell")).has_value(); }));
  const int before = bell->window.Dx();
  ASSERT_TRUE(actions_->ImportSettings(R"({"bellX": 900, "bellY": 500, "bellPlaced": true, "bellSize": 200})"));
  // Nothing else moves the bell: the import alone brings it there.
  EXPECT_TRUE(Soon([&] {
    bell = Shown("BrannockdaleBell");
    return bell && bell->window.x0 == 900 && bell->window.y0 == 500;
  })) << (bell ? Describe(bell->window) : "no bell");
  EXPECT_GT(bell->window.Dx(), before) << "and at its imported size";
  ASSERT_TRUE(actions_->ImportSettings(R"({"bellOff": true})"));
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleBell").has_value(); })) << "switched off by the import";
}

TEST_F(PlugTest, TheBarsBellOpensTheInboxBesideIt) {
  sim_.SimShell().SetClientAnimations(false);
  Start([](settingsfile::Settings& s) {
    s.Set(iconbar::kBellOff, true);  // the bell is the bar's first button
    s.minimal = true;
  });
  std::optional<platform::WindowInfo> bar;
  ASSERT_TRUE(Soon([&] { return (bar = Shown("BrannockdaleIcon")).has_value(); }));
  EXPECT_TRUE(Soon([&] { return !Shown(widget::kClassName).has_value(); })) << "minimal mode at start";
  const double s = ui::KindScale(widget_->Settings(), 7, widget_->Scale());
  sim_.SimWindows().MovePointer({bar->window.x0 + 5, bar->window.y0 + 5});
  Advance(200ms);
  // The bell's button lies at (58, 12), 30 × 28, in the bar's logical pixels.
  const platform::Point bell{bar->window.x0 + static_cast<int>(73 * s), bar->window.y0 + static_cast<int>(26 * s)};
  sim_.SimWindows().Click(bell);
  std::optional<platform::WindowInfo> in;
  ASSERT_TRUE(Soon([&] { return (in = Shown(kInboxClass)).has_value(); }));
  // No room on the left of a bar at x 100: the inbox opens on the right of
  // the bar's bell, level with it.
  EXPECT_TRUE(Near(in->window.y0, bar->window.y0 + static_cast<int>(12 * s))) << Describe(in->window);
  EXPECT_TRUE(Near(in->window.x0, bar->window.x0 + static_cast<int>(88 * s) + Px(6))) << Describe(in->window);
}

TEST_F(PlugTest, TheNoticesTabChangesTheBellSettings) {
  Start([](settingsfile::Settings& s) { s.tab = kTabNotices; });
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); }));
  iface_->ClickControl(kBellButton);  // the "Button" switch turns the floating bell off
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellOff); }));
  EXPECT_TRUE(Soon([&] { return !Shown("BrannockdaleBell").has_value(); }));
  iface_->ClickControl(kDirFirst + 2);  // "Right"
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellDir) == "right"; }));
}

TEST_F(PlugTest, ChoosingAShakeModeShakesTheBellOnceAndItsTimerStops) {
  Start([](settingsfile::Settings& s) {
    s.tab = kTabNotices;
    s.Set(iconbar::kBellShakeSec, 5);
  });
  board_->SetCount(2, 1);  // two unread: the bell can shake
  ASSERT_TRUE(Soon([&] { return Shown("BrannockdaleBell").has_value(); }));
  Advance(100ms);  // the widget takes its scale at start, and the bell its size
  const platform::Handle h = sim_.SimWindows().Find("BrannockdaleBell", "");
  const int rest = sim_.SimDesktop().Window(h)->window.x0;
  // Shown at rest, the bell's timer does not run.
  EXPECT_FALSE(sim_.Windows().KillTimer(h, iconbar::kBellTimer));

  iface_->ClickControl(kShakeFirst + 1);  // "On arrival": a sample shake now
  std::set<int> xs;
  for (auto t = 0ms; t < 550ms; t += 10ms) {
    clock_.Advance(10ms);
    Settle();
    xs.insert(sim_.SimDesktop().Window(h)->window.x0);
  }
  EXPECT_GT(xs.size(), 2u) << "the bell swings sideways";
  Advance(200ms);
  EXPECT_EQ(sim_.SimDesktop().Window(h)->window.x0, rest) << "and stands still after 0.6 s";
  EXPECT_FALSE(sim_.Windows().KillTimer(h, iconbar::kBellTimer)) << "with nothing due, no timer runs";

  // "Every" shakes at once, then again one interval (5 s) later.
  auto swings = [&](std::chrono::milliseconds span, std::chrono::milliseconds step) {
    std::set<int> seen;
    for (auto t = 0ms; t < span; t += step) {
      clock_.Advance(step);
      Settle();
      seen.insert(sim_.SimDesktop().Window(h)->window.x0);
    }
    return seen.size() > 1;
  };
  iface_->ClickControl(kShakeFirst + 2);
  EXPECT_TRUE(swings(600ms, 20ms)) << "a sample at once";
  EXPECT_FALSE(swings(3s, 100ms)) << "then still";
  EXPECT_TRUE(swings(2s, 20ms)) << "and the next shake within the interval";

  // "None" stops the periodic shake; muted, a new mode does not shake.
  iface_->ClickControl(kShakeFirst);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellShake).empty(); }));
  Advance(800ms);
  iface_->ClickControl(kBellMute);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellMute); }));
  iface_->ClickControl(kShakeFirst + 1);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(iconbar::kBellShake) == "arrive"; }));
  EXPECT_FALSE(swings(600ms, 20ms)) << "a muted bell does not move";
  EXPECT_EQ(sim_.SimDesktop().Window(h)->window.x0, rest);
  EXPECT_FALSE(sim_.Windows().KillTimer(h, iconbar::kBellTimer));
}

}  // namespace
}  // namespace bd::notices
