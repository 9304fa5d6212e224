// The generator of the stored digit shapes, and the check that the committed
// table is what it makes. BD_UPDATE_QTY_SHAPES=1 rewrites qty_shapes.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/files.h"
#include "tooltips/qty.h"
#include "testkit/frame_store.h"

namespace bd::tooltips {
namespace {

// Shapes per digit, and the ones measured from the game, which lead their
// digit's list.
constexpr int kPerDigit[10] = {15, 21, 13, 2, 11, 4, 5, 2, 2, 2};
// The last value is the aspect: 1.42 means a box 0.71 times as wide as it is high. For kGameSeven,
// 0.83 gives about 0.42.
const QtyShape kGameZero = {0.26, 0.51, 0.69, 0.34, 0.26, 0.51, 0, 0, 0, 0.77, 0.69, 0, 0, 0, 1.0, 0.51, 0, 0,
                            0,    0.6,  0.69, 0,    0,    0,    0.6, 0.26, 0, 0, 0, 0.26, 0, 0.51, 0.69, 0.34, 0, 1.42};
const QtyShape kGameSeven = {0.58, 0.58, 0.58, 0.58, 0.58, 0, 0, 0, 0, 0.58, 0, 0, 0, 0, 0.88, 0, 0, 0.44,
                             0.44, 0,    0,    0.29, 0.15, 0.15, 0, 0, 0.44, 0, 0, 0, 0.29, 0, 0, 0, 0, 0.83};

// The interface scales and sub-pixel placements the synthetic samples are
// drawn at, in turn.
constexpr double kScales[] = {1, 1.40625, 2, 2.8125, 1.25, 1.6, 2.5, 3, 1.125, 1.875, 2.25};
constexpr double kShifts[] = {0, 0.45, 0.3, 0.7};

// Rounding keeps the table short and lets it survive printing: 0.6857 becomes 0.69, which {:g}
// writes in full.
double TwoDecimals(double v) { return std::round(v * 100) / 100; }

// One synthetic sample of digit d: the digit alone at a quantity point.
Result<QtyShape> Sample(int d, int k) {
  const double scale = kScales[k % std::size(kScales)];
  const double shift = kShifts[(k / std::size(kScales)) % std::size(kShifts)];
  testkit::Canvas c = BD_TRY(testkit::Canvas::Make(img::Rect{0, 0, 140, 90}));
  c.Fill(c.Bounds(), {176, 96, 64, 255});
  const img::Point point{12, 60};
  testkit::DrawQtyDigits(c, point, scale, -2, 0, std::to_string(d), shift, shift);
  const img::Image frame = c.ToImage();
  // The sample passes through the reader's own steps, so stored and live shapes are measured
  // alike. A change to those steps therefore calls for a remade table.
  const qty::Boxes b = qty::DigitBoxes(frame, point, scale);
  // An empty box is one DigitBoxes found implausibly wide or narrow. It must not become a
  // template, so the whole generation fails here.
  if (b.boxes.size() != 1 || b.boxes[0].Empty()) {
    return Failf("digit {} at scale {} shift {}: {} boxes", d, scale, shift, b.boxes.size());
  }
  QtyShape s = qty::ShapeOf(b.mask, b.boxes[0]);
  for (double& v : s) v = TwoDecimals(v);
  return s;
}

// Order matters: the test compares tables index by index, and Classify keeps the earlier shape
// when distances are equal.
Result<std::vector<QtyTemplate>> Generate() {
  std::vector<QtyTemplate> out;
  for (int d = 0; d < 10; ++d) {
    int made = 0;
    // The measured shape counts towards the digit's quota: 0 gets one measured and 14 drawn
    // shapes, 7 gets one of each.
    if (d == 0) out.push_back({0, kGameZero}), ++made;
    if (d == 7) out.push_back({7, kGameSeven}), ++made;
    for (int k = 0; made < kPerDigit[d]; ++k, ++made) out.push_back({d, BD_TRY(Sample(d, k))});
  }
  return out;
}

std::string Source(const std::vector<QtyTemplate>& shapes) {
  std::string rows;
  for (const QtyTemplate& t : shapes) {
    std::string values;
    for (std::size_t i = 0; i < t.shape.size(); ++i) values += fmt::format("{}{:g}", i ? ", " : "", t.shape[i]);
    rows += fmt::format("    {{{}, {{{}}}}},\n", t.digit, values);
  }
  // Doubled braces come out as single ones; the lone {} inside kShapes takes the rows.
  return fmt::format(R"(// The stored digit shapes of the icon quantity reader. The first shape of 0
// and of 7 are measured from the game's own digits; the others are made from
// our synthetic digit font by the generator in qty_shapes_test.cpp
// (BD_UPDATE_QTY_SHAPES=1 rewrites this file), and the game's digits may
// differ from them.
#include "tooltips/qty.h"

namespace bd::tooltips {{
namespace {{

// clang-format off
constexpr QtyTemplate kShapes[] = {{
{}}};
// clang-format on

}}  // namespace

std::span<const QtyTemplate> QtyTemplates() {{ return kShapes; }}

}}  // namespace bd::tooltips
)",
                     rows);
}

TEST(QtyShapes, TheCommittedTableIsWhatTheGeneratorMakes) {
  auto made = Generate();
  ASSERT_TRUE(made.has_value()) << made.error().Message();
  ASSERT_EQ(made->size(), 77u);
  // After writing, the test skips instead of comparing, because QtyTemplates still returns the
  // table compiled into this binary.
  if (const char* v = std::getenv("BD_UPDATE_QTY_SHAPES"); v != nullptr && std::string(v) == "1") {
    const std::filesystem::path file = std::filesystem::path(BD_SOURCE_ROOT) / "internal/tooltips/qty_shapes.cpp";
    ASSERT_TRUE(WriteFileAtomic(file, Source(*made), std::filesystem::perms(0644)).has_value());
    GTEST_SKIP() << "wrote " << file << "; rebuild to use it";
  }
  const std::span<const QtyTemplate> have = QtyTemplates();
  // The sizes must match before the loop, which indexes both tables with one counter.
  ASSERT_EQ(have.size(), made->size()) << "remake the table: BD_UPDATE_QTY_SHAPES=1";
  for (std::size_t i = 0; i < have.size(); ++i) {
    EXPECT_EQ(have[i].digit, (*made)[i].digit) << i;
    for (std::size_t j = 0; j < 36; ++j) EXPECT_NEAR(have[i].shape[j], (*made)[i].shape[j], 1e-9) << i << " " << j;
  }
}

// Cells reach at most 1, so the limit of 1.5 leaves room for the aspect. The digit is asserted
// before it indexes perDigit.
TEST(QtyShapes, EveryValueLiesInRange) {
  int perDigit[10] = {};
  for (const QtyTemplate& t : QtyTemplates()) {
    ASSERT_GE(t.digit, 0);
    ASSERT_LE(t.digit, 9);
    ++perDigit[t.digit];
    for (double v : t.shape) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1.5);
      EXPECT_NEAR(v, TwoDecimals(v), 1e-9);
    }
  }
  for (int d = 0; d < 10; ++d) EXPECT_EQ(perDigit[d], kPerDigit[d]) << d;
}

}  // namespace
}  // namespace bd::tooltips
