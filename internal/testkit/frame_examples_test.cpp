// The example frames under testdata/frames are for people: they show what
// the synthetic frames look like. This test keeps them in step with
// DrawFrame; after a deliberate change to the drawing, look at the new
// pictures and rewrite them with BD_UPDATE_FRAMES=1.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "img/codec.h"
#include "testkit/frame.h"
#include "testkit/frame_png.h"

namespace bd::testkit {
namespace {

struct Example {
  const char* file;
  FrameLook frameLook;
};

Example Examples(int i) {
  if (i == 0) return {"statusbar-1366x768.png", FrameLook{}};
  FrameLook big;
  big.width = 3840;
  big.height = 2160;
  big.statusBar = StatusBarLook{.level = 120,
                                .job = "Night Lord",
                                .name = "Corvina",
                                .exp = 1234567,
                                .expPercent = 45.67,
                                .hp = 5120,
                                .hpMax = 6400,
                                .mp = 2300,
                                .mpMax = 3100};
  big.minimap = {MinimapForm::kMinimized, "Ellinia", "Magic Library"};
  return {"statusbar-3840x2160.png", big};
}

TEST(ExampleFrames, MatchTheCommittedPictures) {
  const std::filesystem::path dir = std::filesystem::path(BD_SOURCE_ROOT) / "testdata" / "frames";
  const char* update = std::getenv("BD_UPDATE_FRAMES");
  for (int i = 0; i < 2; ++i) {
    Example ex = Examples(i);
    SCOPED_TRACE(ex.file);
    auto frame = DrawFrame(ex.frameLook);
    ASSERT_TRUE(frame.has_value()) << frame.error().Message();
    ASSERT_TRUE(SaveForLooking(std::filesystem::path(ex.file).stem().string(), frame->image));
    if (update != nullptr && *update != '\0') {
      auto saved = SaveFrame(dir / ex.file, frame->image);
      ASSERT_TRUE(saved.has_value()) << saved.error().Message();
      continue;
    }
    auto committed = img::DecodeFile(dir / ex.file);
    ASSERT_TRUE(committed.has_value()) << committed.error().Message();
    EXPECT_TRUE(committed->SamePixels(frame->image))
        << "the committed example differs from what DrawFrame draws now; look at the new "
           "picture (BD_FRAME_DIR) and rewrite it with BD_UPDATE_FRAMES=1";
  }
}

}  // namespace
}  // namespace bd::testkit
