/*
 * Checks the band fit against drawn frames whose true band is known, and the compass directions
 * against a table. Two generated pictures drive the fit: an uneven one with a single right place,
 * and a striped one where several places match equally well. Shown renders a frame with the
 * picture in its minimap, and the test compares the fit with the geometry that the renderer
 * reports. The early exits use a plain filled frame instead.
 */
#include "navigate/navigate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "testkit/frame.h"

namespace bd::navigate {
namespace {

// A map picture of muted, unevenly textured ground (no marker colours).
img::Image Textured(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  uint32_t seed = 12345;
  std::vector<double> col(static_cast<size_t>(w), 0.0);
  double v = 100;
  for (int x = 0; x < w; ++x) {
    seed = seed * 1664525 + 1013904223;
    // A random walk across the columns, moving at most 20 per step, so distant stretches differ.
    // The fixed seed gives the same picture on every run.
    v = std::clamp(v + double(seed >> 24) / 255.0 * 40 - 20, 40.0, 180.0);
    col[size_t(x)] = v;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double b = std::clamp(col[size_t(x)] + 30 * std::sin(y * 0.2 + x * 0.05), 30.0, 200.0);
      // With b at most 200 the pixel peaks at (180, 200, 140), below the yellow, red, blue and
      // white limits. Green needs p.g of 160 or more with p.r at most 110, but p.r is then at
      // least 144.
      im.Set(x, y, {uint8_t(b * 0.9), uint8_t(b), uint8_t(b * 0.7), 255});
    }
  }
  return im;
}

// A picture of stripes that repeat every period pixels across.
img::Image Periodic(int w, int h, int period) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t b = uint8_t(100 + 60 * std::sin(2 * std::numbers::pi * x / period));
      im.Set(x, y, {b, b, uint8_t(b * 0.8), 255});
    }
  }
  return im;
}

testkit::Frame Shown(int width, int height, img::Image picture, double offset) {
  testkit::FrameLook frameLook;
  frameLook.width = width;
  frameLook.height = height;
  frameLook.minimapBand = testkit::MinimapBandLook{std::move(picture), offset};
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

TEST(FitBand, FindsTheBandOnATexturedPictureAtThreeScales) {
  const img::Image pic = Textured(700, 100);
  for (auto [w, h] : {std::pair{1366, 768}, std::pair{2049, 1152}, std::pair{2732, 1536}}) {
    for (double offset : {0.0, 0.37, 1.0}) {
      SCOPED_TRACE(::testing::Message() << h << " offset " << offset);
      testkit::Frame f = Shown(w, h, pic, offset);
      const testkit::MinimapBandGeometry& g = *f.geometry.minimapBand;
      FitResult r = FitBandScored(f.image, g.area, &pic);
      EXPECT_TRUE(r.fit.ok);
      EXPECT_GT(r.fit.correlation, 0.9);
      EXPECT_GE(r.fit.margin, 0.04);
      // Allows 1.5 scaled pixels of error in the offset. The width check below is near exact, so
      // it holds only if renderer and fit round the scaled width alike.
      EXPECT_NEAR(r.band.x, double(g.offset) / g.scaledW, 1.5 / g.scaledW);
      EXPECT_EQ(r.band.y, 0);
      EXPECT_NEAR(r.band.w, double(g.area.Dx()) / g.scaledW, 1e-9);
      EXPECT_NEAR(r.band.h, 1, 0.02);
    }
  }
}

TEST(FitBand, RefusesAPeriodicPicture) {
  // Shifting by one whole period matches again, so the correlation is high while the lead over a
  // distant rival is tiny.
  const img::Image pic = Periodic(700, 100, 40);
  testkit::Frame f = Shown(1366, 768, pic, 0.5);
  FitResult r = FitBandScored(f.image, f.geometry.minimapBand->area, &pic);
  EXPECT_FALSE(r.fit.ok);
  EXPECT_GT(r.fit.correlation, 0.9);
  EXPECT_LT(r.fit.margin, 0.04);
  EXPECT_EQ(r.band, Band{});
}

TEST(FitBand, WholePictureMarkersAndNoPicture) {
  img::Image frame(img::Rect::XYWH(0, 0, 200, 100));
  frame.Fill(frame.Bounds(), {90, 100, 80, 255});
  const img::Rect area{10, 10, 110, 60};
  // A picture that fits within 2 pixels: the whole band, fully trusted.
  img::Image fits = Textured(101, 51);
  // 101 × 51 scales to exactly 100 × 50 here, so the fit returns before reading the frame, whose
  // flat fill could not be correlated.
  EXPECT_EQ(FitBandScored(frame, area, &fits).fit, (BandFit{true, 1, 1}));
  EXPECT_EQ(FitBandScored(frame, area, nullptr).fit, (BandFit{false, 0, 0}));
  EXPECT_EQ(FitBandScored(frame, img::Rect{}, &fits).fit, (BandFit{false, 0, 0}));
  // Mostly marker colours: too few usable samples.
  frame.Fill(img::Rect{10, 10, 85, 60}, {250, 250, 250, 255});
  // The white block covers 75 of the area's 100 columns, leaving 25 percent usable where 30 is
  // needed. This picture overhangs by 300 pixels, so the sampling is reached.
  img::Image wide = Textured(400, 50);
  FitResult r = FitBandScored(frame, area, &wide);
  EXPECT_EQ(r.fit, (BandFit{false, 0, 0}));
  EXPECT_EQ(r.band, Band{});
}

TEST(Direction, EightWaysAndArrived) {
  struct Case {
    double fx, fy, tx, ty;
    Way want;
  };
  // At width 1000 the arrival radius is 35: a move of 0.03 is 30 and has arrived, 0.04 is 40 and
  // still points right.
  const Case cases[] = {
      {0.5, 0.5, 0.9, 0.5, {2, false}},  {0.5, 0.5, 0.5, 0.1, {0, false}},
      {0.5, 0.5, 0.5, 0.9, {4, false}},  {0.5, 0.5, 0.1, 0.5, {6, false}},
      {0.5, 0.5, 0.8, 0.2, {1, false}},  {0.5, 0.5, 0.2, 0.2, {7, false}},
      {0.5, 0.5, 0.2, 0.8, {5, false}},  {0.5, 0.5, 0.53, 0.5, {-1, true}},
      {0.5, 0.5, 0.5, 0.53, {-1, true}}, {0.5, 0.5, 0.54, 0.5, {2, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Direction(1000, 1000, c.fx, c.fy, c.tx, c.ty), c.want) << c.tx << "," << c.ty;
  }
}

}  // namespace
}  // namespace bd::navigate
