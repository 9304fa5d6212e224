// Smoke tests of the tooltip readers with the real Tesseract engine on
// synthetic tooltips. They prove the pipeline (finding, crops, preparations,
// votes, engines side by side), not the accuracy on the game's own font,
// which these frames do not have. Two engines read side by side, as with the
// extra engines of a machine with 8 processors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tooltips/tipfind.h"
#include "tooltips/tipread.h"
#include "testkit/frame.h"

namespace bd::tooltips {
namespace {

namespace fs = std::filesystem;

fs::path TipTessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

TEST(TipTesseract, ReadsSyntheticTooltips) {
  if (!fs::exists(TipTessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
  auto a = ocr::New(TipTessData()), b = ocr::New(TipTessData());
  ASSERT_TRUE(a.has_value() && b.has_value());
  const testkit::ItemTooltipLook gloves{
      "Work Gloves (+2)", {"Type: Gloves", "STR : +3 (1 + 2)", "Weapon Def. : 7", "Remaining Enhancements : 3"}};
  const std::vector<Stat> wantStats{{"STR", 3, 1, 2}, {"Weapon Defense", 7, 7, 0}, {"Remaining Enhancements", 3, 3, 0}};
  for (int height : {614, 768, 1229, 1536}) {  // scales 0.8, 1.0, 1.6 and 2.0
    testkit::FrameLook shown;
    shown.height = height;
    shown.width = height * 16 / 9;
    shown.scale = height / 768.0;
    shown.tooltips.push_back({300, 200, gloves});
    auto f = testkit::DrawFrame(shown);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    const double s = f->geometry.screen.scale;
    SCOPED_TRACE(s);
    const auto dots = FindTooltips(f->image, s);
    ASSERT_EQ(dots.size(), 1u);
    TipOpts opts;
    opts.extra = {b->get()};
    auto tip = ReadTooltipWith(f->image, dots[0], **a, s, opts);
    ASSERT_TRUE(tip.has_value()) << tip.error().Message();
    EXPECT_EQ(tip->name, "Work Gloves (+2)");
    EXPECT_EQ(tip->lines, 4);
    EXPECT_EQ(tip->stats, wantStats);
    EXPECT_EQ(tip->props, (std::vector<Prop>{{"Type", "Gloves"}}));
  }
  (void)(*a)->Close();
  (void)(*b)->Close();
}

}  // namespace
}  // namespace bd::tooltips
