// The News button's size and glow.
#include "news/button.h"

#include <gtest/gtest.h>

#include "news/keys.h"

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

}  // namespace
}  // namespace bd::news
