#include "notices/inbox_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/canvas.h"

namespace bd::notices {
namespace {

using gfx::Canvas;
using gfx::Pixel;

Pixel Of(gfx::Colour c) { return {c.r, c.g, c.b, 255}; }

struct Scene {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  const gfx::Theme& t = gfx::ThemeOf(false);
  Canvas canvas{kInboxWidth, InboxHeight(2)};
  gfx::Dc dc{canvas, *painter, t};
};

BellInfo Two() {
  return {.items = {{.id = 1, .title = "Unread", .at = 0}, {.id = 2, .title = "Read", .at = 0, .readAt = 5}},
          .unread = 1,
          .loaded = true};
}

// The unread dot marks only unread rows; a selected row's box is filled;
// the hovered row alone gets the inset fill.
TEST(PaintInbox, RowsShowUnreadSelectionAndHover) {
  Scene s;
  const BellInfo info = Two();
  const std::set<int64_t> sel{2};
  PaintInbox(s.dc, {.info = &info, .first = 0, .selected = &sel, .hover = {HitKind::kRowBody, 1}});
  const auto l = MakeInboxLayout(2, 0);
  const auto dot = [&](int i) { return s.canvas.At(l.rows[i].body.x + 4, l.rows[i].body.y + kNoTextLift + 10); };
  EXPECT_EQ(dot(0), Of(s.t[gfx::kBad]));
  EXPECT_NE(dot(1), Of(s.t[gfx::kBad]));
  // The middle of a box's left column: border of an empty box, accent of a ticked one.
  const auto box = [&](int i) { return s.canvas.At(l.rows[i].check.x + 3, l.rows[i].check.y + 11); };
  EXPECT_EQ(box(0), Of(s.t[gfx::kPanel]));
  EXPECT_EQ(box(1), Of(s.t[gfx::kAccent]));
  // A spot of the row's line outside its parts shows the hover fill only on row 1.
  const auto gap = [&](int i) { return s.canvas.At(33, l.rows[i].line.y + 3); };
  EXPECT_EQ(gap(0), Of(s.t[gfx::kPanel]));
  EXPECT_EQ(gap(1), Of(s.t[gfx::kHover]));
}

// A row's lines follow one another: without a text the age stands right
// under the title, never a line's height lower with an empty line between.
TEST(PaintInbox, ARowWithoutATextHasNoEmptyMiddleLine) {
  for (const std::string text : {"", "a line of text"}) {
    SCOPED_TRACE(text);
    Scene s;
    BellInfo info = Two();
    info.items[1].text = text;
    PaintInbox(s.dc, {.info = &info, .first = 0});
    const InboxRowRect row = MakeInboxLayout(2, 0).rows[1];
    // Ink rows of the body, away from the unread dot and the edges.
    const Pixel panel = Of(s.t[gfx::kPanel]);
    std::vector<int> inked;
    for (int y = row.line.y + 1; y < row.line.y + row.line.h - 2; ++y) {
      for (int x = row.body.x; x < row.body.x + row.body.w; ++x) {
        if (s.canvas.At(x, y) != panel) {
          inked.push_back(y);
          break;
        }
      }
    }
    ASSERT_FALSE(inked.empty());
    int widest = 0;
    for (size_t i = 1; i < inked.size(); ++i) widest = std::max(widest, inked[i] - inked[i - 1] - 1);
    EXPECT_LT(widest, 8) << "an empty band of " << widest << " px between the row's lines";
    // The lines stand in the row's middle: as much room above as below.
    const int above = inked.front() - row.line.y, below = row.line.y + row.line.h - 1 - inked.back();
    EXPECT_LE(std::abs(above - below), 10) << above << " px above, " << below << " below";
  }
}

// The inbox fills its whole logical size, and nothing is drawn below it.
TEST(PaintInbox, PanelCoversTheWindow) {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  Canvas canvas(kInboxWidth, InboxHeight(0) + 10);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(true));
  const BellInfo empty{.loaded = true};
  PaintInbox(dc, {.info = &empty});
  EXPECT_EQ(canvas.At(170, InboxHeight(0) - 3).a, 255);
  EXPECT_EQ(canvas.At(170, InboxHeight(0) + 2).a, 0);
}

}  // namespace
}  // namespace bd::notices
