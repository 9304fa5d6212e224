// The EXP Meter's window, button and shortcut and the clock in a running
// control widget on the sim desktop, with following the game plugged in
// too (it hands the keys of a shortcut's choice to their owner).
#include "expmeter/feature.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "expmeter/clock_window.h"
#include "expmeter/controls.h"
#include "expmeter/expwin_window.h"
#include "expmeter/keys.h"
#include "follow/plug.h"
#include "hotkeys/keeper.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/file.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/controls.h"
#include "widget/iface.h"

namespace bd::expmeter {
namespace {

using testkit::Soon;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using settingsfile::Hotkey;
using settingsfile::Settings;

// Another window's shortcut, as the Market declares its own, for the clash.
const settingsfile::Key<Hotkey> kTestMarketKey{"testMarketKey", Hotkey{settingsfile::kModCtrl, 'M'}};
// The test of refused keys needs this entry: pressing Ctrl+M there must be turned down with a note
// that carries the name given here.
const hotkeys::OwnedShortcut kTestMarket{{
    .owner = "testmarket",
    .name = "the Market's",
    .setting = "testMarketKey",
    .id = 94,
    .rank = 40,
    .read = [](const Settings& s) { return s.Get(kTestMarketKey); },
    .write = [](Settings& s, Hotkey k) { s.Set(kTestMarketKey, k); },
}};

// Windows virtual-key codes. Letters need no constant, since their code is the capital letter
// itself, as in 'E'.
constexpr platform::KeyCode kCtrl = 17, kAlt = 18, kShift = 16, kWin = 91, kEsc = 27, kF4 = 0x73, kF12 = 0x7B;

// Runs a whole widget on its own thread while the test body drives it from outside. Whatever the
// test sends is handled on the UI thread, so each helper ends in Settle before the test looks at
// the result.
class Plugged : public ::testing::Test {
 protected:
  Plugged() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the tests within one. Clearing the directory first drops a leftover of an earlier process
    // that had the same id.
    dir_ = fs::temp_directory_path() / fmt::format("expmeter-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Plugged() override {
    // The order matters: closing the widget lets Run return, Join waits for that, and only then
    // may the directory and the members used by the thread go. The widget is null if Start never
    // ran.
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  // The change comes after the fixed settings, so it can override them, and before the features
  // are plugged in, so they meet it from the start.
  void Start(const std::function<void(Settings&)>& change = {}) {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](Settings& s) {
      s.x = 100;
      s.y = 100;
      s.placed = true;
      s.uiScaleWindows = true;
    });
    if (change) widget_->Update(change);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    follow_.Plug(*iface_);
    feature_.Plug(*iface_);
    // The marker's handler runs on the UI thread and only counts; Settle waits for that count to
    // rise.
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(90, "marker", [this] { ++markers_; }); });
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
    Settle();
  }
  // Waits until the UI thread has worked through what was posted before. The count is read before
  // the post, so a marker handled at once is still noticed.
  void Settle() {
    const int before = markers_.load();
    widget_->Post(90);
    ASSERT_TRUE(Soon([&] { return markers_.load() > before; }));
  }
  // An update alone only alters the settings; the posted redraw makes the windows take them up
  // before Settle returns.
  void Change(const std::function<void(Settings&)>& change) {
    widget_->Update(change);
    widget_->Post(widget::kAppRedraw);
    Settle();
  }
  void Click(int c) {
    iface_->ClickControl(c);
    Settle();
  }
  // Empty for a window that does not exist, is unknown to the desktop or is hidden, so a test that
  // expects nothing here cannot tell these cases apart.
  std::optional<platform::Rect> Shown(platform::Handle h) {
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info || !info->visible) return std::nullopt;
    return info->window;
  }
  platform::Handle Win() { return sim_.SimWindows().Find("BrannockdaleExp", "Brannockdale EXP Meter"); }
  platform::Handle Clock() { return sim_.SimWindows().Find("BrannockdaleClock", "Brannockdale clock"); }
  // Flushes the waiting saves and reads the file again, so a check on this covers what is on disk,
  // where widget_->Settings() shows the copy in memory.
  Settings Saved() {
    EXPECT_TRUE(widget_->FlushSaves());
    return settingsfile::LoadSettings(dir_ / "widget.json").settings;
  }
  void Tick(const feature::ClientInfo& c) {
    iface_->SetClient(c);
    Settle();
  }
  // Press holds the keys down in turn, then lets them go.
  void Press(std::initializer_list<platform::KeyCode> keys) {
    // Keys go down in the order given, so modifiers must come first in the list. They are let go
    // in the same order: for Ctrl+E, Ctrl rises before E.
    for (auto k : keys) sim_.SimWindows().KeyDown(k);
    for (auto k : keys) sim_.SimWindows().KeyUp(k);
    Settle();
  }
  const hotkeys::Keeper& Key() { return *feature_.Key(); }

  // Members are built in this order and destroyed in reverse, so the clock and the platform must
  // stand before the scopes that refer to them.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  follow::FollowFeature follow_;
  ExpMeterFeature feature_;
  testkit::Thread runner_;
  // Atomic because the UI thread raises it while the test thread reads it.
  std::atomic<int> markers_{0};
  static inline int counter_ = 0;
};

TEST_F(Plugged, TheWindowFollowsItsSwitchesAndTheButtonStandsInForIt) {
  Start();
  auto at = Shown(Win());
  ASSERT_TRUE(at) << "on by default";
  EXPECT_EQ(at->Dx(), 400);
  EXPECT_EQ(at->Dy(), 242) << "the compact meter with its title bar";
  EXPECT_FALSE(Shown(feature_.Button())) << "the button stands in only for a closed window";
  auto info = sim_.SimDesktop().Window(Win());
  EXPECT_TRUE(info->style.noActivate);
  EXPECT_EQ(info->owner, widget_->Window());

  Change([](Settings& s) { s.expWinFull = true; });
  EXPECT_EQ(Shown(Win())->Dy(), 346) << "the full meter, no party row without a party";
  Change([](Settings& s) { s.expWinBare = true; });
  // Without title bar and border the window is 28 pixels lower: 346 - 28 = 318.
  EXPECT_EQ(Shown(Win())->Dy(), 318);

  Click(kClose);
  EXPECT_FALSE(Shown(Win()));
  EXPECT_TRUE(Shown(feature_.Button()));
  EXPECT_TRUE(Saved().expWinOff);
  Click(kWindow);
  EXPECT_TRUE(Shown(Win()));
  EXPECT_FALSE(Shown(feature_.Button()));

  // With the meter off the window stays closed; Window turns both on.
  Click(kMeterOn);
  EXPECT_FALSE(Shown(Win()));
  EXPECT_TRUE(Saved().expOff);
  Click(kWindow);
  EXPECT_TRUE(Shown(Win()));
  EXPECT_FALSE(Saved().expOff);

  // A size step of its window kind.
  Click(kBigger);
  // 125 percent of the 400 pixels seen at the start.
  EXPECT_EQ(Shown(Win())->Dx(), 500);
  EXPECT_EQ(Saved().expWinSize, 125);

  // Gone with the game, back with it.
  iface_->SetGameAway(true);
  Settle();
  EXPECT_FALSE(Shown(Win()));
  EXPECT_FALSE(Shown(feature_.Button()));
  iface_->SetGameAway(false);
  Settle();
  // The window coming back shows that hiding it with the game was not stored as a close.
  EXPECT_TRUE(Shown(Win()));
}

TEST_F(Plugged, AStoredPlaceOffEveryMonitorIsIgnoredAndKept) {
  Start([](Settings& s) {
    s.expWinPlaced = true;
    s.expWinX = 700;
    s.expWinY = 300;
  });
  EXPECT_EQ(Shown(Win())->x0, 700);
  EXPECT_EQ(Shown(Win())->y0, 300);
  // Only x moves, to 5000, far beyond the single monitor's right edge at 1920, so the stored place
  // can no longer be used.
  Change([](Settings& s) { s.expWinX = 5000; });
  const auto at = Shown(Win());
  ASSERT_TRUE(at);
  EXPECT_LT(at->x1, 1920) << "beside the widget";
  EXPECT_EQ(widget_->Settings().expWinX, 5000) << "the place stays stored";
}

TEST_F(Plugged, AutoOpenOpensOnTheFirstGainAndClosesOnTheNextMap) {
  Start([](Settings& s) {
    s.expWinAuto = true;
    s.expWinOff = true;
  });
  feature::ClientInfo c;
  c.map = "Henesys";
  c.measuring = true;
  c.sendMode = "auto";
  Tick(c);
  EXPECT_FALSE(Shown(Win()));
  // The gain rises from 0 to 120 while the map stays the same; the tick before proved that
  // measuring alone opens nothing.
  c.gain = 120;
  Tick(c);
  EXPECT_TRUE(Shown(Win())) << "the first gain on the map";
  EXPECT_FALSE(Saved().expWinOff) << "kept like a click";
  Click(kClose);
  c.gain = 300;
  Tick(c);
  EXPECT_FALSE(Shown(Win())) << "closed by the player, it stays closed on this map";
  c.map = "Ellinia";
  c.gain = 0;
  Tick(c);
  c.gain = 5;
  Tick(c);
  EXPECT_TRUE(Shown(Win())) << "opened again on the next map";
  c.map = "Perion";
  c.gain = 0;
  Tick(c);
  EXPECT_FALSE(Shown(Win())) << "closed by the map change";
  // Timer mode: the rule leaves the window alone.
  c.sendMode = "timer";
  // Perion has had no gain yet, so in Auto send mode this tick would open the window; the mode
  // alone keeps it shut.
  c.gain = 50;
  Tick(c);
  EXPECT_FALSE(Shown(Win()));
}

TEST_F(Plugged, TheShortcutIsChosenWithItsRulesAndToggles) {
  Start();
  sim_.SimWindows().SwitchForeground(widget_->Window());
  iface_->SetGameFront(true);
  Settle();
  Click(kKeyBox);
  ASSERT_TRUE(Key().Capturing());
  Press({kCtrl});
  EXPECT_TRUE(Key().Capturing()) << "a modifier alone waits for its key";
  Press({kCtrl, 'E'});
  EXPECT_FALSE(Key().Capturing());
  EXPECT_EQ(widget_->Settings().Get(kExpKey), (Hotkey{settingsfile::kModCtrl, 'E'}));
  EXPECT_TRUE(Key().Registered());
  EXPECT_EQ(Key().Note(), "");
  Press({kCtrl, 'E'});
  EXPECT_TRUE(Shown(Win())) << "within the quiet time a press does nothing";
  // The fake clock stands still until told, so the press above fell at the moment of the choice.
  // Once 600 ms have passed, two presses in a row both act: the quiet time follows a choice, not
  // each press.
  clock_.Advance(600ms);
  Press({kCtrl, 'E'});
  EXPECT_TRUE(Soon([&] { return !Shown(Win()); })) << "a press acts as Window";
  Press({kCtrl, 'E'});
  EXPECT_TRUE(Soon([&] { return Shown(Win()).has_value(); }));

  struct Refused {
    std::vector<platform::KeyCode> keys;
    std::string note;
  };
  // One click on the key box serves all the rows, because a refusal leaves the choice open for the
  // next try.
  const std::vector<Refused> refused = {
      {{'E'}, "Hold Ctrl, Alt or Shift with the key: 2 or 3 keys."},
      {{kCtrl, kAlt, kShift, 'E'}, "At most two of Ctrl, Alt and Shift: 2 or 3 keys."},
      {{kWin, 'E'}, "Use Ctrl, Alt or Shift, not Win: choose again."},
      {{kCtrl, kF12}, "Windows keeps F12 for itself: choose another key."},
      {{kAlt, kF4}, "Alt+F4 belongs to Windows: choose another."},
      {{kShift, kEsc}, "Esc cancels the choice: choose another key."},
      {{kCtrl, 'M'}, "Ctrl+M is the Market's shortcut: choose another."},
  };
  Click(kKeyBox);
  for (const Refused& r : refused) {
    // Press takes an initializer list, which a vector cannot be turned into, so its two loops are
    // repeated here.
    for (auto k : r.keys) sim_.SimWindows().KeyDown(k);
    for (auto k : r.keys) sim_.SimWindows().KeyUp(k);
    Settle();
    EXPECT_TRUE(Key().Capturing()) << r.note;
    EXPECT_EQ(Key().Note(), r.note);
  }
  EXPECT_EQ(widget_->Settings().Get(kExpKey), (Hotkey{settingsfile::kModCtrl, 'E'})) << "unchanged";
  Press({kEsc});
  EXPECT_FALSE(Key().Capturing()) << "plain Esc cancels";
  EXPECT_TRUE(Key().Registered()) << "the old key again";

  // Another program holds the key: the old one stays, registered, and the
  // note names the new one. Its keys never reach us (the other program's
  // hotkey takes them), so the choice is handed in as the keys would be.
  sim_.SimWindows().HoldHotkeyElsewhere({.ctrl = true}, 'G');
  Click(kKeyBox);
  iface_->RunScripted([this] { feature_.Key()->CaptureKey('G', settingsfile::kModCtrl, Mono()); });
  Settle();
  EXPECT_FALSE(Key().Capturing());
  EXPECT_EQ(Key().Note(), "Ctrl+G is used by another program: choose another.");
  EXPECT_EQ(widget_->Settings().Get(kExpKey), (Hotkey{settingsfile::kModCtrl, 'E'}));
  EXPECT_TRUE(Key().Registered());
  EXPECT_EQ(Saved().Get(kExpKey), (Hotkey{settingsfile::kModCtrl, 'E'}));

  // Shift+E is taken, but polled rather than registered.
  Click(kKeyBox);
  Press({kShift, 'E'});
  EXPECT_EQ(widget_->Settings().Get(kExpKey), (Hotkey{settingsfile::kModShift, 'E'}));
  EXPECT_FALSE(Key().Registered());

  Click(kNoShortcut);
  EXPECT_EQ(widget_->Settings().Get(kExpKey), Hotkey{});
  EXPECT_EQ(Saved().Get(kExpKey), Hotkey{});
}

TEST_F(Plugged, TheClockRepaintsOnANewMinuteAndFoldsOnItsArrow) {
  Start([](Settings& s) {
    // The clock is off by default. With the local face hidden and kClockNoUTC left at false, the
    // East and UTC faces remain.
    s.Set(kClockOn, true);
    s.Set(kClockNoLocal, true);  // two faces whatever the zone the test runs in
    s.Set(kClockNoEast, false);
  });
  ASSERT_TRUE(Shown(Clock()));
  const ClockWindow* clock = feature_.Clock();
  const int paints = clock->Paints();
  // The fake clock starts at 13:07:09: 50 seconds stay in the minute.
  for (int i = 0; i < 50; ++i) {
    // Waiting for the tick of each second keeps several advances from melting into one. Fifty of
    // them lead from 13:07:09 to 13:07:59, and the one after the loop reaches 13:08:00.
    const int ticks = clock->Ticks();
    clock_.Advance(1s);
    ASSERT_TRUE(Soon([&] { return clock->Ticks() > ticks; }));
  }
  Settle();
  EXPECT_EQ(clock->Paints(), paints) << "the seconds never repaint";
  const int ticks = clock->Ticks();
  clock_.Advance(1s);
  ASSERT_TRUE(Soon([&] { return clock->Ticks() > ticks; }));
  Settle();
  EXPECT_EQ(clock->Paints(), paints + 1) << "the new minute";

  // A press and release on the fold arrow, moving less than 4 pixels, folds.
  const platform::Rect r = *Shown(Clock());
  ASSERT_EQ(r.Dy(), 60) << "two faces in a column";
  // The point lies 15 pixels in from the right edge and 18 down, the middle of the first face's 36
  // pixels.
  const platform::Point arrow{r.x1 - 15, r.y0 + 18};
  sim_.SimWindows().MovePointer(arrow);
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Settle();
  sim_.SimWindows().MovePointer({arrow.x + 3, arrow.y});
  Settle();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Settle();
  EXPECT_TRUE(widget_->Settings().Get(kClockFolded));
  EXPECT_EQ(Shown(Clock())->Dy(), 36) << "one face";

  // A move of 4 drags it, and the end of the move keeps its place.
  const platform::Rect folded = *Shown(Clock());
  // Pressed near the left edge, away from the fold arrow, so that only the drag is tried.
  sim_.SimWindows().MovePointer({folded.x0 + 30, folded.y0 + 18});
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Settle();
  sim_.SimWindows().MovePointer({folded.x0 + 34, folded.y0 + 18});
  Settle();
  sim_.SimWindows().MovePointer({folded.x0 + 134, folded.y0 + 118});
  Settle();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Settle();
  EXPECT_TRUE(Soon([&] { return Saved().Get(kClockPlaced); }));
  EXPECT_EQ(Saved().Get(kClockX), Shown(Clock())->x0);
  // Without this the check above would also pass for a window that never moved.
  EXPECT_NE(Shown(Clock())->x0, folded.x0);

  // Hidden with the game, its timer stopped.
  iface_->SetGameAway(true);
  Settle();
  EXPECT_FALSE(Shown(Clock()));
  EXPECT_EQ(clock->Drawn(), "");
}

}  // namespace
}  // namespace bd::expmeter
