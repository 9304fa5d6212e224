// The Quests window on the sim desktop with the whole client: opened by
// its control, pressed, clicked and typed into through the desktop's own
// input, as a player would.
#include <gtest/gtest.h>

#include "clientapp/assembled_test_support.h"
#include "quests/feature.h"
#include "quests/keys.h"
#include "quests/tab.h"

namespace bd::clientapp {
namespace {

using testing::Assembled;
using testkit::Soon;

TEST(Assembled, TheQuestsWindowTakesThePointerAndTheKeyboard) {
  Assembled a;
  a.Start();
  a.iface->ClickControl(quests::tab::kQuestsOpen);
  ASSERT_TRUE(Soon([&] { return a.Visible(std::string(quests::kQuestsClass)); }));
  auto* feat = a.Find<quests::QuestsFeature>();
  ASSERT_NE(feat, nullptr);
  quests::QuestsWinLayout l;
  double scale = 1;
  a.OnUi([&] {
    l = feat->Window()->Layout();
    scale = a.w->Scale();
  });
  const std::optional<platform::WindowInfo> info = a.Window(std::string(quests::kQuestsClass));
  ASSERT_TRUE(info);
  auto at = [&](quests::Rect r) {
    return platform::Point{info->window.x0 + static_cast<int>((r.x + r.w / 2) * scale),
                           info->window.y0 + static_cast<int>((r.y + r.h / 2) * scale)};
  };
  platform::sim::WindowSystem& input = a.sim.SimWindows();
  ASSERT_TRUE(Soon([&] { return a.sim.SimDesktop().WindowAt(at(l.close)).window == info->handle; }));

  // A right press on the close button leaves the window open.
  input.MovePointer(at(l.close));
  input.Press(platform::key::kRightButton);
  input.Release(platform::key::kRightButton);
  a.Drain();
  EXPECT_TRUE(a.Visible(std::string(quests::kQuestsClass)));

  // An order button orders and keeps the choice.
  input.Click(at(l.orders[2]));
  EXPECT_TRUE(Soon([&] { return a.w->Settings().Get(quests::kQuestsOrder) == "exp"; }));

  // A press on the search field takes the keyboard; the typed text filters.
  input.Click(at(l.field));
  EXPECT_TRUE(Soon([&] { return a.sim.Input().Focus() == info->handle; }));
  input.Type("harb");
  std::string text;
  bool typing = false;
  EXPECT_TRUE(Soon([&] {
    a.OnUi([&] {
      text = feat->Window()->Filter().text;
      typing = feat->Window()->Typing();
    });
    return text == "harb";
  }));
  EXPECT_TRUE(typing);
  // An order button ends the typing, then orders; the keyboard leaves.
  input.Click(at(l.orders[1]));
  EXPECT_TRUE(Soon([&] { return a.w->Settings().Get(quests::kQuestsOrder) == "level"; }));
  a.OnUi([&] { typing = feat->Window()->Typing(); });
  EXPECT_FALSE(typing);
  EXPECT_TRUE(Soon([&] { return a.sim.Input().Focus() != info->handle; }));

  // The close button closes it.
  input.Click(at(l.close));
  EXPECT_TRUE(Soon([&] { return !a.Visible(std::string(quests::kQuestsClass)); }));
}

}  // namespace
}  // namespace bd::clientapp
