#include "shop/keys.h"
#include "shop/storeui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "base/clock.h"
#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/drain_test_support.h"
#include "widget/layout.h"

namespace bd::shop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::Soon;

std::vector<ScanRow> NamedRows(int n) {
  std::vector<ScanRow> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    rows[static_cast<size_t>(i)].slot = 100 + i;
    rows[static_cast<size_t>(i)].name = "Item " + std::to_string(i);
  }
  return rows;
}

// The control widget runs on its own thread on the sim desktop with the
// store plugged in; the test plays the store's setter and the user.
class StoreUiTest : public ::testing::Test {
 protected:
  StoreUiTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // The store window shows at once; the opening fade has its own test
    // (the fake clock stands still, and a window at alpha 0 takes no click).
    sim_.SimShell().SetClientAnimations(false);
    dir_ =
        fs::temp_directory_path() / ("storeui-" + std::to_string(bd::ProcessId()) + "-" + std::to_string(counter_++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    feature::Callbacks cb;
    cb.onChannel = [this](int c) { Log("channel " + std::to_string(c)); };
    widget_ = widget::Widget::New(dir_ / "widget.json", cb, sim_);
    widget_->Update([](settingsfile::Settings& s) { s.tab = kTabStore; });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    StoreActions a;
    a.removeItem = [this](int64_t slot) { removed_ = slot; };
    // The store's two switches as the host keeps them in "client.json".
    a.setting = [this](std::string_view key) {
      std::lock_guard lock(logMu_);
      return kept_[std::string(key)];
    };
    a.setSetting = [this](std::string_view key, bool on) {
      {
        std::lock_guard lock(logMu_);
        kept_[std::string(key)] = on;
      }
      Log(std::string(key == kLiveStoreKey ? "live" : "anonymous") + (on ? " on" : " off"));
    };
    store_ = PlugInto(*iface_, a);
    drain_.PlugInto(*widget_);
  }
  ~StoreUiTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  void Start() {
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    // The widget takes the keyboard just after it shows; a wheel sent before
    // would go to no window.
    ASSERT_TRUE(Soon([this] {
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible && sim_.SimWindows().Focus() == widget_->Window();
    }));
  }
  std::optional<platform::WindowInfo> Find(const char* cls) {
    const platform::Handle h = sim_.SimWindows().Find(cls, "");
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }
  bool Visible(const char* cls) {
    auto info = Find(cls);
    return info && info->visible;
  }
  platform::Rect WidgetRect() { return sim_.SimDesktop().Window(widget_->Window())->window; }
  // TabView is the widget showing the store tab with the tabs it offers.
  widget::View TabView() {
    widget::View v;
    v.tab = kTabStore;
    v.tabStrip = true;
    v.tabs = widget_->plugs().TabButtons(v);
    return v;
  }
  // WidgetControl is the middle of control c of the store tab where the
  // widget shows it (the page lifted under the tab rows).
  platform::Point WidgetControl(widget::Control c) {
    const gfx::Rect r = widget::Layout(TabView()).at(c);
    const platform::Rect w = WidgetRect();
    return {w.x0 + r.x + r.w / 2, w.y0 + r.y + r.h / 2};
  }
  // The middle of a store window control, where the window lays it out.
  platform::Point StoreControl(const std::vector<ScanRow>& rows, int control, int width = 0, int height = 0) {
    widget::Controls section;
    StoreMinimalLayout(section, true);
    widget::View minimal;
    minimal.minimal = true;
    section[2] = widget::Layout(minimal).at(2);  // the widget's close control, which the window takes
    StoreWinList list;
    list.rows = rows;
    list.width = width;
    list.height = height;
    const gfx::Rect r = StoreWinLayout(list, section, 2, Geometry(list)).at(control);
    const platform::Rect w = Find("BrannockdaleStore")->window;
    return {w.x0 + r.x + r.w / 2, w.y0 + r.y + r.h / 2};
  }
  platform::Point StoreClose(const std::vector<ScanRow>& rows) { return StoreControl(rows, kStoreWinClose); }
  // Drain waits until the UI thread has handled what was posted to it.
  void Drain() { ASSERT_TRUE(drain_.Drain(*widget_)); }
  // Drag presses at from, moves to to and releases, one step at a time, each
  // handled before the next; the release waits for settled when given.
  void Drag(platform::Point from, platform::Point to, const std::function<bool()>& settled = {}) {
    sim_.SimWindows().MovePointer(from);
    sim_.SimWindows().Press(platform::key::kLeftButton);
    // The press is taken where the pointer is when the window reads it.
    EXPECT_TRUE(Soon([&] { return sim_.SimWindows().Capture() != platform::Handle::kNone; }));
    sim_.SimWindows().MovePointer({(from.x + to.x) / 2, (from.y + to.y) / 2});
    Drain();
    sim_.SimWindows().MovePointer(to);
    Drain();
    if (settled) {
      EXPECT_TRUE(Soon(settled));
    }
    sim_.SimWindows().Release(platform::key::kLeftButton);
    Drain();
  }

  void Log(std::string s) {
    std::lock_guard lock(logMu_);
    log_.push_back(std::move(s));
  }
  std::vector<std::string> TakeLog() {
    std::lock_guard lock(logMu_);
    return std::exchange(log_, {});
  }

  static inline int counter_ = 0;
  std::mutex logMu_;
  std::vector<std::string> log_;
  std::map<std::string, bool> kept_;  // the host's "client.json" switches
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  std::shared_ptr<StoreUi> store_;
  std::atomic<int64_t> removed_{-1};
  widget::testing::UiDrain drain_;
  testkit::Thread runner_;
};

TEST_F(StoreUiTest, StoreModeShowsTheWindowAndClosingItSetsTheStoreAsideOrNot) {
  Start();
  struct Case {
    const char* name;
    bool safeMap;
    bool aside;  // after the window was closed
  } cases[] = {{"a map with monsters", false, true}, {"a safe map", true, false}};
  for (const Case& c : cases) {
    StoreData d;
    d.storeMode = true;
    d.safeMap = c.safeMap;
    d.rows = NamedRows(3);
    store_->SetStore(d);
    ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); })) << c.name;
    EXPECT_FALSE(Visible("BrannockdaleStoreButton")) << c.name;
    EXPECT_FALSE(store_->AsideOn());
    EXPECT_EQ(Find("BrannockdaleStore")->owner, widget_->Window());
    EXPECT_TRUE(Find("BrannockdaleStore")->style.noActivate);

    // The user closes the window: the button stands in for it.
    sim_.SimWindows().Click(StoreClose(d.rows));
    ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStoreButton"); })) << c.name;
    EXPECT_FALSE(Visible("BrannockdaleStore")) << c.name;
    EXPECT_TRUE(Soon([&] { return store_->AsideOn() == c.aside; })) << c.name;
    // 102 × 95 at the widget's scale of 1 and the size step 100.
    const platform::Rect b = Find("BrannockdaleStoreButton")->window;
    EXPECT_EQ(b.Dx(), 102);
    EXPECT_EQ(b.Dy(), 95);

    // A click on the button brings the window back.
    sim_.SimWindows().Click({b.x0 + 50, b.y0 + 40});
    ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); })) << c.name;
    EXPECT_TRUE(Soon([&] { return !Visible("BrannockdaleStoreButton"); })) << c.name;
    EXPECT_FALSE(store_->AsideOn());

    // The store closes: both go.
    store_->SetStore({});
    EXPECT_TRUE(Soon([&] { return !Visible("BrannockdaleStore") && !Visible("BrannockdaleStoreButton"); }))
        << c.name;
  }
}

TEST_F(StoreUiTest, AStoreClosedWithItsWindowClosedShowsTheWindowAtTheNextOpening) {
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(2);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  sim_.SimWindows().Click(StoreClose(d.rows));
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStoreButton"); }));
  store_->SetStore({});
  ASSERT_TRUE(Soon([&] { return !Visible("BrannockdaleStoreButton"); }));
  store_->SetStore(d);
  EXPECT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  EXPECT_FALSE(Visible("BrannockdaleStoreButton"));
}

TEST_F(StoreUiTest, TheWidgetsRowsFollowTheListScrollWithTheWheelAndActOnTheShownRow) {
  Start();
  StoreData d;
  d.rows = NamedRows(6);
  d.rows[1].sold = true;
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return store_->Rows().Read().rows == 4; }));
  // Every row can be read again but the sold one.
  EXPECT_EQ(store_->Rows().Read().readMask, 0b1101u);
  const platform::Rect w = WidgetRect();
  // The middle of the list as it shows, lifted with the page.
  const platform::Point list{w.x0 + kStoreRowsArea.x + kStoreRowsArea.w / 2,
                             w.y0 + kStoreRowsArea.y + kStoreRowsArea.h / 2 - widget::PageLift(TabView())};
  // The rows are painted on the widget's own thread: the wheel waits for the
  // list to be under the pointer.
  ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(list).window == widget_->Window(); }));
  // One notch towards the user over the list scrolls one row down.
  sim_.SimWindows().MovePointer(list);
  sim_.SimWindows().Wheel(-120);
  ASSERT_TRUE(Soon([&] { return store_->Rows().First(6) == 1; }));
  EXPECT_TRUE(Soon([&] { return store_->Rows().Read().readMask == 0b1110u; }));
  // The take-off button of the first shown row now takes item 1 off.
  sim_.SimWindows().Click(WidgetControl(kTakeOffFirst));
  EXPECT_TRUE(Soon([&] { return removed_.load() == 101; })) << removed_.load();
  // A wheel outside the list is left to the widget.
  sim_.SimWindows().MovePointer({w.x0 + 200, w.y0 + 200});
  sim_.SimWindows().Wheel(-120);
  Drain();
  EXPECT_EQ(store_->Rows().First(6), 1);
}

TEST_F(StoreUiTest, TheStoreTabsControlsAct) {
  Start();
  StoreData d;
  d.storeMode = true;
  d.channel = 12;
  d.rows = NamedRows(2);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  struct Case {
    const char* name;
    widget::Control pressed;
    std::vector<std::string> log;
  } cases[] = {
      {"Live Store", kLiveStore, {"live on"}},
      {"Live Store again", kLiveStore, {"live off"}},
      {"anonymous seller", kAnonSeller, {"anonymous on"}},
      {"lower channel", kChannelDown, {"channel 11"}},
      {"higher channel", kChannelUp, {"channel 12"}},
  };
  for (const Case& c : cases) {
    sim_.SimWindows().Click(WidgetControl(c.pressed));
    EXPECT_TRUE(Soon([&] {
      std::lock_guard lock(logMu_);
      return !log_.empty();
    })) << c.name;
    EXPECT_EQ(TakeLog(), c.log) << c.name;
  }
  // "Pin" is a setting of the widget's.
  sim_.SimWindows().Click(WidgetControl(kStorePin));
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreWinPin); }));
  // "Hide window" closes the store window; the button stands in for it.
  sim_.SimWindows().Click(WidgetControl(kStoreWinShow));
  EXPECT_TRUE(Soon([&] { return !Visible("BrannockdaleStore") && Visible("BrannockdaleStoreButton"); }));
  // ... and "Show window" brings it back.
  sim_.SimWindows().Click(WidgetControl(kStoreWinShow));
  EXPECT_TRUE(Soon([&] { return Visible("BrannockdaleStore") && !Visible("BrannockdaleStoreButton"); }));
}

TEST_F(StoreUiTest, TheStoreWindowsLineChangesAndTypesTheChannel) {
  Start();
  StoreData d;
  d.storeMode = true;
  d.channel = 12;
  d.rows = NamedRows(2);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  auto waitLog = [&] {
    EXPECT_TRUE(Soon([&] {
      std::lock_guard lock(logMu_);
      return !log_.empty();
    }));
    return TakeLog();
  };
  // "+" of the line.
  sim_.SimWindows().Click(StoreControl(d.rows, kChannelUp));
  EXPECT_EQ(waitLog(), std::vector<std::string>{"channel 13"});
  // Typing into the field between them: 4 is taken, 5 is not (45 > 40).
  sim_.SimWindows().Click(StoreControl(d.rows, kChannelField));
  // Typing takes the keyboard: the window comes to the front, may be
  // activated and gets the focus, which comes last (a key goes to the window
  // that has the focus when it is pressed); the keys go out only once all
  // three happened.
  ASSERT_TRUE(Soon([&] {
    const auto store = Find("BrannockdaleStore");
    return store && sim_.SimDesktop().Foreground() == store->handle && !store->style.noActivate &&
           sim_.SimWindows().Focus() == store->handle;
  }));
  for (platform::KeyCode k : {platform::KeyCode{'4'}, platform::KeyCode{'5'}, platform::key::kReturn})
    sim_.SimWindows().KeyDown(k);
  EXPECT_EQ(waitLog(), std::vector<std::string>{"channel 4"});
  EXPECT_TRUE(Soon([&] { return Find("BrannockdaleStore")->style.noActivate; }));
}

TEST_F(StoreUiTest, TheCardFollowsTheRowUnderThePointer) {
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(3);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  const platform::Rect w = Find("BrannockdaleStore")->window;
  StoreWinList list;
  list.rows = d.rows;
  const StoreWinGeometry g = Geometry(list);
  auto rowAt = [&](int i) { return platform::Point{w.x0 + g.listX + 40, w.y0 + g.listY + 4 + 24 * i + 10}; };
  sim_.SimWindows().MovePointer(rowAt(0));
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStoreCard"); }));
  const platform::WindowInfo first = *Find("BrannockdaleStoreCard");
  EXPECT_TRUE(first.style.transparent) << "clicks pass through the card";
  EXPECT_EQ(first.owner, Find("BrannockdaleStore")->handle);
  EXPECT_GE(first.window.x0, w.x0 + g.listX + g.listW) << "beside the list";
  // The next row moves the card down by a row.
  sim_.SimWindows().MovePointer(rowAt(1));
  EXPECT_TRUE(Soon([&] { return Find("BrannockdaleStoreCard")->window.y0 == first.window.y0 + 24; }));
  // Off the list it goes.
  sim_.SimWindows().MovePointer({w.x0 + 20, w.y0 + 20});
  EXPECT_TRUE(Soon([&] { return !Visible("BrannockdaleStoreCard"); }));
}

TEST_F(StoreUiTest, PinnedTheBodyStaysAndTheGripResizes) {
  widget_->Update([](settingsfile::Settings& s) { s.Set(kStoreWinPin, true); });
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(3);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  const platform::Rect before = Find("BrannockdaleStore")->window;
  // The body: pinned, it stays.
  Drag({before.x0 + 200, before.y0 + 30}, {before.x0 + 300, before.y0 + 130});
  EXPECT_EQ(Find("BrannockdaleStore")->window, before);
  // The grip: 120 wider and 100 higher is kept as the window's size.
  const platform::Point grip = StoreControl(d.rows, kStoreWinGrip);
  Drag(grip, {grip.x + 120, grip.y + 100},
       [&] { return Find("BrannockdaleStore")->window.Dx() == before.Dx() + 120; });
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreWinW) != 0; }));
  EXPECT_EQ(widget_->Settings().Get(kStoreWinW), before.Dx() + 120);
  EXPECT_EQ(widget_->Settings().Get(kStoreWinH), before.Dy() + 100);
  EXPECT_TRUE(Soon([&] { return Find("BrannockdaleStore")->window.Dx() == before.Dx() + 120; }));
}

TEST_F(StoreUiTest, AfterTheGripMadeTheWindowBiggerItsNewPartTakesClicks) {
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(3);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  const platform::Rect before = Find("BrannockdaleStore")->window;
  const platform::Point grip = StoreControl(d.rows, kStoreWinGrip);
  Drag(grip, {grip.x + 120, grip.y + 100},
       [&] { return Find("BrannockdaleStore")->window.Dx() == before.Dx() + 120; });
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreWinW) != 0; }));
  const platform::Rect after = Find("BrannockdaleStore")->window;
  ASSERT_GT(after.y1, before.y1);
  // "Fit size" shows now, below the old bottom edge.
  const platform::Point fit = StoreControl(d.rows, kStoreWinFit, static_cast<int>(widget_->Settings().Get(kStoreWinW)),
                                           static_cast<int>(widget_->Settings().Get(kStoreWinH)));
  ASSERT_GE(fit.y, before.y1);
  EXPECT_EQ(sim_.SimDesktop().WindowAt(fit).window, Find("BrannockdaleStore")->handle);
  sim_.SimWindows().Click(fit);
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreWinW) == 0; }));
}

TEST_F(StoreUiTest, WithClickThroughTheWindowTakesClicksOverAScrollingListAndPassesThemElsewhere) {
  widget_->Update([](settingsfile::Settings& s) { s.clickThrough = true; });
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(10);  // six show: the list scrolls
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  const platform::Handle h = Find("BrannockdaleStore")->handle;
  const platform::Rect w = Find("BrannockdaleStore")->window;
  auto transparent = [&] { return sim_.SimDesktop().Window(h)->style.transparent; };
  // Frames of the tracking timer on the fake clock until the style is as wanted.
  auto becomes = [&](bool through) {
    return Soon([&] {
      clock_.Advance(16ms);
      return transparent() == through;
    });
  };
  StoreWinList list;
  list.rows = d.rows;
  const StoreWinGeometry g = Geometry(list);
  const platform::Point row{w.x0 + g.listX + 60, w.y0 + g.listY + 4 + 24 * 2 + 10};
  const platform::Point empty{w.x0 + 200, w.y0 + 60};  // the status line, far from every control
  struct Step {
    const char* name;
    platform::Point at;
    bool through;
  } steps[] = {
      {"over a list that scrolls", row, false},
      {"over the empty status line", empty, true},
      {"near a row's button", StoreControl(d.rows, kStoreWinRemove + 1), false},
      {"off the window", {w.x0 - 50, w.y0 + 60}, true},
  };
  for (const Step& st : steps) {
    sim_.SimWindows().MovePointer(st.at);
    EXPECT_TRUE(becomes(st.through)) << st.name;
  }
  // Passing through, a click on the status line reaches what lies below.
  sim_.SimWindows().MovePointer(empty);
  ASSERT_TRUE(becomes(true));
  EXPECT_NE(sim_.SimDesktop().WindowAt(empty).window, h);

  // A grip drag keeps the clicks wherever the pointer goes meanwhile.
  const platform::Point grip = StoreControl(d.rows, kStoreWinGrip);
  sim_.SimWindows().MovePointer(grip);
  ASSERT_TRUE(becomes(false));
  sim_.SimWindows().Press(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return sim_.SimWindows().Capture() == h; }));
  sim_.SimWindows().MovePointer({w.x0 + 200, grip.y - 100});  // the width stays 400: the pointer is over the list's top
  sim_.SimWindows().MovePointer(empty);
  for (int i = 0; i < 10; ++i) {
    clock_.Advance(16ms);
    Drain();
    EXPECT_FALSE(transparent()) << "frame " << i << " of the drag";
  }
  sim_.SimWindows().Release(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreWinH) != 0; }));
  EXPECT_TRUE(becomes(true)) << "after the drag the status line passes clicks again";

  // The click-through switch turned off: the window takes every click.
  iface_->ClickControl(52);
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().clickThrough; }));
  EXPECT_TRUE(becomes(false));
}

TEST_F(StoreUiTest, TheWindowFadesInWhenItOpensAndTheFadeStops) {
  sim_.SimShell().SetClientAnimations(true);
  widget_->Update([](settingsfile::Settings& s) {
    s.translucent = true;
    s.solidText = false;
    s.opacity = 80;  // the window's own alpha is 204: the fade ends there, not at 255
  });
  std::atomic<int> probes{0};
  std::atomic<bool> ticking{true}, fading{true};
  widget_->Plug([&](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(93, "test: the effects", [&] {
      const platform::Handle h = sim_.SimWindows().Find("BrannockdaleStore", "");
      ticking = iface_->effects().Ticking();
      fading = iface_->effects().Fading(h);
      ++probes;
    });
  });
  Start();
  StoreData d;
  d.storeMode = true;
  d.rows = NamedRows(3);
  store_->SetStore(d);
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  const platform::Handle h = Find("BrannockdaleStore")->handle;
  auto alpha = [&] { return static_cast<int>(sim_.SimDesktop().Window(h)->alpha.value_or(255)); };
  std::vector<int> seen{alpha()};
  EXPECT_EQ(seen[0], 0) << "it opens invisible";
  // One frame at a time: each one raises the alpha, until it is full.
  for (int frame = 0; frame < 20 && seen.back() != 204; ++frame) {
    clock_.Advance(16ms);
    ASSERT_TRUE(Soon([&] { return alpha() != seen.back(); })) << "frame " << frame;
    seen.push_back(alpha());
  }
  EXPECT_EQ(seen.back(), 204);
  EXPECT_GE(seen.size(), 10u) << "the alpha rises in steps over 180 ms";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The frames end with the fade.
  widget_->Post(93);
  ASSERT_TRUE(Soon([&] { return probes.load() == 1; }));
  EXPECT_FALSE(fading.load());
  EXPECT_FALSE(ticking.load());
  clock_.Advance(1s);
  Drain();
  EXPECT_EQ(alpha(), 204);

  // Closed and opened again, it fades in again.
  sim_.SimWindows().Click(StoreClose(d.rows));
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStoreButton"); }));
  const platform::Rect b = Find("BrannockdaleStoreButton")->window;
  sim_.SimWindows().Click({b.x0 + 50, b.y0 + 40});
  ASSERT_TRUE(Soon([&] { return Visible("BrannockdaleStore"); }));
  EXPECT_EQ(alpha(), 0);
}

TEST_F(StoreUiTest, EditPlaceWaitsForTheEditorAndClosingTheWidgetReleasesIt) {
  Start();
  PlaceEdit e;
  e.rooms = {{"a", "Room A"}, {"b", "Room B"}};
  e.room = 0;
  PlaceQuestions::Answer a;
  testkit::Thread asker([&] { a = store_->EditPlace(e); }, "the place asker");
  ASSERT_TRUE(Soon([&] { return Visible(kPlaceClass); }));
  EXPECT_FALSE(*sim_.SimWindows().IsEnabled(widget_->Window()));
  // Next room, then Enter, once the editor has the keyboard and its picture
  // is up (until then the click and the key would go to no window).
  const platform::Rect p = Find(kPlaceClass)->window;
  ASSERT_TRUE(Soon([&] {
    const platform::Handle h = sim_.SimWindows().Find(kPlaceClass, "");
    return sim_.SimWindows().Focus() == h && sim_.SimDesktop().WindowAt({p.x0 + 370, p.y0 + 60}).window == h;
  }));
  sim_.SimWindows().Click({p.x0 + 370, p.y0 + 60});
  sim_.SimWindows().KeyDown(platform::key::kReturn);
  asker.Join();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.edit.room, 1);
  EXPECT_TRUE(Soon([&] { return *sim_.SimWindows().IsEnabled(widget_->Window()); }));

  // A second question, left open while the widget closes.
  testkit::Thread second([&] { a = store_->EditPlace(e); }, "the second asker");
  ASSERT_TRUE(Soon([&] { return Visible(kPlaceClass); }));
  widget_->Close();
  second.Join();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.edit.room, 0);
}

TEST_F(StoreUiTest, APlaceQuestionAndADialogQuestionShowOneAtATime) {
  // Both kinds of question wake the UI thread with App+6; this step runs
  // after the store's and the widget's own, so a count tells that the UI
  // thread has seen a question and held it.
  std::atomic<int> woken{0};
  widget_->Plug([&](ui::Dispatcher& t, widget::Widget&) { t.OnApp(kAppPlaces, "test: woken", [&] { ++woken; }); });
  Start();
  PlaceEdit e;
  e.rooms = {{"a", "Room A"}};
  e.room = 0;
  // On a loaded machine a question can be in front a moment before it has
  // the keyboard: a key is pressed again until the asker has its answer.
  auto pressUntil = [&](platform::KeyCode key, const std::atomic<bool>& answered) {
    int looks = 0;
    return Soon([&] {
      if (looks++ % 1000 == 0) {
        sim_.SimWindows().KeyDown(key);
        sim_.SimWindows().KeyUp(key);
      }
      return answered.load();
    });
  };
  // The dialog first: the place editor waits for its answer.
  int dialogAnswer = -2;
  std::atomic<bool> dialogDone{false};
  testkit::Thread dialog([&] {
    dialogAnswer = iface_->Ask(feature::Text("Really?"), {feature::Text("Yes")});
    dialogDone = true;
  }, "the dialog asker");
  ASSERT_TRUE(Soon([&] { return Visible(ui::kDialogClass); }));
  PlaceQuestions::Answer a;
  std::atomic<bool> placeDone{false};
  int seen = woken.load();
  testkit::Thread place([&] {
    a = store_->EditPlace(e);
    placeDone = true;
  }, "the place asker");
  EXPECT_TRUE(Soon([&] { return woken.load() > seen; }));
  EXPECT_FALSE(Visible(kPlaceClass)) << "shown over the open dialog";
  ASSERT_TRUE(pressUntil(platform::key::kReturn, dialogDone));
  dialog.Join();
  EXPECT_EQ(dialogAnswer, 0);
  // The timer that tries the place question again runs on the fake clock.
  ASSERT_TRUE(Soon([&] {
    clock_.Advance(250ms);
    return Visible(kPlaceClass);
  }));

  // Now a dialog asked while the editor is open waits for it.
  std::atomic<bool> secondDone{false};
  seen = woken.load();
  testkit::Thread second([&] {
    dialogAnswer = iface_->Ask(feature::Text("Again?"), {feature::Text("Yes")});
    secondDone = true;
  }, "the second asker");
  EXPECT_TRUE(Soon([&] { return woken.load() > seen; }));
  EXPECT_FALSE(Visible(ui::kDialogClass)) << "shown over the open place editor";
  ASSERT_TRUE(pressUntil(platform::key::kEscape, placeDone));
  place.Join();
  EXPECT_FALSE(a.ok);
  ASSERT_TRUE(Soon([&] { return Visible(ui::kDialogClass); }));
  ASSERT_TRUE(pressUntil(platform::key::kReturn, secondDone));
  second.Join();
  EXPECT_EQ(dialogAnswer, 0);
}

}  // namespace
}  // namespace bd::shop
