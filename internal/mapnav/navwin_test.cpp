// The navigation window on the sim desktop: handed its record from another
// thread, sized for its state, faded by the control widget's timer, stopped
// by its button (a short move still stops, a longer one moves the window
// and keeps its place), pinned, hidden while the game is away, its tip gone
// while clicks fall through.
#include "mapnav/navwin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "base/clock.h"
#include "mapkit/cursor.h"
#include "mapnav/nav_keys.h"
#include "platform/sim/sim_platform.h"
#include "ui/tooltip.h"

namespace bd::mapnav {
namespace navwin_test {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

TEST(NavOpacity, SettingsAsAlphas) {
  struct Case {
    int64_t setting;
    int alpha;
  };
  // 0 counts as 70 %, the rest is held within 20..100 %.
  for (const Case& c : {Case{0, 178}, Case{10, 51}, Case{70, 178}, Case{150, 255}}) {
    EXPECT_EQ(NavOpacity(true, c.setting), c.alpha) << c.setting;
    EXPECT_EQ(NavOpacity(false, c.setting), 255) << c.setting;
  }
}

TEST(NavLook, SeeThroughOnlyWithSolidText) {
  struct Case {
    bool translucent, solid;
    bool look;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    settingsfile::Settings s;
    s.Set(kNavTranslucent, c.translucent);
    s.Set(kNavSolidText, c.solid);
    s.Set(kNavTextOpacity, int64_t{10});
    const settingsfile::Settings look = NavLook(s);
    EXPECT_EQ(look.translucent, c.look) << c.translucent << c.solid;
    EXPECT_TRUE(look.solidText);
    EXPECT_EQ(look.opacity, 20);
  }
}

TEST(NavPixels, OverClearAndFade) {
  // A half-covering source pixel: 200 × (255 − 128) / 255 + 100, the alpha
  // + 128.
  std::vector<uint8_t> dst(2 * 1 * 4, 200), src{100, 100, 100, 128};
  OverPixels(dst, 2, 1, src, 1, 1, 1, 0);
  EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 4, dst.end()), (std::vector<uint8_t>{199, 199, 199, 227}));
  EXPECT_EQ(dst[0], 200);  // outside the source: untouched
  // A source reaching past the edge is clipped, not written out of bounds.
  OverPixels(dst, 2, 1, src, 1, 1, 2, 0);
  OverPixels(dst, 2, 1, src, 1, 1, -1, 0);
  EXPECT_EQ(dst[0], 200);

  std::vector<uint8_t> px(3 * 3 * 4, 255);
  ClearPixelsBut(px, 3, 3, 1, 1, 2, 2);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(px[static_cast<size_t>(i) * 4 + 3], i == 4 ? 255 : 0) << i;

  std::vector<uint8_t> rows(1 * 2 * 4, 200);
  FadePixels(rows, 1, 2, 1, 128);
  EXPECT_EQ(rows[0], 200);          // above the row: as it was
  EXPECT_EQ(rows[4], 200 * 128 / 255);  // rounded down
}

// The window on the sim desktop, beside a stand-in control widget whose
// window takes App+13 and timer 14 as the widget's tables do.
class NavDesk : public ::testing::Test {
 protected:
  static constexpr platform::Point kBeside{1200, 300};

  NavDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    (void)sim_.Windows().RegisterClass({"Owner", [this](const platform::Message& m) -> std::optional<int64_t> {
                                          if (m.id == platform::msg::kApp + kAppNav) nav_->Message();
                                          if (m.id == platform::msg::kTimer && m.wParam == kTimerNav) {
                                            ++ticks_;
                                            nav_->Sync();
                                          }
                                          return std::nullopt;
                                        }});
    owner_ = *sim_.Windows().Create({"Owner", "owner", platform::Rect::XYWH(800, 300, 390, 500), {}, {}});
    NavWindow::Options o;
    o.owner = owner_;
    o.settings = [this] { return settings_; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(settings_);
      ++saves_;
    };
    o.post = [this](uint32_t n) { (void)sim_.Windows().Post(owner_, platform::msg::kApp + n); };
    o.away = [this] { return away_; };
    o.clickThrough = [this] { return through_; };
    o.beside = [](int, int) { return kBeside; };
    o.stop = [this] { ++stops_; };
    o.pressed = [this] { ++pressed_; };
    o.changed = [this] { ++changed_; };
    o.repaint = [this] { ++repaints_; };
    nav_ = std::make_unique<NavWindow>(sim_, o);
  }
  int Pump() {
    int n = 0;
    while (auto m = sim_.Windows().Peek()) {
      sim_.Windows().Dispatch(*m);
      ++n;
    }
    return n;
  }
  void Step(std::chrono::milliseconds d) {
    clock_.Advance(d);
    Pump();
  }
  void HandOver(NavInfo n) {
    std::thread([&] { nav_->SetNav(std::move(n)); }).join();
    Pump();
  }
  std::optional<platform::WindowInfo> Info() {
    auto info = sim_.SimDesktop().Window(nav_->Handle());
    return info ? std::optional(*info) : std::nullopt;
  }
  img::Rect Shown() {
    auto info = Info();
    return info && info->visible ? info->window : img::Rect{};
  }
  static NavInfo Guiding(std::string target = "Henesys", std::string next = "Henesys Hunting Ground I") {
    NavInfo n;
    n.active = true;
    n.target = std::move(target);
    n.targetId = "100000000";
    n.next = std::move(next);
    n.line = "Portal: east";
    n.dir = 2;
    n.left = 3;
    return n;
  }
  platform::Point StopCentre() {
    const Rect b = NavStopRect(nav_->Width(), nav_->Text());
    const img::Rect w = Shown();
    return {w.x0 + b.x + b.w / 2, w.y0 + b.y + b.h / 2};
  }
  void Move(platform::Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
  }
  void Press() {
    sim_.SimWindows().Press(kLeftButton);
    Pump();
  }
  void Release() {
    sim_.SimWindows().Release(kLeftButton);
    Pump();
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle owner_ = platform::Handle::kNone;
  settingsfile::Settings settings_;
  int saves_ = 0, stops_ = 0, pressed_ = 0, changed_ = 0, ticks_ = 0, repaints_ = 0;
  bool away_ = false, through_ = false;
  std::unique_ptr<NavWindow> nav_;
};

TEST_F(NavDesk, SizedForItsState) {
  struct Case {
    std::string name;
    NavInfo nav;
    bool hideText;
    int w, h;
  };
  NavInfo arrived;
  arrived.arrived = Now();
  NavInfo noway;
  noway.noWay = Now();
  noway.noWayNote = "Get out of the special map and try again.";
  NavInfo bare = noway;
  bare.noWayNote.clear();
  const std::string longName(120, 'M');
  const Case cases[] = {
      {"short names", Guiding("A", "B"), false, kNavMinW, 190},
      {"long names stop at the widest", Guiding(longName, longName), false, kNavMaxW, 190},
      {"the arrow alone", Guiding(longName, longName), true, 170, 114},
      {"arrived", arrived, false, 300, 96},
      {"no way with a note", noway, false, 300, 126},
      {"no way without", bare, true, 300, 96},
  };
  for (const Case& c : cases) {
    settings_.Set(kNavHideText, c.hideText);
    HandOver(c.nav);
    const img::Rect r = Shown();
    EXPECT_EQ(r.Dx(), c.w) << c.name;
    EXPECT_EQ(r.Dy(), c.h) << c.name;
    EXPECT_EQ(nav_->Ending(), c.nav.arrived != WallTime{} || c.nav.noWay != WallTime{}) << c.name;
    // Beside the control widget while the player never moved it.
    EXPECT_EQ((platform::Point{r.x0, r.y0}), kBeside) << c.name;
  }
  // A medium name widens the window past its least width.
  settings_.Set(kNavHideText, false);
  HandOver(Guiding("Perion", "The Burnt Land of the Excavation Site"));
  EXPECT_GT(Shown().Dx(), kNavMinW);
  EXPECT_LT(Shown().Dx(), kNavMaxW);
}

TEST_F(NavDesk, ArrivedFadesOnTheWidgetsTimer) {
  NavInfo n;
  n.arrived = Now();
  HandOver(n);
  ASSERT_FALSE(Shown().Empty());
  EXPECT_EQ(Info()->alpha, 255);
  Step(3000ms);
  EXPECT_EQ(Info()->alpha, 255);  // whole for 3 s
  Step(500ms);
  EXPECT_EQ(Info()->alpha, 127);  // (1 s + 3 s − 3.5 s) × 255 / 1 s
  Step(500ms);
  EXPECT_TRUE(Shown().Empty());
  EXPECT_EQ(nav_->Pictures(), 0u);  // dropped with the window
  // Hidden, the timer stops: no more ticks however long.
  const int ticks = ticks_;
  Step(1000ms);
  EXPECT_EQ(ticks_, ticks);
}

TEST_F(NavDesk, NoWayFadesOverItsOwnTime) {
  NavInfo n;
  n.noWay = Now();
  n.noWayFade = 5s;
  HandOver(n);
  Step(5500ms);
  // 3 s whole, then 2.5 s of a 5 s fade: (5 + 3 − 5.5) × 255 / 5.
  EXPECT_EQ(Info()->alpha, 127);
  Step(2400ms);
  EXPECT_FALSE(Shown().Empty());
  Step(100ms);
  EXPECT_TRUE(Shown().Empty());
}

TEST_F(NavDesk, SpinnerTurnsOnlyWhileAsking) {
  NavInfo asking = Guiding();
  asking.busy = true;
  asking.line = "Finding the way\u2026";
  HandOver(asking);
  const platform::Bitmap first = *sim_.Windows().LastBitmap(nav_->Handle());
  Step(100ms);
  EXPECT_EQ(ticks_, 1);
  EXPECT_NE(sim_.Windows().LastBitmap(nav_->Handle())->bgra, first.bgra);  // the next frame
  // Guiding: the arrow stands still and nothing ticks.
  HandOver(Guiding());
  const int ticks = ticks_;
  Step(1000ms);
  EXPECT_EQ(ticks_, ticks);
  EXPECT_FALSE(Shown().Empty());
}

TEST_F(NavDesk, StopOnReleaseUnlessMovedFurther) {
  HandOver(Guiding());
  const platform::Point stop = StopCentre();
  // Moved 3 (9 ≤ 15): still a click on the button.
  Move(stop);
  Press();
  EXPECT_EQ(pressed_, 1);
  Move({stop.x + 3, stop.y});
  Release();
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(saves_, 0);
  // Moved 4 (16 > 15): the window moves with the pointer, no stop, and its
  // place is kept once the move ends.
  const img::Rect before = Shown();
  Move(stop);
  Press();
  Move({stop.x + 4, stop.y});
  Move({stop.x + 60, stop.y + 40});
  Release();
  EXPECT_EQ(stops_, 1);
  const img::Rect after = Shown();
  EXPECT_NE(after.x0, before.x0);
  EXPECT_EQ(saves_, 1);
  EXPECT_TRUE(settings_.Get(kNavPlaced));
  EXPECT_EQ(settings_.Get(kNavX), after.x0);
  EXPECT_EQ(settings_.Get(kNavY), after.y0);
  // The next sync keeps the player's place, not the one beside the widget.
  HandOver(Guiding("Ellinia"));
  EXPECT_EQ(Shown().x0, after.x0);
}

TEST_F(NavDesk, AHandOnlyOverTheStopButtonAndNeverOnAnEnding) {
  HandOver(Guiding());
  const platform::Point stop = StopCentre();
  const img::Rect w = Shown();
  sim_.SimWindows().SetCursor(platform::Cursor::kIBeam);
  Move(stop);
  EXPECT_EQ(sim_.SimWindows().CursorShape(), platform::Cursor::kHand);
  Move({w.x0 + 4, w.y1 - 4});
  EXPECT_EQ(sim_.SimWindows().CursorShape(), platform::Cursor::kArrow);
  NavInfo n;
  n.arrived = Now();
  HandOver(n);
  ASSERT_TRUE(nav_->Ending());
  Move(StopCentre());
  EXPECT_EQ(sim_.SimWindows().CursorShape(), platform::Cursor::kArrow) << "an ending stops nothing";
}

TEST_F(NavDesk, PinnedNeverMoves) {
  settings_.Set(kNavPin, true);
  HandOver(Guiding());
  const img::Rect before = Shown();
  const platform::Point stop = StopCentre();
  Move(stop);
  Press();
  Move({stop.x - 40, stop.y + 30});
  Release();
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(saves_, 0);
  EXPECT_EQ(stops_, 0);  // released away from the button
}

TEST_F(NavDesk, TipGoneWhileClicksFallThroughOrAnEndingShows) {
  auto tips = ui::Tips::Make(sim_);
  ASSERT_TRUE(tips.has_value());
  ui::Tips* t = tips->get();
  NavWindow::Options o;
  o.owner = owner_;
  o.settings = [this] { return settings_; };
  o.beside = [](int, int) { return kBeside; };
  o.clickThrough = [this] { return through_; };
  o.tips = [t] { return t; };
  nav_ = std::make_unique<NavWindow>(sim_, o);
  nav_->SetNav(Guiding());
  nav_->Sync();
  EXPECT_EQ(t->Text(nav_->Handle(), 1), kNavStopTip);
  through_ = true;  // the button still works, but says nothing
  nav_->Sync();
  EXPECT_EQ(t->Text(nav_->Handle(), 1), "");
  through_ = false;
  nav_->Sync();
  EXPECT_EQ(t->Text(nav_->Handle(), 1), kNavStopTip);
  NavInfo n;
  n.arrived = Now();
  nav_->SetNav(n);
  nav_->Sync();
  EXPECT_EQ(t->Text(nav_->Handle(), 1), "");
  nav_.reset();  // before the tips it uses
}

TEST_F(NavDesk, SavedPlaceOnlyOnAMonitor) {
  settings_.Set(kNavPlaced, true);
  settings_.Set(kNavX, int64_t{400});
  settings_.Set(kNavY, int64_t{200});
  HandOver(Guiding());
  EXPECT_EQ((platform::Point{Shown().x0, Shown().y0}), (platform::Point{400, 200}));
  // Off every monitor: beside the widget, the saved values left alone.
  settings_.Set(kNavX, int64_t{5000});
  nav_->Sync();
  EXPECT_EQ((platform::Point{Shown().x0, Shown().y0}), kBeside);
  EXPECT_EQ(settings_.Get(kNavX), 5000);
}

TEST_F(NavDesk, HiddenWhileAwayAndAfterAStop) {
  HandOver(Guiding());
  ASSERT_FALSE(Shown().Empty());
  away_ = true;
  nav_->Sync();
  EXPECT_TRUE(Shown().Empty());
  away_ = false;
  nav_->Sync();
  EXPECT_FALSE(Shown().Empty());
  HandOver(NavInfo{});  // stopped: inactive, no ending
  EXPECT_TRUE(Shown().Empty());
}

TEST_F(NavDesk, TellsTheWorldMapWhenTargetOrRouteChange) {
  NavInfo n = Guiding();
  n.route = std::make_shared<NavRoute>();
  HandOver(n);
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(nav_->Target(), "100000000");
  n.dir = 4;  // the arrow turns: the world map has nothing new
  HandOver(n);
  EXPECT_EQ(changed_, 1);
  n.route = std::make_shared<NavRoute>();  // a new route, compared by identity
  HandOver(n);
  EXPECT_EQ(changed_, 2);
  HandOver(NavInfo{});
  EXPECT_EQ(changed_, 3);
  EXPECT_EQ(nav_->Target(), "");
  EXPECT_EQ(nav_->Route(), nullptr);
  // The control widget is drawn again for every record, changed or not.
  EXPECT_EQ(repaints_, 4);
  // The timer's syncs repaint only the navigation window.
  nav_->Sync();
  EXPECT_EQ(repaints_, 4);
}

TEST_F(NavDesk, ArrowAloneKeepsOnlyArrowAndButton) {
  settings_.Set(kNavHideText, true);
  HandOver(Guiding());
  const platform::Bitmap b = *sim_.Windows().LastBitmap(nav_->Handle());
  ASSERT_EQ(b.width, 170);
  auto alpha = [&](int x, int y) { return b.bgra[(static_cast<size_t>(y) * b.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(2, 110), 0);       // below the arrow: see-through
  EXPECT_EQ(alpha(170 - 21, 3), 0);  // the button's square corner, outside its circle
  EXPECT_EQ(alpha(170 - 12, 12), 255);  // the button
  EXPECT_EQ(alpha(85, 56), 255);        // the arrow's body
}

TEST_F(NavDesk, TranslucentArrowAndText) {
  settings_.Set(kNavTranslucent, true);
  settings_.Set(kNavOpacity, int64_t{50});
  settings_.Set(kNavTextOpacity, int64_t{20});
  HandOver(Guiding());
  const platform::Bitmap b = *sim_.Windows().LastBitmap(nav_->Handle());
  auto alpha = [&](int x, int y) { return b.bgra[(static_cast<size_t>(y) * b.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(b.width / 2, 56), 255 * 50 / 100);  // the arrow's body at half
  // Without solid text the whole panel fades, its outline too.
  EXPECT_EQ(alpha(b.width / 2, 189), 255 * 20 / 100);
}

TEST(NavCursor, TheArrowWindowHandsOnlyOnItsStopButton) {
  struct Case {
    std::string name;
    bool ending, text;
    int x, y, want;
  };
  const std::vector<Case> cases = {
      {"the stop with text", false, true, 180 - 26, 130, mapkit::kCursorHand},
      {"beside it", false, true, 180 - 27, 130, mapkit::kCursorArrow},
      {"above it", false, true, 180 - 20, 122, mapkit::kCursorArrow},
      {"the stop without text", false, false, 180 - 22, 2, mapkit::kCursorHand},
      {"its right end", false, false, 180 - 2, 10, mapkit::kCursorArrow},
      {"an ending picture", true, true, 180 - 26, 130, mapkit::kCursorArrow},
  };
  for (const Case& k : cases) EXPECT_EQ(NavCursor(k.ending, k.text, 180, k.x, k.y), k.want) << k.name;
}

}  // namespace navwin_test
}  // namespace bd::mapnav
