/*
 * Checks the hint sizes and rectangles as plain functions, then drives real tips on a simulated
 * desktop. The fixture's host window relays each message it gets to the tips, so a test acts by
 * moving the pointer, pumping messages and advancing the fake clock. Tests give their hints in
 * host coordinates, and the pointer targets add 100 because the host stands at (100, 100). The
 * painting test needs no pointer: it looks for exact theme colours in the bitmap.
 */
#include "ui/tooltip.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "i18n/i18n.h"
#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;

TEST(Tooltip, MarginsWidthAndRectangles) {
  EXPECT_EQ(HintMarginsAt(2).x, 10);
  EXPECT_EQ(HintMarginsAt(2).y, 5);
  // Five per unit of scale, truncated: 5 × 1.5 = 7.5 gives 7.
  EXPECT_EQ(HintMarginsAt(1.5).x, 7);
  EXPECT_EQ(HintMarginsAt(1.5).y, 3);
  EXPECT_EQ(HintMaxWidth(2), 640);
  // Edges truncated apart; the mirrored hint of the connection status.
  EXPECT_EQ(ToolRect({258, 160, 128, 18}, 1, 400), (platform::Rect{14, 160, 142, 178}));
  // Mirrored in a width of 400, the left edge is 400 − 258 − 128 = 14 and the right 142; scaled by
  // 1.5 they become 21 and 213.
  EXPECT_EQ(ToolRect({258, 160, 128, 18}, 1.5, 400), (platform::Rect{21, 240, 213, 267}));
  EXPECT_EQ(ToolRect({1, 1, 1, 1}, 1.5), (platform::Rect{1, 1, 3, 3}));
}

// A host window relaying its mouse to the tips, on the sim desktop.
class TipsDesk : public ::testing::Test {
 protected:
  TipsDesk() : clockScope_(clock_), scope_(sim_) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"TipsHost", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                // Creating and showing the host can send messages
                                                // before the tips exist, hence the null check.
                                                if (tips_) tips_->Relay(m);
                                                return std::nullopt;
                                              }}));
    host_ = *sim_.Windows().Create({"TipsHost", "host", platform::Rect::XYWH(100, 100, 400, 300), {}});
    EXPECT_TRUE(sim_.Windows().Show(host_, platform::ShowCommand::kShow));
    tips_ = Tips::Make(sim_).value();
    tips_->Theme(1, gfx::ThemeOf(false));
  }
  // The language outlives the fixture, so it goes back to English for the next test.
  ~TipsDesk() override { i18n::Set("en"); }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // The first pump lets the tips learn of the pointer before time moves; the second delivers what
  // fell due in the 450 ms.
  void Hover(platform::Point p) {
    sim_.SimWindows().MovePointer(p);
    Pump();
    clock_.Advance(450ms);
    Pump();
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  platform::Handle host_;
  std::unique_ptr<Tips> tips_;
};

TEST_F(TipsDesk, InstallsOnceAndDropsShrunkTools) {
  WindowHints rec;
  std::vector<Hint> five;
  for (int i = 0; i < 5; ++i) five.push_back({{10 + 40 * i, 10, 30, 20}, "Hint " + std::to_string(i)});
  tips_->SyncWindow(rec, host_, five, 1);
  EXPECT_EQ(rec.tools, 5);
  // Tool numbers start at 1, so tool 5 carries the fifth hint, "Hint 4".
  EXPECT_EQ(tips_->Text(host_, 5), "Hint 4");
  const std::string key = rec.key;
  tips_->SyncWindow(rec, host_, five, 1);
  EXPECT_EQ(rec.key, key);
  five.resize(3);
  tips_->SyncWindow(rec, host_, five, 1);
  EXPECT_EQ(rec.tools, 3);
  EXPECT_EQ(tips_->Text(host_, 4), "");
  EXPECT_EQ(tips_->Text(host_, 5), "");
  EXPECT_EQ(tips_->Kept(), 3u);
  // A removed tool shows nothing any more.
  Hover({100 + 10 + 40 * 4 + 5, 115});
  EXPECT_FALSE(tips_->control().Shown());
  Hover({100 + 15, 115});
  ASSERT_TRUE(tips_->control().Shown());
  EXPECT_EQ(tips_->control().Text(), "Hint 0");
  // Only the language changing installs again.
  i18n::Set("de");
  tips_->SyncWindow(rec, host_, five, 1);
  EXPECT_NE(rec.key, key);
}

TEST_F(TipsDesk, RightToLeftTextsEmbeddedInARightToLeftInterface) {
  const std::vector<Hint> hints = {
      {{0, 0, 10, 10}, "שלום"}, {{20, 0, 10, 10}, "Market 42"}, {{40, 0, 10, 10}, "ﻻ"}};  // a presentation form
  WindowHints rec;
  tips_->SyncWindow(rec, host_, hints, 1);
  EXPECT_EQ(tips_->Text(host_, 1), "שלום") << "unchanged in an English interface";
  i18n::Set("he");
  tips_->SyncWindow(rec, host_, hints, 1);
  // U+202B opens a right-to-left embedding and U+202C closes it; "Market 42" has no right-to-left
  // letter and stays bare.
  EXPECT_EQ(tips_->Text(host_, 1), "\u202Bשלום\u202C");
  EXPECT_EQ(tips_->Text(host_, 2), "Market 42");
  EXPECT_EQ(tips_->Text(host_, 3), "\u202Bﻻ\u202C");
}

TEST_F(TipsDesk, ButtonHintCoversTheButton) {
  tips_->Theme(1.5, gfx::ThemeOf(false));
  WindowHints rec;
  tips_->ButtonHint(rec, host_, 48, 48, "Market: open or close it.");
  Hover({100 + 47, 100 + 47});
  ASSERT_TRUE(tips_->control().Shown());
  // The size is in screen pixels already: scaled by 1.5 the button would be 72 wide and column 49
  // would still show the hint.
  Hover({100 + 49, 100 + 20});
  EXPECT_FALSE(tips_->control().Shown());
}

TEST_F(TipsDesk, LabelsPaintedInTheirColours) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  auto count = [&](const platform::Bitmap& b, gfx::Colour c) {
    int n = 0;
    for (size_t i = 0; i + 3 < b.bgra.size(); i += 4) {
      // Only opaque pixels of exactly this colour count, so blended glyph edges are left out.
      n += b.bgra[i] == c.b && b.bgra[i + 1] == c.g && b.bgra[i + 2] == c.r && b.bgra[i + 3] == 255;
    }
    return n;
  };
  const std::string text = "Market: open or close it.\nRight-click: open it on Insights.";
  const platform::Bitmap painted = PaintHint(text, 1, t, false);
  EXPECT_GT(count(painted, t[gfx::kGood]), 0);
  EXPECT_GT(count(painted, t[gfx::kBlue]), 0);
  EXPECT_GT(count(painted, t[gfx::kText]), 0);
  const platform::Bitmap rtl = PaintHint(text, 1, t, true);
  EXPECT_EQ(count(rtl, t[gfx::kGood]), 0) << "right to left: no coloured labels";
  EXPECT_EQ(count(rtl, t[gfx::kBlue]), 0);
  // A colon after a second sentence makes no label.
  const platform::Bitmap plain = PaintHint("Hold Ctrl. Then: press a key.", 1, t, false);
  EXPECT_EQ(count(plain, t[gfx::kGood]), 0);
  // Long texts wrap at the maximum width.
  const platform::Bitmap wide = PaintHint(std::string(60, 'x') + " " + std::string(200, 'y'), 2, t, false);
  // HintMaxWidth(2) is 640, so the bitmap may be at most 642 wide, even with a word of 200
  // letters.
  EXPECT_LE(wide.width, HintMaxWidth(2) + 2);
}

}  // namespace
}  // namespace bd::ui
