#include "skilldetail/popup.h"

#include <gtest/gtest.h>

#include <map>

namespace bd::skilldetail {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Stage is the pop-up's surroundings: the stored record, the pointer, the
// windows' state and the widget's timers on a clock the test steps.
class Stage : public ::testing::Test {
 protected:
  Stage()
      : popup_({.stored = [this] { return stored_; },
                .offStage = [this] { return off_; },
                .draw =
                    [this](bool place, const SkillInfo& info, int64_t shift, bool pinned) {
                      draws_.push_back({place, info.skill.name, shift, pinned});
                      return makes_;
                    },
                .hide = [this] { ++hides_; },
                .mouseOn = [this] { return mouse_; },
                .startTimer = [this](uint64_t id, milliseconds every) { timers_[id] = {now_ + every, every}; },
                .stopTimer = [this](uint64_t id) { timers_.erase(id); }}) {}

  struct Draw {
    bool place;
    std::string name;
    int64_t shift;
    bool pinned;
    friend bool operator==(const Draw&, const Draw&) = default;
  };
  // Hand stores a record and posts App+16, as the skill check does.
  void Hand(SkillInfo info) {
    stored_ = std::move(info);
    popup_.Sync();
  }
  // Pass steps the clock, firing the timers that come due on the way.
  void Pass(milliseconds d) {
    const milliseconds end = now_ + d;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      }
      if (next == timers_.end()) break;
      now_ = next->second.due;
      next->second.due += next->second.every;
      const uint64_t id = next->first;
      if (id == kTimerGrace) popup_.GraceDue();
      if (id == kTimerHold) popup_.HoldDue();
    }
    now_ = end;
  }
  static SkillInfo Skill(std::string name, int64_t level = 3) {
    skills::Skill s{.name = std::move(name), .maxLevel = 20};
    s.levels.assign(20, "MP -5");
    return {.show = true, .skill = s, .level = level, .anchor = {100, 100, 525, 260}};
  }

  struct Timer {
    milliseconds due, every;
  };
  SkillInfo stored_;
  bool off_ = false, mouse_ = false, makes_ = true;
  std::vector<Draw> draws_;
  int hides_ = 0;
  std::map<uint64_t, Timer> timers_;
  milliseconds now_{0};
  SkillPopup popup_;
};

TEST_F(Stage, AWithdrawnSkillStays400msThenHides) {
  Hand(Skill("Haste"));
  ASSERT_TRUE(popup_.Shown());
  EXPECT_EQ(draws_, (std::vector<Draw>{{true, "Haste", 0, false}}));
  Hand({});
  EXPECT_TRUE(popup_.InGrace());
  Pass(399ms);
  EXPECT_TRUE(popup_.Shown());
  EXPECT_EQ(hides_, 0);
  Pass(1ms);
  EXPECT_FALSE(popup_.Shown());
  EXPECT_EQ(hides_, 1);
  EXPECT_TRUE(timers_.empty());
}

TEST_F(Stage, ASkillBackWithinTheGraceShowsOnWithoutHiding) {
  Hand(Skill("Haste"));
  Hand({});
  Pass(300ms);
  Hand(Skill("Haste"));
  EXPECT_FALSE(popup_.InGrace());
  EXPECT_TRUE(timers_.empty());
  Pass(1s);
  EXPECT_TRUE(popup_.Shown());
  EXPECT_EQ(hides_, 0);
}

TEST_F(Stage, TheMouseOnThePopupKeepsItUntilItLeaves) {
  Hand(Skill("Haste"));
  Hand({});
  mouse_ = true;
  Pass(400ms);
  EXPECT_TRUE(popup_.Held());
  Pass(5s);
  EXPECT_TRUE(popup_.Shown()) << "held while the mouse stays";
  mouse_ = false;
  Pass(99ms);
  EXPECT_TRUE(popup_.Shown());
  Pass(1ms);
  EXPECT_FALSE(popup_.Shown()) << "looked at every 100 ms";
  EXPECT_TRUE(timers_.empty());
  // Another skill while held shows it at once.
  Hand(Skill("Haste"));
  Hand({});
  mouse_ = true;
  Pass(400ms);
  Hand(Skill("Drain"));
  EXPECT_FALSE(popup_.Held());
  EXPECT_TRUE(timers_.empty());
  EXPECT_EQ(draws_.back(), (Draw{true, "Drain", 0, false}));
}

TEST_F(Stage, APinnedPopupKeepsItsSkillUntilClosedOrOffStage) {
  Hand(Skill("Haste"));
  popup_.Pin();
  EXPECT_EQ(draws_.back(), (Draw{false, "Haste", 0, true})) << "redrawn in place with its close button";
  Hand({});
  Hand(Skill("Drain"));
  Pass(2s);
  EXPECT_TRUE(popup_.Shown());
  EXPECT_EQ(draws_.back().name, "Haste");
  popup_.HideNow();  // its close button
  EXPECT_FALSE(popup_.Shown());
  EXPECT_FALSE(popup_.Pinned());
  // Pinned again, then skill details switched off: hidden at the next sync.
  Hand(Skill("Drain"));
  popup_.Pin();
  off_ = true;
  popup_.Sync();
  EXPECT_FALSE(popup_.Shown());
  EXPECT_FALSE(popup_.Pinned());
}

TEST_F(Stage, TheWheelScrollsWithinTheLevelsAndANewSkillOrLevelStartsAgain) {
  Hand(Skill("Haste"));
  popup_.Wheel(-120);  // towards the user: later levels
  EXPECT_EQ(popup_.Shift(), 1);
  EXPECT_EQ(draws_.back(), (Draw{false, "Haste", 1, false}));
  popup_.Wheel(0);  // a zero delta counts one notch away
  EXPECT_EQ(popup_.Shift(), 0);
  popup_.Wheel(-120 * 50);
  EXPECT_EQ(popup_.Shift(), 20) << "never beyond the number of levels";
  popup_.Wheel(120 * 90);
  EXPECT_EQ(popup_.Shift(), -20);
  Hand(Skill("Haste", 3));  // the same skill and level at another place keeps it
  EXPECT_EQ(popup_.Shift(), -20);
  Hand(Skill("Haste", 4));
  EXPECT_EQ(popup_.Shift(), 0);
  popup_.Wheel(-240);
  Hand(Skill("Drain", 4));
  EXPECT_EQ(popup_.Shift(), 0);
}

TEST_F(Stage, NothingHappensWithoutASkillShown) {
  popup_.Wheel(-120);
  popup_.Pin();
  Hand({});
  EXPECT_TRUE(draws_.empty());
  EXPECT_TRUE(timers_.empty());
  EXPECT_FALSE(popup_.Pinned());
  // A window that could not be made shows nothing; the next record tries again.
  makes_ = false;
  Hand(Skill("Haste"));
  EXPECT_FALSE(popup_.Shown());
  makes_ = true;
  Hand(Skill("Haste", 5));
  EXPECT_TRUE(popup_.Shown());
}

}  // namespace
}  // namespace bd::skilldetail
