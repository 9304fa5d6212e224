#include "glyph/glyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "img/codec.h"
#include "testkit/font_digits.h"

namespace bd::glyph {
namespace {

// A picture drawn from rows of text: '#' is ink (0), anything else ground
// (255), each character a dot × dot block, with bounds from origin.
img::Gray Pic(std::initializer_list<std::string_view> rows, int dot = 1, img::Point origin = {}) {
  const int w = int(rows.begin()->size()) * dot, h = int(rows.size()) * dot;
  img::Gray g(img::Rect::XYWH(origin.x, origin.y, w, h), 255);
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < int(row.size()); ++x) {
      if (row[x] != '#') continue;
      g.Fill(img::Rect::XYWH(origin.x + x * dot, origin.y + y * dot, dot, dot), 0);
    }
    ++y;
  }
  return g;
}

// A line of the status bar's number font, as the prepared crop of a scale-1
// client shows it: each dot a dot × dot block, one dot between glyphs, a
// margin of 4 dots. "?" leaves a glyph's room empty; "*" is a one-dot speck
// at the top of its room.
img::Gray FontLine(std::string_view text, int dot) {
  int width = 0;
  for (char c : text) {
    const testkit::DotGlyph* g = testkit::FindDigitGlyph(c == '?' || c == '*' ? '0' : c);
    width += g->width + 1;
  }
  img::Gray pic(img::Rect{0, 0, (width - 1 + 8) * dot, (testkit::kDigitRows + 8) * dot}, 255);
  int x = 4;
  for (char c : text) {
    const testkit::DotGlyph* g = testkit::FindDigitGlyph(c == '?' || c == '*' ? '0' : c);
    for (int row = 0; row < testkit::kDigitRows && c != '?'; ++row) {
      for (int col = 0; col < g->width; ++col) {
        bool ink = c == '*' ? row == 0 && col == 0 : g->rows[row][col] == '#';
        if (ink) pic.Fill(img::Rect::XYWH((x + col) * dot, (4 + row) * dot, dot, dot), 0);
      }
    }
    x += g->width + 1;
  }
  return pic;
}

using detail::Box;

TEST(Cut, BoxesAreRunsOfColumnsWithInk) {
  struct Case {
    const char* what;
    img::Gray pic;
    std::vector<Box> want;
  } cases[] = {
      {"blank", Pic({"....", "...."}), {}},
      {"two glyphs",
       Pic({".#..#.",
            ".#..##",
            "....#."}),
       {{1, 1, 0, 1}, {4, 5, 0, 2}}},
      {"touching glyphs form one box",
       Pic({"##..",
            ".##.",
            "..#."}),
       {{0, 2, 0, 2}}},
      {"a box open at the right edge is closed there",
       Pic({"...#",
            "...#"}),
       {{3, 3, 0, 1}}},
      {"rows span the whole box",
       Pic({"#...",
            "....",
            ".#..",
            "...."}),
       {{0, 1, 0, 2}}},
      {"bounds away from the origin",
       Pic({".#", ".#"}, 1, {10, -5}),
       {{11, 11, -5, -4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::Cut(c.pic), c.want) << c.what;
  }
}

TEST(Cut, InkIsAtMost127) {
  img::Gray g(img::Rect{0, 0, 3, 1}, 255);
  g.Set(0, 0, 127);
  g.Set(2, 0, 128);
  EXPECT_EQ(detail::Cut(g), (std::vector<Box>{{0, 0, 0, 0}}));
}

TEST(Features, FindsTheLineAndItsMarks) {
  // Two tall glyphs (rows 0-9), a low short mark (rows 8-9), a high speck
  // (row 0), and a short glyph that ends just at 0.6 of the line (row 6).
  img::Gray pic = Pic({
      "#.#.....#..#..",
      "#.......#.....",
      "#.......#.....",
      "#.......#.....",
      "#.......#.....",
      "#.......#.....",
      "#.....#.#.....",
      "#.......#.....",
      "#...#...#.....",
      "#...#...#.....",
  });
  std::vector<Feature> fs = detail::Features(pic);
  ASSERT_EQ(fs.size(), 4u);  // the specks at columns 2 and 11 are dropped
  EXPECT_FALSE(fs[0].mark);
  EXPECT_DOUBLE_EQ(fs[0].top, 0);
  EXPECT_DOUBLE_EQ(fs[0].bottom, 1);
  EXPECT_DOUBLE_EQ(fs[0].w, 0.1);
  EXPECT_TRUE(fs[1].mark);
  EXPECT_DOUBLE_EQ(fs[1].top, 0.8);
  EXPECT_DOUBLE_EQ(fs[1].bottom, 1);
  EXPECT_TRUE(fs[2].mark);  // ends at row 6: 6 ≥ 0.6 × 10
  EXPECT_DOUBLE_EQ(fs[2].top, 0.6);
  EXPECT_FALSE(fs[3].mark);
  // A full column fills the left cells of the grid and nothing else.
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 5; ++j) EXPECT_EQ(fs[0].grid[i * 5 + j], 1) << i << "," << j;
  }
}

TEST(Features, GridCountsNinthsOfEachCell) {
  // A 5 × 7 box: each cell's 3 × 3 points fall on the cell's own pixel.
  img::Gray pic = Pic({"#####", "#....", "#....", "#....", "#....", "#....", "#...."});
  std::vector<Feature> fs = detail::Features(pic);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].grid[0], 1);
  EXPECT_EQ(fs[0].grid[1], 1);
  EXPECT_EQ(fs[0].grid[6], 0);
  // Enlarged 3×, a cell's 3 × 3 points fall on different pixels of one block.
  img::Gray big = Pic({"#####", "#....", "#....", "#....", "#....", "#....", "#...."}, 3);
  std::vector<Feature> bf = detail::Features(big);
  ASSERT_EQ(bf.size(), 1u);
  EXPECT_EQ(bf[0].grid, fs[0].grid);
}

TEST(Dist, MarksMeetOnlyMarksAndByGeometry) {
  Feature a, b;
  a.mark = b.mark = true;
  a.w = 0.25, b.w = 0.5;
  a.grid.fill(1);  // grids are ignored between marks
  EXPECT_EQ(detail::Dist(a, b), 4 * 0.0625);
  b.mark = false;
  EXPECT_TRUE(std::isinf(detail::Dist(a, b)));
  a.mark = false;
  // Two glyphs: the grid's mean squared difference plus a third of the
  // weighted geometry.
  EXPECT_DOUBLE_EQ(detail::Dist(a, b), 1.0 + 4 * 0.0625 / 3);
}

Shape ShapeOf(char32_t ch, const Feature& f) { return {"g", ch, f}; }

TEST(Reader, AcceptsAGlyphAtTheLimitAndRefusesOneJustPastIt) {
  img::Gray pic = Pic({"##", "#.", "##", ".#", "##"});
  std::vector<Feature> fs = detail::Features(pic);
  ASSERT_EQ(fs.size(), 1u);
  // A shape whose width lies just inside the limit, and whose top is then
  // raised by the least amount that brings the distance to the limit: tiny
  // changes of the top reach every value near it.
  Feature shape = fs[0];
  shape.w = fs[0].w + std::sqrt(kMaxDistance * 3 / 4) - 1e-6;
  ASSERT_LT(detail::Dist(fs[0], shape), kMaxDistance);
  double lo = 0, hi = 0.01;
  for (int i = 0; i < 200; ++i) {
    shape.top = (lo + hi) / 2;
    (detail::Dist(fs[0], shape) < kMaxDistance ? lo : hi) = shape.top;
  }
  shape.top = hi;
  ASSERT_EQ(detail::Dist(fs[0], shape), kMaxDistance);
  EXPECT_EQ(Reader({ShapeOf(U'5', shape)}).Read(pic), "5");
  while (detail::Dist(fs[0], shape) <= kMaxDistance) shape.top = std::nextafter(shape.top, 1.0);
  EXPECT_EQ(Reader({ShapeOf(U'5', shape)}).Read(pic), std::nullopt);
}

TEST(Reader, EqualDistancesGoToTheShapeLearntFirst) {
  img::Gray pic = Pic({"#", "#", "#"});
  Feature f = detail::Features(pic)[0];
  EXPECT_EQ(Reader({ShapeOf(U'1', f), ShapeOf(U'7', f)}).Read(pic), "1");
  EXPECT_EQ(Reader({ShapeOf(U'7', f), ShapeOf(U'1', f)}).Read(pic), "7");
  EXPECT_EQ(Reader().Read(pic), std::nullopt);  // no shapes: infinitely far
}

TEST(Reader, ReadsTheNumberFontAndRefusesWholeLines) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  struct Case {
    std::string_view line;
    std::optional<std::string> want;
  } cases[] = {
      {"1,234,567,890[45.06%]", "1,234,567,890[45.06%]"},
      {"[30000/30000]", "[30000/30000]"},
      {"0[0.00%]", "0[0.00%]"},
      {"[5]", "[5]"},  // "5" is known only to the 4K groups
      {"?", std::nullopt},                     // no glyph
      {"38,810[13.19%]L", std::nullopt},       // one unlearnt letter fails the line
      {"Lv.38", std::nullopt},
      {"[3*8]", "[38]"},                       // a speck high in the line is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hud->Read(FontLine(c.line, 3)), c.want) << c.line;
  }
}

TEST(Reader, NeverSplitsTouchingGlyphs) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  // "[88]" with the column between the two eights inked: one box.
  img::Gray pic = FontLine("[88]", 3);
  const int gap = 4 + 3 + 1 + 5;  // margin, "[", space, "8" (in dots)
  pic.Fill(img::Rect{gap * 3, (4 + 1) * 3, (gap + 1) * 3, (4 + 8) * 3}, 0);
  std::optional<std::string> text = hud->Read(pic);
  EXPECT_TRUE(!text.has_value() || text->size() == 1) << *text;
}

// A sample drawn from the number font.
Sample FontSample(std::string_view text, std::string group, int dot = 1) {
  return {FontLine(text, dot), std::string(text), std::move(group)};
}

TEST(Learn, AveragesEachCharacterPerGroupInFirstMetOrder) {
  auto r = Learn(std::vector<Sample>{FontSample("1[0]", "a"), FontSample("01.", "b", 2),
                                     FontSample("0", "a", 3)});
  ASSERT_TRUE(r.has_value()) << r.error().Message();
  std::vector<std::pair<std::string, char32_t>> keys;
  for (const Shape& s : r->Shapes()) keys.push_back({s.group, s.ch});
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, char32_t>>{{"a", U'1'},
                                                                  {"a", U'['},
                                                                  {"a", U'0'},
                                                                  {"a", U']'},
                                                                  {"b", U'0'},
                                                                  {"b", U'1'},
                                                                  {"b", U'.'}}));
  EXPECT_TRUE(r->Shapes()[6].f.mark);
  EXPECT_FALSE(r->Shapes()[4].f.mark);
  // The "0" of group a is the mean of a "0" between brackets, which sits
  // lower in its line, and a "0" alone.
  const Feature inBrackets = detail::Features(FontLine("1[0]", 1))[2];
  const Feature alone = detail::Features(FontLine("0", 3))[0];
  ASSERT_NE(inBrackets.top, alone.top);
  const Feature& mean = r->Shapes()[2].f;
  EXPECT_DOUBLE_EQ(mean.top, (inBrackets.top + alone.top) / 2);
  EXPECT_DOUBLE_EQ(mean.bottom, (inBrackets.bottom + alone.bottom) / 2);
  EXPECT_DOUBLE_EQ(mean.w, (inBrackets.w + alone.w) / 2);
  for (std::size_t i = 0; i < mean.grid.size(); ++i) {
    EXPECT_DOUBLE_EQ(mean.grid[i], (inBrackets.grid[i] + alone.grid[i]) / 2);
  }
}

TEST(Learn, StopsOnASampleThatDoesNotFitItsLabel) {
  struct Case {
    std::vector<Sample> samples;
    std::string want;
  } cases[] = {
      {{FontSample("12", "g")}, ""},
      {{{FontLine("12", 1), "123", "g"}}, "glyph: \"123\" has 2 glyphs, want 3"},
      {{{FontLine("?", 1), "1", "g"}}, "glyph: \"1\" has 0 glyphs, want 1"},
      {{{FontLine("1.", 1), "1\xc3\xa9", "g"}}, ""},  // é: one character of two bytes
      // The glyph of "." labelled "1" in a second sample of the group.
      {{FontSample("1.", "g"), {FontLine("1.", 1), "..", "g"}},
       "glyph: '.' of \"..\" is a mark in one sample only"},
      // The same in another group is no conflict.
      {{FontSample("1.", "g"), {FontLine("1.", 1), ".,", "h"}}, ""},
  };
  for (const Case& c : cases) {
    auto r = Learn(c.samples);
    if (c.want.empty()) {
      EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().Message());
    } else {
      ASSERT_FALSE(r.has_value()) << c.want;
      EXPECT_EQ(r.error().Message(), c.want);
    }
  }
}

TEST(Learn, QuotesTheCharacterOfAMarkConflict) {
  // A quote character labels a glyph that is a mark in one sample only.
  auto r = Learn(std::vector<Sample>{{FontLine("1.", 1), "1'", "g"},
                                     {FontLine("11", 1), "1'", "g"}});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "glyph: '\\'' of \"1'\" is a mark in one sample only");
}

// A file tree in memory.
FileTree Tree(std::map<std::string, std::string> files) {
  auto held = std::make_shared<const std::map<std::string, std::string>>(std::move(files));
  return [held](const std::string& path) -> Result<std::string_view> {
    auto it = held->find(path);
    if (it == held->end()) return Failf("open {}: file does not exist", path);
    return std::string_view(it->second);
  };
}

std::string PNG(const img::Gray& g) { return *img::EncodePNG(g); }

TEST(LoadSamples, ReadsLabelsAndPictures) {
  const std::string one = PNG(FontLine("1", 1)), two = PNG(FontLine("2", 2));
  // An RGBA picture: the value is taken from red.
  img::Image rgba(img::Rect{0, 0, 2, 1});
  rgba.Set(0, 0, {10, 200, 200, 255});
  rgba.Set(1, 0, {250, 0, 0, 255});
  auto files = Tree({
      {"s/labels.txt",
       "# comment\n\n  \t\r\nexp-4k-1x-a.png 1\r\n  exp-low-3x-b.png   2  \nplain.png 12 3\n"
       "a-b.png x\n"},
      {"s/exp-4k-1x-a.png", one},
      {"s/exp-low-3x-b.png", two},
      {"s/plain.png", *img::EncodePNG(rgba)},
      {"s/a-b.png", one},
  });
  auto samples = LoadSamples(files, "s");
  ASSERT_TRUE(samples.has_value()) << samples.error().Message();
  ASSERT_EQ(samples->size(), 4u);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"1", "exp-4k"}, {"2", "exp-low"}, {"12 3", "plain.png"}, {"x", "a-b.png"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*samples)[i].text, want[i].first);
    EXPECT_EQ((*samples)[i].group, want[i].second);
  }
  EXPECT_TRUE((*samples)[0].img.SamePixels(FontLine("1", 1)));
  EXPECT_EQ((*samples)[2].img.At(0, 0), 10);
  EXPECT_EQ((*samples)[2].img.At(1, 0), 250);
}

TEST(LoadSamples, StopsAtTheFirstBadLine) {
  const std::string one = PNG(FontLine("1", 1));
  struct Case {
    std::map<std::string, std::string> files;
    std::string want;
  } cases[] = {
      {{}, "open s/labels.txt: file does not exist"},
      {{{"s/labels.txt", "a.png 1\nlonely.png\n"}, {"s/a.png", one}},
       "glyph: bad label line \"lonely.png\""},
      {{{"s/labels.txt", "missing.png 1\n"}}, "open s/missing.png: file does not exist"},
      {{{"s/labels.txt", "a.png 1\n"}, {"s/a.png", "GIF89a not a png"}},
       "glyph: a.png: not a PNG picture"},
      {{{"s/labels.txt", "../up.png 1\n"}}, "glyph: bad label line \"../up.png 1\""},
      {{{"s/labels.txt", std::string(70000, 'x') + " 1\n"}},
       "glyph: labels.txt: a line is longer than 64 KiB"},
  };
  for (const Case& c : cases) {
    auto r = LoadSamples(Tree(c.files), "s");
    ASSERT_FALSE(r.has_value()) << c.want;
    EXPECT_EQ(r.error().Message(), c.want);
  }
  // A broken PNG keeps the decoder's reason after the file name.
  std::string broken = one.substr(0, 20);
  auto r = LoadSamples(Tree({{"s/labels.txt", "a.png 1\n"}, {"s/a.png", broken}}), "s");
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().Message().starts_with("glyph: a.png: ")) << r.error().Message();
  ASSERT_NE(r.error().Cause(), nullptr);
}

TEST(HUD, EveryTaskGetsTheOneReader) {
  std::vector<const Result<Reader>*> got(8);
  {
    std::vector<std::jthread> tasks;
    for (std::size_t i = 0; i < got.size(); ++i) {
      tasks.emplace_back([&got, i] { got[i] = &HUD(); });
    }
  }
  for (const auto* r : got) EXPECT_EQ(r, got[0]);
  ASSERT_TRUE(got[0]->has_value()) << (*got[0]).error().Message();
}

}  // namespace
}  // namespace bd::glyph
