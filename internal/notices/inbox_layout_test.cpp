#include "notices/inbox_layout.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::notices {
namespace {

TEST(InboxLayout, RowsNoteAndHeight) {
  struct Case {
    int n, first;
    std::vector<int> indexes;
    int noteY, height;
  };
  const std::vector<Case> cases = {
      {0, 0, {}, 116, 140},        {1, 0, {0}, 116, 140},
      {3, 0, {0, 1, 2}, 224, 248}, {6, 0, {0, 1, 2, 3, 4, 5}, 386, 410},
      {9, 6, {6, 7, 8}, 386, 410}, {7, 1, {1, 2, 3, 4, 5, 6}, 386, 410},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " first=" << c.first);
    const InboxLayout l = MakeInboxLayout(c.n, c.first);
    std::vector<int> got;
    for (const auto& r : l.rows) got.push_back(r.index);
    EXPECT_EQ(got, c.indexes);
    EXPECT_EQ(l.note, (gfx::Rect{10, c.noteY, 320, 22}));
    EXPECT_EQ(InboxHeight(c.n), c.height);
  }
  const InboxLayout l = MakeInboxLayout(9, 6);
  EXPECT_EQ(l.rows[2].line, (gfx::Rect{4, 168, 332, 54}));
  EXPECT_EQ(l.rows[2].check, (gfx::Rect{10, 183, 20, 22}));
  EXPECT_EQ(l.rows[2].body, (gfx::Rect{36, 170, 264, 50}));
  EXPECT_EQ(l.rows[2].del, (gfx::Rect{304, 182, 26, 24}));
  EXPECT_EQ(l.markUnread.x, 152);
  EXPECT_EQ(l.remove.x, 248);
}

TEST(InboxLayout, HitTest) {
  const InboxLayout l = MakeInboxLayout(9, 6);
  struct Case {
    int x, y;
    InboxHit want;
  };
  const std::vector<Case> cases = {
      {308, 3, {HitKind::kClose, 0}},
      {333, 26, {HitKind::kClose, 0}},
      {334, 26, {HitKind::kNothing, 0}},  // right edge is outside
      {226, 3, {HitKind::kMute, 0}},
      {301, 26, {HitKind::kMute, 0}},
      {10, 34, {HitKind::kAll, 0}},
      {48, 33, {HitKind::kMarkRead, 0}},
      {152, 40, {HitKind::kMarkUnread, 0}},
      {248, 40, {HitKind::kRemove, 0}},
      {150, 40, {HitKind::kNothing, 0}},  // the gap between two buttons
      {10, 75, {HitKind::kRowCheck, 6}},
      {100, 80, {HitKind::kRowBody, 6}},
      {304, 74, {HitKind::kRowDelete, 6}},
      {32, 80, {HitKind::kNothing, 0}},  // on the row's line between check and body
      {100, 62 + 54 * 2, {HitKind::kRowBody, 8}},
      {100, 62 + 54 * 3, {HitKind::kNothing, 0}},  // a row place without a notice
      {-1, 10, {HitKind::kNothing, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(l.At(c.x, c.y), c.want);
  }
}

TEST(InboxPlace, SidesOppositesAndClamping) {
  const ScreenRect work{0, 0, 1920, 1040};
  struct Case {
    const char* name;
    ScreenRect anchor;
    std::string side;
    Placement want;
  };
  const int w = 340, h = 248, g = 6;
  const std::vector<Case> cases = {
      {"auto means left", {1000, 500, 1040, 540}, "", {654, 500, "left"}},
      {"right", {1000, 500, 1040, 540}, "right", {1046, 500, "right"}},
      {"up centred", {1000, 500, 1040, 540}, "up", {850, 246, "up"}},
      {"down centred", {1000, 500, 1040, 540}, "down", {850, 546, "down"}},
      {"left edge gives right", {10, 500, 50, 540}, "left", {56, 500, "right"}},
      {"right edge gives left", {1870, 500, 1910, 540}, "right", {1524, 500, "left"}},
      {"no room above gives down", {1000, 20, 1040, 60}, "up", {850, 66, "down"}},
      {"no room below gives up", {1000, 1000, 1040, 1040}, "down", {850, 746, "up"}},
      {"bottom clamps", {1000, 900, 1040, 940}, "left", {654, 792, "left"}},
      {"unknown side counts as down", {1000, 500, 1040, 540}, "sideways", {850, 546, "sideways"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InboxPlace(c.anchor, w, h, c.side, g, work), c.want);
  }
  // Neither side has room: "left" stays and x is clamped to the left edge.
  const ScreenRect narrow{0, 0, 450, 1040};
  EXPECT_EQ(InboxPlace({100, 500, 140, 540}, w, h, "left", g, narrow), (Placement{0, 500, "left"}));
  // A work area that does not start at 0 clamps to its own corner.
  EXPECT_EQ(InboxPlace({-1900, 5, -1860, 45}, w, h, "up", g, {-1920, 0, 0, 1040}), (Placement{-1920, 51, "down"}));
  // The centring halves toward zero: -2341 / 2 is -1170, not -1171.
  EXPECT_EQ(InboxPlace({-1001, 500, -1000, 540}, w, h, "down", g, {-1920, 0, 0, 1040}),
            (Placement{-1170, 546, "down"}));
}

TEST(InboxPlace, KeepsTheWidgetBesideTheBellInView) {
  const ScreenRect work{0, 0, 1920, 1040};
  const int w = 340, h = 248, g = 6;
  // The bell right of a widget at (40, 40) 300 × 414.
  const ScreenRect widget{40, 40, 340, 454};
  const ScreenRect bell{348, 180, 393, 225};
  struct Case {
    const char* name;
    std::string side;
    std::vector<ScreenRect> keepClear;
    Placement want;
  };
  const std::vector<Case> cases = {
      {"left would cover the widget: right", "", {widget}, {399, 180, "right"}},
      {"down along the bell's left edge, clear of it", "down", {widget}, {348, 231, "down"}},
      {"no window to keep clear: left as asked", "", {}, {2, 180, "left"}},
      // Both sides covered: just past the window in the way, the nearest
      // such place (under the widget, along the bell's right edge, not past
      // the window right of the bell).
      {"past the window in the way", "left", {widget, {399, 0, 1000, 600}}, {53, 460, "down"}},
      // Every place covers one: the side asked, as without.
      {"nothing stays clear", "left", {{0, 0, 1920, 1040}}, {2, 180, "left"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InboxPlace(bell, w, h, c.side, g, work, c.keepClear), c.want);
  }
  // The bell in a row of buttons under a widget, a taller button's window
  // beside it reaching past the bell's bottom and a window on the side
  // asked: the inbox opens just under the button, not past the window.
  {
    const ScreenRect rowBell{1629, 512, 1674, 557};
    const std::vector<ScreenRect> ours = {
        {1680, 512, 1770, 563}, {1580, 131, 1880, 506}, {1204, 131, 1574, 590}};
    EXPECT_EQ(InboxPlace(rowBell, 255, 103, "left", 4, {0, 0, 1920, 1080}, ours), (Placement{1629, 567, "down"}));
  }
  // The bell right of a widget with room on its other side: the inbox opens
  // beside the bell there, not far off past the widget on the side asked.
  const ScreenRect farBell{908, 180, 953, 225};
  EXPECT_EQ(InboxPlace(farBell, w, h, "left", g, work, {{600, 40, 900, 454}}), (Placement{959, 180, "right"}));
}

TEST(InboxTexts, Title) {
  EXPECT_EQ(InboxTitle(2, 5), "2 selected");
  EXPECT_EQ(InboxTitle(0, 0), "Notifications");
  EXPECT_EQ(InboxTitle(0, -1), "Notifications");
  EXPECT_EQ(InboxTitle(0, 3), "Notifications · 3 unread");
}

TEST(InboxTexts, Age) {
  const WallTime now = FromUnixMillis(1'800'000'000'000);
  const int64_t at = UnixMillis(now);
  struct Case {
    int64_t seconds;
    std::string want;
  };
  const std::vector<Case> cases = {
      {0, "just now"},        {59, "just now"},
      {60, "1 min ago"},      {3599, "59 min ago"},
      {3600, "1 h ago"},      {86399, "23 h ago"},
      {86400, "yesterday"},   {172799, "yesterday"},
      {172800, "2 days ago"}, {30 * 86400, "30 days ago"},
      {-10, "just now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(NoticeAge(at - c.seconds * 1000, now), c.want);
  }
  // Milliseconds count: 59.999 s is still "just now".
  EXPECT_EQ(NoticeAge(at - 59'999, now), "just now");
}

// Every age and count agrees with its number in the player's language:
// Arabic has a form for two and one for three to ten; Hebrew one for two.
TEST(InboxTexts, CountsTakeTheLanguagesPluralForms) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path == "lang/ar.json") {
      return R"({"{n} days ago": {"two": "منذ يومين", "few": "منذ {n} أيام", "other": "منذ {n} يوم"},
                 "{n} selected": {"one": "{n} محدد", "other": "{n} محددة"}})";
    }
    if (path == "lang/he.json") return R"({"{n} min ago": {"one": "לפני דקה", "two": "לפני שתי דקות", "other": "לפני {n} דק׳"}})";
    return std::nullopt;
  });
  const WallTime now = FromUnixMillis(1'800'000'000'000);
  const int64_t at = UnixMillis(now);
  i18n::Set("ar");
  const std::string two = NoticeAge(at - 2 * 86400 * 1000, now), five = NoticeAge(at - 5 * 86400 * 1000, now);
  const std::string one = InboxTitle(1, 0), three = InboxTitle(3, 0);
  i18n::Set("he");
  const std::string minute = NoticeAge(at - 60 * 1000, now), minutes = NoticeAge(at - 120 * 1000, now);
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(two, "منذ يومين");
  EXPECT_EQ(five, "منذ 5 أيام");
  EXPECT_EQ(one, "1 محدد");
  EXPECT_EQ(three, "3 محددة");
  EXPECT_EQ(minute, "לפני דקה");
  EXPECT_EQ(minutes, "לפני שתי דקות");
}

}  // namespace
}  // namespace bd::notices
