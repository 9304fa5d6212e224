#include "shop/storewin_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "shop/storewin_test_support.h"

namespace bd::shop {
namespace {

using platform::Point;
using testing::kStoreSection;
using testing::Row;

constexpr double kScale = 1.25;
constexpr Point kOrigin{200, 100};

// A store window on the sim desktop beside a game window, driven by
// scripted mouse and keys.
class StoreDesk : public ::testing::Test {
 protected:
  StoreDesk() : clockScope_(clock_), scope_(sim_) {
    platform::sim::NewWindow game;
    game.title = "Game";
    game.className = "GameWindow";
    game.window = platform::Rect::XYWH(0, 0, 1200, 900);
    game_ = sim_.SimDesktop().AddWindow(game);
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Owner", [](const platform::Message&) { return std::nullopt; }}));
    owner_ = *sim_.Windows().Create({"Owner", "owner", platform::Rect::XYWH(1300, 10, 100, 100), {}});
    ui::ControlHost host;
    host.owner = owner_;
    host.scale = [] { return kScale; };
    host.enabled = [](int) { return true; };
    host.click = [this](int c) { widgetClicks_.push_back(c); };
    host.refresh = [this] { Sync(); };  // a refresh presents the window again, as in the client
    StoreWinActions a;
    a.forgetScan = [this](int64_t s) { forgot_.push_back(s); };
    a.removeItem = [this](int64_t s) { removed_.push_back(s); };
    a.restoreItem = [this](int64_t s) { restored_.push_back(s); };
    a.channel = [this](int c) { channels_.push_back(c); };
    a.saveSize = [this](int w, int h) { sizes_.push_back({w, h}); };
    a.setHidden = [this](bool h) { hidden_.push_back(h); };
    a.sync = [this] { Sync(); };
    a.hover = [this](int x, int y) { hovers_.push_back({x, y}); };
    win_ = std::make_unique<StoreWindow>(sim_, host, a);
    bool registered = false;
    EXPECT_TRUE(win_->Create(registered));
    win_->SetGame(game_);
    std::vector<ScanRow> rows;
    for (int i = 0; i < 10; ++i)
      rows.push_back(Row("Item " + std::to_string(i), [&](ScanRow& r) { r.slot = 100 + i; }));
    rows[1].sold = true;
    rows[2].removed = true;
    win_->SetList(rows, 0, 0);
    Sync();
    EXPECT_TRUE(sim_.Windows().Show(win_->ctl.window, platform::ShowCommand::kShowNoActivate));
    win_->ctl.shown = true;
    sim_.SimWindows().SwitchForeground(game_);
    Pump();
  }
  // Sync lays the window out and presents a plain picture of its size.
  void Sync() {
    win_->Layout(kStoreSection, 205);
    const StoreWinGeometry g = win_->Geometry();
    const int w = static_cast<int>(g.width * kScale);
    const int h = static_cast<int>(g.height * kScale);
    EXPECT_TRUE(sim_.Windows().UpdateLayered(win_->ctl.window,
                                             {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)}, 255,
                                             first_ ? std::optional<Point>(kOrigin) : std::nullopt));
    first_ = false;
    ++syncs_;
    presented_.push_back({w, h});
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  static Point At(double x, double y) {
    return {kOrigin.x + static_cast<int>(x * kScale), kOrigin.y + static_cast<int>(y * kScale)};
  }
  void ClickAt(Point p) {
    sim_.SimWindows().Click(p);
    Pump();
  }
  void Key(platform::KeyCode k) {
    sim_.SimWindows().KeyDown(k);
    sim_.SimWindows().KeyUp(k);
    Pump();
  }
  // Centre is the screen point at the middle of a control.
  Point Centre(int control) {
    const gfx::Rect r = win_->ctl.layout.at(control);
    return At(r.x + r.w / 2.0, r.y + r.h / 2.0);
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle game_, owner_;
  std::unique_ptr<StoreWindow> win_;
  bool first_ = true;
  int syncs_ = 0;
  std::vector<int> widgetClicks_, channels_;
  std::vector<int64_t> forgot_, removed_, restored_;
  std::vector<Point> sizes_;
  std::vector<bool> hidden_;
  std::vector<Point> hovers_;
  std::vector<Point> presented_;  // the sizes presented, device pixels
};

TEST_F(StoreDesk, ClickThroughKeepsAScrollingListAndPassesAShortOne) {
  // Ten rows scroll: the list keeps the clicks and the wheel.
  const Point row = At(100, 162 + 4 + 12);
  win_->TrackThrough(row);
  EXPECT_FALSE(win_->ctl.through);
  win_->TrackThrough(At(200, 60));  // the section's empty middle
  EXPECT_TRUE(win_->ctl.through);
  EXPECT_TRUE(sim_.Desktop().Window(win_->ctl.window)->style.transparent);
  EXPECT_EQ(hovers_, std::vector<Point>{(Point{250, 75})}) << "the card still follows the pointer";
  // Three rows do not scroll: a click on a row goes to the game, the card follows.
  std::vector<ScanRow> three(3, Row("Potion"));
  win_->SetList(three, 0, 0);
  Sync();
  hovers_.clear();
  win_->TrackThrough(row);
  EXPECT_TRUE(win_->ctl.through);
  EXPECT_EQ(hovers_, std::vector<Point>{(Point{125, 222})});
  // Near a row button the window takes the click.
  win_->TrackThrough(Centre(kStoreWinRemove + 0));
  EXPECT_FALSE(win_->ctl.through);
  // Off the window the card goes.
  hovers_.clear();
  win_->TrackThrough({5, 5});
  EXPECT_EQ(hovers_, std::vector<Point>{(Point{-1, -1})});
}

TEST_F(StoreDesk, ClickThroughWaitsForTypingAndGoesWithTheSwitch) {
  const Point empty = At(200, 60);
  win_->TrackThrough(empty);
  ASSERT_TRUE(win_->ctl.through);
  // Typing a channel: the window keeps its clicks, so a click on it ends
  // the typing instead of reaching the game.
  win_->ctl.SetThrough(false);
  ClickAt(Centre(StoreWindow::kChannelField));
  ASSERT_TRUE(win_->Typing());
  win_->TrackThrough(empty);
  EXPECT_FALSE(win_->ctl.through);
  Key(platform::key::kEscape);
  sim_.SimWindows().MovePointer(empty);
  win_->FollowThrough(true);
  EXPECT_TRUE(win_->ctl.through);
  // The switch off: every click is the window's, wherever the pointer is.
  win_->FollowThrough(false);
  EXPECT_FALSE(win_->ctl.through);
  EXPECT_FALSE(sim_.Desktop().Window(win_->ctl.window)->style.transparent);
  // A hidden window is left alone.
  win_->ctl.shown = false;
  win_->FollowThrough(true);
  EXPECT_FALSE(win_->ctl.through);
}

TEST_F(StoreDesk, RowButtonsActOnTheirItems) {
  ClickAt(Centre(kStoreWinRescan + 0));
  EXPECT_FALSE(win_->ctl.layout.contains(kStoreWinRescan + 1)) << "a sold row is not read again";
  ClickAt(Centre(kStoreWinRemove + 1));
  ClickAt(Centre(kStoreWinRemove + 2));
  EXPECT_EQ(forgot_, std::vector<int64_t>{100});
  EXPECT_EQ(removed_, std::vector<int64_t>{101});
  EXPECT_EQ(restored_, std::vector<int64_t>{102}) << "a taken-off row is put back";
  EXPECT_TRUE(widgetClicks_.empty());
  // The section's controls go to the widget's dispatch.
  ClickAt(Centre(79));
  EXPECT_EQ(widgetClicks_, std::vector<int>{79});
  ClickAt(Centre(kStoreWinClose));
  EXPECT_EQ(hidden_, std::vector<bool>{true});
}

TEST_F(StoreDesk, WheelScrollsAndButtonsFollowTheRows) {
  platform::Message wheel{win_->ctl.window, platform::msg::kWheel, static_cast<uint64_t>(int64_t{120})};
  win_->Proc(wheel);
  EXPECT_EQ(win_->first, 0) << "wheel up at the first row changes nothing";
  wheel.wParam = static_cast<uint64_t>(int64_t{-120});
  for (int i = 0; i < 6; ++i) win_->Proc(wheel);
  EXPECT_EQ(win_->first, 4) << "ten rows, six shown";
  ClickAt(Centre(kStoreWinRemove + 0));
  EXPECT_EQ(removed_, std::vector<int64_t>{104});
}

TEST_F(StoreDesk, GripDragSavesTheDraggedSizeAndAClickSavesNothing) {
  const Point grip = Centre(kStoreWinGrip);
  sim_.SimWindows().MovePointer(grip);
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Pump();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Pump();
  EXPECT_TRUE(sizes_.empty()) << "a grip click without movement saves nothing";

  sim_.SimWindows().MovePointer(grip);
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Pump();
  sim_.SimWindows().MovePointer({grip.x + 125, grip.y + 60});  // 100 and 48 logical
  Pump();
  EXPECT_EQ(win_->size, (Point{500, 340 + 48}));
  EXPECT_EQ(win_->Geometry().rows, 8) << "the dragged size shows while dragging";
  presented_.clear();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Pump();
  EXPECT_EQ(sizes_, (std::vector<Point>{Point{500, 388}}));
  // Every picture after the release has the dragged size: one at the old
  // size would shrink the window back and leave its new part without a
  // window to click for a moment.
  ASSERT_FALSE(presented_.empty());
  for (Point p : presented_) EXPECT_EQ(p, (Point{625, 485})) << "500 × 388 logical at 1.25";
  const Point fit = Centre(kStoreWinFit);
  EXPECT_EQ(sim_.Desktop().WindowAt(fit).window, win_->ctl.window) << "below the old bottom edge";
  EXPECT_EQ(win_->size, Point{});
  EXPECT_EQ(win_->Geometry().width, 500);
  EXPECT_TRUE(win_->ctl.layout.contains(kStoreWinFit));
  // "Fit size" goes back to the items' size.
  ClickAt(Centre(kStoreWinFit));
  EXPECT_EQ(sizes_.back(), Point{});
  EXPECT_EQ(win_->Geometry().width, 400);
  EXPECT_FALSE(win_->ctl.layout.contains(kStoreWinFit));
}

TEST_F(StoreDesk, GripNarrowerThanTheLeastWidthStores400) {
  const Point grip = Centre(kStoreWinGrip);
  sim_.SimWindows().MovePointer(grip);
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Pump();
  sim_.SimWindows().MovePointer({grip.x - 63, grip.y - 1000});
  Pump();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Pump();
  ASSERT_EQ(sizes_.size(), 1u);
  EXPECT_EQ(sizes_[0], (Point{400, 1}));
  EXPECT_EQ(win_->Geometry().rows, 2);
}

TEST_F(StoreDesk, ChannelTypingTakesTheKeyboardAndGivesItBack) {
  ASSERT_TRUE(sim_.Desktop().Window(win_->ctl.window)->style.noActivate);
  ClickAt(Centre(StoreWindow::kChannelField));
  ASSERT_TRUE(win_->Typing());
  EXPECT_FALSE(sim_.Desktop().Window(win_->ctl.window)->style.noActivate);
  EXPECT_EQ(sim_.Desktop().Foreground(), win_->ctl.window);
  EXPECT_EQ(sim_.Input().Focus(), win_->ctl.window);
  Key('4');
  Key('5');  // 45 is no channel
  EXPECT_EQ(win_->Typed(), "4");
  Key(platform::key::kReturn);
  EXPECT_EQ(channels_, std::vector<int>{4});
  EXPECT_FALSE(win_->Typing());
  EXPECT_TRUE(sim_.Desktop().Window(win_->ctl.window)->style.noActivate);
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
}

TEST_F(StoreDesk, ChannelTypingKeypadEscapeAndFocusLoss) {
  ClickAt(Centre(StoreWindow::kChannelField));
  Key(0x60);  // keypad 0: no first 0
  Key(0x62);
  Key(0x63);
  EXPECT_EQ(win_->Typed(), "23");
  Key(platform::key::kBackspace);
  EXPECT_EQ(win_->Typed(), "2");
  Key(platform::key::kEscape);
  EXPECT_TRUE(channels_.empty()) << "Esc leaves the channel as it was";
  EXPECT_EQ(sim_.Desktop().Foreground(), game_);
  // The focus going elsewhere ends the typing with the number kept.
  ClickAt(Centre(StoreWindow::kChannelField));
  Key('7');
  sim_.SimWindows().SwitchForeground(game_);
  Pump();
  EXPECT_FALSE(win_->Typing());
  EXPECT_EQ(channels_, std::vector<int>{7});
}

}  // namespace
}  // namespace bd::shop
