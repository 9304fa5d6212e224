#include "party/party.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "testkit/frame.h"

namespace bd::party {
namespace {

using testkit::PartyMember;

struct Scale {
  int width, height;
  double s;
};
constexpr Scale kScales[] = {{1366, 768, 1}, {2049, 1152, 1.5}, {2732, 1536, 2}};

testkit::Frame Draw(const Scale& scale, std::vector<PartyMember> members, double x = 1160) {
  testkit::FrameLook frameLook;
  frameLook.width = scale.width;
  frameLook.height = scale.height;
  frameLook.party = testkit::PartyLook{std::move(members), x, 120};
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

std::vector<PartyMember> Members(std::initializer_list<bool> onMap) {
  std::vector<PartyMember> m;
  for (bool b : onMap) m.push_back({b, 0.8, 64});
  return m;
}

TEST(Count, MembersOnThisMapAndElsewhereAtEveryScale) {
  struct Case {
    std::vector<bool> onMap;
    int wantOnMap, wantTotal;
  };
  const Case cases[] = {
      {{true, true}, 2, 2},
      {{true, false, false}, 1, 3},
      {{true, true, true}, 3, 3},
      {{false, true, false, true}, 2, 4},
      {{true, false, true, false, true}, 3, 5},
      {{true, true, false, false, true, true}, 4, 6},
  };
  for (const Scale& scale : kScales) {
    for (const Case& c : cases) {
      std::vector<PartyMember> m;
      for (bool b : c.onMap) m.push_back({b, 0.7, 64});
      testkit::Frame f = Draw(scale, m);
      Result r = Count(f.image, scale.s);
      SCOPED_TRACE(::testing::Message() << "scale " << scale.s << " members " << c.onMap.size());
      EXPECT_TRUE(r.found);
      EXPECT_EQ(r.onMap, c.wantOnMap);
      EXPECT_EQ(r.total, c.wantTotal);
      ASSERT_EQ(r.rows.size(), f.geometry.party->rims.size());
      for (size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i].x0, f.geometry.party->rims[i].x0);
        EXPECT_EQ(r.rows[i].y0, f.geometry.party->rims[i].y0);
        EXPECT_EQ(r.rows[i].Dy(), 1);
      }
    }
  }
}

TEST(Count, FindsTheBarsAtEveryColumnAndInAViewOfTheFrame) {
  // The dim pixels are skipped several at a time: a bar that starts at any
  // column, also in a view whose left edge is not the frame's, is found all
  // the same.
  const Scale scale = kScales[0];
  for (double x = 1160; x < 1164; ++x) {
    testkit::Frame f = Draw(scale, Members({true, false, true}), x);
    for (int cut : {0, 1, 2, 3, 5}) {
      const img::Image view = f.image.View(img::Rect{cut, 0, f.image.Width() - 3, f.image.Height()});
      Result r = Count(view, scale.s);
      SCOPED_TRACE(::testing::Message() << "x " << x << " cut " << cut);
      EXPECT_TRUE(r.found);
      EXPECT_EQ(r.onMap, 2);
      EXPECT_EQ(r.total, 3);
      ASSERT_EQ(r.rows.size(), f.geometry.party->rims.size());
      EXPECT_EQ(r.rows[0].x0, f.geometry.party->rims[0].x0);
    }
  }
}

TEST(SkipNeither, StopsAtEveryPixelABarMayHave) {
  // Rows of colours near the bars' bounds, each pixel at every place of
  // rows a little longer than the four-pixel steps: the quick skip stops at
  // the first pixel the exact test takes (or earlier, never later), and at
  // the end of a row without one.
  std::vector<std::array<uint8_t, 3>> colours;
  for (int r : {0, 139, 140, 169, 170, 200, 235, 236, 255}) {
    for (int dg : {-101, -100, -80, -13, -12, 0, 12, 13}) {
      for (int db : {-13, -12, 0, 12, 13, 30}) {
        const int g = r + dg, b = g + db;
        if (g < 0 || g > 255 || b < 0 || b > 255) continue;
        colours.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
      }
    }
  }
  const int n = 9;
  for (const auto& c : colours) {
    const bool bar = detail::BarColour(c[0], c[1], c[2]);
    for (int at = 0; at < n; ++at) {
      std::vector<uint8_t> row;
      for (int x = 0; x < n; ++x) {
        if (x == at) {
          row.insert(row.end(), {c[0], c[1], c[2], 255});
        } else {
          row.insert(row.end(), {20, 20, 20, 255});
        }
      }
      const int got = detail::SkipNeither(row.data(), 0, n);
      if (bar) {
        EXPECT_EQ(got, at) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << " at " << at;
      } else {
        EXPECT_TRUE(got == at || got == n) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
      }
    }
  }
}

TEST(Count, NoWindowOrASingleRowIsThePlayerAlone) {
  for (const Scale& scale : kScales) {
    testkit::FrameLook frameLook;
    frameLook.width = scale.width;
    frameLook.height = scale.height;
    testkit::Frame plain = *testkit::DrawFrame(frameLook);
    EXPECT_EQ(Count(plain.image, scale.s), NoParty());
    EXPECT_EQ(Count(Draw(scale, Members({true})).image, scale.s), NoParty());
  }
  EXPECT_EQ(Count(img::Image{}, 1), NoParty());
}

TEST(Count, RejectsColumnsWithoutRedOrWithTwoBadRowsInside) {
  // No member on the map: nothing red anywhere.
  EXPECT_FALSE(Count(Draw(kScales[0], Members({false, false, false})).image, 1).found);
  // Rows with an empty fill (HP 0 on this map) are neither red nor greyed.
  std::vector<PartyMember> m{{true, 0.8, 64}, {true, 0, 64}, {true, 0, 64}, {true, 0.8, 64}};
  EXPECT_FALSE(Count(Draw(kScales[0], m).image, 1).found);
  // One bad row inside is tolerated.
  m = {{true, 0.8, 64}, {true, 0, 64}, {true, 0.8, 64}};
  Result r = Count(Draw(kScales[0], m).image, 1);
  EXPECT_EQ(r.total, 3);
  EXPECT_EQ(r.onMap, 2);
}

TEST(Count, BarWidthsMustBeUniform) {
  auto widths = [](int a, int b, int c) {
    return std::vector<PartyMember>{{true, 0.8, a}, {false, 1, b}, {false, 1, c}};
  };
  // Median 62, tolerance 4: 70 lies too far above it.
  EXPECT_FALSE(Count(Draw(kScales[0], widths(60, 62, 70)).image, 1).found);
  EXPECT_EQ(Count(Draw(kScales[0], widths(60, 62, 64)).image, 1).total, 3);
  // Bars narrower than 58 units are not party bars.
  EXPECT_FALSE(Count(Draw(kScales[0], widths(50, 50, 50)).image, 1).found);
}

TEST(Count, SevenRowsReportSix) {
  Result r = Count(Draw(kScales[0], Members({true, true, false, true, false, true, true})).image, 1);
  EXPECT_EQ(r.total, 6);
  EXPECT_EQ(r.rows.size(), 6u);
  EXPECT_EQ(r.onMap, 4);
}

TEST(Stable, AMovedWindowNeedsTwoLooksThatAgree) {
  const Scale scale = kScales[0];
  Result at = Count(Draw(scale, Members({true, false, false})).image, 1);
  Result moved = Count(Draw(scale, Members({true, true, false}), 1163).image, 1);
  ASSERT_TRUE(at.found);
  ASSERT_TRUE(moved.found);

  // Nothing shown yet: a first look is not trusted alone.
  Result shown = Stable(Result{}, 1, at, Result{});
  EXPECT_EQ(shown, NoParty());
  shown = Stable(at, 1, at, shown);
  EXPECT_EQ(shown, at);
  // 3 pixels away (tolerance 2): the old answer stays for one look.
  shown = Stable(at, 1, moved, shown);
  EXPECT_EQ(shown, at);
  shown = Stable(moved, 1, moved, shown);
  EXPECT_EQ(shown, moved);
  // A change of OnMap alone, in the same place, shows at once.
  Result fewer = moved;
  fewer.onMap = 1;
  EXPECT_EQ(Stable(moved, 1, fewer, shown), fewer);
  // A look without a window is taken at once.
  EXPECT_EQ(Stable(moved, 1, NoParty(), shown), NoParty());
}

}  // namespace
}  // namespace bd::party
