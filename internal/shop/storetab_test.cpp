// The widget's Store tab on the sim desktop with the widget running as in
// the program: a channel typed into its channel field (the code that
// follows the game hands the keyboard over, the player's keys come from the
// sim) and the store button's size slider dragged with the sim's mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "base/proc.h"
#include "follow/plug.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/file.h"
#include "shop/keys.h"
#include "shop/storeui.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/layout.h"

namespace bd::shop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::KeyCode;
using platform::Rect;
using testkit::Soon;

constexpr uint32_t kAppMarker = 91;
constexpr KeyCode kEnter = platform::key::kReturn;
constexpr KeyCode kEsc = platform::key::kEscape;
constexpr KeyCode kBack = platform::key::kBackspace;

class StoreTabTest : public ::testing::Test {
 protected:
  StoreTabTest() : clockScope_(clock_), scope_(sim_) {
    auto& d = sim_.SimDesktop();
    d.SetMonitors({{Rect::XYWH(0, 0, 2560, 1440), Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    game_ = d.AddWindow(
        {.exe = "game.exe", .title = "Game", .className = "GameClass", .window = Rect::XYWH(0, 0, 1280, 720)});
    dir_ =
        fs::temp_directory_path() / ("storetab-" + std::to_string(bd::ProcessId()) + "-" + std::to_string(counter_++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    feature::Callbacks cb;
    cb.onChannel = [this](int c) {
      std::lock_guard lock(mu_);
      channels_.push_back(c);
    };
    widget_ = widget::Widget::New(dir_ / "widget.json", cb, sim_);
    widget_->Update([](settingsfile::Settings& s) { s.tab = kTabStore; });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) { t.OnApp(kAppMarker, "marker", [this] { ++marks_; }); });
    follow::PlugInto(*iface_);
    StoreActions actions;
    actions.place = [this] { Call("place"); };
    actions.push = [this] { Call("push"); };
    store_ = PlugInto(*iface_, actions);
    iface_->SetGameWindow(game_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    EXPECT_TRUE(Soon([this] { return Info(widget_->Window()).visible; }));
    StoreData data;
    data.channel = 7;
    store_->SetStore(data);
    // The player plays: the game has the keyboard.
    sim_.SimWindows().SwitchForeground(game_);
    Drain();
  }
  ~StoreTabTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }

  platform::WindowInfo Info(platform::Handle h) {
    auto info = sim_.SimDesktop().Window(h);
    return info ? *info : platform::WindowInfo{};
  }
  // Drain waits until the UI thread has handled what is queued now and what
  // that posts in turn.
  void Drain() {
    for (int i = 0; i < 3; ++i) {
      const int before = marks_.load();
      widget_->Post(kAppMarker);
      ASSERT_TRUE(Soon([&] { return marks_.load() > before; }));
    }
  }
  // Shown is control c of the store tab where the widget shows it: laid
  // out for the tab with the tabs the widget offers, the page lifted under
  // their rows.
  gfx::Rect Shown(widget::Control c) {
    widget::View v;
    v.tab = kTabStore;
    v.tabStrip = true;
    v.tabs = widget_->plugs().TabButtons(v);
    return widget::Layout(v).at(c);
  }
  // At is a logical point of the widget on the desktop.
  platform::Point At(int x, int y) {
    const Rect w = Info(widget_->Window()).window;
    return {w.x0 + x, w.y0 + y};
  }
  // Click clicks the middle of control c as the widget shows it.
  void Click(widget::Control c) {
    const gfx::Rect r = Shown(c);
    sim_.SimWindows().Click(At(r.x + r.w / 2, r.y + r.h / 2));
    Drain();
  }
  // StartTyping clicks the channel field; the widget then has the keyboard.
  void StartTyping() {
    Click(kChannelField);
    ASSERT_TRUE(Soon([&] { return sim_.Desktop().Foreground() == widget_->Window(); }));
    ASSERT_EQ(sim_.SimWindows().Focus(), widget_->Window());
  }
  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) {
      sim_.SimWindows().KeyDown(k);
      sim_.SimWindows().KeyUp(k);
    }
    Drain();
  }
  std::vector<int> Channels() {
    std::lock_guard lock(mu_);
    return std::exchange(channels_, {});
  }
  void Call(std::string what) {
    std::lock_guard lock(mu_);
    calls_.push_back(std::move(what));
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mu_);
    return std::exchange(calls_, {});
  }

  static inline int counter_ = 0;
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle game_ = platform::Handle::kNone;
  fs::path dir_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  std::shared_ptr<StoreUi> store_;
  std::atomic<int> marks_{0};
  std::mutex mu_;
  std::vector<int> channels_;
  std::vector<std::string> calls_;  // the store's actions asked for
  testkit::Thread runner_;
  // However the fixture ends (a throw while it is made included, when its
  // destructor never runs), the widget closes before its thread is joined.
  struct Closing {
    StoreTabTest& t;
    ~Closing() {
      if (t.widget_) t.widget_->Close();
    }
  } closing_{*this};
};

TEST_F(StoreTabTest, KeysTypeTheChannelAndEnterOrEscEndIt) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;  // typed after the click on the field
    std::vector<int> kept;      // the channels handed on
  } cases[] = {
      {"1 2 Enter keeps 12", {'1', '2', kEnter}, {12}},
      {"4 1: 41 is no channel, the 1 is refused", {'4', '1', kEnter}, {4}},
      {"a leading 0 is refused", {'0', '3', kEnter}, {3}},
      {"Esc drops what was typed", {'2', '5', kEsc}, {}},
      {"Backspace takes the last digit back", {'1', '2', kBack, '9', kEnter}, {19}},
      {"the keypad's digits count", {0x62, 0x60, kEnter}, {20}},
      {"Enter on nothing keeps nothing", {kEnter}, {}},
      {"other keys change nothing", {'3', 'A', 0x70, '1', kEnter}, {31}},
  };
  for (const Case& c : cases) {
    StartTyping();
    for (KeyCode k : c.keys) Keys({k});
    EXPECT_EQ(Channels(), c.kept) << c.name;
    // Typing is over: the game has the keyboard back, and keys no longer
    // reach the field.
    EXPECT_TRUE(Soon([&] { return sim_.Desktop().Foreground() == game_; })) << c.name;
  }
}

TEST_F(StoreTabTest, APressElsewhereOrTheFocusLostEndsKeepingTheNumber) {
  StartTyping();
  Keys({'3'});
  // The Live Store switch: the press ends the typing, the click still acts.
  Click(kLiveStore);
  EXPECT_EQ(Channels(), std::vector<int>{3});
  EXPECT_TRUE(Soon([&] { return sim_.Desktop().Foreground() == game_; }));
  Keys({'5', kEnter});
  EXPECT_EQ(Channels(), std::vector<int>{}) << "keys after the end do not type";

  StartTyping();
  Keys({'2', '7'});
  sim_.SimWindows().SwitchForeground(game_);
  Drain();
  EXPECT_EQ(Channels(), std::vector<int>{27});

  // The field's buttons work on the kept channel.
  Click(kChannelUp);
  EXPECT_EQ(Channels(), std::vector<int>{28});
}

TEST_F(StoreTabTest, ControlsDrawnDisabledIgnorePresses) {
  struct Case {
    const char* name;
    widget::Control pressed;
    std::vector<KeyCode> keys;       // typed after it
    std::vector<int> channels;       // handed on while enabled
    std::vector<std::string> calls;  // asked for while enabled
  } cases[] = {
      {"lower channel", kChannelDown, {}, {11}, {}},
      {"higher channel", kChannelUp, {}, {12}, {}},
      {"the channel field", kChannelField, {'5', kEnter}, {5}, {}},
      {"Place…", kPlace, {}, {}, {"place"}},
      {"Push", kPush, {}, {}, {"push"}},
  };
  // The place was set on the web and nothing waits for Push: the channel,
  // the place and Push are drawn disabled and do nothing.
  StoreData data;
  data.channel = 12;
  data.manual = true;
  store_->SetStore(data);
  Drain();
  for (const Case& c : cases) {
    Click(c.pressed);
    for (KeyCode k : c.keys) Keys({k});
    EXPECT_EQ(Channels(), std::vector<int>{}) << c.name;
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(sim_.Desktop().Foreground(), game_) << c.name << ": the keyboard stays with the game";
  }
  // Set here again, with descriptions to push: the same presses act.
  data.manual = false;
  data.push = true;
  data.unpushed = 1;
  store_->SetStore(data);
  Drain();
  for (const Case& c : cases) {
    Click(c.pressed);
    for (KeyCode k : c.keys) Keys({k});
    EXPECT_EQ(Channels(), c.channels) << c.name;
    EXPECT_EQ(Calls(), c.calls) << c.name;
  }
}

TEST_F(StoreTabTest, TheButtonSizeSliderFollowsThePointerAndSavesOnRelease) {
  // The store is open but its window closed: the store button stands in.
  StoreData data;
  data.storeMode = true;
  store_->SetStore(data);
  Drain();
  Click(kStoreWinShow);  // "Hide window"
  platform::Handle button = platform::Handle::kNone;
  ASSERT_TRUE(Soon([&] {
    button = sim_.SimWindows().Find("BrannockdaleStoreButton", "");
    return button != platform::Handle::kNone && Info(button).visible;
  }));
  const int width100 = Info(button).window.Dx();
  auto saved = [&] { return settingsfile::LoadSettings(dir_ / "widget.json").settings.Get(kStoreBtnSize); };
  // Along the slider's midline: its left end is 50 %, its right end 200 %.
  const gfx::Rect slider = Shown(kStoreButtonSize);
  auto at = [&](int dx) { return At(slider.x + dx, slider.y + slider.h / 2); };
  sim_.SimWindows().MovePointer(at(1));
  sim_.SimWindows().Press(platform::key::kLeftButton);
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreBtnSize) == 50; })) << "the press sets the step under it";
  EXPECT_EQ(sim_.SimWindows().Capture(), widget_->Window());
  EXPECT_TRUE(Soon([&] { return Info(button).window.Dx() < width100; })) << "the button follows";
  // The drag follows the pointer, also beyond the slider's end.
  sim_.SimWindows().MovePointer(at(44));
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreBtnSize) == 125; }));
  sim_.SimWindows().MovePointer(at(slider.w + 48));
  EXPECT_TRUE(Soon([&] { return widget_->Settings().Get(kStoreBtnSize) == 200; }));
  EXPECT_TRUE(Soon([&] { return Info(button).window.Dx() > width100; }));
  Drain();
  EXPECT_EQ(saved(), 0) << "nothing saved while dragging";
  sim_.SimWindows().Release(platform::key::kLeftButton);
  EXPECT_TRUE(Soon([&] { return saved() == 200; })) << saved();
  EXPECT_EQ(sim_.SimWindows().Capture(), platform::Handle::kNone);
  // A move after the release is only a move.
  sim_.SimWindows().MovePointer(at(4));
  Drain();
  EXPECT_EQ(widget_->Settings().Get(kStoreBtnSize), 200);
}

}  // namespace
}  // namespace bd::shop
