// Tab 0 drawn on a canvas: the step buttons lit or dim, the version line,
// the cards' titles and heights, folding per box, and the content's height.
#include "news/draw.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::news {
namespace {

// Sec is a box with the lines of the lists named.
Sections Sec(std::map<std::string, std::vector<std::string>> lists) {
  Sections s;
  s.New = lists["new"];
  s.Updated = lists["updated"];
  s.Removed = lists["removed"];
  s.UI = lists["ui"];
  s.Fixes = lists["fixes"];
  return s;
}

Release Made(std::string version, std::string headline, Sections client, Sections web = {}) {
  Release r;
  r.Version = std::move(version);
  r.Date = "2026-12-01";
  r.Headline = std::move(headline);
  r.boxes.Client = std::move(client);
  r.boxes.Web = std::move(web);
  return r;
}

struct Drawing {
  gfx::Canvas canvas{700, 680};
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  gfx::Dc dc{canvas, *painter, gfx::ThemeOf(false)};
  NewsWinLayout layout = LayoutNewsWin(700, 680, 0);
  std::map<std::string, bool> folded;

  ReleaseDrawn Draw(std::vector<Release> list, std::string version = "", std::string box = "", std::string fresh = "") {
    ReleaseView v;
    v.releases = std::make_shared<const std::vector<Release>>(std::move(list));
    v.version = std::move(version);
    v.box = std::move(box);
    v.fresh = std::move(fresh);
    v.folded = &folded;
    return DrawNewsRelease(dc, nullptr, layout, v);
  }
};

TEST(NewsReleaseTab, StepButtonsAndTheVersionLine) {
  Drawing d;
  const std::vector<Release> three = {Made("0.1.3", "", Sec({{"fixes", {"a"}}})), Made("0.1.2", "", Sec({{"fixes", {"b"}}})),
                                      Made("0.1.1", "", Sec({{"fixes", {"c"}}}))};
  struct Case {
    std::vector<Release> list;
    std::string version;
    bool older, newer;
    std::string line;
  };
  const Case cases[] = {
      {three, "", true, false, "Version 0.1.3 (latest)  \u00B7  2026-12-01"},
      {three, "0.1.2", true, true, "Version 0.1.2  \u00B7  2026-12-01"},
      {three, "0.1.1", false, true, "Version 0.1.1  \u00B7  2026-12-01"},
      // A version no longer listed falls back to the newest.
      {three, "0.0.9", true, false, "Version 0.1.3 (latest)  \u00B7  2026-12-01"},
      {{three[0]}, "", false, false, "Version 0.1.3 (latest)  \u00B7  2026-12-01"},
      {{}, "", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " of " + std::to_string(c.list.size()));
    const ReleaseDrawn got = d.Draw(c.list, c.version);
    EXPECT_EQ(got.olderLit, c.older);
    EXPECT_EQ(got.newerLit, c.newer);
    EXPECT_EQ(got.line, c.line);
  }
  const ReleaseDrawn none = d.Draw({});
  EXPECT_EQ(none.note, "No release notes yet.");
  EXPECT_EQ(none.contentH, 30);
  EXPECT_TRUE(d.Draw(three, "", "", "0.1.3").lineFresh);
  EXPECT_FALSE(d.Draw(three, "0.1.2", "", "0.1.3").lineFresh);
}

TEST(NewsReleaseTab, CardsTitledByTheirCountAndFoldedPerBox) {
  Drawing d;
  const Release one = Made("0.1.5", "", Sec({{"fixes", {"Fixed it."}}}));
  ReleaseDrawn got = d.Draw({one});
  ASSERT_EQ(got.titles, (std::vector<std::string>{"1 Bug fix"}));
  // A short line still takes 24 + 6.
  EXPECT_EQ(got.heights, (std::vector<int>{54 + 30}));
  ASSERT_EQ(got.hits.size(), 1u);
  EXPECT_EQ(got.hits[0].kind, "fold");
  EXPECT_EQ(got.hits[0].key, "client/fixes");
  EXPECT_EQ(got.hits[0].r, (Rect{8, 122, 684, 50}));
  EXPECT_EQ(got.contentH, 84 + 12);

  d.folded["client/fixes"] = true;
  EXPECT_EQ(d.Draw({one}).heights, (std::vector<int>{55}));

  const Release both = Made("0.1.6", "", Sec({{"new", {"x"}}, {"fixes", {"a", "b"}}}), Sec({{"new", {"y", "z"}}}));
  d.folded = {{"client/new", true}};
  got = d.Draw({both});
  EXPECT_EQ(got.titles, (std::vector<std::string>{"1 New feature", "2 Bug fixes"}));
  EXPECT_EQ(got.heights, (std::vector<int>{55, 54 + 60}));
  // The web box's new features stay open.
  got = d.Draw({both}, "", "web");
  EXPECT_EQ(got.titles, (std::vector<std::string>{"2 New features"}));
  EXPECT_EQ(got.heights, (std::vector<int>{54 + 60}));
  EXPECT_EQ(got.hits[0].key, "web/new");
}

TEST(NewsReleaseTab, AHeadlineAloneIsFollowedByTheNoChangesLine) {
  Drawing d;
  const std::string headline = "A short headline.";
  const ReleaseDrawn got = d.Draw({Made("0.1.7", headline, {}, Sec({{"ui", {"web only"}}}))});
  EXPECT_EQ(got.note, "No changes to the Client in this update");
  EXPECT_TRUE(got.hits.empty());
  EXPECT_EQ(got.contentH, d.dc.WrapH(headline, 684, gfx::Font::kScBody) + 12 + 30);
}

TEST(NewsReleaseTab, TheFrameShowsTheUnreadDots) {
  Drawing d;
  NewsScene sc;
  sc.layout = d.layout;
  sc.release.releases = std::make_shared<const std::vector<Release>>();
  auto read = std::make_shared<protocol::NewsRead>();
  (*read)["nexon"].unread = 2;
  sc.read = read;
  const NewsDrawn got = DrawNewsWin(d.dc, nullptr, sc);
  EXPECT_EQ(got.dots, (std::array<bool, 2>{false, true}));
  // Tab 0 has nothing unread: "Mark all as read" is dim.
  EXPECT_FALSE(got.markAllLit);
  sc.tab = 1;
  sc.layout = LayoutNewsWin(700, 680, 1);
  const NewsDrawn tab1 = DrawNewsWin(d.dc, nullptr, sc);
  EXPECT_TRUE(tab1.markAllLit);
  EXPECT_EQ(tab1.note, "Loading\u2026");
  EXPECT_EQ(NewsTabNote(true, "", "pending", 0), "Nexon's news is being read; try again in a few minutes.");
  EXPECT_EQ(NewsTabNote(true, "", "off", 0), "Nexon's news is switched off on this server.");
  EXPECT_EQ(NewsTabNote(false, "500", "", 0), "Nexon's news could not be loaded. Try again later.");
  EXPECT_EQ(NewsTabNote(true, "", "", 0), "No news yet.");
}

}  // namespace
}  // namespace bd::news
