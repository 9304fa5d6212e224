#include "gfx/text_cache.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"

namespace bd::gfx {
namespace {

constexpr Colour kCachedInk = Rgb(0x202020);

struct CachedLine {
  std::string text;
  double scale = 1;
  int width = 120;
  int align = kAlignLeft;
};

std::vector<Pixel> AllPixels(const Canvas& c) {
  std::vector<Pixel> out;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) out.push_back(c.At(x, y));
  }
  return out;
}

// DrawnLine is the line drawn on a fresh canvas, and its measured width.
struct DrawnLine {
  std::vector<Pixel> pixels;
  int width = 0;
};
DrawnLine DrawLine(const CachedLine& l) {
  auto painter = Painter::New(l.scale);
  Canvas canvas(240, 40);
  const Dc dc(canvas, *painter, ThemeOf(false));
  dc.Text(l.text, {4, 4, l.width, 24}, kCachedInk, Font::kBody, l.align);
  canvas.Flush();
  return {AllPixels(canvas), dc.TextWidth(l.text, Font::kBody)};
}

// A line drawn after another is drawn as it is when nothing was kept: a
// change of text, scale, box width or alignment never meets the first
// line's layout.
TEST(TextCacheTest, ChangedLineNeverDrawnFromOldEntry) {
  struct Case {
    const char* name;
    CachedLine before, after;
  };
  const Case cases[] = {
      {"text", {"Sword of Dawn"}, {"Sword of Dusk"}},
      {"longer text", {"Cap"}, {"Cape of the long road"}},
      {"scale", {"Sword of Dawn", 1}, {"Sword of Dawn", 1.5}},
      {"narrow box cuts it", {"Sword of Dawn", 1, 120}, {"Sword of Dawn", 1, 50}},
      {"alignment", {"Sword", 1, 120, kAlignLeft}, {"Sword", 1, 120, kAlignRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTextCache();
    const DrawnLine fresh = DrawLine(c.after);
    ClearTextCache();
    (void)DrawLine(c.before);
    (void)DrawLine(c.before);  // kept, and used once more
    const DrawnLine kept = DrawLine(c.after);
    EXPECT_EQ(kept.width, fresh.width);
    EXPECT_TRUE(kept.pixels == fresh.pixels);
    EXPECT_FALSE(DrawLine(c.before).pixels == fresh.pixels);
  }
}

// Drawing the same line again uses the kept one and draws the same pixels.
TEST(TextCacheTest, KeptLineDrawsTheSame) {
  ClearTextCache();
  const DrawnLine first = DrawLine({"Listing 7 \u00B7 Free Market <3>"});
  const size_t kept = TextCacheSize();
  EXPECT_GT(kept, 0u);
  const DrawnLine again = DrawLine({"Listing 7 \u00B7 Free Market <3>"});
  EXPECT_EQ(TextCacheSize(), kept);
  EXPECT_TRUE(again.pixels == first.pixels);
  EXPECT_EQ(again.width, first.width);
}

// The cache never holds more than its cap, drops the least recently used
// line first, and a dropped line is laid out again alike.
TEST(TextCacheTest, StaysBounded) {
  ClearTextCache();
  auto painter = Painter::New(1);
  Canvas canvas(8, 8);
  const Dc dc(canvas, *painter, ThemeOf(false));
  const int firstW = dc.TextWidth("first line", Font::kBody);
  const int usedW = dc.TextWidth("used line", Font::kBody);
  for (size_t i = 0; i < kTextCacheCap + 300; ++i) {
    dc.TextWidth("text " + std::to_string(i), Font::kBody);
    if (i % 100 == 0) dc.TextWidth("used line", Font::kBody);
    ASSERT_LE(TextCacheSize(), kTextCacheCap);
  }
  EXPECT_EQ(TextCacheSize(), kTextCacheCap);
  // "used line" was used lately, so it is still kept: no new entry.
  EXPECT_EQ(dc.TextWidth("used line", Font::kBody), usedW);
  EXPECT_EQ(TextCacheSize(), kTextCacheCap);
  EXPECT_EQ(dc.TextWidth("first line", Font::kBody), firstW);
  ClearTextCache();
  EXPECT_EQ(TextCacheSize(), 0u);
}

}  // namespace
}  // namespace bd::gfx
