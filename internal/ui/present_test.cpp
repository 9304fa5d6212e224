/*
 * Checks the way from a drawn picture to what a layered window shows: per-pixel alpha is worked
 * out from known surface colours, the opacity setting is split into a surface and a constant
 * alpha, overlays are blended in, and a presenter sends the result. The pixel functions run on
 * small hand-made buffers with tables of cases. The presenter runs on a simulated platform with a
 * fake clock, and the tests read back the window's alpha, position and last bitmap after
 * presenting. Tests of partial drawing use a whole drawing of the same scene as their reference.
 */
#include "ui/present.h"

#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "gfx/painter.h"
#include "platform/counts.h"
#include "platform/sim/sim_platform.h"
#include "ui/effects.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kSurface = 0x111111;  // (17, 17, 17)

// One opaque pixel of four bytes per grey. The three colour channels are equal, so these tables
// don't depend on the channel order.
std::vector<uint8_t> Row(std::initializer_list<int> greys) {
  std::vector<uint8_t> out;
  for (int g : greys) out.insert(out.end(), {uint8_t(g), uint8_t(g), uint8_t(g), 255});
  return out;
}

// The results are premultiplied. A surface pixel of 17 at alpha 128 becomes 17·128/255 = 8. A grey
// of 136 lies halfway between 17 and 255, (136 − 17)/(255 − 17) = 0.5, so its alpha is halfway
// between 128 and 255, rounded to 192, and its colour is 0.5·255 + 0.5·17·128/255 = 132. The same
// 136 with no surface beside it is plain content and stays opaque.
TEST(SolidAlphaTest, PixelExamples) {
  const uint32_t surfaces[] = {kSurface};
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    uint8_t alpha;
    size_t pixel;
    std::vector<uint8_t> want;
  } cases[] = {
      {"surface pixel", Row({17, 17, 17}), 128, 1, {8, 8, 8, 128}},
      {"blended edge beside surface and white", Row({17, 136, 255}), 128, 1, {132, 132, 132, 192}},
      {"ink beside the surface stays solid", Row({17, 255, 255}), 128, 1, {255, 255, 255, 255}},
      {"content with no surface around", Row({200, 136, 255}), 128, 1, {136, 136, 136, 255}},
      {"opaque surface keeps its colour", Row({17, 136, 255}), 255, 0, {17, 17, 17, 255}},
      {"opaque edge keeps its colour", Row({17, 136, 255}), 255, 1, {136, 136, 136, 255}},
  };
  for (Case& c : cases) {
    // SolidAlpha rewrites the frame in place, which is why the loop takes the cases by non-const
    // reference. The radius of 0 keeps corner clearing out of these numbers; in a frame one pixel
    // high it would hit the tested pixels.
    SolidAlpha(c.frame, 3, 1, c.alpha, surfaces, 0);
    std::vector<uint8_t> got(c.frame.begin() + c.pixel * 4, c.frame.begin() + c.pixel * 4 + 4);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// The reference decides the number: against 17 the pixel of 136 is half ink and gets alpha 192,
// while against 64 it would be (136 − 64)/(255 − 64) = 0.38 ink and get about 176.
TEST(SolidAlphaTest, TheFirstMatchingSurfaceInScanOrderIsTheReference) {
  // Above: background 17; left: the line colour 0x404040; a pixel of 136
  // measures against the one above, which is found first.
  const uint32_t surfaces[] = {kSurface, 0x404040};
  std::vector<uint8_t> frame = Row({17, 17, 17});
  const std::vector<uint8_t> second = Row({64, 136, 255});
  frame.insert(frame.end(), second.begin(), second.end());
  SolidAlpha(frame, 3, 2, 128, surfaces, 0);
  // Bytes 16 to 19 are pixel (1, 1) of the three-pixel-wide frame, bytes 12 to 15 are pixel (0,
  // 1). The latter is itself a listed surface, so it is scaled evenly: 64·128/255 = 32.
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 16, frame.begin() + 20)), (std::vector<uint8_t>{132, 132, 132, 192}));
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 12, frame.begin() + 16)), (std::vector<uint8_t>{32, 32, 32, 128}));
}

// In a 100 by 50 picture the top left corner's circle has its centre at (12, 12). From there (3,
// 3) is 9·√2 = 12.7 away and outside, (4, 4) is 8·√2 = 11.3 away and inside; measuring to the
// pixel centres gives the same answers. Column 12 is already past the corner square, and a radius
// of 0 cuts nothing off.
TEST(OutsideCornerTest, Table) {
  struct Case {
    int x, y;
    double radius;
    bool outside;
  } cases[] = {
      {0, 0, 12, true},  {12, 0, 12, false}, {99, 0, 12, true}, {0, 49, 12, true}, {3, 3, 12, true},
      {4, 4, 12, false}, {99, 49, 12, true}, {2, 2, 12, true},  {0, 0, 0, false},  {50, 0, 12, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OutsideCorner(c.x, c.y, 100, 50, c.radius), c.outside) << c.x << "," << c.y;
}

TEST(SolidAlphaTest, CornersAreClearedAndTheRestIsOpaqueWhenNotTranslucent) {
  // The fill sets the alpha bytes to 200 too, so the 255 expected below shows that the pass writes
  // alpha itself instead of keeping what the drawing left there.
  std::vector<uint8_t> frame(40 * 40 * 4, 200);
  const uint32_t surfaces[] = {kSurface};
  SolidAlpha(frame, 40, 40, 255, surfaces, 12);
  EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 4)), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Byte 48 starts pixel 12 of the top row, the first column past the corner radius of 12. A
  // cleared corner pixel has its colour zeroed along with its alpha, as premultiplied pixels
  // require.
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 48, frame.begin() + 52)), (std::vector<uint8_t>{200, 200, 200, 255}));
  const size_t mid = (20 * 40 + 20) * 4;
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + mid, frame.begin() + mid + 4)),
            (std::vector<uint8_t>{200, 200, 200, 255}));
}

// A frame of surfaces, ink and the borders between them, the same for the
// same seed.
std::vector<uint8_t> Scene(int w, int h, int seed) {
  std::vector<uint8_t> f(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The value runs from 0 to 22: below 12 it gives the background surface, 12 to 14 the line
      // colour, and 15 to 22 greys from 40 + 15·9 = 175 to 40 + 22·9 = 238, which still fit a
      // byte. Raising the seed by one shifts the value by 31 mod 23 = 8, so two seeds give clearly
      // different scenes.
      const int v = (x * 7 + y * 13 + seed * 31) % 23;
      const uint8_t g = v < 12 ? 17 : v < 15 ? 0x40 : static_cast<uint8_t>(40 + v * 9);
      uint8_t* p = &f[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = p[1] = p[2] = g, p[3] = 255;
    }
  }
  return f;
}

// An incremental update must be byte for byte what a full pass gives. The raw frames are kept
// apart from the processed ones throughout, because alpha is worked out from the colours as drawn
// and a processed surface no longer has its listed colour.
TEST(SolidAlphaTest, APartWorkedOutAgainOverAnEarlierResultMatchesAWholePass) {
  const uint32_t surfaces[] = {kSurface, 0x404040};
  constexpr int w = 40, h = 30;
  struct Case {
    const char* name;
    platform::Rect changed;
  } cases[] = {
      {"inside", {10, 10, 14, 13}},
      {"a corner", {0, 0, 5, 5}},
      {"the far corner", {36, 26, 40, 30}},
      {"one pixel", {20, 15, 21, 16}},
      {"a whole row", {0, 12, 40, 13}},
  };
  for (const uint8_t alpha : {uint8_t{128}, uint8_t{255}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " alpha " << int(alpha));
      const std::vector<uint8_t> before = Scene(w, h, 1);
      std::vector<uint8_t> kept = before;
      SolidAlpha(kept, w, h, alpha, surfaces, 6);
      // The new frame differs from the old one inside the changed part only.
      std::vector<uint8_t> after = before;
      const std::vector<uint8_t> other = Scene(w, h, 2);
      for (int y = c.changed.y0; y < c.changed.y1; ++y) {
        for (int x = c.changed.x0; x < c.changed.x1; ++x) {
          const size_t i = (static_cast<size_t>(y) * w + x) * 4;
          std::copy_n(&other[i], 4, &after[i]);
        }
      }
      std::vector<uint8_t> whole = after;
      SolidAlpha(whole, w, h, alpha, surfaces, 6);
      // A pixel's alpha depends on its neighbours, so a change also affects the pixels one step
      // around it. The ring may reach outside the picture: the corner case gives {-1, -1, 6, 6},
      // which SolidAlphaPart has to clip.
      const platform::Rect ring{c.changed.x0 - 1, c.changed.y0 - 1, c.changed.x1 + 1, c.changed.y1 + 1};
      // The new raw frame is the source and the earlier result is the target. Pixels outside the
      // ring are taken over from the earlier pass, so a missed neighbour shows up as a difference
      // from the whole pass.
      SolidAlphaPart(after, kept, w, h, ring, alpha, surfaces, 6);
      EXPECT_EQ(kept, whole);
    }
  }
}

// The first alpha is for the surfaces, the second is constant for the whole window; solid text
// decides which of them carries the opacity while the other stays 255. A percentage becomes
// 85·255/100 = 216, rounded down. The opacity is held between 20 and 100, so 10 gives 51 and 150
// gives 255, and it is ignored when the window isn't translucent.
TEST(AlphasTest, Table) {
  struct Case {
    bool translucent, solidText;
    int64_t opacity;
    Alphas want;
  } cases[] = {
      {false, false, 50, {255, 255}}, {false, true, 50, {255, 255}}, {true, true, 85, {216, 255}},
      {true, false, 85, {255, 216}},  {true, false, 10, {255, 51}},  {true, false, 150, {255, 255}},
      {true, true, 20, {51, 255}},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.translucent = c.translucent;
    s.solidText = c.solidText;
    s.opacity = c.opacity;
    EXPECT_EQ(AlphasOf(s), c.want) << c.translucent << c.solidText << c.opacity;
  }
}

// Overlay pixels are premultiplied and rows are clipped per pixel. The first overlay starts at
// column -1, so its second pixel lands on pixel 0. The third starts at column 2, so its second
// pixel would fall past the end of the buffer. Pixel 1 is covered by none of them and must stay
// zero.
TEST(ApplyOverlaysTest, ClipsBlendsInOrderAndSkipsMalformed) {
  std::vector<uint8_t> frame(3 * 1 * 4, 0);
  frame[0] = 200, frame[3] = 255;  // pixel 0: opaque blue
  std::vector<Overlay> overlays = {
      {-1, 0, 2, 1, {0, 0, 100, 128, 0, 0, 100, 128}},  // left half clipped off
      {2, 0, 1, 1, {0, 0, 0}},                          // one byte short: ignored
      {2, 0, 2, 1, {0, 50, 0, 255, 9, 9, 9, 255}},      // right half clipped off
  };
  ApplyOverlays(frame, 3, 1, overlays);
  // Pixel 0: 200·127/255 + 0 = 100 blue, red 100, alpha 127 + 128 = 255.
  EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 4)), (std::vector<uint8_t>{100, 0, 100, 255}));
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 4, frame.begin() + 8)), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 8, frame.begin() + 12)), (std::vector<uint8_t>{0, 50, 0, 255}));
}

// One layered window of 60 by 40 on a single simulated monitor at 96 dpi. The tests read
// everything back through the simulation, so no real window or screen is needed.
class PresenterTest : public ::testing::Test {
 protected:
  PresenterTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    (void)sim_.SimWindows().RegisterClass({"Test", [](const platform::Message&) { return std::optional<int64_t>(); }});
    window_ = *sim_.SimWindows().Create({"Test", "tool", platform::Rect::XYWH(100, 100, 60, 40), {.layered = true}});
    (void)sim_.SimWindows().Show(window_, platform::ShowCommand::kShowNoActivate);
  }
  // A window without a constant alpha reads as 0, a value none of the tests expects. The handle
  // must belong to an existing window, as the lookup is dereferenced unchecked.
  uint8_t AlphaOf(platform::Handle h) { return sim_.SimDesktop().Window(h)->alpha.value_or(0); }

  // The declaration order matters: the clock and the platform are built before the scopes that
  // install them, and members are destroyed in reverse, so each scope ends while its object still
  // exists.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle window_;
  const gfx::Theme& theme_ = gfx::ThemeOf(false);
};

TEST_F(PresenterTest, ConstantAlphaCarriesTheOpacityAndTheCallersFactor) {
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  settingsfile::Settings s;
  s.translucent = true;
  s.opacity = 85;
  Layered job{window_, 60,  40,
              1.0,     128, [&](const gfx::Dc& dc) { dc.Fill({0, 0, 60, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]); }};
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  // Both factors meet in the constant alpha: 85 percent gives 216, and the caller's 128 scales
  // that to 216·128/255 = 108.
  EXPECT_EQ(AlphaOf(window_), 216 * 128 / 255);
  auto bitmap = sim_.SimWindows().LastBitmap(window_);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 60);
  // The background surface stays opaque (no solid text), the corner is clear.
  const size_t mid = (20 * 60 + 30) * 4;
  EXPECT_EQ(bitmap->bgra[mid + 3], 255);
  EXPECT_EQ(bitmap->bgra[3], 0);
}

// With the editor open the opacity moves from the surface pixels to the constant alpha, even
// though solid text is set. In both translucent forms the surface ends up at 216, but in the even
// form the text fades with it.
TEST_F(PresenterTest, TheWidgetIsSeeThroughPerPixelOnlyWithSolidTextAndNoEditor) {
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  struct Case {
    const char* name;
    bool translucent, solidText, editor;
    uint8_t surface, constant;
  } cases[] = {
      {"opaque", false, false, false, 255, 255},
      {"translucent: the whole window evenly", true, false, false, 255, 216},
      {"solid text: only the surfaces", true, true, false, 216, 255},
      {"solid text with the editor open: evenly", true, true, true, 255, 216},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.translucent = c.translucent;
    s.solidText = c.solidText;
    s.opacity = 85;
    ASSERT_TRUE(pr.PresentWidget(
        window_, 60, 40, 1.0, [&](const gfx::Dc& dc) { dc.Fill({0, 0, 60, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]); },
        s, theme_, *painter, false, c.editor));
    EXPECT_EQ(AlphaOf(window_), c.constant) << c.name;
    auto bitmap = sim_.SimWindows().LastBitmap(window_);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bgra[(20 * 60 + 30) * 4 + 3], c.surface) << c.name;
  }
}

TEST_F(PresenterTest, OverlaysLiveForOnePresentation) {
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  settingsfile::Settings s;
  Layered job{window_, 60, 40, 1.0, 255, [&](const gfx::Dc& dc) {
                dc.Fill({0, 0, 60, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]);
                // The overlay is queued from inside the paint, which is when the presenter accepts
                // it, and is blended over the finished drawing. The bytes are blue, green, red,
                // alpha, so the test looks at offset 2.
                pr.Queue({30, 20, 1, 1, {0, 0, 255, 255}});
              }};
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  const size_t at = (20 * 60 + 30) * 4;
  EXPECT_EQ(sim_.SimWindows().LastBitmap(window_)->bgra[at + 2], 255);
  job.paint = [&](const gfx::Dc& dc) { dc.Fill({0, 0, 60, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]); };
  pr.Queue({30, 20, 1, 1, {0, 0, 255, 255}});  // queued outside a paint: dropped
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  // The theme's own red shows two things at once: the overlay of the first presentation was not
  // kept, and the one queued between the two was dropped.
  EXPECT_EQ(sim_.SimWindows().LastBitmap(window_)->bgra[at + 2], theme_[gfx::kBg].r);
}

// The window is moved by other means between the two presentations. A presenter that held on to
// its target would pull it back from 10 to 300.
TEST_F(PresenterTest, TheNextPresentationMovesTheWindowOnce) {
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  Layered job{window_, 60, 40, 1.0, 255, {}};
  pr.MoveNext({300, 200});
  ASSERT_TRUE(pr.Present(job, {}, theme_, *painter));
  EXPECT_EQ(sim_.SimDesktop().Window(window_)->window.x0, 300);
  (void)sim_.SimWindows().SetPosition(window_, {}, platform::Rect::XYWH(10, 10, 60, 40), {.noZOrder = true});
  ASSERT_TRUE(pr.Present(job, {}, theme_, *painter));
  EXPECT_EQ(sim_.SimDesktop().Window(window_)->window.x0, 10);
}

// Two by one pixels need exactly 8 bytes. An empty size or a buffer of 7 bytes sends nothing, yet
// the call still returns true, so callers can't tell a skipped picture from the result. With the
// right size the opacity goes into the constant alpha: 50·255/100 = 127.
TEST_F(PresenterTest, PresentPixelsNeedsAnExactBuffer) {
  Presenter pr(sim_, nullptr);
  settingsfile::Settings s;
  ASSERT_TRUE(pr.PresentPixels(window_, 0, 1, std::vector<uint8_t>{}, s));
  ASSERT_TRUE(pr.PresentPixels(window_, 2, 1, std::vector<uint8_t>(7), s));
  EXPECT_TRUE(sim_.SimWindows().LastBitmap(window_)->Empty());
  s.translucent = true;
  s.opacity = 50;
  ASSERT_TRUE(pr.PresentPixels(window_, 2, 1, std::vector<uint8_t>(8), s));
  EXPECT_EQ(sim_.SimWindows().LastBitmap(window_)->width, 2);
  EXPECT_EQ(AlphaOf(window_), 127);
}

// The fade starts at Show, so the clock is advanced after it. At 90 ms the fade's factor is 223,
// giving 200·223/255 = 174; at 180 ms it is over and the caller's 200 stands alone. The effects
// are declared before the presenter, which holds a pointer to them.
TEST_F(PresenterTest, TheOpeningFadeScalesTheConstantAlpha) {
  Effects fx(
      sim_, [] { return true; }, [](platform::Handle) { return 1.0; }, [] { return 0x3388FFu; });
  Presenter pr(sim_, &fx);
  auto painter = gfx::Painter::New(1);
  fx.Show(window_);
  clock_.Advance(90ms);
  Layered job{window_, 60, 40, 1.0, 200, {}};
  ASSERT_TRUE(pr.Present(job, {}, theme_, *painter));
  EXPECT_EQ(AlphaOf(window_), 200 * 223 / 255);
  clock_.Advance(90ms);
  ASSERT_TRUE(pr.Present(job, {}, theme_, *painter));
  EXPECT_EQ(AlphaOf(window_), 200);
}

// What a window shows is sent only when it changed, and an animated part is
// drawn alone over the kept drawing, ending as a whole drawing would.
TEST_F(PresenterTest, AnUnchangedDrawingSendsNothingAndAPartEndsAsTheWhole) {
  (void)platform::TakeCounts();
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  settingsfile::Settings s;
  s.translucent = true;
  s.solidText = true;  // the per-pixel alpha: borders worked out around the dot
  s.opacity = 60;
  int dot = 10;
  int paints = 0;
  Layered job{window_, 60, 40, 1.0, 255, [&](const gfx::Dc& dc) {
                ++paints;
                dc.Fill({0, 0, 60, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]);
                dc.Text("Abc", {2, 2, 40, 16}, theme_[gfx::kText], gfx::Font::kBody);
                dc.Circle(dot, 30, 4, theme_[gfx::kAccent]);
              }};
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  // Peeking leaves the counters running, so the later checks see totals: two presents after the
  // part, not one. The counts left by earlier tests were taken first, which is why a single entry
  // is expected.
  auto counts = platform::PeekCounts();
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].paints, 2);
  EXPECT_EQ(counts[0].presents, 1) << "the second drawing equals the first";

  // The dot moves: drawn again within its part alone.
  dot = 14;
  // The part has to cover the dot's old place as well as its new one, or the old dot would remain
  // in the kept drawing. With radius 4 the dot spans columns 6 to 14 before and 10 to 18 after,
  // and rows 26 to 34.
  job.only = platform::Rect{4, 24, 20, 36};
  ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
  // A copy, because the fresh presenter below draws to the same window and replaces its last
  // bitmap.
  const platform::Bitmap part = *sim_.SimWindows().LastBitmap(window_);
  counts = platform::PeekCounts();
  EXPECT_EQ(counts[0].parts, 1);
  EXPECT_EQ(counts[0].presents, 2);
  // The first presentation sent all 2,400 pixels; taking them off leaves what the part sent, at
  // most its own 16·12 = 192.
  EXPECT_LE(counts[0].pixels - 60 * 40, 16 * 12) << "only the changed part is sent";

  // A whole drawing of the same scene in a fresh presenter is the same.
  Presenter fresh(sim_, nullptr);
  job.only.reset();
  ASSERT_TRUE(fresh.Present(job, s, theme_, *painter));
  EXPECT_EQ(*sim_.SimWindows().LastBitmap(window_), part);
  (void)platform::TakeCounts();
}

// Parts are painted on pixels the presenter reuses: nothing an earlier part
// painted (of another size, or of another window) shows through a later one
// that leaves pixels unpainted, at full opacity and with the per-pixel alpha.
TEST_F(PresenterTest, APartShowsNothingOfWhatAnEarlierPartPainted) {
  auto painter = gfx::Painter::New(1);
  const platform::Handle other =
      *sim_.SimWindows().Create({"Test", "other", platform::Rect::XYWH(300, 100, 80, 60), {.layered = true}});
  // Both modes are tried because per-pixel alpha is worked out from the drawn colours, so leftover
  // pixels could also change the alpha of their neighbours.
  for (const bool perPixel : {false, true}) {
    SCOPED_TRACE(perPixel ? "per-pixel alpha" : "opaque");
    settingsfile::Settings s;
    s.translucent = perPixel;
    s.solidText = perPixel;
    s.opacity = 60;
    Presenter pr(sim_, nullptr);
    // The paint function holds this flag by reference, so switching it changes what the jobs
    // already built will draw.
    bool flood = false;
    // The left half is the surface, the right half painted only when flooded.
    const auto paint = [&](const gfx::Dc& dc) {
      dc.Fill({0, 0, 30, 40}, theme_[gfx::kBg], 0, theme_[gfx::kBg]);
      if (flood) dc.Fill({0, 0, 80, 60}, theme_[gfx::kAccent], 0, theme_[gfx::kAccent]);
    };
    Layered job{window_, 60, 40, 1.0, 255, paint};
    ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
    // Another window's larger drawing floods the reused pixels.
    flood = true;
    ASSERT_TRUE(pr.Present(Layered{other, 80, 60, 1.0, 255, paint}, s, theme_, *painter));
    // A part of the first window flooded, then parts of other sizes that paint
    // nothing where the flood was.
    job.only = platform::Rect{20, 0, 60, 40};
    ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
    flood = false;
    // The first part has the flooded part's bounds, so it has to wipe the flood from the kept
    // drawing. The second is smaller and lies wholly in the unpainted half.
    for (const platform::Rect part : {platform::Rect{20, 0, 60, 40}, platform::Rect{40, 10, 50, 20}}) {
      job.only = part;
      ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
    }
    job.only = platform::Rect{40, 10, 50, 20};
    ASSERT_TRUE(pr.Present(job, s, theme_, *painter));
    const platform::Bitmap parts = *sim_.SimWindows().LastBitmap(window_);
    // The same scene drawn whole by a presenter that drew nothing before.
    Presenter fresh(sim_, nullptr);
    job.only.reset();
    ASSERT_TRUE(fresh.Present(job, s, theme_, *painter));
    EXPECT_EQ(*sim_.SimWindows().LastBitmap(window_), parts);
  }
}

// A window sized from outside data (a tooltip of thousands of rows, a name
// thousands of characters wide) is refused with one log line and never
// drawn: past 32,767 pixels a side cairo makes a surface without pixels, and
// a picture past the budget costs too much memory. The window keeps its last
// picture, and the paint is not even called.
TEST_F(PresenterTest, APictureOutsideTheLimitsIsRefusedWithOneLogLine) {
  Presenter pr(sim_, nullptr);
  auto painter = gfx::Painter::New(1);
  struct Case {
    const char* name;
    int width, height;
    double scale;
  } cases[] = {
      {"one side past cairo's limit", 32'768, 20, 1.0},
      {"tall past cairo's limit", 200, 2'500 * 18, 1.0},
      {"within the side limit only before scaling", 20'000, 30, 2.0},
      {"past the pixel budget", 8'000, 6'000, 1.0},
      {"far past an int when scaled", 2'000'000'000, 10, 2.0},
  };
  for (const Case& c : cases) {
    // A good picture goes first in each case, so that there is a last picture of width 60 to find
    // unchanged afterwards. The log capture starts after it and sees the refusals alone.
    Layered good{window_, 60, 40, 1.0, 255, {}};
    ASSERT_TRUE(pr.Present(good, {}, theme_, *painter)) << c.name;
    applog::ScopedLogCapture log;
    int painted = 0;
    Layered job{window_, c.width, c.height, c.scale, 255, [&](const gfx::Dc&) { ++painted; }};
    // A refusal still returns true. The three calls, two direct and one through PresentWidget,
    // share a single log line, so a window repainted often doesn't fill the log.
    EXPECT_TRUE(pr.Present(job, {}, theme_, *painter)) << c.name;
    EXPECT_TRUE(pr.Present(job, {}, theme_, *painter)) << c.name;
    EXPECT_TRUE(pr.PresentWidget(window_, c.width, c.height, c.scale, job.paint, {}, theme_, *painter)) << c.name;
    EXPECT_EQ(painted, 0) << c.name;
    EXPECT_EQ(sim_.SimWindows().LastBitmap(window_)->width, 60) << c.name;
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.name << ": " << log.Text();
    EXPECT_TRUE(lines[0].starts_with("ERROR ui: a window picture of ")) << lines[0];
  }
  // The largest picture within the limits is drawn.
  int painted = 0;
  Layered edge{window_, kMaxPictureSide, 4, 1.0, 255, [&](const gfx::Dc&) { ++painted; }};
  ASSERT_TRUE(pr.Present(edge, {}, theme_, *painter));
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(sim_.SimWindows().LastBitmap(window_)->width, kMaxPictureSide);
}

// The budget falls between 6,324² = 39,992,976 and 6,325² = 40,005,625 pixels. The sizes are
// doubles and have to be checked before conversion, since 1e300 or a NaN has no int value. A NaN
// also fails every ordered comparison, so a plain test for too large would let it through.
TEST(PictureSizeTest, Limits) {
  struct Case {
    double w, h, scale;
    std::optional<std::pair<int, int>> want;
  } cases[] = {
      {60, 40, 1.5, std::pair{90, 60}},
      {0, 40, 1, std::nullopt},
      {60, -1, 1, std::nullopt},
      {kMaxPictureSide, 1, 1, std::pair{kMaxPictureSide, 1}},
      {kMaxPictureSide + 1, 1, 1, std::nullopt},
      {1, 1e300, 1, std::nullopt},
      {std::nan(""), 1, 1, std::nullopt},
      {6'324, 6'324, 1, std::pair{6'324, 6'324}},
      {6'325, 6'325, 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureSize(c.w, c.h, c.scale), c.want) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace bd::ui
