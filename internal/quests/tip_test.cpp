// The quest tip's window on the sim desktop: placed on the row asked for,
// above everything without taking the focus, hidden while switched off or
// off stage, and a press on it opens the quest or the chain.
#include "quests/tip.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "quests/keys.h"

namespace bd::quests {
namespace {

using platform::key::kLeftButton;

// The hooks read the fixture's own fields, so a test changes s_, scale_ or away_ and calls Apply
// to let the tip see it. What the tip does comes back in posted_, opened_ and pressed_.
class TipDesk : public ::testing::Test {
 protected:
  TipDesk() : clockScope_(clock_), scope_(sim_) {
    // The class has to be registered before Create can use its name. Its handler answers nothing,
    // as the owner is needed just for its handle.
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Owner", [](const platform::Message&) { return std::nullopt; }}));
    owner_ = *sim_.Windows().Create({"Owner", "widget", platform::Rect::XYWH(1500, 100, 300, 400), {}});
    box_.SetPost([this](uint32_t n) { posted_.push_back(n); });
    QuestTipWindow::Hooks h;
    h.settings = [this] { return s_; };
    h.scale = [this] { return scale_; };
    h.offStage = [this] { return away_; };
    h.owner = [this] { return owner_; };
    h.open = [this](const QuestTip& t) { opened_.push_back(t); };
    h.pressed = [this] { ++pressed_; };
    tip_ = std::make_unique<QuestTipWindow>(sim_, box_, std::move(h));
  }
  // Simulated pointer input reaches the tip as queued messages, so expectations on hovering or
  // pressing have to come after this.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // The post hook merely records the number, so nothing applies the tip by itself; Apply is called
  // here by hand.
  void Ask(const QuestTip& t) {
    box_.Show(t);
    tip_->Apply();
  }
  std::optional<platform::WindowInfo> Info() {
    auto info = sim_.SimDesktop().Window(tip_->Window());
    if (!info) return std::nullopt;
    return *info;
  }

  // clock_ and sim_ stand before the scopes that take them, because members are built in this
  // order.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle owner_{};
  QuestTipBox box_;
  settingsfile::Settings s_;
  double scale_ = 1;
  bool away_ = false;
  std::vector<uint32_t> posted_;
  std::vector<QuestTip> opened_;
  int pressed_ = 0;
  // Declared last, the tip is destroyed first, while the box, the platform and the fields its
  // hooks read still exist.
  std::unique_ptr<QuestTipWindow> tip_;
};

const QuestTip kQuest{.id = "101", .name = "Dances with Balrog", .at = img::Rect::XYWH(400, 300, 200, 12)};
const QuestTip kChain{.id = "", .name = "Maple Island", .at = img::Rect::XYWH(400, 320, 200, 12),
                      .chain = "Maple Island", .first = "201"};

TEST_F(TipDesk, StandsOnTheRowAboveTheGameWithoutTheFocus) {
  Ask(kQuest);
  EXPECT_EQ(posted_, (std::vector<uint32_t>{kAppQuestTip}));
  ASSERT_TRUE(tip_->Shown());
  auto info = Info();
  ASSERT_TRUE(info);
  // The row ends at 400 + 200 = 600 and the tip starts 18 left of that. It is 22 high on a row of
  // 12, so centring puts it (12 - 22) / 2 = -5 from the row's top.
  EXPECT_EQ(info->window, platform::Rect::XYWH(600 - 18, 300 - 5, 22, 22));
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->style.topmost);
  EXPECT_TRUE(info->style.noActivate);
  EXPECT_EQ(info->className, std::string(kQuestTipClass));
  EXPECT_EQ(info->owner, owner_);
  EXPECT_EQ(box_.Placed(), img::Rect::XYWH(582, 295, 22, 22));
  // A press opens the quest; the game keeps the foreground.
  const platform::Handle front = sim_.Desktop().Foreground();
  // The point lies inside the tip, which covers x from 582 and y from 295 for 22 pixels each way.
  sim_.SimWindows().MovePointer({590, 300});
  Pump();
  EXPECT_TRUE(tip_->Hovered());
  sim_.SimWindows().Press(kLeftButton);
  sim_.SimWindows().Release(kLeftButton);
  Pump();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].id, "101");
  EXPECT_EQ(pressed_, 1);
  EXPECT_EQ(sim_.Desktop().Foreground(), front);
}

TEST_F(TipDesk, HiddenWhileOffOrOffStageAndShownAgain) {
  Ask(kChain);
  ASSERT_TRUE(tip_->Shown());
  away_ = true;
  tip_->Apply();
  EXPECT_FALSE(tip_->Shown());
  // Hiding also empties the place the box reports, so nobody takes the tip to be still on the
  // screen.
  EXPECT_EQ(box_.Placed(), img::Rect{});
  away_ = false;
  tip_->Apply();
  EXPECT_TRUE(tip_->Shown());
  // Either switch hides the tip on its own, so each is tried with the other one off.
  s_.Set(kQuestTipOff, true);
  tip_->Apply();
  EXPECT_FALSE(tip_->Shown());
  s_.Set(kQuestTipOff, false);
  s_.Set(kQuestsOff, true);
  tip_->Apply();
  EXPECT_FALSE(tip_->Shown());
  s_.Set(kQuestsOff, false);
  tip_->Apply();
  ASSERT_TRUE(tip_->Shown());
  // A chain's tip opens the Quests window searching for the chain.
  tip_->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].chain, "Maple Island");
  EXPECT_EQ(opened_[0].first, "201");
  // An empty tip hides it.
  Ask({});
  EXPECT_FALSE(tip_->Shown());
  // Info still holds a value here: the window is hidden and not destroyed.
  EXPECT_FALSE(Info()->visible);
}

TEST_F(TipDesk, FollowsTheRowAndTheScale) {
  Ask(kQuest);
  QuestTip lower = kQuest;
  lower.at = lower.at.Translate(0, 30);
  Ask(lower);
  // The row went down by 30, so the top goes from 295 to 325 and the left side stays.
  EXPECT_EQ(Info()->window, platform::Rect::XYWH(582, 325, 22, 22));
  scale_ = 1.5;
  tip_->Apply();
  const TipPlace p = QuestTipPlace(lower.at, 1.5);
  EXPECT_EQ(Info()->window, platform::Rect::XYWH(p.x, p.y, p.side, p.side));
}

}  // namespace
}  // namespace bd::quests
