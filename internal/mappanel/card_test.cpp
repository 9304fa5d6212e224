/*
 * Pins where the card beside a hovered line lands, how tall it is, and when its window draws
 * again. The placement table feeds plain rectangles to CardPlace; the window test runs PanelCard
 * on a simulated platform and reads back its window state. The expected numbers follow from a card
 * 494 wide and a gap of 8, both multiplied by the scale.
 */
#include "mappanel/card.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::mappanel {
namespace {

TEST(PanelCardPlace, BesideTheLineInsideTheWorkArea) {
  const img::Rect work{0, 0, 1920, 1040};
  struct Case {
    const char* name;
    img::Rect line;
    double s;
    // The height comes in already scaled or not at all: the 1.5 cases pass 130 and only width and
    // gap grow. At 1.5 the card is 741 wide with a gap of 12, so 1000 - 12 - 741 gives 247.
    int height;
    img::Point want;
  } cases[] = {
      {"room on the right", {1000, 300, 1300, 330}, 1, 130, {1308, 300}},
      {"near the right edge: on the left", {1500, 300, 1800, 330}, 1, 130, {998, 300}},
      {"exactly fits on the right", {1000, 300, 1418, 330}, 1, 130, {1426, 300}},
      {"near the bottom: moved up", {1000, 1000, 1300, 1030}, 1, 130, {1308, 910}},
      {"with the note, taller", {1000, 1000, 1300, 1030}, 1, 156, {1308, 884}},
      {"scaled", {500, 300, 800, 330}, 1.5, 130, {812, 300}},
      {"scaled, too wide on the right", {1000, 300, 1300, 330}, 1.5, 130, {247, 300}},
      {"left of the work area's left edge: held", {100, 300, 1700, 330}, 1, 130, {0, 300}},
  };
  for (const Case& c : cases) EXPECT_EQ(CardPlace(c.line, work, c.s, c.height), c.want) << c.name;
  // A work area lower than the card: its top wins.
  EXPECT_EQ(CardPlace({10, 50, 20, 60}, {0, 40, 800, 100}, 1, 130).y, 40);
}

TEST(PanelCardPlace, TheBuffNoteMakesItTaller) {
  EXPECT_EQ(CardHeight({}), 130);
  EXPECT_EQ(CardHeight({std::string(cards::kNoStatsRead)}), 130);
  EXPECT_EQ(CardHeight({"accuracy"}), 156);
}

TEST(PanelCardWindow, MovingAlongOneLineDoesNotRedraw) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
  PanelCard card(sim, PanelCard::Options{.work = [](img::Rect) { return img::Rect{0, 0, 1920, 1040}; }});
  protocol::VistrelMonster m;
  m.id = "m1";
  m.name = "Slime";
  m.level = 7;
  card.Show("panel", "m1", nullptr, 10, {}, m, {1500, 300, 1800, 330});
  ASSERT_NE(card.Handle(), platform::Handle::kNone);
  auto info = sim.Desktop().Window(card.Handle());
  ASSERT_TRUE(info && info->visible);
  EXPECT_EQ(info->window, img::Rect::XYWH(998, 300, 494, 130));
  EXPECT_TRUE(info->style.transparent) << "click-through";
  card.Show("panel", "m1", nullptr, 10, {}, m, {1500, 330, 1800, 360});
  EXPECT_EQ(card.Draws(), 1) << "the same monster for the same source: nothing drawn";
  // Another source's hide leaves it; its own hides it; the next show draws.
  card.HideOf("search");
  EXPECT_TRUE(sim.Desktop().Window(card.Handle())->visible);
  card.HideOf("panel");
  EXPECT_FALSE(sim.Desktop().Window(card.Handle())->visible);
  // The new source and the note both change the content, and the taller card moves up to 1040 -
  // 156 = 884.
  card.Show("search", "m2", nullptr, 10, {"accuracy"}, m, {100, 1000, 400, 1030});
  EXPECT_EQ(card.Draws(), 2);
  EXPECT_EQ(sim.Desktop().Window(card.Handle())->window, img::Rect::XYWH(408, 884, 494, 156));
}

}  // namespace
}  // namespace bd::mappanel
