/*
 * Checks the fitted band and the player's place against drawn frames whose band and dot are known
 * beforehand. Textured makes a map picture, BandFrame draws a game frame that shows a part of it
 * in the minimap, and BandRig holds a Band over a temporary picture folder. The tests cover a good
 * fit, the ways to have no picture, and a frame without a minimap.
 */
#include "worldmap/band.h"

#include <gtest/gtest.h>

#include <cmath>

#include "img/codec.h"
#include "testkit/frame_minimapband.h"
#include "testkit/tempdir.h"

namespace bd::worldmap {
namespace {

// One fixed time for keeping and looking up, so that a changed stamp shows in a plain comparison.
const WallTime kAt = FakeClock::kDefaultStart;

// A map picture of muted, unevenly textured ground (no marker colours).
img::Image Textured(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  // A fixed seed gives the same picture on each run, so a fit cannot pass or fail by chance.
  uint32_t seed = 777;
  double v = 100;
  std::vector<double> col(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    seed = seed * 1664525 + 1013904223;
    // The top byte of the seed is 0 to 255, which makes a step of -20 to +20 from the last column,
    // held within 40 to 180. Neighbouring columns stay alike while distant ones differ, which
    // gives the fit something to lock on to.
    v = std::clamp(v + double(seed >> 24) / 255.0 * 40 - 20, 40.0, 180.0);
    col[size_t(x)] = v;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The wave makes the rows differ as well. With b at most 200 the three channels stay within
      // a byte.
      const double b = std::clamp(col[size_t(x)] + 30 * std::sin(y * 0.2 + x * 0.05), 30.0, 200.0);
      im.Set(x, y, {uint8_t(b * 0.9), uint8_t(b), uint8_t(b * 0.7), 255});
    }
  }
  return im;
}

// band is declared last because it keeps references to views, cache and store, and store is made
// from the folder of dir.
struct BandRig {
  testkit::TempDir dir;
  MapViews views{{}, [] { return std::string(); }, {}};
  piclib::Cache cache;
  piclib::Store store{dir.path, nullptr};
  Band band{views, cache, store};

  // Keep names the map's picture in its kept view and keeps the picture
  // in the folder.
  void Keep(const std::string& id, const img::Image& pic) {
    protocol::VistrelView v;
    v.mapId = id;
    v.known = true;
    v.picture = "/maps/" + id + ".png";
    views.Put(id, {.view = v, .ver = "1", .checked = kAt, .used = kAt, .unknown = false});
    // The file is named as the last part of the view's path: for "m" the view says /maps/m.png and
    // the folder holds m.png.
    ASSERT_TRUE(img::WritePNG(dir.path / (id + ".png"), pic).has_value());
  }
};

testkit::MinimapBandFrame BandFrame(const img::Image& pic, double offset, double u, double v) {
  testkit::MinimapBandFrameLook frameLook;
  frameLook.band = {pic, offset};
  frameLook.u = u;
  frameLook.v = v;
  auto f = testkit::DrawMinimapBandFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

TEST(Band, ThePlayerOnTheWholeMapPicture) {
  BandRig rig;
  const img::Image pic = Textured(700, 100);
  rig.Keep("m", pic);
  struct Case {
    double offset, u, v;
  };
  // One band from inside the picture and one at either end, where the fit has no room on one side.
  const Case cases[] = {{0.37, 0.5, 0.5}, {0.0, 0.2, 0.7}, {1.0, 0.9, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " dot " << c.u << "," << c.v);
    const testkit::MinimapBandFrame f = BandFrame(pic, c.offset, c.u, c.v);
    const testkit::MinimapBandGeometry& g = f.geometry;
    const navigate::FitResult r = rig.band.Of(f.image, g.area, "m", kAt);
    ASSERT_TRUE(r.fit.ok);
    // One and a half pixels of the scaled picture are allowed, as the fit works on whole pixels.
    EXPECT_NEAR(r.band.x, double(g.offset) / g.scaledW, 1.5 / g.scaledW);
    const auto place = rig.band.PlaceOnMap(f.image, 1, "m", kAt);
    ASSERT_TRUE(place.has_value());
    // The band's start and the dot's distance from the minimap's left edge, both in scaled pixels:
    // a start of 100 and a dot 50 further in, on a picture scaled to 600, give 0.25.
    const double wantX = (g.offset + (f.dot.x - g.area.x0)) / double(g.scaledW);
    const double wantY = (f.dot.y - g.area.y0) / double(g.area.Dy());
    EXPECT_NEAR(place->first, wantX, 0.01);
    EXPECT_NEAR(place->second, wantY, 0.02);
  }
}

TEST(Band, WithoutAPictureTheDotInTheMinimapItself) {
  BandRig rig;
  const img::Image pic = Textured(700, 100);
  const testkit::MinimapBandFrame f = BandFrame(pic, 0.6, 0.25, 0.5);
  const double ownX = (f.dot.x - f.geometry.area.x0) / double(f.geometry.area.Dx());
  // A map never kept, a kept map whose picture is not on disk, a map the
  // server does not know, and "unknown" (even when something is kept under
  // that name) all give the whole picture with a failed fit.
  protocol::VistrelView v;
  v.picture = "/maps/absent.png";
  rig.views.Put("nodisk", {.view = v, .ver = "1", .checked = kAt, .used = kAt, .unknown = false});
  rig.views.Put("gone", {.view = {}, .ver = "", .checked = kAt, .used = kAt, .unknown = true});
  rig.Keep("unknown", pic);
  for (const char* id : {"never", "nodisk", "gone", "unknown", ""}) {
    SCOPED_TRACE(id);
    // Asked an hour after keeping, so a lookup that stamped the view would leave a time other than
    // kAt for the last check to find.
    const navigate::FitResult r = rig.band.Of(f.image, f.geometry.area, id, kAt + std::chrono::hours(1));
    EXPECT_EQ(r.band, navigate::Band{});
    EXPECT_EQ(r.fit, (navigate::BandFit{false, 0, 0}));
    const auto place = rig.band.PlaceOnMap(f.image, 1, id, kAt + std::chrono::hours(1));
    ASSERT_TRUE(place.has_value());
    EXPECT_NEAR(place->first, ownX, 0.01);
  }
  EXPECT_EQ(rig.views.Peek("unknown")->used, kAt);  // never looked up, so never stamped
}

TEST(Band, WithoutTheMinimapNoPlace) {
  BandRig rig;
  // An even grey frame has no minimap to find. PlaceOnMap gives up before it asks for a picture,
  // so the map's name plays no part.
  img::Image frame(img::Rect::XYWH(0, 0, 1366, 768));
  frame.Fill(frame.Bounds(), {30, 30, 30, 255});
  EXPECT_FALSE(rig.band.PlaceOnMap(frame, 1, "m", kAt).has_value());
}

}  // namespace
}  // namespace bd::worldmap
