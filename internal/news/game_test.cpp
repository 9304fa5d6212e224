// Tab 1 laid out with a fake meter (7 pixels a character, lines 20 apart):
// which entries count as seen at the content's edges, the chips wrapping,
// the content's height, list paging, merged maps cards, the card's grid and
// hits, measured against drawn heights, the skill tip's lines and fit, and
// the pure pieces (coloured line wrapping, hover runs, picture paths).
#include "news/game.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::news {
namespace {

using gfx::Seg;
using protocol::GameUpdateCard;
using protocol::GameUpdateSection;
using protocol::GameUpdateTopic;

// Sixty-four lower-case hex digits, the one form GamePicPath turns into a path, so a card given
// this name as its picture asks for a real one.
const std::string kHex64(64, 'a');

// Holds all a GameTab needs, so a test changes view, src, topics or content and then builds a tab.
// The order of members matters: they are built as declared, and dc takes the canvas and the
// painter. The content starts at 10, 100 instead of 0, 0, so a hit that forgot the content's
// corner shows up as a wrong place.
struct GameRig {
  gfx::Canvas canvas{700, 700};
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  gfx::Dc dc{canvas, *painter, gfx::ThemeOf(false)};
  GameView view;
  GameSource src;
  Rect content{10, 100, 680, 400};
  std::map<std::string, GameUpdateTopic> topics;

  GameRig() {
    src.has = true;
    // Stands in for the fetching of topics: a build in the map gives its topic, any other a
    // GameTopicNow with none. It holds this, so a rig must stay where it was built and not be
    // copied or moved. The topic is copied out of the map, so a later edit of the map shows only
    // at the next call.
    src.topic = [this](const std::string& build) {
      GameTopicNow now;
      if (auto it = topics.find(build); it != topics.end()) {
        now.topic = std::make_shared<const GameUpdateTopic>(it->second);
      }
      return now;
    };
  }
  // Builds a new tab at each call, so hits, headings and counts start empty and nothing drawn by
  // an earlier tab is counted again.
  GameTab Make() { return GameTab(dc, nullptr, FakeMeter({}), view, src, content, {}, {}); }
  GameDrawn Draw() { return Make().Draw(); }
};

// The id is copied into the title and the url and must not be moved before those are made. The url
// also serves as the item's key in view.expanded.
protocol::NexonItem GItem(std::string id, std::string date, std::string category = "update") {
  // A title of one line at the fake meter's widths.
  return {.id = id, .title = "Title " + id, .summary = "", .category = std::move(category), .date = std::move(date),
          .url = "https://example.org/" + id, .patch = false};
}

// Ids rise as dates fall: item 0 is of 2026-12-20, item 9 of 2026-12-11, so newest first is also
// the order of ids. Keep n at 11 or below: the day is not padded, and the twelfth item would be
// dated "2026-12-9".
std::vector<protocol::NexonItem> GItems(int n) {
  std::vector<protocol::NexonItem> out;
  for (int i = 0; i < n; ++i) out.push_back(GItem(std::to_string(i), "2026-12-" + std::to_string(20 - i) + "T00:00:00Z"));
  return out;
}

// Sets only the texts that decide where a card is listed; facts, fields, pictures and descriptions
// are added by the test that needs them.
GameUpdateCard GCard(std::string id, std::string op, std::string name = "", std::string family = "",
                    std::string group = "") {
  GameUpdateCard c;
  c.id = std::move(id);
  c.op = std::move(op);
  c.name = std::move(name);
  c.family = std::move(family);
  c.group = std::move(group);
  return c;
}

// Entry i starts at 36 + 68 · i − scroll. The first one with its gap ends at 36 + 68 = 104, so
// scroll 104 drops it while 103 still leaves one pixel of the gap and counts. The sixth starts at
// 36 + 340 = 376, so a content 376 high misses it and one of 377 has its first pixel row.
TEST(NewsGameList, EntriesCountAsSeenOnlyInsideTheContent) {
  // Items are 62 high (a title line of 20 + 42), 68 apart, the first 36
  // below the chips' top at content top − scroll.
  struct Case {
    int scroll, height;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {104, 400, {"n:1", "n:2", "n:3", "n:4", "n:5", "n:6"}},  // the first ends (with its gap) at the top
      {103, 400, {"n:0", "n:1", "n:2", "n:3", "n:4", "n:5", "n:6"}},
      {0, 376, {"n:0", "n:1", "n:2", "n:3", "n:4"}},  // the sixth starts at the bottom
      {0, 377, {"n:0", "n:1", "n:2", "n:3", "n:4", "n:5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scroll) + " / " + std::to_string(c.height));
    GameRig t;
    t.src.news.items = GItems(10);
    t.view.scroll = c.scroll;
    t.content.h = c.height;
    const GameDrawn got = t.Draw();
    // Heights are reported for all ten entries, also those outside the content; only the seen list
    // is cut at its edges. The height leaves out the gap of 6 after the entry.
    ASSERT_EQ(got.heights.size(), 10u);
    EXPECT_EQ(got.heights[0], 62);
    std::vector<std::string> ids;
    for (const protocol::NewsTopic& s : got.seen) ids.push_back(s.id);
    EXPECT_EQ(ids, c.seen);
  }
}

// Chips stand 6 apart: 73 + 6 = 79, then 79 + 115 + 6 = 200. At width 300 the third would end at
// 200 + 101 = 301, one pixel too far, so it starts the next row; there the fifth would end at 207
// + 115 = 322 and wraps again.
TEST(NewsGameList, ChipsWrapToRowsThirtyLower) {
  GameRig t;
  t.src.news.items = {GItem("a", "2026-12-01T00:00:00Z", "update"), GItem("b", "2026-12-02T00:00:00Z", "events"),
                      GItem("c", "2026-12-03T00:00:00Z", "sale")};
  t.src.news.gameUpdates = {{.build = "95", .date = "2026-11-01T00:00:00Z", .counts = {}, .cards = 0, .hidden = false}};
  // "All (4)" 7 characters: 49 + 24 = 73 wide; "Game data (1)" 13: 115; "Updates (1)"
  // 11: 101; "Events (1)" 10: 94; "Cash Shop (1)" 13: 115.
  struct Case {
    int width;
    std::vector<std::pair<int, int>> at;  // each chip's x and y from the content's corner
  };
  const Case cases[] = {
      {680, {{0, 0}, {79, 0}, {200, 0}, {307, 0}, {407, 0}}},
      {300, {{0, 0}, {79, 0}, {0, 30}, {107, 30}, {0, 60}}},
      // Narrower than a chip: each takes a row of its own, the first too.
      {60, {{0, 30}, {0, 60}, {0, 90}, {0, 120}, {0, 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    t.content.w = c.width;
    const GameDrawn got = t.Draw();
    std::vector<std::pair<int, int>> at;
    std::vector<std::string> keys;
    for (const NewsContentHit& h : got.hits) {
      // Entries and links leave hits too, so the chips are picked out by kind. Their keys must
      // come in the order of the row, as the places are compared by position.
      if (h.kind != "chip") continue;
      at.emplace_back(h.r.x - t.content.x, h.r.y - t.content.y);
      keys.push_back(h.key);
    }
    EXPECT_EQ(at, c.at);
    EXPECT_EQ(keys, (std::vector<std::string>{"all", "game", "update", "events", "sale"}));
  }
}

// The height must not depend on the scroll, or the range of scrolling would shift while the player
// scrolls. The link to the site adds 30 to the 52 of note and footer, which gives 82; lists have
// no fixed number here and are checked against the place of the link instead.
TEST(NewsGameList, ContentHeightIsTheFootersBottomAtAnyScroll) {
  struct Case {
    std::string name;
    bool items, updates, site;
    int want;  // -1: only the same at every scroll
  };
  const Case cases[] = {
      // The note (one line, 20) + 6, the footer line 26.
      {"note", false, false, false, 52},
      {"note and link", false, false, true, 82},
      {"items", true, false, true, -1},
      {"items and updates", true, true, true, -1},
      {"updates", false, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig t;
    // Set in each case, so the cases with items or updates also show that the note gives way once
    // there is something to list.
    t.src.news.unavailable = "pending";
    if (c.items) t.src.news.items = GItems(4);
    if (c.updates) t.src.news.gameUpdates = {{.build = "7", .date = "2026-11-01T00:00:00Z", .counts = {}, .cards = 0, .hidden = false}};
    if (c.site) t.src.news.site = "https://example.org/news";
    const GameDrawn top = t.Draw();
    t.view.scroll = 50;
    const GameDrawn down = t.Draw();
    EXPECT_EQ(top.contentH, down.contentH);
    if (c.want >= 0) {
      EXPECT_EQ(top.contentH, c.want);
    }
    // The footer's last line ends the content.
    int bottom = 0;
    // Taken from the draw at scroll 0, where a hit's distance from the content's top is its place
    // in the whole content. The link's row takes 30, and the line about game updates, when there,
    // another 30 below it.
    for (const NewsContentHit& h : top.hits) {
      if (h.kind == "link" && h.key == t.src.news.site) bottom = h.r.y - t.content.y + 30;
    }
    if (c.site) {
      EXPECT_EQ(top.contentH, bottom + (c.updates ? 30 : 0));
    }
    EXPECT_EQ(top.note.empty(), c.items || c.updates);
    std::vector<std::string> footer{"MapleStory Classic World news from Nexon"};
    if (c.site) footer.emplace_back(kNexonSiteLine);
    if (c.updates) footer.emplace_back("Game updates: read from the game's files by Brannockdale.");
    EXPECT_EQ(top.footer, footer);
  }
}

// The first item's category "patch" has no label of its own and reads "General"; the words "Patch
// notes" come from the patch flag alone, as the second item shows. Both entries dated 1999 leave
// their date out of the line.
TEST(NewsGameList, NotesMetaLinesAndOpenItems) {
  GameRig t;
  t.src.news.items = {{.id = "p", .title = "Patch", .summary = "", .category = "patch", .date = "2026-12-05T10:00:00+09:00",
                       .url = "https://example.org/p", .patch = false},
                      {.id = "q", .title = "Old", .summary = "", .category = "events", .date = "1999-12-31T00:00:00Z",
                       .url = "", .patch = true}};
  t.src.news.gameUpdates = {{.build = "1", .date = "1999-01-01T00:00:00Z", .counts = {}, .cards = 0, .hidden = false}};
  // An item opens by its url, not by its id. Closed it would be 62 high, open it is 102.
  t.view.expanded["https://example.org/p"] = true;
  const GameDrawn got = t.Draw();
  EXPECT_EQ(got.metas, (std::vector<std::string>{"2026-12-05  \u00B7  General", "Events  \u00B7  Patch notes", "Game data"}));
  // Open with no summary and a link: the title + 82.
  EXPECT_EQ(got.heights[0], 20 + 82);
  // The notes follow a fixed order: without has it is still loading, then an error gives a set
  // sentence in which its own text "boom" does not appear, and any item at all leaves the note
  // empty.
  t.src.news = {};
  t.src.has = false;
  EXPECT_EQ(t.Draw().note, "Loading\u2026");
  t.src.has = true;
  t.src.error = "boom";
  EXPECT_EQ(t.Draw().note, "Nexon's news could not be loaded. Try again later.");
  // An error beside items lists them.
  t.src.news.items = GItems(1);
  EXPECT_EQ(t.Draw().note, "");
}

// One section with one op, so all n cards fall into a single list with a single paging key. The
// names differ, so that no two cards could be taken for the same thing.
GameUpdateTopic GPaged(int n, std::string kind = "monsters") {
  GameUpdateTopic topic;
  GameUpdateSection sec{.kind = std::move(kind), .cards = {}};
  for (int i = 0; i < n; ++i) sec.cards.push_back(GCard("c" + std::to_string(i), "added", "Mob " + std::to_string(i)));
  topic.sections.push_back(sec);
  return topic;
}

// A list shows 100 cards until topicShow holds a number for its key, made of the entry's key, the
// section's kind and the op. At 200 of 250 the button for more stays; at 300 the count stops at
// the 250 there are and the button goes.
TEST(NewsGameTopic, ListsPageByAHundred) {
  GameRig t;
  t.src.news.gameUpdates = {{.build = "9", .date = "2026-11-01T00:00:00Z", .counts = {}, .cards = 250, .hidden = false}};
  t.topics["9"] = GPaged(250);
  t.view.expanded["game:9"] = true;
  struct Step {
    int show;
    int cards;
    bool more;
  };
  for (const Step& s : {Step{0, 100, true}, Step{200, 200, true}, Step{300, 250, false}}) {
    SCOPED_TRACE(s.show);
    // Step 0 leaves the map without the key, which is the state of a list nobody has paged yet.
    if (s.show > 0) t.view.topicShow["game:9/monsters:added"] = s.show;
    const GameDrawn got = t.Draw();
    EXPECT_EQ(got.cards, s.cards);
    const bool more = std::any_of(got.hits.begin(), got.hits.end(), [](const NewsContentHit& h) {
      return h.kind == "gmore" && h.key == "game:9/monsters:added";
    });
    EXPECT_EQ(more, s.more);
  }
}

// Three maps of one name and op are drawn as one card, so cards is 1, while both headings still
// count the three that came in.
TEST(NewsGameTopic, MergedMapsCardCountsItsCards) {
  GameRig t;
  GameUpdateTopic topic;
  topic.sections.push_back(
      {.kind = "maps", .cards = {GCard("1", "added", "Henesys"), GCard("2", "added", "Henesys"), GCard("3", "added", "Henesys")}});
  // The lambda returns a copy of what was drawn, so the result outlives the tab made inside it.
  const GameDrawn got = [&] {
    GameTab tab = t.Make();
    (void)tab.Topic({10, 10, 600, 0}, "game:1", &topic, "", false);
    return tab.Out();
  }();
  EXPECT_EQ(got.cards, 1);
  // One section: no contents block, the heading first.
  ASSERT_EQ(got.headings.size(), 2u);
  EXPECT_EQ(got.headings[0], "\u25BE Maps (3)");
  EXPECT_EQ(got.headings[1], "Added (3)");
}

// With no entry in topicOpen the first section is open and the others show just their heading. The
// contents block has one hit for each of the three sections, shut ones included, as a click there
// must reach them too.
TEST(NewsGameTopic, OnlyTheFirstSectionOpensAndFamiliesFrameOrNot) {
  GameRig t;
  GameUpdateTopic topic;
  topic.sections.push_back({.kind = "monsters", .cards = {GCard("m", "added", "Snail")}});
  topic.sections.push_back({.kind = "skills",
                            .cards = {GCard("a", "added", "Slash", "Warrior", "Warrior"),
                                      GCard("b", "added", "Cut", "Warrior", "Fighter"),
                                      GCard("c", "removed", "Guard", "Warrior", "Page")}});
  topic.sections.push_back({.kind = "quests", .cards = {GCard("q", "changed", "Quest")}});
  GameTab tab = t.Make();
  (void)tab.Topic({10, 10, 600, 0}, "game:1", &topic, "", false);
  EXPECT_EQ(tab.Out().headings, (std::vector<std::string>{"\u25BE Monsters (1)", "Added (1)", "\u25B8 Skills (3)",
                                                          "\u25B8 Quests (1)"}));
  int tocs = 0;
  // Adds 1 for a hit of that kind and 0 for another.
  for (const NewsContentHit& h : tab.Out().hits) tocs += h.kind == "gtoc";
  EXPECT_EQ(tocs, 3);
  EXPECT_EQ(tab.Out().tocAt.size(), 3u);

  // Opened: job headings for a family of two groups; one named as itself
  // is flat.
  t.view.topicOpen["game:1/skills"] = true;
  // An entry in topicOpen beats the default both ways: false shuts the first section, which would
  // open by itself, and true opens a later one.
  t.view.topicOpen["game:1/monsters"] = false;
  GameTab open = t.Make();
  (void)open.Topic({10, 10, 600, 0}, "game:1", &topic, "", false);
  EXPECT_EQ(open.Out().headings,
            (std::vector<std::string>{"\u25B8 Monsters (1)", "\u25BE Skills (3)", "\u25BE Warrior (3)", "\u25BE Warrior (1)",
                                      "Added (1)", "\u25BE Fighter (1)", "Added (1)", "\u25BE Page (1)", "Removed (1)",
                                      "\u25B8 Quests (1)"}));
  GameUpdateTopic flat;
  // Needs no topicOpen entry under "game:2", since the skills are this topic's first section.
  // Warrior's only group bears the family's own name, so a job heading would just repeat it.
  flat.sections.push_back({.kind = "skills", .cards = {GCard("a", "added", "Slash", "Warrior", "Warrior"), GCard("n", "added", "Nameless")}});
  GameTab f = t.Make();
  (void)f.Topic({10, 10, 600, 0}, "game:2", &flat, "", false);
  // The flat family lists right under its heading; the nameless one has no
  // heading at all.
  EXPECT_EQ(f.Out().headings, (std::vector<std::string>{"\u25BE Skills (2)", "\u25BE Warrior (1)", "Added (1)", "Added (1)"}));
}

// Card and Topic take a last argument: true only measures, false draws. Both must return the same
// height, or what stands below a card would overlap it or leave a hole. The fixtures gather what
// can make the two part: pictures, wrapped text, line breaks, merged cards and an empty name.
TEST(NewsGameTopic, MeasuredIsDrawnOverEveryFixture) {
  GameUpdateCard skill = GCard("s", "changed", "Power Strike", "Warrior", "Fighter");
  skill.fields = {{.key = "level:1", .old = "MP 10, damage 120%", .newValue = "MP 12, damage 150%", .dir = 0, .picture = false},
                  {.key = "icon", .old = kHex64, .newValue = std::string(64, 'b'), .dir = 0, .picture = true}};
  skill.desc = "Strikes one enemy.";
  GameUpdateCard added = GCard("t", "added", "Slash Blast", "Warrior", "Warrior");
  // The first word is 40 · 7 = 280 pixels, wider than the whole card at 200, so the wrapping also
  // meets a word that fits no line.
  added.desc = std::string(40, 'w') + " hits many enemies around with a long text that wraps over several lines of text " +
               "and more words still to wrap and wrap again at the narrow width of a card";
  added.facts = {{.key = "level:1", .value = "Hits 6 enemies", .picture = false}};
  GameUpdateCard mob = GCard("m", "added", "Snail");
  mob.facts = {{.key = "level", .value = "1", .picture = false}, {.key = "hp", .value = "8", .picture = false},
               {.key = "exp", .value = "3", .picture = false}, {.key = "mob:Blue Snail", .value = "yes", .picture = false},
               {.key = "note", .value = "A value far too long for one small tile\nwith a break", .picture = false}};
  mob.desc = "Drops Snail Shell near Blue Snail.";
  GameUpdateCard item = GCard("i", "changed", "Sword", "Weapons");
  item.category = "weapon";
  item.fields = {{.key = "attack", .old = "10", .newValue = "12", .dir = 1, .picture = false}};
  // Two maps of one name merge into one card, two equal monsters stand in one list, and the
  // removed quest has no name to measure.
  std::vector<GameUpdateSection> secs{{.kind = "maps", .cards = {GCard("1", "added", "Henesys"), GCard("2", "added", "Henesys")}},
                                      {.kind = "monsters", .cards = {mob, mob}},
                                      {.kind = "skills", .cards = {skill, added}},
                                      {.kind = "items", .cards = {item}},
                                      {.kind = "quests", .cards = {GCard("q", "removed", "")}}};
  GameRig t;
  // Opens each section, or only the first would be measured with its cards.
  for (const auto& s : secs) t.view.topicOpen["game:5/" + s.kind] = true;
  for (const int w : {200, 420, 680}) {
    for (const auto& s : secs) {
      for (const GameUpdateCard& c : s.cards) {
        SCOPED_TRACE(s.kind + " " + c.id + " at " + std::to_string(w));
        // A new tab for each card, so no card's result can lean on one drawn before it.
        GameTab tab = t.Make();
        EXPECT_EQ(tab.Card({10, 10, w, 0}, s.kind, "k", c, true), tab.Card({10, 10, w, 0}, s.kind, "k", c, false));
      }
    }
    GameUpdateTopic topic{.build = "5", .date = "", .hidden = false, .sections = secs};
    GameTab tab = t.Make();
    SCOPED_TRACE(w);
    EXPECT_EQ(tab.Topic({10, 10, w, 0}, "game:5", &topic, "", true), tab.Topic({10, 10, w, 0}, "game:5", &topic, "", false));
    // Shuts one job inside an open family. The key runs from the entry over section and family to
    // the job; the map is cleared afterwards so that the next width starts with everything open.
    t.view.topicShut["game:5/skills/fam:Warrior/job:Fighter"] = true;
    EXPECT_EQ(tab.Topic({10, 10, w, 0}, "game:5", &topic, "", true), tab.Topic({10, 10, w, 0}, "game:5", &topic, "", false));
    t.view.topicShut.clear();
  }
  // The entry's card holds its open topic.
  t.src.news.gameUpdates = {{.build = "5", .date = "2026-11-01T00:00:00Z", .counts = {}, .cards = 8, .hidden = false}};
  t.topics["5"] = {.build = "5", .date = "", .hidden = false, .sections = secs};
  t.view.expanded["game:5"] = true;
  GameTab tab = t.Make();
  const int h = tab.Update({10, 10, 680, 0}, t.src.news.gameUpdates[0]);
  GameTab m = t.Make();
  // The entry's title of 20 and its 42 put the topic at 10 + 62 = 72; the last 10 is the space
  // under it. The topic is inset by 10 on both sides, so it must be measured at 660, not at 680,
  // or its lines would wrap elsewhere.
  EXPECT_EQ(h, 20 + 42 + 10 + m.Topic({20, 72, 660, 0}, "game:5", &t.topics["5"], "", true));
}

// The numbers are the picture's width and height, the width left beside it, the columns and a
// tile's width. A tile is (rest − 26 − 6 · (columns − 1)) / columns: for maps (440 − 26 − 18) / 4
// = 99, for skills (236 − 26 − 6) / 2 = 102. Even 1136 pixels hold no more than 4 columns; the
// tiles grow instead.
TEST(NewsGameCard, GridBesideThePicture) {
  struct Case {
    std::string kind;
    int w;
    CardGrid want;
  };
  const Case cases[] = {
      {"maps", 600, {160, 90, 440, 4, 99}},
      {"monsters", 200, {96, 96, 104, 1, 78}},
      {"skills", 300, {64, 64, 236, 2, 102}},
      {"items:weapon", 1200, {64, 64, 1136, 4, 273}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(CardGridOf(c.kind, c.w), c.want);
  }
}

// A monster or NPC card leaves two hits that search for its name, a skill card two that carry the
// card's own key, and a quest card none. The hits do not depend on a picture being there: the card
// whose picture name is refused still has both and only asks for no file.
TEST(NewsGameCard, HitsNamesAndPictures) {
  GameRig t;
  GameUpdateCard mob = GCard("m", "added", "Blue Snail");
  mob.picture = kHex64;
  mob.same = 3;
  GameUpdateCard quest = GCard("q", "added", "A Quest");
  GameUpdateCard skill = GCard("s", "changed", "Slash");
  skill.fields = {{.key = "level:1", .old = "MP 10", .newValue = "MP 12", .dir = 0, .picture = false}};
  skill.desc = "Not shown for a change.";
  GameUpdateCard pics = GCard("p", "changed", "Npc");
  pics.fields = {{.key = "sprite", .old = std::string(64, '1'), .newValue = std::string(64, '2'), .dir = 0, .picture = true}};
  GameUpdateCard bad = GCard("b", "added", "Npc");
  bad.picture = std::string(64, 'A');  // upper case: no picture, nothing asked

  struct Case {
    std::string kind;
    GameUpdateCard card;
    std::vector<std::pair<std::string, std::string>> hits;
    std::vector<std::string> wanted;
  };
  const std::string key = "k";
  // "monster\x1f" is closed before "Blue Snail" on purpose: a hex escape takes every hex digit
  // that follows, so the B would become part of it. "npc\x1fNpc" can stay whole, as N is no hex
  // digit. For a changed picture the old one is asked for first, then the new.
  const Case cases[] = {
      {"monsters", mob, {{"gsearch", "monster\x1f" "Blue Snail"}, {"gsearch", "monster\x1f" "Blue Snail"}},
       {"/gamepics/" + kHex64 + ".png"}},
      {"quests", quest, {}, {}},
      {"skills", skill, {{"gskill", key}, {"gskill", key}}, {}},
      {"npcs", pics, {{"gsearch", "npc\x1fNpc"}, {"gsearch", "npc\x1fNpc"}},
       {"/gamepics/" + std::string(64, '1') + ".png", "/gamepics/" + std::string(64, '2') + ".png"}},
      {"npcs", bad, {{"gsearch", "npc\x1fNpc"}, {"gsearch", "npc\x1fNpc"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.card.id);
    GameTab tab = t.Make();
    (void)tab.Card({10, 10, 600, 0}, c.kind, key, c.card, false);
    std::vector<std::pair<std::string, std::string>> hits;
    for (const NewsContentHit& h : tab.Out().hits) hits.emplace_back(h.kind, h.key);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(tab.Out().wanted, c.wanted);
  }
  // An added card shows only the new picture of a picture field.
  pics.op = "added";
  pics.facts = {{.key = "sprite", .value = std::string(64, '2'), .picture = true}};
  pics.fields.clear();
  GameTab tab = t.Make();
  (void)tab.Card({10, 10, 600, 0}, "npcs", key, pics, false);
  EXPECT_EQ(tab.Out().wanted, (std::vector<std::string>{"/gamepics/" + std::string(64, '2') + ".png"}));
  // A changed skill has no description lines: a card of one tile row.
  GameTab s = t.Make();
  // Measured with the description and again without it: equal heights show that a changed skill
  // gives the text no room.
  const int withDesc = s.Card({10, 10, 600, 0}, "skills", key, skill, true);
  skill.desc.clear();
  EXPECT_EQ(s.Card({10, 10, 600, 0}, "skills", key, skill, true), withDesc);
}

// At 7 pixels a character the 300 characters need 2100 pixels, far over two lines of a card 600
// wide, so the difference of a single line comes from the cap. The spaces replace letters one for
// one and only give the wrapping places to break.
TEST(NewsGameCard, AnAddedSkillKeepsTwoDescriptionLines) {
  GameRig t;
  GameUpdateCard c = GCard("s", "added", "Slash");
  // Copied before the long text is set, so the two cards differ in nothing but the description.
  GameUpdateCard one = c;
  one.desc = "Short.";
  c.desc = std::string(300, 'x').replace(50, 1, " ").replace(120, 1, " ").replace(200, 1, " ").replace(260, 1, " ");
  GameTab tab = t.Make();
  // Two lines of 18 against one.
  EXPECT_EQ(tab.Card({10, 10, 600, 0}, "skills", "k", c, true) - tab.Card({10, 10, 600, 0}, "skills", "k", one, true), 18);
}

TEST(NewsGameCard, ToneColours) {
  struct Case {
    int tone, kind;
  };
  // Tone 10 is dim text like the running text; a tone no table knows is text.
  const Case cases[] = {{changecards::ToneText, gfx::kSegDim}, {10, gfx::kSegDim},       {changecards::ToneUp, gfx::kSegUp},
                        {changecards::ToneDown, gfx::kSegDown}, {changecards::ToneLevel, gfx::kSegLevel},
                        {changecards::ToneExp, gfx::kSegExp},   {changecards::ToneMeso, gfx::kSegMeso},
                        {changecards::ToneMonster, gfx::kSegMonster}, {changecards::ToneItem, gfx::kSegMP},
                        {changecards::ToneNpc, gfx::kSegSpeed}, {changecards::TonePlain, gfx::kSegText},
                        {11, gfx::kSegText},                    {-1, gfx::kSegText}};
  const gfx::Theme& dark = gfx::ThemeOf(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tone);
    EXPECT_EQ(ToneKind(c.tone), c.kind);
  }
  // The table above stops at kinds; these follow three tones on to the theme's colour, where an
  // item, drawn with the MP kind, must come out blue.
  EXPECT_EQ(gfx::SegColour(dark, ToneKind(10)), dark[gfx::kDim]);
  EXPECT_EQ(gfx::SegColour(dark, ToneKind(changecards::ToneNpc)), dark[gfx::kPurple]);
  EXPECT_EQ(gfx::SegColour(dark, ToneKind(changecards::ToneItem)), dark[gfx::kBlue]);
}

// The measure gives 10 pixels a byte, so widths read as ten times the length. A word wider than
// the line is not split: "wordtoolong" takes 110 of 50 on a line alone, and "b" then starts a new
// one. The kinds 1 and 2 only need to differ, as neighbours of one kind are joined.
TEST(NewsWrap, SegLines) {
  const ui::TextMeasure m = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    std::string name;
    std::vector<Seg> segs;
    int width;
    std::vector<std::vector<Seg>> want;
  };
  const Case cases[] = {
      {"breaks kept", {{"one\n\ntwo", 1}}, 500, {{{"one", 1}}, {}, {{"two", 1}}}},
      {"no empty line at the end", {{"one\n", 1}}, 500, {{{"one", 1}}}},
      {"one kind joined", {{"aa ", 1}, {"bb", 1}}, 500, {{{"aa bb", 1}}}},
      {"kinds apart", {{"aa ", 1}, {"bb", 2}}, 500, {{{"aa ", 1}, {"bb", 2}}}},
      // "aa bb " fits 50 without its trailing space; "cc" does not.
      {"trailing spaces do not count", {{"aa bb cc", 1}}, 50, {{{"aa bb ", 1}}, {{"cc", 1}}}},
      {"a wide word alone", {{"a wordtoolong b", 1}}, 50, {{{"a ", 1}}, {{"wordtoolong ", 1}}, {{"b", 1}}}},
      {"leading spaces stay", {{"  a", 1}}, 500, {{{"  a", 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapSegLines(c.segs, c.width, m), c.want);
  }
  // Spaces stay with the word before them, and leading ones with the first word, so the pieces put
  // together give the text back unchanged.
  EXPECT_EQ(SplitWords("  a b  c"), (std::vector<std::string>{"  a ", "b  ", "c"}));
}

// When only numbers differ, each old number stands with an arrow right before its new one, and the
// words around are written once. When the words differ too, the whole old text comes before the
// new. Kind 0 marks what is gone, kind 1 what holds now; a dash stands in for an old text that is
// empty.
TEST(NewsTip, HoverRuns) {
  struct Case {
    std::string name;
    std::string old, now;
    bool changed;
    std::vector<Seg> want;
  };
  const Case cases[] = {
      {"numbers moved", "MP 10, damage 120%", "MP 12, damage 150%", true,
       {{"MP ", 1}, {"10\u2192", 0}, {"12, damage ", 1}, {"120\u2192", 0}, {"150%", 1}}},
      {"words changed", "Hits one", "Hits two enemies", true, {{"Hits one \u2192 ", 0}, {"Hits two enemies", 1}}},
      {"old empty", "", "New 5", true, {{"\u2014 \u2192 ", 0}, {"New 5", 1}}},
      {"not a change", "", "Hits 6", false, {{"Hits 6", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoverSegs(c.old, c.now, c.changed, {}), c.want);
  }
}

TEST(NewsTip, LinesOfAnAddedSkill) {
  const ui::TextMeasure m = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  // Nine description lines at 60: six are kept, the sixth ending in " …";
  // with no levels no divider follows.
  GameUpdateCard d = GCard("d", "added", "Guard");
  // At 10 a byte "one two" is 70 wide, over the 60 allowed, and the later pairs are longer still,
  // so each word takes its own line.
  d.desc = "one two three four five six seven eight nine";
  const std::vector<TipLine> desc = GameTipLines(60, m, d, {});
  ASSERT_EQ(desc.size(), 6u);
  EXPECT_EQ(desc[5].segs, (std::vector<Seg>{{"six ", 1}, {" \u2026", 0}}));
  EXPECT_FALSE(desc[5].inLevel);

  GameUpdateCard c = GCard("s", "added", "Slash");
  c.desc = "one";
  // Given with level 2 first to show the sorting. "Hits 7 enemies" is 140 wide and would fit the
  // full 160, so its break proves that levels wrap in the narrower 100. Its second line has level
  // 0, which keeps the level from being written twice.
  c.facts = {{.key = "level:2", .value = "Hits 7 enemies", .picture = false},
             {.key = "level:1", .value = "Hits 6", .picture = false}};
  // Levels wrap at 160 − 60, lowest first, the level on their first line.
  const std::vector<TipLine> want{
      {.inLevel = false, .level = 0, .segs = {{"one", 1}}, .rule = false},
      {.inLevel = false, .level = 0, .segs = {}, .rule = true},
      {.inLevel = true, .level = 1, .segs = {{"Hits 6", 1}}, .rule = false},
      {.inLevel = true, .level = 2, .segs = {{"Hits 7 ", 1}}, .rule = false},
      {.inLevel = true, .level = 0, .segs = {{"enemies", 1}}, .rule = false},
  };
  EXPECT_EQ(GameTipLines(160, m, c, {}), want);
}

// A line is 22 high and the box adds 50. At height 500 there are 19 rows: 19 lines fill them, but
// of 25 lines only 18 are shown, since the ellipsis takes the last row. The box keeps 4 from its
// anchor: above it ends at 378 + 138 = 516 for an anchor at 520, below it starts at 120 + 64 + 4 =
// 188.
TEST(NewsTip, FitAndPlace) {
  struct Case {
    size_t lines;
    int height;
    TipFit want;
  };
  const Case cases[] = {
      {25, 500, {18, true, 22 * 19}},
      {19, 500, {19, false, 22 * 19}},
      {5, 100, {0, true, 22}},  // one line fits: only the ellipsis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(FitTip(c.lines, c.height), c.want);
  }
  const Rect content{10, 100, 680, 500};
  // Near the bottom: above the anchor. Near the right: 8 inside the edge.
  EXPECT_EQ(TipBox(content, {20, 520, 64, 64}, 88), (Rect{20, 520 - 88 - 54, 640, 138}));
  EXPECT_EQ(TipBox(content, {600, 120, 64, 64}, 88), (Rect{10 + 680 - 640 - 8, 188, 640, 138}));

  // Drawn: 25 lines in content 500 high show 18 and "…".
  GameRig t;
  t.content = content;
  GameUpdateCard c = GCard("s", "added", "Slash");
  for (int i = 1; i <= 25; ++i) c.facts.push_back({.key = "level:" + std::to_string(i), .value = "Hits", .picture = false});
  // The tip belongs to the card whose key equals tipKey, and Tip takes no card itself, so that
  // card has to be drawn first.
  t.view.tipKey = "k";
  GameTab tab = t.Make();
  (void)tab.Card({20, 120, 600, 0}, "skills", "k", c, false);
  tab.Tip();
  EXPECT_EQ(tab.Out().tipShown.size(), 18u);
  EXPECT_TRUE(tab.Out().tipMore);
  EXPECT_EQ(tab.Out().tipBox.h, 22 * 19 + 50);
}

// Length alone does not make a name valid: "../" with 61 letters is 64 long and still gets no
// path, so a name can't lead out of the folder.
TEST(NewsPictures, PathsAndFitting) {
  struct Case {
    std::string name;
    bool ok;
  };
  const Case cases[] = {
      {std::string(63, 'a'), false}, {std::string(64, 'a'), true},        {std::string(65, 'a'), false},
      {std::string(64, 'A'), false}, {"../" + std::string(61, 'a'), false}, {std::string(32, '0') + std::string(32, 'f'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GamePicPath(c.name), c.ok ? "/gamepics/" + c.name + ".png" : "");
  }
  // The longer side fills the box and the other is centred: 200 × 100 shrinks to 60 × 30 with (60
  // − 30) / 2 = 15 above it. A picture without width gives an empty rect, as there is no ratio to
  // scale by.
  EXPECT_EQ(FitInside(200, 100, {0, 0, 60, 60}), (Rect{0, 15, 60, 30}));
  EXPECT_EQ(FitInside(100, 200, {10, 10, 60, 60}), (Rect{25, 10, 30, 60}));
  EXPECT_EQ(FitInside(0, 10, {0, 0, 60, 60}), Rect{});
}

}  // namespace
}  // namespace bd::news
