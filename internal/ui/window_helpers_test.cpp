/*
 * Checks the window helpers, with text measured in code points so that the expected widths can be
 * counted by hand. Opening links and folders runs against a platform that records the calls, and
 * following the widget runs on simulated windows with a real stacking.
 */
#include "ui/window_helpers.h"

#include <gtest/gtest.h>

#include "platform/sim/scripted_system.h"

namespace bd::ui {
namespace {

// Each character (code point) is one unit wide.
int Chars(std::string_view s) {
  int n = 0;
  // Continuation bytes are skipped, so "…" counts one though it takes three bytes.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(Thousands, Table) {
  struct Case {
    int64_t n;
    std::string want;
  };
  // INT64_MIN is here because its positive value does not fit in int64_t; -999 checks that the
  // sign does not count as a digit.
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {999, "999"},
                                         {1000, "1,000"},
                                         {1000000, "1,000,000"},
                                         {-1234, "-1,234"},
                                         {-999, "-999"},
                                         {123456, "123,456"},
                                         {INT64_MIN, "-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(Thousands(c.n), c.want) << c.n;
  }
}

TEST(WrapWords, Table) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> want;
  };
  // "one two" is exactly 7 wide, so a line may fill the width; tabs and newlines separate words
  // just as spaces do.
  for (const Case& c : std::vector<Case>{{"one two three", 7, {"one two", "three"}},
                                         {"   ", 7, {}},
                                         {"", 7, {}},
                                         {"unbreakable word", 4, {"unbreakable", "word"}},
                                         {"a  b\tc\nd", 3, {"a b", "c d"}}}) {
    EXPECT_EQ(WrapWords(c.text, c.width, Chars), c.want) << c.text;
  }
}

TEST(EllipsisFit, Table) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{{"Hello world", 11, "Hello world"},
                                         {"Hello world", 7, "Hello…"},  // "Hello " + "…" fits; the space goes
                                         {"Hello world", 8, "Hello w…"},
                                         {"Hello", 0, "…"},
                                         {"Größe", 3, "Gr…"}}) {
    EXPECT_EQ(EllipsisFit(c.text, c.width, Chars), c.want) << c.text << " in " << c.width;
  }
}

TEST(Segment, Corners) {
  // The line runs along x, so its normal is (0, 1): one pixel to each side of y = 0 gives the
  // two-pixel width. The corners go round the outline in order.
  EXPECT_EQ(SegmentCorners(0, 0, 10, 0), (std::vector<gfx::Point>{{0, 1}, {10, 1}, {10, -1}, {0, -1}}));
  EXPECT_TRUE(SegmentCorners(3, 3, 3, 3).empty());
  EXPECT_EQ(SegmentCorners(0, 0, 0, 10), (std::vector<gfx::Point>{{-1, 0}, {-1, 10}, {1, 10}, {1, 0}}));
}

TEST(Mirror, ColumnsSwapAndOriginMoves) {
  img::Image in(img::Rect::XYWH(5, 7, 3, 2));
  in.Set(5, 7, {255, 0, 0, 255});
  in.Set(7, 8, {0, 0, 255, 128});
  const img::Image out = Mirror(in);
  EXPECT_EQ(out.Bounds(), img::Rect::XYWH(0, 0, 3, 2));
  // Source column 5 is the first of three and lands in column 2; row 7 becomes row 0.
  EXPECT_EQ(out.At(2, 0), (img::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(out.At(0, 1), (img::RGBA{0, 0, 255, 128}));
  // This pixel comes from (7, 7), which was never set.
  EXPECT_EQ(out.At(0, 0), (img::RGBA{}));
}

// A platform whose browser and file browser only record what they are asked.
class Opener : public platform::sim::ScriptedSystem {
 public:
  Result<void> OpenUrl(std::string_view url) override {
    urls.emplace_back(url);
    return Ok();
  }
  Result<void> OpenFolder(const std::filesystem::path& dir) override {
    folders.push_back(dir);
    return Ok();
  }
  std::vector<std::string> urls;
  std::vector<std::filesystem::path> folders;
};

TEST(Open, OnlyExactWebSchemesAndExistingFolders) {
  Opener p;
  for (std::string_view a : {"https://example.org/x", "http://", "HTTP://example.org", "ftp://example.org",
                             "javascript:alert(1)", " https://example.org", "file:///etc", ""}) {
    OpenURL(p, a);
  }
  EXPECT_EQ(p.urls, (std::vector<std::string>{"https://example.org/x", "http://"}));
  const std::filesystem::path dir = ::testing::TempDir();
  OpenFolder(p, dir);
  OpenFolder(p, dir / "missing-folder");
  OpenFolder(p, "");
  // Whether this path is a file or absent, it is no directory and must not be opened.
  OpenFolder(p, "/etc/hostname");
  ASSERT_EQ(p.folders.size(), 1u);
  EXPECT_EQ(p.folders[0], dir);
}

TEST(FollowWidget, StyleWrittenOnlyOnChangeAndGroupsReopen) {
  platform::sim::SimPlatform p;
  ASSERT_TRUE(p.Windows().RegisterClass({"FollowTest", [](const platform::Message&) { return std::nullopt; }}));
  auto make = [&] { return *p.Windows().Create({"FollowTest", "", platform::Rect::XYWH(0, 0, 10, 10), {}}); };
  const Handle widget = make(), market = make(), side = make();
  int hints = 0;
  // Two groups: widget heads one alone, market heads the other with side as its member.
  Stacking stacking(
      p, [&] { return StackedWindows{{}, {{widget}, {market, side}}, {}, Handle::kNone}; }, {}, [&] { ++hints; });
  // Market has not been shown yet, so this call marks its group as opened.
  FollowWidget(p, stacking, market, false, false);
  EXPECT_TRUE(p.Desktop().Window(market)->style.transparent);
  EXPECT_EQ(stacking.OpenOrder(), (std::vector<Handle>{market})) << "a group head shown anew is opened last";
  EXPECT_EQ(hints, 1);
  ASSERT_TRUE(p.Windows().Show(market, platform::ShowCommand::kShowNoActivate));
  // Puts widget last in the order; if the next call reopened market, the order would be widget,
  // market.
  stacking.Opened(widget);
  FollowWidget(p, stacking, market, true, false);
  EXPECT_FALSE(p.Desktop().Window(market)->style.transparent);
  EXPECT_EQ(stacking.OpenOrder(), (std::vector<Handle>{market, widget})) << "already on screen: not reopened";
  FollowWidget(p, stacking, side, true, false);
  EXPECT_EQ(stacking.OpenOrder(), (std::vector<Handle>{market, widget})) << "not a head";
}

}  // namespace
}  // namespace bd::ui
