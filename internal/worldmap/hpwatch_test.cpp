/*
 * Drives Watcher::Check tick by tick and counts what reaches a test::Recorder acting as the sink.
 * One test feeds drawn pictures as a table of steps, so that the drop between two readings decides
 * whether the open windows are closed. The other feeds map ids and groups without frames and
 * checks what the sink and the arrival callback hear. The order of the ticks matters in both,
 * because the watcher compares a tick with what it kept from earlier ones.
 */
#include "worldmap/hpwatch.h"

#include <gtest/gtest.h>

#include "testkit/frame.h"
#include "worldmap/test_support.h"

namespace bd::worldmap {
namespace {

const img::Rect kClient = img::Rect::XYWH(0, 0, 1366, 768);

// Gauge is a frame whose HP gauge alone is drawn, red for px pixels of its
// middle row: the numbers cannot be read, so the gauge decides.
Sight Gauge(int px) {
  img::Image im(kClient);
  im.Fill(kClient, {20, 20, 24, 255});
  const img::Rect g = hpbar::regions::kHPGauge.At(roi::DefaultLayout(kClient));
  im.Fill(img::Rect{g.x0, g.y0, g.x0 + px, g.y1}, {220, 50, 40, 255});
  return {im, {}};
}

// Numbers is a whole game frame with "[cur/most]" readable.
Sight Numbers(int cur, int most) {
  testkit::FrameLook frameLook;
  frameLook.width = kClient.Dx();
  frameLook.height = kClient.Dy();
  testkit::StatusBarLook bar;
  bar.hp = cur;
  bar.hpMax = most;
  frameLook.statusBar = bar;
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value());
  return {f->image, {}};
}

// Covered is a gauge frame with a window over the HP bar.
Sight Covered(int px) {
  Sight s = Gauge(px);
  const img::Rect g = hpbar::regions::kHPGauge.At(roi::DefaultLayout(kClient));
  s.covers = {img::Rect::XYWH(g.x0 + 20, g.y0 - 30, 200, 60)};
  return s;
}

struct Step {
  bool world = true;
  bool market = false;
  std::optional<Sight> sight;  // none: the tick had no frame
};

TEST(HPWatch, AFallClosesTheOpenWindows) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int worldCloses, marketCloses;
  };
  // The gauge stands at 84/105 = 0.8. One pixel less is 83/105, a drop of about 0.0095 and within
  // the 0.012 allowed; two pixels less drop about 0.019 and count as a fall.
  const int full = 84;  // pixels of the 105-pixel gauge
  // One picture handed out tick after tick, as the capture does while the
  // screen is unchanged.
  const Sight steady = Gauge(full);
  const Case cases[] = {
      {"the same picture again, then a fall",
       {{true, false, steady}, {true, false, steady}, {true, false, steady}, {true, false, Gauge(full - 30)}},
       1,
       0},
      {"a fall of the gauge", {{true, false, Gauge(full)}, {true, false, Gauge(full - 2)}}, 1, 0},
      {"a drop within 0.012 is no fall", {{true, false, Gauge(full)}, {true, false, Gauge(full - 1)}}, 0, 0},
      {"the numbers fall", {{true, false, Numbers(500, 1000)}, {true, false, Numbers(480, 1000)}}, 1, 0},
      {"a new maximum is no fall", {{true, false, Numbers(500, 1000)}, {true, false, Numbers(480, 1100)}}, 0, 0},
      {"a covered bar forgets the watch",
       {{true, false, Gauge(full)}, {true, false, Covered(10)}, {true, false, Gauge(full - 20)}},
       0,
       0},
      {"the first reading after opening", {{true, false, Gauge(full - 40)}}, 0, 0},
      {"closed windows forget the watch",
       {{true, false, Gauge(full)}, {false, false, Gauge(full)}, {true, false, Gauge(full - 30)}},
       0,
       0},
      {"a tick without a frame keeps the watch",
       {{true, false, Gauge(full)}, {true, false, std::nullopt}, {true, false, Gauge(full - 30)}},
       1,
       0},
      {"only the Market open closes only it", {{false, true, Gauge(full)}, {false, true, Gauge(full - 30)}}, 0, 1},
      {"both open close both", {{true, true, Gauge(full)}, {true, true, Gauge(full - 30)}}, 1, 1},
      {"after a close the watch starts again",
       {{true, false, Gauge(full)}, {true, false, Gauge(full - 30)}, {true, false, Gauge(full - 60)}},
       1,
       0},
  };
  // World, recorder and watcher are new for each case, so no reading kept from one case can serve
  // as the baseline of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Recorder rec;
    World world({}, nullptr, {});
    Watcher w(world, rec.Sink(), {});
    for (const Step& s : c.steps) {
      // The open states have to be set before Check, which asks for both and resets the watch when
      // neither window is open.
      world.SetOpen(s.world);
      rec.marketOpen = s.market;
      Reading r{.client = kClient, .layout = roi::DefaultLayout(kClient), .ocrScale = 4, .mapId = "m", .group = "g",
                .frame = [&s] { return s.sight; }};
      w.Check(r);
    }
    // The counts are totals over the whole case. After a close the next reading is only taken as a
    // new baseline, so the case with two falls in a row expects 1 and not 2.
    EXPECT_EQ(rec.worldCloses, c.worldCloses);
    EXPECT_EQ(rec.marketCloses, c.marketCloses);
  }
}

TEST(HPWatch, TheMapAndItsGroupReachTheWindowAndTheViews) {
  test::Recorder rec;
  World world({}, nullptr, {});
  std::vector<std::string> arrived;
  Watcher w(world, rec.Sink(), [&](const std::string& id) { arrived.push_back(id); });
  struct Tick {
    std::string id, group;
  };
  for (const Tick& t : {Tick{"100", "victoria"}, Tick{"100", "victoria"}, Tick{"100", "ossyria"}, Tick{"", ""},
                        Tick{"200", "ossyria"}}) {
    w.Check({.client = kClient, .layout = roi::DefaultLayout(kClient), .ocrScale = 1, .mapId = t.id,
             .group = t.group, .frame = {}});
  }
  // 100 arrives twice because a new group alone counts as a change; the repeated tick and the
  // empty map bring no arrival.
  EXPECT_EQ(arrived, (std::vector<std::string>{"100", "100", "200"}));
  // Five ticks give four reports, as the second equals the first. Losing the map clears the
  // current pair but keeps 100 and ossyria as the last one.
  EXPECT_EQ(rec.heres, (std::vector<Here>{{"100", "victoria", "100", "victoria"},
                                          {"100", "ossyria", "100", "ossyria"},
                                          {"", "", "100", "ossyria"},
                                          {"200", "ossyria", "200", "ossyria"}}));
  // Nothing at all in a run without windows.
  std::vector<std::string> none;
  // This watcher shares world with the first one, so the map staying at 200 shows that Check
  // returned before SetHere.
  Watcher bare(world, rec.Sink(), [&](const std::string& id) { none.push_back(id); }, false);
  bare.Check({.client = kClient, .layout = roi::DefaultLayout(kClient), .ocrScale = 1, .mapId = "300", .group = "",
              .frame = {}});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(world.HereNow(), "200");
}

}  // namespace
}  // namespace bd::worldmap
