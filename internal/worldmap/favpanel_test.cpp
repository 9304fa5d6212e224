/*
 * Checks the favourites panel at three levels: the pure layout, hit and typing functions, the
 * drawing, and the whole panel driven by clicks and characters. The whole-panel tests go through a
 * fixture whose hooks record the requests, opened maps and slides, so a test acts and then reads
 * those records and the panel's own state. Clicks take their coordinates from the panel's current
 * layout, which keeps those tests working when the geometry moves. The exact pixel numbers are
 * held by the layout and hit tests.
 */
#include "worldmap/favpanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"

namespace bd::worldmap {
namespace {

// Makes a loaded list with ids m0, m1 and so on, names "Map 0", "Map 1" and so on, and blank
// aliases. A max of 0 stands for a list that names no limit.
WorldFavourites FavsOf(int n, int64_t max = 0) {
  WorldFavourites f;
  f.loaded = true;
  f.max = max;
  for (int i = 0; i < n; ++i) {
    f.maps.push_back({.mapId = "m" + std::to_string(i), .alias = {}, .addedAt = 0, .name = "Map " + std::to_string(i)});
  }
  return f;
}

// The foot's hint in a panel too narrow for it on one line breaks onto its
// second line instead of being cut; in a wide one it is one line.
TEST(FavPanelDraw, TheFootsHintIsNeverCut) {
  for (const int w : {170, 450}) {
    SCOPED_TRACE(w);
    gfx::Canvas canvas(w, 300);
    const auto painter = gfx::Painter::New(1);
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
    std::vector<gfx::TextCut> cuts;
    gfx::SetTextWatch([&cuts](const gfx::TextCut& c) { cuts.push_back(c); });
    DrawWorldFavs(dc, {0, 0, w, 300}, FavsOf(1), FavUI{}, true);
    // The watch holds a reference to this pass's cuts, so it has to be cleared before they go out
    // of scope; a later draw would otherwise write into a dead vector.
    gfx::SetTextWatch({});
    for (const gfx::TextCut& c : cuts) {
      // Only a cut of the hint fails the test; other texts, such as a long name at width 170, may
      // be cut.
      EXPECT_EQ(c.text.find("Hover a name"), std::string::npos) << c.text << " needs " << c.need << ", has " << c.room;
    }
  }
}

TEST(FavLayout, RowsFitTheHeightAndAtLeastOne) {
  struct Case {
    std::string name;
    FavRect r;
    int count, scroll;
    bool share, sharing;
    int fit, first, rows;
  };
  // Rows start at y 38, 30 apart, and the foot starts at 338, so (338 - 38) / 30 gives 10 rows. An
  // open share entry moves the start to 90, and 248 / 30 leaves 8. With 12 favourites and 10
  // fitting, a scroll of 7 comes back to 12 - 10 = 2; with 3 favourites any scroll comes back to
  // 0. The fit stays at least 1 even at height 60, where the foot leaves no space.
  const std::vector<Case> cases = {
      {"ten rows", {0, 0, 290, 378}, 12, 0, false, false, 10, 0, 10},
      {"scroll kept within", {0, 0, 290, 378}, 12, 7, false, false, 10, 2, 10},
      {"a share entry takes 52", {0, 0, 290, 378}, 12, 0, true, true, 8, 0, 8},
      {"too low for a row", {0, 0, 290, 60}, 3, 0, false, false, 1, 0, 1},
      {"fewer than fit", {0, 0, 290, 378}, 3, 5, false, false, 10, 0, 3},
      {"none", {0, 0, 290, 378}, 0, 0, false, false, 10, 0, 0},
  };
  for (const Case& k : cases) {
    const FavLayout l = LayoutFavsWith(k.r, k.count, k.scroll, k.share, k.sharing);
    EXPECT_EQ(l.fit, k.fit) << k.name;
    EXPECT_EQ(l.first, k.first) << k.name;
    EXPECT_EQ(static_cast<int>(l.rows.size()), k.rows) << k.name;
  }
  const FavLayout share = LayoutFavsWith({0, 0, 290, 378}, 2, 0, true, true);
  EXPECT_EQ(share.shareField, (FavRect{8, 56, 274, 26}));
  EXPECT_EQ(share.rows[0].line, (FavRect{8, 90, 274, 26}));
  EXPECT_EQ(share.rows[1].line.y, 120);
  EXPECT_EQ(share.rows[0].share, (FavRect{236, 92, 22, 22}));
  EXPECT_EQ(share.rows[0].edit, (FavRect{212, 92, 22, 22}));
  EXPECT_EQ(share.rows[0].name, (FavRect{14, 90, 146, 26}));
  const FavLayout plain = LayoutFavsWith({0, 0, 290, 378}, 2, 0, false, false);
  // Without sharing the share button has an empty rectangle and the pencil takes its column,
  // moving from x 212 to 236, while delete stays at 260.
  EXPECT_EQ(plain.rows[0].share, (FavRect{}));
  EXPECT_EQ(plain.rows[0].edit, (FavRect{236, 40, 22, 22}));
  EXPECT_EQ(plain.rows[0].del, (FavRect{260, 40, 22, 22}));
  EXPECT_EQ(plain.foot, (FavRect{8, 338, 274, 34}));
}

TEST(FavLayout, HitsTakeTheFirstMatchWithHalfOpenEdges) {
  // Twelve rows with 8 fitting allow a scroll up to 4, so 2 is kept and the top row on screen is
  // row 2. Hits carry this index into the list, not the position on screen.
  const FavLayout l = LayoutFavsWith({0, 0, 290, 378}, 12, 2, true, true);
  struct Case {
    gfx::Point p;
    FavHit want;
  };
  // The buttons lie inside their row's line, so they must be tested before it: x 164 at y 92 is
  // the up arrow, not the row. A left or top edge belongs to its part and a right or bottom edge
  // does not: the line spans x 8 to 282, so 8 hits and 282 misses. It ends at y 116 and the next
  // begins at 120, so 116 falls in the gap.
  const std::vector<Case> cases = {
      {{258, 6}, {kFavHitClose, -1}},    {{282, 6}, {kFavHitNone, -1}},   {{20, 60}, {kFavHitEntry, -1}},
      {{20, 40}, {kFavHitEntry, -1}},    {{20, 92}, {kFavHitRow, 2}},     {{164, 92}, {kFavHitUp, 2}},
      {{188, 92}, {kFavHitDown, 2}},     {{212, 92}, {kFavHitEdit, 2}},   {{236, 92}, {kFavHitShare, 2}},
      {{260, 92}, {kFavHitDelete, 2}},   {{20, 122}, {kFavHitRow, 3}},    {{20, 116}, {kFavHitNone, -1}},
      {{8, 90}, {kFavHitRow, 2}},        {{282, 90}, {kFavHitNone, -1}},  {{20, 345}, {kFavHitNone, -1}},
  };
  for (const Case& k : cases) EXPECT_EQ(FavHitAt(k.p, l), k.want) << k.p.x << "," << k.p.y;
}

TEST(FavTyping, LimitsCountCodePointsAndBackspaceTakesAWholeOne) {
  const std::string forty(40, 'a'), hundredFifty(150, 'b');
  struct Case {
    std::string name;
    bool share;
    std::string text;
    uint32_t ch;
    std::string want;
    bool changed;
  };
  // An alias holds 40 code points and the share names 150. Backspace removes all the bytes of the
  // last code point, two for the accented letter and four for the emoji; taking one byte would
  // leave broken UTF-8.
  const std::vector<Case> cases = {
      {"a letter", false, "ab", 'c', "abc", true},
      {"the 41st", false, forty, 'x', forty, false},
      {"the 40th", false, forty.substr(1), 'x', forty.substr(1) + "x", true},
      {"the 151st", true, hundredFifty, 'x', hundredFifty, false},
      {"a multi-byte one past 60", true, std::string(70, 'c'), 0x00e9, std::string(70, 'c') + "\u00e9", true},
      {"backspace on nothing", false, "", 8, "", false},
      {"backspace after a multi-byte", false, "a\u00e9", 8, "a", true},
      {"backspace after an emoji", true, "x\U0001F525", 8, "x", true},
      {"a control code", false, "ab", 9, "ab", false},
  };
  for (const Case& k : cases) {
    auto [text, changed] = k.share ? ShareType(k.text, k.ch) : FavType(k.text, k.ch);
    EXPECT_EQ(text, k.want) << k.name;
    EXPECT_EQ(changed, k.changed) << k.name;
  }
}

// A panel whose hooks record what it asks of the windows around it.
struct Rig {
  std::vector<FavOp> sent;
  std::vector<std::string> opened;
  std::vector<bool> slides;
  bool left = false;
  bool share = true;
  std::string chosen;
  bool typing = false;  // the side window has the keyboard
  FavPanel panel{FavPanel::Hooks{
      .send = [this](FavOp op) { sent.push_back(std::move(op)); },
      .use = {},
      .canShare = [this] { return share; },
      .chosen = [this] { return chosen; },
      .leftWanted = [this] { return left; },
      .slideLeft =
          [this](bool out) {
            // Written back so that leftWanted reports the slide the panel just asked for, as a
            // real window would.
            left = out;
            slides.push_back(out);
          },
      .openMap = [this](const std::string& id) { opened.push_back(id); },
      .syncSides = {},
      .syncWorld = {},
      .startTyping = [this] { typing = true; },
      .endTyping = [this] { typing = false; },
      .searchTyping = {},
      .area = [] { return FavRect{0, 0, 290, 378}; },
      .wake = {},
  }};
  // The centre of a row's part.
  gfx::Point At(int row, FavRect FavRow::*part) const {
    const FavLayout l = panel.LayoutNow();
    const FavRect r = l.rows[static_cast<size_t>(row - l.first)].*part;
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  void Click(int row, FavRect FavRow::*part) {
    const gfx::Point p = At(row, part);
    panel.Click(p.x, p.y);
  }
  void Type(std::string_view s) {
    // Each byte goes in as its own character, so this suits ASCII text only.
    for (char c : s) panel.Char(static_cast<unsigned char>(c));
  }
};

TEST(FavPanel, StarRespectsTheLimitInForce) {
  struct Case {
    std::string name;
    int count;
    int64_t max;
    std::string chosen;
    std::string op;
    std::string note;
  };
  // A full list refuses a new star with a note and sends nothing, but a map already held can still
  // be unstarred. The limit named by the list wins over the 20 used when max is 0, whether it is
  // higher or lower.
  const std::vector<Case> cases = {
      {"no limit named, 20 held", 20, 0, "new", "", "Favourites are full (20): remove one first."},
      {"the server's 25, 20 held", 20, 25, "new", "star", ""},
      {"the server's 5, 5 held", 5, 5, "new", "", "Favourites are full (5): remove one first."},
      {"a favourite unstars", 20, 0, "m3", "unstar", ""},
      {"no map chosen", 0, 0, "", "", ""},
  };
  for (const Case& k : cases) {
    Rig rig;
    rig.chosen = k.chosen;
    rig.panel.SetFavourites(FavsOf(k.count, k.max));
    rig.panel.ToggleStar();
    if (k.op.empty()) {
      EXPECT_TRUE(rig.sent.empty()) << k.name;
    } else {
      ASSERT_EQ(rig.sent.size(), 1u) << k.name;
      EXPECT_EQ(rig.sent[0].op, k.op) << k.name;
      EXPECT_EQ(rig.sent[0].mapId, k.chosen) << k.name;
    }
    EXPECT_EQ(rig.panel.Now().note, k.note) << k.name;
  }
  EXPECT_EQ(FavLimit(FavsOf(20, 0)), 20);
  EXPECT_EQ(FavLimit(FavsOf(2, 30)), 30);
}

TEST(FavPanel, WheelScrollsWithinTheRows) {
  Rig rig;
  rig.panel.SetFavourites(FavsOf(12));
  std::vector<int> firsts;
  for (int d : {-120, -120, -120, -120, 120, 120, 120}) {
    rig.panel.Wheel(d);
    firsts.push_back(rig.panel.LayoutNow().first);
  }
  // The top row can go no further than 12 - 10 = 2. The extra turns down are not stored up: the
  // first turn back gives 1 at once, so the wheel limits the scroll it keeps.
  EXPECT_EQ(firsts, (std::vector<int>{1, 2, 2, 2, 1, 0, 0}));
  // Sets the scroll past its end without the wheel, to show that the layout limits it too.
  rig.panel.UI().scroll = 9;
  EXPECT_EQ(rig.panel.LayoutNow().first, 2);
}

TEST(FavPanel, RowClicksOrderOpenDeleteAndEdit) {
  Rig rig;
  rig.panel.SetFavourites(FavsOf(3));
  rig.Click(0, &FavRow::up);
  rig.Click(2, &FavRow::down);
  EXPECT_TRUE(rig.sent.empty()) << "the ends' arrows are inert";
  rig.Click(1, &FavRow::up);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].op, "order");
  // A move sends the complete new order of ids, not just the pair that changed places.
  EXPECT_EQ(rig.sent[0].order, (std::vector<std::string>{"m1", "m0", "m2"}));
  rig.Click(2, &FavRow::del);
  EXPECT_EQ(rig.sent.back().op, "unstar");
  EXPECT_EQ(rig.sent.back().mapId, "m2");
  // Row 1 is still m1 after the order and unstar requests: the panel leaves its list as it was
  // given until SetFavourites brings another.
  rig.Click(1, &FavRow::line);
  EXPECT_EQ(rig.opened, (std::vector<std::string>{"m1"}));

  // An alias edit: the row being edited keeps it and opens nothing.
  rig.sent.clear();
  rig.Click(1, &FavRow::edit);
  EXPECT_EQ(rig.panel.UI().edit, "m1");
  EXPECT_TRUE(rig.typing);
  rig.Type("Home");
  rig.Click(1, &FavRow::line);
  EXPECT_EQ(rig.panel.UI().edit, "m1");
  EXPECT_EQ(rig.opened.size(), 1u);
  EXPECT_TRUE(rig.sent.empty());
  // Another pencil replaces it without sending.
  rig.Click(0, &FavRow::edit);
  EXPECT_EQ(rig.panel.UI().edit, "m0");
  EXPECT_TRUE(rig.sent.empty());
  // A cleared alias is saved as empty.
  rig.panel.Char(13);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].op, "alias");
  EXPECT_EQ(rig.sent[0].mapId, "m0");
  // The field starts from the row's alias, blank here, and not from its name; the "Home" typed for
  // m1 does not carry over either.
  EXPECT_EQ(rig.sent[0].alias, "");
  EXPECT_FALSE(rig.typing);
  // Esc drops; a click elsewhere saves the trimmed text.
  rig.Click(2, &FavRow::edit);
  rig.Type("x");
  rig.panel.Char(27);
  EXPECT_EQ(rig.sent.size(), 1u);
  rig.Click(2, &FavRow::edit);
  rig.Type("  Cave ");
  // This point lies on no control, so the click does nothing but end the edit.
  rig.panel.Click(1, 1);
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[1].alias, "Cave");
}

TEST(FavPanel, ShareEntrySendsTrimmedNamesAndBlankOnlyCloses) {
  Rig rig;
  rig.panel.SetFavourites(FavsOf(2));
  rig.Click(1, &FavRow::share);
  EXPECT_EQ(rig.panel.UI().share, "m1");
  EXPECT_EQ(rig.panel.UI().shareName, "Map 1");
  EXPECT_TRUE(rig.left) << "the panel slid out for the entry";
  rig.Type("   ");
  rig.panel.Char(13);
  // The one request is the list asked for when the entry turned the panel on; the blank names sent
  // no share.
  EXPECT_TRUE(rig.sent.size() == 1 && rig.sent[0].op == "list");
  EXPECT_EQ(rig.panel.UI().share, "");
  EXPECT_EQ(rig.panel.Now().note, "");

  rig.panel.StartShare("m0", "Map 0");
  rig.Type(" Ann, Bo ");
  rig.panel.Char(13);
  // Only the share is added: opening a second entry does not ask for the list again.
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[1].op, "share");
  // Only the outer spaces go; the names travel as one string with their comma.
  EXPECT_EQ(rig.sent[1].names, "Ann, Bo");
  EXPECT_EQ(rig.panel.Now().note, "Sharing\u2026");

  // Without sign-in nothing opens.
  rig.share = false;
  rig.panel.StartShare("m0", "Map 0");
  EXPECT_EQ(rig.panel.UI().share, "");
}

TEST(FavPanel, TheSearchButtonAndTheCloseBringTheFavouritesBack) {
  Rig rig;
  rig.panel.SetFavourites(FavsOf(1));
  rig.panel.Opened();
  rig.panel.TogglePanel();
  EXPECT_TRUE(rig.panel.Shown());
  // The × slides the panel out; the favourites stay the left panel's.
  const FavLayout l = rig.panel.LayoutNow();
  rig.panel.Click(l.close.x + 2, l.close.y + 2);
  // Shown needs both the favourites turned on and the left window out, so closing clears only the
  // second, and the search taking over clears the first.
  EXPECT_FALSE(rig.left);
  EXPECT_TRUE(rig.panel.UI().on);
  rig.left = true;  // the Search button brings the left panel back
  EXPECT_TRUE(rig.panel.Shown());
  rig.panel.SearchTakes();
  EXPECT_FALSE(rig.panel.Shown());
  // One list per opening.
  rig.panel.Ask();
  rig.panel.TogglePanel();
  EXPECT_EQ(std::count_if(rig.sent.begin(), rig.sent.end(), [](const FavOp& o) { return o.op == "list"; }), 1);
  // A new opening allows one more list, and with the favourites on it is asked for right here,
  // without a toggle.
  rig.panel.Opened();
  EXPECT_EQ(std::count_if(rig.sent.begin(), rig.sent.end(), [](const FavOp& o) { return o.op == "list"; }), 2);
}

}  // namespace
}  // namespace bd::worldmap
