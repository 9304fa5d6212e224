#include "widget/widget.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/proc.h"
#include "hotkeys/owners.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/bounds.h"
#include "settingsfile/file.h"
#include "testkit/filemode.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "ui/pump.h"
#include "widget/controls.h"
#include "widget/sized_place.h"

namespace bd::widget {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Rect;
namespace msg = platform::msg;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testkit::Soon;

// AtEnd runs its step when it goes (a widget closed before its desktop goes).
struct AtEnd {
  std::function<void()> run;
  ~AtEnd() { run(); }
};

// Journal records the steps the UI thread ran, in order.
class Journal {
 public:
  void Add(std::string s) {
    std::lock_guard lock(mu_);
    steps_.push_back(std::move(s));
  }
  std::vector<std::string> Steps() const {
    std::lock_guard lock(mu_);
    return steps_;
  }
  size_t Size() const { return Steps().size(); }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> steps_;
};

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("widget-{}-{}", ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~WidgetTest() override {
    Stop();
    fs::remove_all(dir_);
  }

  fs::path SettingsPath() const { return dir_ / "widget.json"; }

  void WriteSettings(const settingsfile::Settings& s) { ASSERT_TRUE(settingsfile::SaveSettings(SettingsPath(), s)); }

  // Start makes the widget and runs its UI thread until Stop.
  void Start(feature::Callbacks cb = {}, const std::vector<Widget::Plugin>& plugins = {}) {
    widget_ = Widget::New(SettingsPath(), std::move(cb), sim_);
    for (const auto& p : plugins) widget_->Plug(p);
    runner_ = testkit::Thread([this] { result_ = widget_->Run(); });
    // Up: the window is shown and the beat timer runs (the last steps of Run).
    ASSERT_TRUE(Soon([this] {
      if (widget_->Done()) return true;
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible;
    }));
  }

  void Stop() {
    if (!widget_) return;
    widget_->Close();
    runner_.Join();
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  testkit::Thread runner_;
  Result<void> result_;
  static inline int counter_ = 0;
};

TEST_F(WidgetTest, TablesRunFeatureStepsInOrderOnTheFakeClock) {
  Journal journal;
  // Two features plugged in the order of assembly: their steps of one
  // message run in that order; their timers fire by the base clock.
  Widget::Plugin front = [&](ui::Dispatcher& t, Widget& w) {
    t.OnApp(9, "applyGameFront", [&] { journal.Add("applyGameFront"); });
    ASSERT_TRUE(t.OnTimer(16, "keepAboveGame", [&] { journal.Add("keepAboveGame"); }));
    t.OnApp(30, "hookForeground", [&journal, &w] {
      journal.Add("hookForeground");
      ASSERT_TRUE(w.platform().Windows().SetTimer(w.Window(), 16, 1000ms));
    });
  };
  Widget::Plugin hold = [&](ui::Dispatcher& t, Widget& w) {
    t.OnApp(9, "applyKeysFront", [&journal, &w] {
      journal.Add("applyKeysFront");
      ASSERT_TRUE(w.platform().Windows().SetTimer(w.Window(), 10, 30ms));
    });
    ASSERT_TRUE(t.OnTimer(10, "trackHold", [&journal, &w] {
      journal.Add("trackHold");
      ASSERT_TRUE(w.platform().Windows().KillTimer(w.Window(), 10));
    }));
  };
  Start({}, {front, hold});
  widget_->Post(30);
  widget_->Post(9);
  ASSERT_TRUE(Soon([&] { return journal.Size() == 3; }));
  EXPECT_THAT(journal.Steps(), ElementsAre("hookForeground", "applyGameFront", "applyKeysFront"));

  clock_.Advance(30ms);  // the hold timer: once, it kills itself
  ASSERT_TRUE(Soon([&] { return journal.Size() == 4; }));
  clock_.Advance(970ms);  // one second since the foreground hook
  ASSERT_TRUE(Soon([&] { return journal.Size() == 5; }));
  clock_.Advance(1000ms);
  ASSERT_TRUE(Soon([&] { return journal.Size() == 6; }));
  EXPECT_THAT(journal.Steps(), ElementsAre("hookForeground", "applyGameFront", "applyKeysFront", "trackHold",
                                           "keepAboveGame", "keepAboveGame"));
  Stop();  // before the journal goes
}

TEST_F(WidgetTest, PostsBeforeTheWindowAreKeptOnceAndTheBeatTicksEverySecond) {
  std::atomic<int> beats = 0;
  feature::Callbacks cb;
  cb.onBeat = [&] { ++beats; };
  widget_ = Widget::New(SettingsPath(), cb, sim_);
  // No window yet: the nudges are kept, each number once, and posted as
  // the window is made (a redraw, a notice asked during start-up).
  widget_->Post(9);
  widget_->Post(11);
  widget_->Post(9);
  Journal journal;
  widget_->Plug([&](ui::Dispatcher& t, Widget&) {
    t.OnApp(9, "late", [&] { journal.Add("late"); });
    t.OnApp(11, "later", [&] { journal.Add("later"); });
    t.OnApp(12, "drained", [&] { journal.Add("drained"); });
  });
  runner_ = testkit::Thread([this] { result_ = widget_->Run(); });
  ASSERT_TRUE(Soon([&] { return widget_->Window() != platform::Handle::kNone; }));
  widget_->Post(12);  // after every kept one in the window's queue
  ASSERT_TRUE(Soon([&] { return journal.Size() == 3; }));
  EXPECT_THAT(journal.Steps(), ElementsAre("late", "later", "drained"));
  ASSERT_TRUE(Soon([&] { return beats.load() >= 1; }));  // the window's own first messages beat
  const int before = beats.load();
  const uint64_t counted = ui::Messages();
  clock_.Advance(1s);
  ASSERT_TRUE(Soon([&] { return beats.load() >= before + 2; }));  // the timer's message and its tick
  EXPECT_GE(ui::Messages() - counted, 2u);
  Stop();  // before the counters go
  widget_->Post(9);  // the window went: nothing left to act on it
  EXPECT_THAT(journal.Steps(), ElementsAre("late", "later", "drained"));
}

// A close asked at any moment of the start ends Run: before it, while the
// window is being made (its handle not yet published), as the features
// start, at the first message and once the window is up. Each step closes
// the widget of its own run; Run returns, the window is gone and the
// features' stop steps ran.
TEST_F(WidgetTest, ACloseAskedAtEachStepOfTheStartEndsRun) {
  enum class Step { kBeforeRun, kWindowMade, kFeaturesStart, kFirstMessage, kUp };
  const struct {
    const char* name;
    Step step;
  } cases[] = {
      {"before Run", Step::kBeforeRun},
      {"while the window is made", Step::kWindowMade},
      {"as the features start", Step::kFeaturesStart},
      {"at the first message", Step::kFirstMessage},
      {"once the window is up", Step::kUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A desktop of its own: a class is registered once per desktop.
    platform::sim::SimPlatform sim;
    sim.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    platform::ScopedPlatform scope(sim);
    std::atomic<bool> stopped = false;
    std::atomic<bool> closedOnce = false;
    feature::Callbacks cb;
    Widget* self = nullptr;
    const AtEnd end{[this] {
      Stop();
      widget_.reset();
    }};
    if (c.step == Step::kFirstMessage) {
      cb.onBeat = [&] {
        if (!closedOnce.exchange(true)) self->Close();
      };
    }
    widget_ = Widget::New(SettingsPath(), cb, sim);
    self = widget_.get();
    widget_->Plug([&](ui::Dispatcher& t, Widget& w) {
      if (c.step == Step::kWindowMade) {
        ASSERT_TRUE(t.OnSystem(msg::kCreate, "close while made", [&w](const platform::Message&) {
          w.Close();
          return std::optional<int64_t>(0);
        }));
      }
      w.plugs().OnStart("close as it starts", [&, step = c.step](platform::Handle) {
        if (step == Step::kFeaturesStart) w.Close();
      });
      w.plugs().OnStop("stopped", [&] { stopped = true; });
    });
    if (c.step == Step::kBeforeRun) widget_->Close();
    runner_ = testkit::Thread([this] { result_ = widget_->Run(); });
    if (c.step == Step::kUp) {
      ASSERT_TRUE(Soon([&] {
        auto info = sim.SimDesktop().Window(widget_->Window());
        return info && info->visible;
      }));
      widget_->Close();
    }
    runner_.Join();
    ASSERT_TRUE(result_) << result_.error().Message();
    EXPECT_TRUE(widget_->Done());
    EXPECT_NE(widget_->Window(), platform::Handle::kNone) << "the window was made";
    EXPECT_FALSE(sim.SimDesktop().Window(widget_->Window()).has_value()) << "and is gone";
    EXPECT_TRUE(stopped.load());
  }
}

// The close that ends a client in its first moments comes from another
// thread while the UI thread starts: it holds at whatever point of the
// start it lands.
TEST_F(WidgetTest, ACloseFromAnotherThreadAsRunBeginsEndsRun) {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    platform::sim::SimPlatform sim;
    sim.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    platform::ScopedPlatform scope(sim);
    const AtEnd end{[this] {
      Stop();
      widget_.reset();
    }};
    widget_ = Widget::New(SettingsPath(), {}, sim);
    runner_ = testkit::Thread([this] { result_ = widget_->Run(); });
    if (i % 2 == 1) std::this_thread::yield();
    widget_->Close();
    runner_.Join();
    ASSERT_TRUE(result_) << result_.error().Message();
    EXPECT_FALSE(sim.SimDesktop().Window(widget_->Window()).has_value());
  }
}

// Another thread that sees the window sees its scale: the scale is worked
// out before the handle is published (a window sized off the widget's scale
// by a test or a script took 1 for 0.53 now and then).
TEST_F(WidgetTest, TheScaleIsInPlaceOnceTheWindowIsSeen) {
  settingsfile::Settings s = settingsfile::Defaults();
  s.uiScalePct = 150;
  WriteSettings(s);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    platform::sim::SimPlatform sim;
    sim.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    platform::ScopedPlatform scope(sim);
    const AtEnd end{[this] {
      Stop();
      widget_.reset();
    }};
    widget_ = Widget::New(SettingsPath(), {}, sim);
    runner_ = testkit::Thread([this] { result_ = widget_->Run(); });
    // Looked at without a pause, so the first moment the handle shows is
    // the one looked at.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (widget_->Window() == platform::Handle::kNone && std::chrono::steady_clock::now() < until) {
    }
    ASSERT_NE(widget_->Window(), platform::Handle::kNone);
    EXPECT_DOUBLE_EQ(widget_->Scale(), 1.5);
  }
}

// A close the system refused to queue (a full queue) is acted on at the
// next beat, not lost.
TEST_F(WidgetTest, ARefusedCloseIsActedOnAtTheNextBeat) {
  Start();
  sim_.SimWindows().RefusePosts(true);
  widget_->Close();
  sim_.SimWindows().RefusePosts(false);
  clock_.Advance(1s);
  runner_.Join();
  ASSERT_TRUE(result_) << result_.error().Message();
  EXPECT_FALSE(sim_.SimDesktop().Window(widget_->Window()).has_value());
}

TEST_F(WidgetTest, ClosingSavesTheSettingsForTheUserOnlyAndEndsRun) {
  Start();
  widget_->Update([](settingsfile::Settings& s) { s.opacity = 60; });
  applog::ScopedLogCapture log;
  Stop();
  ASSERT_TRUE(result_) << result_.error().Message();
  EXPECT_TRUE(widget_->Done());
  EXPECT_FALSE(sim_.SimDesktop().Window(widget_->Window()).has_value());  // the window is gone
  EXPECT_EQ(settingsfile::LoadSettings(SettingsPath()).settings.opacity, 60);
  EXPECT_TRUE(testkit::HasMode(SettingsPath(), 0600));
  EXPECT_THAT(log.Text(), HasSubstr("settings: opacity: 85 -> 60"));
}

// One case per run: a process has one control widget.
struct PlaceCase {
  int64_t x, y;
  bool placed;
  int wantX, wantY;
};

class WidgetPlaceTest : public WidgetTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WidgetPlaceTest, SavedPlaceOnAMonitorIsUsedElseFortyFromTheCorner) {
  const PlaceCase c = GetParam();
  settingsfile::Settings s = settingsfile::Defaults();
  s.x = c.x, s.y = c.y, s.placed = c.placed;
  s.placesOn = {0, 0, 2560, 1440};
  WriteSettings(s);
  Start();
  auto info = sim_.SimDesktop().Window(widget_->Window());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->window, Rect::XYWH(c.wantX, c.wantY, kWidgetWidth, kWidgetHeight));
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->style.topmost);
  EXPECT_TRUE(info->style.layered);
  EXPECT_EQ(info->className, kClassName);
  EXPECT_EQ(info->title, "Brannockdale");
}

INSTANTIATE_TEST_SUITE_P(Places, WidgetPlaceTest,
                         ::testing::Values(PlaceCase{700, 300, true, 700, 300}, PlaceCase{700, 300, false, 40, 40},
                                           PlaceCase{5000, 300, true, 40, 40},         // no monitor there
                                           PlaceCase{2200, 1420, true, 2200, 1420}));  // a corner strip on screen

TEST_F(WidgetTest, PlacesSavedOnAnotherDesktopMoveAndAreSaved) {
  settingsfile::Settings s = settingsfile::Defaults();
  s.placesOn = {0, 0, 1280, 720};
  s.x = 640, s.y = 360, s.placed = true, s.expWinX = 10;
  WriteSettings(s);
  Start();
  EXPECT_EQ(sim_.SimDesktop().Window(widget_->Window())->window.x0, 1280);
  Stop();
  const settingsfile::Settings saved = settingsfile::LoadSettings(SettingsPath()).settings;
  EXPECT_EQ(saved.x, 1280);
  EXPECT_EQ(saved.y, 720);
  EXPECT_EQ(saved.expWinX, 20) << "every saved place moves";
  EXPECT_EQ(saved.placesOn, (settingsfile::ScreenRect{0, 0, 2560, 1440}));
}

// A widget never placed goes beside the game, its place found for its
// tallest tab; a button beside it keeps to the widget as it shows: with no
// room in a column beside it, the button stands right under the widget's
// bottom, not under the bottom of a taller page.
TEST_F(WidgetTest, AButtonBesideTheWidgetKeepsToTheHeightItShows) {
  constexpr uint32_t kAsk = 96;
  const img::Rect game = img::Rect::XYWH(408, 100, 1280, 720);
  std::mutex mu;
  std::optional<platform::Point> placed;
  Start({}, {[&](ui::Dispatcher& t, Widget& w) {
    w.SetHome([game] { return Widget::Home{.game = game}; });
    w.plugs().OnBeside({.name = "button", .kind = ui::PlaceKind::kButton, .slot = 0, .now = [] { return BesideNow{}; }});
    t.OnApp(kAsk, "place the button", [&w, &mu, &placed] {
      w.PlaceBesideGame();
      const auto at = w.PlaceBeside("button", {40, 40});
      std::lock_guard lock(mu);
      placed = at;
    });
  }});
  // The page shown is shorter than the tallest.
  ASSERT_TRUE(sim_.Windows().SetPosition(widget_->Window(), {}, Rect::XYWH(0, 0, kWidgetWidth, 420),
                                         {.noMove = true, .noZOrder = true, .noActivate = true}));
  widget_->Post(kAsk);
  ASSERT_TRUE(Soon([&] {
    std::lock_guard lock(mu);
    return placed.has_value();
  }));
  const Rect w = sim_.SimDesktop().Window(widget_->Window())->window;
  EXPECT_EQ(w, Rect::XYWH(0, 100, kWidgetWidth, 420)) << "left of the game, level with its top";
  // Right of the widget is the game, left of it the screen's edge.
  std::lock_guard lock(mu);
  EXPECT_EQ(*placed, (platform::Point{0, w.y1 + 8}));
}

// Two windows beside the widget: the meter's (slot 6) shows first and takes
// the place under the widget; the monsters window (slot 2) shows after it
// and, its slot the lower, takes that place. The meter is told to follow
// and, placed again, lies clear of the monsters window.
TEST_F(WidgetTest, AWindowShownAfterAnotherTookItsSlotMakesTheOtherFollow) {
  constexpr uint32_t kMeter = 98, kMonsters = 99;
  const img::Rect game = img::Rect::XYWH(408, 100, 1280, 720);
  std::mutex mu;
  std::optional<img::Rect> meter, monsters;
  int moved = 0;
  const AtEnd end{[this] {
    Stop();
    widget_.reset();
  }};
  Start({}, {[&](ui::Dispatcher& t, Widget& w) {
    w.SetHome([game] { return Widget::Home{.game = game}; });
    const auto now = [&mu](const std::optional<img::Rect>& r) {
      std::lock_guard lock(mu);
      return r ? BesideNow{.size = img::Point{r->Dx(), r->Dy()}} : BesideNow{};
    };
    w.plugs().OnBeside({.name = "monsters", .kind = ui::PlaceKind::kWindow, .slot = 2, .now = [&, now] {
                          return now(monsters);
                        }});
    w.plugs().OnBeside({.name = "meter", .kind = ui::PlaceKind::kWindow, .slot = 6, .now = [&, now] {
                          return now(meter);
                        }});
    const auto place = [&w, &mu](std::string_view name, std::optional<img::Rect>& r, img::Point size) {
      const auto at = w.PlaceBeside(name, size);
      std::lock_guard lock(mu);
      if (at) r = img::Rect::XYWH(at->x, at->y, size.x, size.y);
    };
    t.OnApp(kMeter, "place the meter", [place, &meter] { place("meter", meter, {300, 180}); });
    t.OnApp(kMonsters, "place the monsters window", [place, &monsters] { place("monsters", monsters, {370, 180}); });
    t.OnApp(kAppWidgetMoved, "the meter follows", [&, place] {
      {
        std::lock_guard lock(mu);
        ++moved;
        if (!meter) return;
      }
      place("meter", meter, {300, 180});
    });
  }});
  widget_->Post(kMeter);
  ASSERT_TRUE(Soon([&] {
    std::lock_guard lock(mu);
    return meter.has_value();
  }));
  std::optional<img::Rect> first;
  {
    std::lock_guard lock(mu);
    first = meter;
  }
  widget_->Post(kMonsters);
  ASSERT_TRUE(Soon([&] {
    std::lock_guard lock(mu);
    return monsters.has_value() && moved > 0 && !meter->Overlaps(*monsters);
  })) << "the meter stayed under the monsters window";
  std::lock_guard lock(mu);
  EXPECT_EQ(monsters->x0, first->x0) << "the lower slot takes the place under the widget";
  EXPECT_EQ(monsters->y0, first->y0);
}

// A button takes its place beside the widget, then hides and places itself
// no more (as the News button does while the Market is open). The game
// moves up and the meter shown then lands on the place the button was
// given, the button's own place now higher up. The button is told once:
// the meter, which follows that notice, is not sent round for good (two
// turns of the queue apart, no notice came between them).
TEST_F(WidgetTest, AWindowThatDoesNotPlaceItselfAgainIsToldOnceItWasDisplaced) {
  constexpr uint32_t kButton = 97, kMeter = 98, kMark = 96;
  std::mutex mu;
  img::Rect game = img::Rect::XYWH(208, 131, 1366, 768);
  std::optional<img::Rect> button, meter;
  int moved = 0, marks = 0;
  const AtEnd end{[this] {
    Stop();
    widget_.reset();
  }};
  Start({}, {[&](ui::Dispatcher& t, Widget& w) {
    w.SetHome([&mu, &game] {
      std::lock_guard lock(mu);
      return Widget::Home{.game = game};
    });
    const auto now = [&mu](const std::optional<img::Rect>& r) {
      std::lock_guard lock(mu);
      return r ? BesideNow{.size = img::Point{r->Dx(), r->Dy()}} : BesideNow{};
    };
    w.plugs().OnBeside({.name = "meter", .kind = ui::PlaceKind::kWindow, .slot = 6, .now = [&, now] {
                          return now(meter);
                        }});
    w.plugs().OnBeside({.name = "button", .kind = ui::PlaceKind::kButton, .slot = 7, .now = [&, now] {
                          return now(button);
                        }});
    const auto place = [&w, &mu](std::string_view name, std::optional<img::Rect>& r, img::Point size) {
      const auto at = w.PlaceBeside(name, size);
      std::lock_guard lock(mu);
      if (at) r = img::Rect::XYWH(at->x, at->y, size.x, size.y);
    };
    t.OnApp(kButton, "place the button", [place, &button] { place("button", button, {51, 51}); });
    t.OnApp(kMeter, "place the meter", [place, &meter] { place("meter", meter, {300, 259}); });
    t.OnApp(kAppWidgetMoved, "the meter follows, the hidden button not", [&, place] {
      {
        std::lock_guard lock(mu);
        ++moved;
        if (!meter) return;
      }
      place("meter", meter, {300, 259});
    });
    t.OnApp(kMark, "a turn of the queue", [&] {
      std::lock_guard lock(mu);
      ++marks;
    });
  }});
  const auto locked = [&mu](auto f) {
    return [&mu, f] {
      std::lock_guard lock(mu);
      return f();
    };
  };
  widget_->Post(kButton);
  ASSERT_TRUE(Soon(locked([&] { return button.has_value(); })));
  img::Rect given;
  {
    std::lock_guard lock(mu);
    given = *button;
    game = game.Translate(0, -100);
    moved = 0;
  }
  widget_->Post(kMeter);
  ASSERT_TRUE(Soon(locked([&] { return meter.has_value() && moved > 0; }))) << "the button was not told";
  {
    std::lock_guard lock(mu);
    ASSERT_TRUE(meter->Overlaps(given)) << "the meter must land on the button's place for this case: meter "
                                        << meter->x0 << "," << meter->y0 << ", button " << given.x0 << ","
                                        << given.y0;
  }
  widget_->Post(kMark);
  ASSERT_TRUE(Soon(locked([&] { return marks == 1; })));
  int seen = 0;
  {
    std::lock_guard lock(mu);
    seen = moved;
  }
  widget_->Post(kMark);
  ASSERT_TRUE(Soon(locked([&] { return marks == 2; })));
  std::lock_guard lock(mu);
  EXPECT_EQ(moved, seen) << "the meter and the button's notice keep each other going";
}

// The X desktop's geometry with What's New and the Market open at the top
// of a 1366x768 game on a 1920x1080 screen: the world map opened after them
// has no room off the game's minimap and status bar at its full size, so it
// takes the largest of its sizes that has, and lies on nothing of ours; with
// nothing in its way it keeps its full size. When no size has room off the
// HUD, the smallest is placed where the HUD gives way.
TEST_F(WidgetTest, ALargeWindowTakesTheLargestOfItsSizesThatKeepsOffTheHud) {
  constexpr uint32_t kAsk = 97;
  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1080), 96, true}});
  const img::Rect game = img::Rect::XYWH(208, 131, 1366, 768);
  const std::vector<img::Rect> hud{img::Rect::XYWH(208, 131, 320, 150), img::Rect::XYWH(208, 859, 1366, 40)};
  const img::Rect monsters = img::Rect::XYWH(1207, 131, 366, 460);
  const img::Rect meter = img::Rect::XYWH(1620, 576, 290, 276);
  const img::Rect market = img::Rect::XYWH(0, 0, 645, 450);
  const img::Rect news = img::Rect::XYWH(653, 0, 522, 509);
  const std::vector<img::Point> sizes{{777, 443}, {700, 380}, {650, 330}, {620, 290}};
  std::mutex mu;
  bool others = true;
  std::vector<img::Point> asked = sizes;
  std::optional<SizedPlace> placed;
  // The steps read this test's own records: the widget stops before they go.
  const AtEnd end{[this] {
    Stop();
    widget_.reset();
  }};
  Start({}, {[&](ui::Dispatcher& t, Widget& w) {
    w.SetHome([game, hud] { return Widget::Home{.game = game, .hud = hud}; });
    w.plugs().OnBeside({.name = "monsters", .kind = ui::PlaceKind::kWindow, .slot = 0, .now = [monsters] {
                          return BesideNow{.stands = monsters};
                        }});
    w.plugs().OnBeside({.name = "exp", .kind = ui::PlaceKind::kWindow, .slot = 1, .now = [meter] {
                          return BesideNow{.stands = meter};
                        }});
    for (const auto& [name, at] : {std::pair{"market", market}, std::pair{"news", news}}) {
      w.plugs().OnBeside({.name = name, .kind = ui::PlaceKind::kOverGame, .slot = 2, .now = [&, at] {
                            std::lock_guard lock(mu);
                            return others ? BesideNow{.stands = at} : BesideNow{};
                          }});
    }
    w.plugs().OnBeside({.name = "map", .kind = ui::PlaceKind::kOverGame, .slot = 3, .now = [] { return BesideNow{}; }});
    t.OnApp(kAsk, "place the map", [&w, &mu, &placed, &asked] {
      std::vector<img::Point> these;
      {
        std::lock_guard lock(mu);
        these = asked;
      }
      const auto at = PlaceBesideSized(w, "map", these);
      std::lock_guard lock(mu);
      placed = at;
    });
  }});
  // The widget stands right of the game, where the player put it.
  widget_->Update([](settingsfile::Settings& s) { s.placed = true; });
  ASSERT_TRUE(sim_.Windows().SetPosition(widget_->Window(), {}, Rect::XYWH(1582, 131, kWidgetWidth, 414),
                                         {.noZOrder = true, .noActivate = true}));
  const auto place = [&](bool withOthers, std::vector<img::Point> these) {
    {
      std::lock_guard lock(mu);
      others = withOthers;
      asked = std::move(these);
      placed.reset();
    }
    widget_->Post(kAsk);
    EXPECT_TRUE(Soon([&] {
      std::lock_guard lock(mu);
      return placed.has_value();
    }));
    std::lock_guard lock(mu);
    return placed.value_or(SizedPlace{{-1, -1}, 99});
  };
  const auto onHud = [&](img::Rect r) { return std::ranges::any_of(hud, [&](img::Rect h) { return h.Overlaps(r); }); };
  const std::vector<img::Rect> ours{monsters, meter, market, news, Rect::XYWH(1582, 131, kWidgetWidth, 414)};
  {
    SCOPED_TRACE("What's New and the Market open: a smaller size");
    const SizedPlace at = place(true, sizes);
    ASSERT_GT(at.size, 0u) << "the full size has no room off the HUD here";
    ASSERT_LT(at.size, sizes.size());
    const img::Rect r = img::Rect::XYWH(at.at.x, at.at.y, sizes[at.size].x, sizes[at.size].y);
    EXPECT_FALSE(onHud(r)) << r.x0 << "," << r.y0;
    EXPECT_EQ(r.Intersect(Rect::XYWH(0, 0, 1920, 1080)), r);
    for (const img::Rect o : ours) EXPECT_FALSE(r.Overlaps(o)) << o.x0 << "," << o.y0;
    // The largest that has room: the size before it has none.
    const SizedPlace bigger = place(true, {sizes[at.size - 1]});
    EXPECT_TRUE(onHud(img::Rect::XYWH(bigger.at.x, bigger.at.y, sizes[at.size - 1].x, sizes[at.size - 1].y)));
  }
  {
    SCOPED_TRACE("nothing in its way: the full size");
    EXPECT_EQ(place(false, sizes).size, 0u);
  }
  {
    SCOPED_TRACE("no size has room off the HUD: the smallest, the HUD giving way");
    const SizedPlace at = place(true, {{1200, 700}, {1100, 600}});
    EXPECT_EQ(at.size, 1u);
  }
}

// A file far beyond any real use (3.4 MB of column widths) starts the
// widget with its tables cut to their bound, and the record is shared, not
// copied, between the threads that read it: a snapshot never changes, a
// copy shares its large values, and a change makes a new snapshot.
TEST_F(WidgetTest, LargeSettingsAreCutAndShared) {
  std::string json = R"({"opacity": 60, "colW": {)";
  for (int t = 0; t < 2000; ++t) {
    json += fmt::format(R"({}"table{:04}": {{)", t ? "," : "", t);
    for (int c = 0; c < 50; ++c) json += fmt::format(R"({}"the column named {:02} in here": {})", c ? "," : "", c, 90);
    json += "}";
  }
  json += "}}";
  ASSERT_GT(json.size(), 3'400'000u);
  ASSERT_TRUE(WriteFileAtomic(SettingsPath(), json, fs::perms::owner_read | fs::perms::owner_write));
  Start();
  const std::shared_ptr<const settingsfile::Settings> first = widget_->Snapshot();
  ASSERT_TRUE(first->colW.has_value());
  EXPECT_EQ(first->colW->size(), settingsfile::kMaxTables);
  EXPECT_EQ(widget_->Snapshot(), first) << "no change, no new record";
  const settingsfile::Settings copy = widget_->Settings();
  EXPECT_EQ(&*copy.colW, &*first->colW);

  widget_->Update([](settingsfile::Settings& s) { s.opacity = 70; });
  const std::shared_ptr<const settingsfile::Settings> second = widget_->Snapshot();
  EXPECT_NE(second, first);
  EXPECT_EQ(first->opacity, 60) << "a snapshot held never changes";
  EXPECT_EQ(second->opacity, 70);
  EXPECT_EQ(&*second->colW, &*first->colW);

  widget_->SaveSettings();
  ASSERT_TRUE(widget_->FlushSaves());
  const settingsfile::Loaded saved = settingsfile::LoadSettings(SettingsPath());
  EXPECT_EQ(saved.settings.opacity, 70);
  EXPECT_EQ(saved.settings.colW, second->colW);
}

TEST_F(WidgetTest, ScaleFollowsTheMonitorAndTheUsersSize) {
  settingsfile::Settings s = settingsfile::Defaults();
  s.uiScalePct = 150;
  s.light = true;
  WriteSettings(s);
  Start();
  EXPECT_DOUBLE_EQ(widget_->Scale(), 1.5);  // 1440 high: 1.0, times 150 %
}

TEST_F(WidgetTest, ShowRunningBringsTheWidgetForward) {
  EXPECT_FALSE(ShowRunning(sim_));
  settingsfile::Settings s = settingsfile::Defaults();
  WriteSettings(s);
  Start();
  ASSERT_TRUE(sim_.Windows().Show(widget_->Window(), platform::ShowCommand::kHide));
  ASSERT_TRUE(Soon([&] { return !sim_.SimDesktop().Window(widget_->Window())->visible; }));
  EXPECT_TRUE(ShowRunning(sim_));
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().Window(widget_->Window())->visible; }));
  // The UI thread shows the window, then brings it to the front: the test
  // sees the one before the other.
  EXPECT_TRUE(Soon([&] { return sim_.SimDesktop().Foreground() == widget_->Window(); }))
      << "the widget did not come to the front";
}

TEST_F(WidgetTest, FailedClassRegistrationEndsRunAtOnce) {
  ASSERT_TRUE(sim_.Windows().RegisterClass({kClassName, [](const platform::Message&) { return std::nullopt; }}));
  Start();
  runner_.Join();
  ASSERT_FALSE(result_);
  EXPECT_THAT(result_.error().Message(), HasSubstr("widget: register the window class"));
  EXPECT_TRUE(widget_->Done());
  EXPECT_EQ(widget_->Window(), platform::Handle::kNone);
}

// The start logs the settings record, but a value kept for a feature (a
// board, a raw key of hundreds of KB) made that one line 179 KB: the line is
// cut, and says how long the record was.
TEST_F(WidgetTest, TheSettingsAtStartAreLoggedCut) {
  ASSERT_TRUE(WriteFileAtomic(SettingsPath(), fmt::format(R"({{"opacity": 80, "kept": "{}"}})", std::string(300'000, 'k')),
                              fs::perms::owner_read | fs::perms::owner_write));
  applog::ScopedLogCapture log;
  widget_ = Widget::New(SettingsPath(), {}, sim_);
  std::vector<std::string> lines;
  for (const std::string& line : log.Lines()) {
    if (line.starts_with("NOTE settings at start (widget.json): {")) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u) << log.Text().substr(0, 2'000);
  EXPECT_LT(lines[0].size(), 17'000u);
  EXPECT_THAT(lines[0], HasSubstr("\"opacity\":80"));
  EXPECT_THAT(lines[0], ::testing::EndsWith(" bytes)"));
}

// Two owners of one control would take each other's clicks: the widget
// does not start, and says which number and whose.
TEST_F(WidgetTest, TwoOwnersOfOneControlStopTheWidgetAtStart) {
  widget_ = Widget::New(SettingsPath(), {}, sim_);
  ASSERT_TRUE(widget_->plugs().AddSection({.tab = 7, .name = "clock", .controls = {{kClose, "close the clock", ""}}}));
  const Result<void> r = widget_->Run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "widget: control 2 is claimed by widget (close) and by clock (close the clock)");
  EXPECT_TRUE(widget_->Done());
  EXPECT_EQ(widget_->Window(), platform::Handle::kNone) << "no window was made";
}

// Two owners of one shortcut's hotkey id would take each other's presses:
// the widget does not start either.
TEST_F(WidgetTest, TwoOwnersOfOneShortcutStopTheWidgetAtStart) {
  const hotkeys::OwnedShortcut first{{.owner = "clock", .setting = "testClockKey", .id = 3}};
  const hotkeys::OwnedShortcut second{{.owner = "alarm", .setting = "testAlarmKey", .id = 3, .rank = 1}};
  widget_ = Widget::New(SettingsPath(), {}, sim_);
  const Result<void> r = widget_->Run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "hotkeys: hotkey id 3 is declared by clock and by alarm");
  EXPECT_TRUE(widget_->Done());
  EXPECT_EQ(widget_->Window(), platform::Handle::kNone) << "no window was made";
}

TEST_F(WidgetTest, TheFirstExitReasonStays) {
  widget_ = Widget::New(SettingsPath(), {}, sim_);
  EXPECT_EQ(widget_->ExitReason(), "");
  widget_->SetExitWhy(kClosedByUser);
  widget_->SetExitWhy(kSessionEnded);
  EXPECT_EQ(widget_->ExitReason(), kClosedByUser);
}

TEST_F(WidgetTest, UnreadableSettingsAreNeverOverwritten) {
  fs::create_directories(SettingsPath());  // cannot be read as a file
  Start();
  widget_->Update([](settingsfile::Settings& s) { s.opacity = 40; });
  Stop();
  EXPECT_TRUE(fs::is_directory(SettingsPath()));
  EXPECT_FALSE(widget_->FlushSaves());
}

TEST_F(WidgetTest, ASaveOfUnchangedSettingsWritesNothing) {
  Start();
  widget_->Update([](settingsfile::Settings& s) { s.opacity = 40; });
  widget_->SaveSettings();
  ASSERT_TRUE(widget_->FlushSaves());
  ASSERT_TRUE(fs::exists(SettingsPath()));
  fs::remove(SettingsPath());
  widget_->Update([](settingsfile::Settings& s) { s.opacity = 40; });  // a click that changes nothing
  widget_->SaveSettings();
  ASSERT_TRUE(widget_->FlushSaves());
  EXPECT_FALSE(fs::exists(SettingsPath()));
  widget_->Update([](settingsfile::Settings& s) { s.opacity = 41; });
  widget_->SaveSettings();
  ASSERT_TRUE(widget_->FlushSaves());
  EXPECT_EQ(settingsfile::LoadSettings(SettingsPath()).settings.opacity, 41);
}

TEST_F(WidgetTest, SavesFromManyThreadsLandInOrder) {
  Start();
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 25; ++i) {
        widget_->Update([&](settingsfile::Settings& s) { s.expWinX = t * 100 + i; });
        widget_->SaveSettings();
      }
    });
  }
  threads.clear();
  ASSERT_TRUE(widget_->FlushSaves());
  // The file holds the state of the last save asked, which is the record now.
  EXPECT_EQ(settingsfile::LoadSettings(SettingsPath()).settings.expWinX, widget_->Settings().expWinX);
}

}  // namespace
}  // namespace bd::widget
