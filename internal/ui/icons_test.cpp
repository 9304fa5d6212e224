#include "ui/icons.h"

#include <gtest/gtest.h>

namespace bd::ui {
namespace {

TEST(IconsTest, IconFromBGRANeedsAnExactBuffer) {
  struct Case {
    size_t bytes;
    int size;
    bool made;
  } cases[] = {{16, 2, true}, {15, 2, false}, {17, 2, false}, {0, 0, false}, {4, -1, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> px(c.bytes, 200);
    EXPECT_EQ(IconFromBGRA(px, c.size).has_value(), c.made) << c.bytes << " " << c.size;
  }
  // Straight colour comes out premultiplied: 200 at alpha 200 is 157.
  EXPECT_EQ(IconFromBGRA(std::vector<uint8_t>(16, 200), 2)->bgra[0], 157);
}

TEST(IconsTest, TheProgramIconAtTheSizesTheTrayAndWindowsAsk) {
  for (int size : {16, 20, 32, 64}) {
    auto icon = ProgramIcon(size);
    ASSERT_TRUE(icon) << size;
    EXPECT_EQ(icon->width, size);
    // The middle of the badge is opaque.
    EXPECT_EQ(icon->bgra[(size / 2 * size + size / 2) * 4 + 3], 255) << size;
  }
  EXPECT_FALSE(ProgramIcon(0));
}

}  // namespace
}  // namespace bd::ui
