// The News button's size and glow.
#include "news/button.h"

#include <gtest/gtest.h>

#include "applog/log.h"
#include "news/keys.h"
#include "platform/sim/sim_platform.h"

namespace bd::news {
namespace {

TEST(NewsButton, SizeFollowsTheStepAndTheScale) {
  settingsfile::Settings s;
  s.Set(kNewsSize, int64_t{200});
  EXPECT_EQ(NewsButtonSide(s, 1.5), 204);
  EXPECT_EQ(NewsGlowOf(false, true, NewsButtonScale(s, 1.5)).radius, 21);
  s.Set(kNewsSize, int64_t{0});
  EXPECT_EQ(NewsButtonSide(s, 1.0), 68);
  EXPECT_EQ(NewsButtonPixels(68, 68, false, false, 1.0).size(), 68u * 68u * 4u);
}

TEST(NewsButton, GlowsRedWhileSomethingIsUnread) {
  struct Case {
    bool hot, unread;
    NewsGlow glow;
  };
  const Case cases[] = {
      {true, true, {229, 83, 75, 7, 1.0}},
      {false, true, {229, 83, 75, 7, 0.85}},
      {true, false, {214, 218, 222, 7, 0.9}},
      {false, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewsGlowOf(c.hot, c.unread, 1.0), c.glow);
  EXPECT_NE(NewsButtonTip(true), NewsButtonTip(false));
}

// A News button on a widget's window, beside it, with what is unread
// in the test's hand.
class NewsButtonOnWidget : public testing::Test {
 protected:
  static platform::Handle MakeOwner(platform::Platform& p) {
    EXPECT_TRUE(p.Windows().RegisterClass({"Owner", [](const platform::Message&) { return std::nullopt; }}));
    return *p.Windows().Create({"Owner", "widget", platform::Rect::XYWH(1300, 100, 400, 552), {}});
  }
  platform::sim::SimPlatform p;
  platform::Handle owner = MakeOwner(p);
  bool unread = false;
  NewsButton button{p, owner, [this] {
                      NewsButtonHooks h;
                      h.unread = [this] { return unread; };
                      h.beside = [](img::Point) { return std::optional<platform::Point>(platform::Point{1200, 100}); };
                      return h;
                    }()};
};

// Something unread turns the glow red: the button draws a new picture then,
// and none while nothing it shows changed.
TEST_F(NewsButtonOnWidget, DrawsAgainOnlyWhenTheGlowChanges) {
  button.Sync();
  button.Sync();
  EXPECT_EQ(button.Presents(), 1);
  unread = true;
  button.Sync();
  button.Sync();
  EXPECT_EQ(button.Presents(), 2);
  unread = false;
  button.Sync();
  EXPECT_EQ(button.Presents(), 3);
}

// The widget owns the button: closing it destroys the button's window first.
// A sync after that (the closing sequence still runs) draws, shows and makes
// nothing, and logs no failure to draw on a window that is gone.
TEST_F(NewsButtonOnWidget, DoesNothingOnceItsWindowWentWithItsOwner) {
  button.Sync();
  ASSERT_TRUE(button.Shown());
  ASSERT_EQ(button.Presents(), 1);
  const platform::Handle made = button.Window();

  applog::ScopedLogCapture log;
  ASSERT_TRUE(p.Windows().Destroy(owner));
  EXPECT_FALSE(button.Shown());
  unread = true;  // a new picture would be drawn, were the window there
  button.Sync();
  button.Sync();
  EXPECT_EQ(button.Presents(), 1);
  EXPECT_FALSE(button.Shown());
  EXPECT_EQ(button.Window(), made) << "a new window was made after the owner's";
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
}  // namespace bd::news
