// The skill details in the running control widget, on the sim desktop: the
// shortcut held in hold mode, the pop-up beside the game's tooltip, its
// grace, the mouse on it, its pin and close button, and the Skills tab.
#include "skilldetail/feature.h"

#include <gtest/gtest.h>

#include <future>

#include "feature/testhost.h"
#include "ocr/ocr.h"
#include "platform/sim/sim_platform.h"
#include "skilldetail/keys.h"
#include "skilldetail/lines.h"
#include "skilldetail/tab.h"
#include "skilldetail/window.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"
#include "testkit/thread.h"
#include "ui/scale.h"
#include "widget/iface.h"

namespace bd::skilldetail {
namespace {

using namespace std::chrono_literals;
using testkit::Soon;
namespace key = platform::key;

class IdleEngine final : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override { return Failf("unused"); }
};

// The tick's picture of the game: blank, since the stand-in readers answer.
class TickPicture final : public feature::Look {
 public:
  img::Image Picture() override { return img::Image(img::Rect{0, 0, 1366, 768}); }
  std::vector<img::Rect> Covers() const override { return {}; }
  double Scale() const override { return 1; }
  ocr::Engine* Ocr() override { return &engine; }
  IdleEngine engine;
};

class Desk : public ::testing::Test {
 protected:
  Desk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    host_.dataDir = dir_.path;
  }
  ~Desk() override {
    if (widget_) widget_->Close();
    runner_.Join();
    host_.Wait();
  }
  void Start(const std::function<void(settingsfile::Settings&)>& setup) {
    widget_ = widget::Widget::New(dir_.path / "widget.json", {}, sim_);
    widget_->Update(setup);
    iface_ = std::make_unique<widget::Iface>(*widget_);
    feature_.Plug(*iface_);
    feature_.Start(host_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  }
  // OnUi runs f on the UI thread after what was posted before, and waits.
  template <class F>
  auto OnUi(F f) {
    auto done = std::make_shared<std::promise<decltype(f())>>();
    auto got = done->get_future();
    iface_->RunScripted([f, done] { done->set_value(f()); });
    EXPECT_EQ(got.wait_for(30s), std::future_status::ready);
    return got.get();
  }
  // Tick is one tick that read the game, as the controller runs it.
  void Tick() {
    feature::TickFacts facts;
    facts.now = Now();
    facts.began = Mono();
    facts.level = 45;
    facts.job = "Hermit";
    facts.client = kClient;
    facts.look = &picture_;
    std::jthread([&] {
      feature_.Read(facts);
      feature_.TickEnd(facts);
    }).join();
  }
  std::optional<platform::WindowInfo> Popup() {
    const platform::Handle h = sim_.Windows().Find(kWindowClass, kWindowTitle);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }
  bool Visible() { return Popup() && Popup()->visible; }
  double Scale() { return ui::KindScale(widget_->Settings(), kWindowKind, widget_->Scale()); }
  void Click(platform::Point at) {
    sim_.SimWindows().MovePointer(at);
    sim_.SimWindows().Press(key::kLeftButton);
    sim_.SimWindows().Release(key::kLeftButton);
  }

  // The game's client area on the screen, and the stand-in tooltip's dot
  // in its picture: on the screen at (800, 350).
  static constexpr img::Rect kClient{200, 100, 1566, 868};
  std::optional<img::Point> dot_ = img::Point{600, 250};

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  testkit::TempDir dir_;
  feature::TestHost host_;
  TickPicture picture_;
  SkillsFeature feature_{TipReaders{
      .find = [this](const img::Image&, int, int, double) { return dot_; },
      .divider = [](const img::Image&, img::Point, double) { return 40; },
      .nameHash = [](const img::Image&, img::Point, double) { return uint64_t{1}; },
      .readName = [](const img::Image&, img::Point, ocr::Engine&, double) { return Result<std::string>("Haste"); },
      .levelHash = [](const img::Image&, img::Point, double) { return uint64_t{2}; },
      .readLevel = [](const img::Image&, img::Point, ocr::Engine&, double) { return Result<int>(5); },
  }};
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  testkit::Thread runner_;
};

TEST_F(Desk, HoldModeWantsEveryKeyOfTheShortcutDown) {
  Start([](settingsfile::Settings& s) {
    s.Set(kSkillsOn, true);
    s.Set(kSkillsHold, true);
    s.Set(kSkillKey, settingsfile::Hotkey{settingsfile::kModCtrl, 'Q'});
  });
  const struct {
    std::vector<platform::KeyCode> down;
    bool wanted;
  } cases[] = {
      {{}, false},
      {{'Q'}, false},
      {{key::kControl, 'Q'}, true},
      {{key::kControl, key::kShift, 'Q'}, true},
      {{key::kControl, key::kShift}, false},
  };
  for (const auto& c : cases) {
    for (platform::KeyCode k : c.down) sim_.SimWindows().KeyDown(k);
    EXPECT_EQ(feature_.SkillsWanted(), c.wanted) << c.down.size() << " keys";
    for (platform::KeyCode k : c.down) sim_.SimWindows().KeyUp(k);
  }
  sim_.SimWindows().KeyDown(key::kControl);
  sim_.SimWindows().KeyDown('Q');
  iface_->SetGameAway(true);
  EXPECT_FALSE(feature_.SkillsWanted()) << "the game away";
  iface_->SetGameAway(false);
  widget_->Update([](settingsfile::Settings& s) { s.Set(kSkillKey, settingsfile::Hotkey{}); });
  EXPECT_FALSE(feature_.SkillsWanted()) << "hold mode without a shortcut";
  widget_->Update([](settingsfile::Settings& s) { s.Set(kSkillsHold, false); });
  EXPECT_TRUE(feature_.SkillsWanted());
  widget_->Update([](settingsfile::Settings& s) { s.Set(kSkillsOn, false); });
  EXPECT_FALSE(feature_.SkillsWanted());
}

TEST_F(Desk, ThePopupStandsBesideTheTooltipAndStaysAMomentAfterIt) {
  Start([](settingsfile::Settings& s) { s.Set(kSkillsOn, true); });
  sim_.SimWindows().MovePointer({820, 360});
  Tick();
  ASSERT_TRUE(Soon([&] { return Visible(); }));
  const double s = Scale();
  const platform::WindowInfo w = *Popup();
  EXPECT_TRUE(w.style.noActivate);
  EXPECT_EQ(w.owner, widget_->Window());
  // Right of the tooltip's box, whose right edge lies 425 units of the
  // game's interface (at scale 1 here) from the dot, by 8 of the pop-up's.
  EXPECT_EQ(w.window.x0, 800 + 425 + static_cast<int>(8 * s));
  EXPECT_EQ(w.window.y0, 350 - 12);
  EXPECT_EQ(w.window.Dx(), static_cast<int>(std::lround(kPopupW * s)));
  const size_t lines = OnUi([&] { return feature_.Window()->Popup().Last().skill.levels.size(); });
  EXPECT_EQ(lines, 20u) << "the assassin's Haste, on the hermit's line";
  EXPECT_EQ(OnUi([&] { return feature_.Window()->Popup().Last().skill.job; }), "Assassin");

  // The tooltip goes: withdrawn 400 ms after it was last named, then the
  // pop-up's own grace of 400 ms.
  dot_.reset();
  clock_.Advance(250ms);
  Tick();
  clock_.Advance(250ms);
  Tick();
  ASSERT_TRUE(OnUi([&] { return feature_.Window()->Popup().InGrace(); }));
  EXPECT_TRUE(Visible());
  clock_.Advance(400ms);
  ASSERT_TRUE(Soon([&] { return !Visible(); }));
}

TEST_F(Desk, TheMouseOnThePopupHoldsItAndAClickPinsIt) {
  Start([](settingsfile::Settings& s) { s.Set(kSkillsOn, true); });
  sim_.SimWindows().MovePointer({820, 360});
  Tick();
  ASSERT_TRUE(Soon([&] { return Visible(); }));
  const img::Rect at = Popup()->window;
  const double s = Scale();
  sim_.SimWindows().MovePointer({at.x0 + 100, at.y0 + static_cast<int>(120 * s)});
  dot_.reset();
  clock_.Advance(500ms);
  Tick();
  ASSERT_TRUE(OnUi([&] { return feature_.Window()->Popup().InGrace(); }));
  clock_.Advance(400ms);
  ASSERT_TRUE(Soon([&] { return OnUi([&] { return feature_.Window()->Popup().Held(); }); }));
  clock_.Advance(2s);
  EXPECT_TRUE(OnUi([&] { return feature_.Window()->Popup().Shown(); }));
  EXPECT_TRUE(Visible());

  // A click on its body pins it: the next skills leave it as it is.
  Click({at.x0 + 100, at.y0 + static_cast<int>(120 * s)});
  ASSERT_TRUE(Soon([&] { return OnUi([&] { return feature_.Window()->Popup().Pinned(); }); }));
  sim_.SimWindows().MovePointer({50, 50});
  clock_.Advance(1s);
  EXPECT_TRUE(OnUi([&] { return feature_.Window()->Popup().Shown(); }));
  // The wheel scrolls it.
  sim_.SimWindows().MovePointer({at.x0 + 100, at.y0 + static_cast<int>(120 * s)});
  sim_.SimWindows().Wheel(-120);
  ASSERT_TRUE(Soon([&] { return OnUi([&] { return feature_.Window()->Popup().Shift(); }) == 1; }));
  // Its close button, drawn only while pinned, closes it.
  Click({at.x0 + static_cast<int>((kPopupW - 23) * s), at.y0 + static_cast<int>(25 * s)});
  ASSERT_TRUE(Soon([&] { return !Visible(); }));
  EXPECT_FALSE(OnUi([&] { return feature_.Window()->Popup().Pinned(); }));
}

TEST_F(Desk, AClosedPopupStaysClosedWhileItsTooltipStaysAndTheStageHidesAndShowsIt) {
  Start([](settingsfile::Settings& s) { s.Set(kSkillsOn, true); });
  sim_.SimWindows().MovePointer({820, 360});
  Tick();
  ASSERT_TRUE(Soon([&] { return Visible(); }));
  // Our windows hidden (as the hide shortcut does) and shown again: the
  // pop-up follows without a new skill.
  widget_->SetUiHidden(true);
  widget_->Post(widget::kAppRedraw);
  ASSERT_TRUE(Soon([&] { return !Visible(); }));
  widget_->SetUiHidden(false);
  widget_->Post(widget::kAppRedraw);
  ASSERT_TRUE(Soon([&] { return Visible(); }));
  // Pinned and closed by its button: the same tooltip still under the
  // mouse brings it back only with its next skill.
  const img::Rect at = Popup()->window;
  const double s = Scale();
  Click({at.x0 + 100, at.y0 + static_cast<int>(120 * s)});
  ASSERT_TRUE(Soon([&] { return OnUi([&] { return feature_.Window()->Popup().Pinned(); }); }));
  Click({at.x0 + static_cast<int>((kPopupW - 23) * s), at.y0 + static_cast<int>(25 * s)});
  ASSERT_TRUE(Soon([&] { return !Visible(); }));
  clock_.Advance(250ms);
  Tick();
  widget_->Post(widget::kAppRedraw);
  EXPECT_FALSE(OnUi([&] { return feature_.Window()->Popup().Shown(); }));
  EXPECT_FALSE(Visible());
}

TEST_F(Desk, SkillDetailsOffWithdrawTheSkillAndTheTabSwitchesThem) {
  Start([](settingsfile::Settings& s) {
    s.Set(kSkillsOn, true);
    s.tab = kTabSkills;
  });
  const widget::Section* tab = widget_->plugs().SectionOf(kTabSkills);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->button.id, tab::kButton);
  EXPECT_EQ(widget_->plugs().Owner(tab::kKeyClear), "skill details");
  sim_.SimWindows().MovePointer({820, 360});
  Tick();
  ASSERT_TRUE(Soon([&] { return Visible(); }));
  iface_->ClickControl(tab::kSkillsOn);
  ASSERT_TRUE(Soon([&] { return !widget_->Settings().Get(kSkillsOn); }));
  ASSERT_TRUE(Soon([&] { return !Visible(); })) << "the pop-up follows at once";
  clock_.Advance(250ms);
  Tick();
  clock_.Advance(250ms);
  Tick();
  EXPECT_FALSE(feature_.Check()->Shown()) << "the check handed the empty record over";
  EXPECT_FALSE(Visible());
}

}  // namespace
}  // namespace bd::skilldetail
