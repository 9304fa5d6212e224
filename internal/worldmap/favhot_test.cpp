/*
 * Checks the glows and hover texts of the favourites panel against layouts built by the real
 * layout code, so no rectangle is written down by hand. The first test feeds hits to FavHotSpot
 * and compares the result with the layout's own rectangles. The second goes the other way: it
 * takes the rectangles of FavTips and asks FavHitAt what lies there, which ties each text to the
 * control that a press would reach.
 */
#include "worldmap/favhot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bd::worldmap {
namespace {

// Twelve favourites in a panel of ten rows, scrolled by two: favourites 2 to
// 11 are shown.
FavLayout Scrolled(bool canShare, bool sharing = false) {
  return LayoutFavsWith({0, 0, 290, 378}, 12, 2, canShare, sharing);
}

TEST(FavHot, GlowsOnlyOnShownButtonsWithASize) {
  const FavLayout share = Scrolled(true), plain = Scrolled(false);
  ASSERT_EQ(share.first, 2);
  ASSERT_EQ(share.rows.size(), 10u);
  struct Case {
    std::string name;
    // A reference, so the layouts must outlive the table; both are locals declared before it.
    const FavLayout& l;
    FavHit hit;
    std::optional<gfx::Rect> want;
  };
  // Hits carry the favourite's index, the expected rectangles the row's: with first 2, favourite 5
  // is rows[3] and favourite 11 is rows[9]. Favourites 1 and 12 fall just outside either end.
  const std::vector<Case> cases = {
      {"close", share, {kFavHitClose, -1}, share.close},
      {"up of the first shown", share, {kFavHitUp, 2}, share.rows[0].up},
      {"down of the last shown", share, {kFavHitDown, 11}, share.rows[9].down},
      {"alias", share, {kFavHitEdit, 5}, share.rows[3].edit},
      {"unstar", share, {kFavHitDelete, 5}, share.rows[3].del},
      {"share", share, {kFavHitShare, 5}, share.rows[3].share},
      {"share without sharing has no size", plain, {kFavHitShare, 5}, std::nullopt},
      {"a row scrolled away above", share, {kFavHitUp, 1}, std::nullopt},
      {"a row past the end", share, {kFavHitUp, 12}, std::nullopt},
      {"a row's line", share, {kFavHitRow, 5}, std::nullopt},
      {"the share entry", share, {kFavHitEntry, -1}, std::nullopt},
      {"nothing", share, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<HotSpot> got = FavHotSpot(c.hit, c.l);
    // Must stop the test on a mismatch, since c.want is dereferenced below whenever a glow came
    // back.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->r, *c.want) << c.name;
      EXPECT_FALSE(got->gold) << c.name;
    }
  }
}

// What a press there does is what the pointer's tip says: every tip's
// rectangle hits the control it explains.
TEST(FavHot, TipsExplainWhatLiesUnderThem) {
  const FavLayout l = Scrolled(true, true);
  const std::vector<ui::Hint> tips = FavTips(l);
  ASSERT_FALSE(tips.empty());
  EXPECT_EQ(tips[0].text, "Close the Favourites list");
  // The entry's tip comes second only while its field has a width; otherwise tips[1] would be the
  // first row's up button.
  ASSERT_GT(l.shareField.w, 0);
  EXPECT_EQ(tips[1].text, "The names of the players to share the map with, by their characters");
  const auto count = [&](std::string_view text) {
    return std::count_if(tips.begin(), tips.end(), [&](const ui::Hint& h) { return h.text == text; });
  };
  // One tip for each shown row, not for each of the twelve favourites.
  EXPECT_EQ(count("Open this map"), static_cast<long>(l.rows.size()));
  EXPECT_EQ(count("Share this map with players on your world: their bell rings with it."),
            static_cast<long>(l.rows.size()));
  for (const ui::Hint& h : tips) {
    // Probes the middle of each tip's rectangle, so a control covering another's centre would show
    // as a wrong kind.
    const FavHit hit = FavHitAt({h.rect.x + h.rect.w / 2, h.rect.y + h.rect.h / 2}, l);
    // A text that matches none of these is expected to hit the share button, so a reworded tip
    // fails here until its line is changed too.
    const int want = h.text == "Close the Favourites list"          ? kFavHitClose
                     : h.text.starts_with("The names")              ? kFavHitEntry
                     : h.text == "Move this favourite up"           ? kFavHitUp
                     : h.text == "Move this favourite down"         ? kFavHitDown
                     : h.text == "Give this map an alias of your own" ? kFavHitEdit
                     : h.text == "Unstar this map"                  ? kFavHitDelete
                     : h.text == "Open this map"                    ? kFavHitRow
                                                                    : kFavHitShare;
    EXPECT_EQ(hit.kind, want) << h.text;
  }
  // Without sharing there is no share tip and no entry tip.
  const std::vector<ui::Hint> plain = FavTips(Scrolled(false));
  // The share entry's text starts with "The names", so this count sees only the row buttons and
  // the entry needs its own.
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const ui::Hint& h) { return h.text.starts_with("Share"); }), 0);
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const ui::Hint& h) { return h.text.starts_with("The names"); }), 0);
}

}  // namespace
}  // namespace bd::worldmap
