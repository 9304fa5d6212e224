#include "prices/hover.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd::prices {
namespace {

using namespace std::chrono_literals;

TEST(HoverPlace, BesideTheLineInsideTheWorkArea) {
  const img::Rect work{0, 0, 1920, 1040};
  const struct {
    const char* what;
    img::Rect line;
    img::Point want;
  } cases[] = {
      {"right of the line, at its top", {100, 200, 400, 230}, {408, 200}},
      {"near the right edge: left of the line", {1500, 200, 1800, 230}, {1500 - 8 - 300, 200}},
      {"near the bottom: lifted inside", {100, 1000, 400, 1030}, {408, 1040 - 150}},
      {"left of the line but never off the work area", {100, 200, 1800, 230}, {0, 200}},
      {"above the work area: held at its top", {100, -50, 400, -20}, {408, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(HoverPlace(c.line, work, 300, 150, 8), c.want) << c.what;
}

// Our other windows are kept clear as the screen's edges are: the popup
// takes the side beside the line that covers none of them, level with the
// line or moved up or down past what is in the way, and only where no
// place is clear the side that covers the least.
TEST(HoverPlace, KeepsClearOfOurOtherWindows) {
  const img::Rect work{0, 0, 1920, 1040};
  const img::Rect line{700, 200, 1000, 230};
  const img::Rect widgetRight{1010, 100, 1410, 650};
  const img::Rect widgetLeft{300, 100, 690, 650};
  EXPECT_EQ(HoverPlace(line, work, 300, 150, 8, {widgetRight}), (img::Point{392, 200})) << "the widget on the right";
  EXPECT_EQ(HoverPlace(line, work, 300, 150, 8, {widgetLeft}), (img::Point{1008, 200})) << "the widget on the left";
  const img::Rect smallRight{1008, 300, 1100, 340};
  EXPECT_EQ(HoverPlace(line, work, 300, 150, 8, {smallRight, widgetLeft}), (img::Point{1008, 142}))
      << "both sides covered level with the line: moved up past the small window";
  // The Market's listing tip as the line: the Market on its left, the EXP
  // Meter's window low on its right and the game's status bar under both;
  // level with the tip each side covers a little, and the clear place is
  // right of it, lifted above the meter.
  const img::Rect tip{1196, 597, 1420, 840};
  const img::Rect market{553, 290, 1193, 740};
  const img::Rect meter{1583, 607, 1915, 785};
  const img::Rect statusBar{200, 864, 1581, 910};
  const img::Point at = HoverPlace(tip, work, 245, 235, 8, {market, meter, statusBar});
  const img::Rect popup = img::Rect::XYWH(at.x, at.y, 245, 235);
  for (const img::Rect& r : {market, meter, statusBar, tip}) {
    EXPECT_FALSE(popup.Overlaps(r)) << at.x << "," << at.y << " on " << r.x0 << "," << r.y0;
  }
  EXPECT_EQ(at, (img::Point{1428, 364}));
  EXPECT_EQ(HoverPlace(line, work, 300, 150, 8, {{1008, 0, 1100, 1040}, {300, 0, 690, 1040}}), (img::Point{1008, 200}))
      << "no place clear: the side covering the least";
  // A side without room is no choice: on the other, the popup moves down
  // past what lies there, and where nothing is clear it lies on it.
  const img::Rect edgeLine{1500, 200, 1800, 230};
  EXPECT_EQ(HoverPlace(edgeLine, work, 300, 150, 8, {img::Rect{1100, 150, 1495, 500}}), (img::Point{1192, 508}));
  EXPECT_EQ(HoverPlace(edgeLine, work, 300, 150, 8, {img::Rect{1100, 0, 1495, 1040}}), (img::Point{1192, 200}));
}

// A popup driven by a fake timer: Step moves time and fires the pause when
// it is due; asks are recorded and answered by the test.
class HoverDesk : public ::testing::Test {
 protected:
  HoverDesk()
      : hover_(HoverFace{
            .setTimer = [this](uint64_t, std::chrono::milliseconds after) { due_ = now_ + after; },
            .killTimer = [this](uint64_t) { due_.reset(); },
            .ask = [this](const std::string& key) { asked_.push_back(key); },
            .dropPrice = [this] { return std::pair{deliveredKey_, delivered_}; },
            .offStage = [this] { return offStage_; },
            .place = [](const PriceInfo&, img::Rect line,
                        bool atHome) -> std::optional<img::Point> {
              if (atHome) return img::Point{1600, 20};
              return HoverPlace(line, {0, 0, 1920, 1040}, 300, 150, 8);
            },
            .present = [this](const PriceInfo&, img::Point at) {
              at_ = at;
              ++presents_;
              return true;
            },
            .hide = [this] { ++hides_; },
        }) {
    hover_.AddSource("market", {.hovered = [this] { return marketHovered_; }, .atHome = {}});
    hover_.AddSource("panel", {.hovered = [] { return true; }, .atHome = [this] { return mapPlace_; }});
  }
  void Step(std::chrono::milliseconds d) {
    now_ += d;
    if (due_ && *due_ <= now_) hover_.Due();
  }
  // Deliver answers a key as the lookup does (App+17 runs the sync).
  void Deliver(const std::string& key) {
    deliveredKey_ = key;
    delivered_ = PriceInfo{.show = true, .item = key};
    hover_.Sync();
  }
  static img::Rect Line(int i) { return {100, 200 + 30 * i, 400, 230 + 30 * i}; }

  HoverPrices hover_;
  std::chrono::milliseconds now_{0};
  std::optional<std::chrono::milliseconds> due_;
  std::vector<std::string> asked_;
  std::string deliveredKey_;
  PriceInfo delivered_;
  bool offStage_ = false, marketHovered_ = true, mapPlace_ = false;
  img::Point at_{};
  int presents_ = 0, hides_ = 0;
};

TEST_F(HoverDesk, ThreeLinesWithinThePauseAskOnePrice) {
  hover_.At("market", "A", Line(0));
  Step(100ms);
  hover_.At("market", "B", Line(1));
  Step(100ms);
  hover_.At("market", "C", Line(2));
  Step(299ms);
  EXPECT_TRUE(asked_.empty());
  Step(1ms);
  EXPECT_EQ(asked_, std::vector<std::string>{"C"});
  Step(1s);
  EXPECT_EQ(asked_.size(), 1u) << "one shot";
}

TEST_F(HoverDesk, AnAnswerForALineTheMouseLeftIsNotShown) {
  hover_.At("market", "A", Line(0));
  Step(300ms);
  hover_.At("market", "B", Line(1));
  Deliver("A");
  EXPECT_EQ(presents_, 0);
  EXPECT_FALSE(hover_.Shown());
  Step(300ms);
  Deliver("B");
  EXPECT_TRUE(hover_.Shown());
  EXPECT_EQ(at_, (img::Point{408, 230}));
}

TEST_F(HoverDesk, ReturningToAnAskedLineShowsAtOnceAndAsksNothing) {
  hover_.At("market", "A", Line(0));
  Step(300ms);
  Deliver("A");
  ASSERT_TRUE(hover_.Shown());
  hover_.At("market", "A", Line(3));  // the list scrolled: the same item elsewhere
  EXPECT_TRUE(hover_.Shown());
  EXPECT_EQ(at_, (img::Point{408, 290}));
  EXPECT_EQ(asked_, std::vector<std::string>{"A"});
  EXPECT_FALSE(due_) << "no new pause";
}

TEST_F(HoverDesk, HiddenWhileOffStageOrNoLongerHovered) {
  const struct {
    const char* what;
    bool offStage, hovered;
    bool shown;
  } cases[] = {
      {"hovered", false, true, true},
      {"tucked or hidden", true, true, false},
      {"the list lost its line", false, false, false},
  };
  for (const auto& c : cases) {
    offStage_ = c.offStage;
    marketHovered_ = c.hovered;
    hover_.At("market", "A", Line(0));
    Deliver("A");
    EXPECT_EQ(hover_.Shown(), c.shown) << c.what;
    hover_.HideOf("market");
  }
}

TEST_F(HoverDesk, OnlyTheOwnerHidesIt) {
  hover_.At("market", "A", Line(0));
  Deliver("A");
  ASSERT_TRUE(hover_.Shown());
  hover_.HideOf("strip");
  EXPECT_TRUE(hover_.Shown());
  hover_.HideOf("market");
  EXPECT_FALSE(hover_.Shown());
  EXPECT_EQ(hover_.Asked(), "") << "the pause of the line it left is cancelled";
  hover_.At("market", "", Line(0));
  EXPECT_EQ(hover_.Name(), "");
}

TEST_F(HoverDesk, HoverBeforeThePauseEndsCancelsIt) {
  hover_.At("market", "A", Line(0));
  Step(200ms);
  hover_.HideOf("market");
  Step(1s);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(HoverDesk, AtTheMapPlaceOnlyForTheSourcesThatHaveIt) {
  mapPlace_ = true;
  hover_.At("panel", "A", Line(0));
  Deliver("A");
  EXPECT_EQ(at_, (img::Point{1600, 20}));
  hover_.At("market", "B", Line(0));
  Deliver("B");
  EXPECT_EQ(at_, (img::Point{408, 200})) << "Market lines stay beside the line";
}

}  // namespace
}  // namespace bd::prices
