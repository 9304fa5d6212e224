/*
 * Checks the search panel from its small helpers up to the clickable view. The first tests feed
 * tables of inputs to free functions that type digits, toggle weaknesses, size the scroll thumb
 * and build lines. The SearchView tests then drive a view by clicks, characters and wheel turns
 * aimed at rectangles from LayoutNow, and read back its state and what it asked through its
 * callbacks, which Panel records. An answer is handed in by SetWorldSearch after the view has been
 * given a question, because the view shows only an answer that fits its present question.
 */
#include "worldsearch/view.h"

#include <gtest/gtest.h>

#include "cards/model.h"
#include "i18n/i18n.h"
#include "worldsearch/controller.h"
#include "worldsearch/keys.h"
#include "worldsearch/lines.h"

namespace bd::worldsearch {
namespace {

// Code is a character or 8, the backspace. The flag in the result tells whether the field changed:
// a refused key, and a backspace in an empty field, give the old text and false. A lone zero is
// replaced, so "0" and '7' give "7", not "07", yet '0' may still start an empty field.
TEST(TypeNum, DigitsOnlyTenAtMostALoneZeroReplaced) {
  struct Case {
    std::string field;
    uint32_t code;
    SearchTyped want;
  };
  const Case cases[] = {
      {"0", '7', {"7", true}},
      {"", '0', {"0", true}},
      {"12", '3', {"123", true}},
      {"1234567890", '1', {"1234567890", false}},  // an eleventh digit
      {"123456789", '1', {"1234567891", true}},
      {"12", 8, {"1", true}},
      {"", 8, {"", false}},
      {"12", 'a', {"12", false}},
      {"12", '-', {"12", false}},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeNum(c.field, c.code), c.want) << c.field << " + " << c.code;
}

TEST(ToggleWeak, KeepsTheOrderOfTheElements) {
  struct Case {
    std::vector<std::string_view> clicks;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{"holy", "fire"}, {"fire", "holy"}},
      {{"fire", "ice", "fire"}, {"ice"}},
      {{"none", "poison", "lightning"}, {"lightning", "poison", "none"}},
      {{"ice", "ice"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> weak;
    // Each click works on the list the last one returned: fire, ice, fire leaves only ice, since
    // the second fire takes the first away. The order of the clicks leaves no trace in the result.
    for (std::string_view k : c.clicks) weak = ToggleWeak(weak, k);
    EXPECT_EQ(weak, c.want);
  }
}

// The thumb's length is the track times rows over lines: 516 * 20 / 30 = 344. Its place is 2 plus
// the free track scaled by the scroll: at scroll 10 of at most 10 that is 2 + 172 = 174, the
// lowest it goes. There is no thumb when every line fits or no row is visible.
TEST(SearchThumb, LengthAndPlace) {
  struct Case {
    int lines, rows, scroll;
    std::optional<SearchThumbAt> want;
  };
  const Case cases[] = {
      {30, 20, 0, SearchThumbAt{2, 344}},
      {30, 20, 10, SearchThumbAt{2 + 10 * (516 - 344) / 10, 344}},
      {20, 20, 0, std::nullopt},
      {1000, 10, 990, SearchThumbAt{2 + 990 * (256 - 8) / 990, 8}},  // never below 8
      {5, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchThumb(c.lines, c.rows, c.scroll), c.want) << c.lines << "/" << c.rows;
}

// Widths run from oldest to newest and the flags keep that order. Each entry costs 14 beyond its
// width, so of eight 80s in 270 two fit (188) and a third would need 282. The newest stays even
// where it is too wide by itself, as 100 in 50.
TEST(TrailFit, TheNewestThatFitAtLeastOne) {
  struct Case {
    std::vector<int> widths;
    int room;
    std::vector<bool> want;
  };
  const Case cases[] = {
      {{40, 40, 40}, 300, {true, true, true}},
      {{40, 40, 40}, 110, {false, true, true}},  // 3 × 54 = 162 > 110; 108 fits
      {{100, 100, 100}, 50, {false, false, true}},
      {{}, 50, {}},
      {{80, 80, 80, 80, 80, 80, 80, 80}, 270, {false, false, false, false, false, false, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(TrailFit(c.widths, c.room), c.want);
}

// Builds an item answer with one map. The number of droppers and the number of names listed are
// given apart, since an answer may name fewer monsters than it counts.
WorldSearch ItemWhere(int64_t droppers, size_t listed) {
  WorldSearch s;
  s.mode = "item";
  s.of = "4000000";
  protocol::VistrelDrop item;
  item.id = "4000000";
  item.name = "Snail Shell";
  item.typeLabel = "Etc";
  item.desc = "A shell.";
  item.sell = 10;
  for (size_t i = 0; i < listed; ++i) item.elsewhere.push_back("Snail " + std::to_string(i));
  item.elsewhereN = droppers;
  s.item = item;
  s.maps = {{.id = "1", .name = "Field", .extra = {}, .spawns = 2}};
  return s;
}

TEST(SearchCardLines, Table) {
  // 20 droppers, 15 named: 12 links and "and 8 more".
  const std::vector<SearchLine> item = SearchCardLines("Snail Shell", {}, 400, {}, ItemWhere(20, 15));
  ASSERT_FALSE(item.empty());
  EXPECT_TRUE(item.front().title);
  EXPECT_EQ(item.front().text, "Snail Shell");
  int links = 0;
  for (const SearchLine& l : item) links += l.link.empty() ? 0 : 1;
  EXPECT_EQ(links, 12);
  // Guards the index below: size() is unsigned, so with a single line size() - 2 would wrap round
  // to a huge number.
  ASSERT_GE(item.size(), 2u);
  // The remainder comes from the total, not from the names given: 20 - 12 = 8, where the 15 names
  // would leave 3. It stands second to last because the Maps head closes the card.
  EXPECT_EQ(item[item.size() - 2].label, i18n::F("and {n} more", {"n", "8"}));
  EXPECT_TRUE(item.back().section);
  EXPECT_EQ(item.back().label, i18n::F("Maps ({n})", {"n", "1"}));
  for (const SearchLine& l : item) EXPECT_NE(l.label, "Drop rate (reference)") << "no rate on the item's own card";

  // A monster resisting magic that attacks with magic: crystal ball first.
  WorldSearch mon;
  mon.mode = "monster";
  mon.of = "100100";
  protocol::VistrelMonster m;
  m.id = "100100";
  m.name = "Snail";
  m.level = 3;
  m.resists = "magic";
  m.magicAttack = true;
  mon.monster = m;
  mon.note = std::string(kNoteNowhere);
  const std::vector<SearchLine> lines = SearchCardLines("Snail", {}, 400, {}, mon);
  std::vector<int> traits;
  for (const SearchLine& l : lines) {
    if (l.trait) traits.push_back(l.pic);
  }
  EXPECT_EQ(traits, (std::vector<int>{cards::kCrystalBall, cards::kMagicWand}));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().across) << "no maps: the note ends the card";
  EXPECT_EQ(lines.back().label, "No known map holds it.");

  // A plain search by name has no card.
  WorldSearch plain;
  // The monster is filled in just as above, but `of` stays empty, so even a complete monster
  // yields no card lines.
  plain.mode = "monster";
  plain.monster = m;
  EXPECT_TRUE(SearchCardLines("Snail", {}, 400, {}, plain).empty());

  // A label and value that do not fit side by side: the label's pieces,
  // then the value alone.
  const std::vector<SearchLine> narrow = SearchCardLines("Snail", {}, 40, {}, mon);
  bool split = false;
  for (size_t i = 1; i < narrow.size(); ++i) {
    // A value without a label right after a line that runs across is the sign of a split pair. The
    // loop starts at 1 because it looks back one line.
    if (narrow[i].label.empty() && !narrow[i].value.empty() && narrow[i - 1].across) split = true;
  }
  EXPECT_TRUE(split);
}

TEST(SearchItemAt, TheItemCardsSpanOrAFoundItemsLine) {
  const WorldSearch where = ItemWhere(3, 3);
  std::vector<SearchLine> lines = SearchCardLines("Snail Shell", {}, 400, {}, where);
  // The Maps head is the card's last line, so its index marks where the item's span stops: the
  // span ends at cardEnd - 1, and the first map line appended below lands at cardEnd + 1.
  const int cardEnd = static_cast<int>(lines.size()) - 1;  // the maps section
  for (const SearchLine& l : SearchLines({}, where)) lines.push_back(l);
  for (int i : {0, 2, cardEnd - 1}) {
    EXPECT_EQ(SearchItemAt("item", lines, i, where), (SearchItem{"Snail Shell", 0, cardEnd - 1})) << i;
  }
  EXPECT_FALSE(SearchItemAt("item", lines, cardEnd, where)) << "the section head";
  EXPECT_FALSE(SearchItemAt("item", lines, cardEnd + 1, where)) << "a map line";
  EXPECT_FALSE(SearchItemAt("item", lines, 99, where));

  WorldSearch any;
  any.mode = "any";
  any.groups = {{.key = "item", .label = "Items", .count = 1, .names = {{.id = "7", .name = "Shell"}}, .next = 0},
                {.key = "monster", .label = "Monsters", .count = 1, .names = {{.id = "8", .name = "Snail"}}, .next = 0}};
  const std::vector<SearchLine> found = SearchLines({}, any);
  EXPECT_EQ(SearchItemAt("any", found, 1, any), (SearchItem{"Shell", 1, 1}));
  EXPECT_FALSE(SearchItemAt("any", found, 3, any)) << "a monster";
}

// The colon is joined on after the translation and is not part of the translated text.
TEST(QuestsLabel, CountAndColon) { EXPECT_EQ(QuestsLabel(3), i18n::F("View quests ({n})", {"n", "3"}) + ":"); }

// A search panel with its controllers and timer recorded.
struct Panel {
  settingsfile::Settings settings;
  std::vector<std::string> asked;
  int pauses = 0;
  std::vector<bool> keyboard;
  // The arguments of each choose call, in order: map id, what to keep, and whether to open the
  // single-map view.
  std::vector<std::tuple<std::string, std::optional<size_t>, bool>> chosen;
  std::string here = "2020";
  // Declared last on purpose: members are built in order, and the callbacks made by Options()
  // reach into the fields above. They hold this, so a Panel must stay where it was made.
  SearchView view{Options()};

  // Each call makes a fresh set of callbacks bound to this Panel. A test can swap one of them and
  // build a second view that still records here. openDrop is left unset, so tests that open a list
  // supply their own.
  SearchView::Options Options() {
    SearchView::Options o;
    o.settings = [this] { return settings; };
    o.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings); };
    // Region and town are always written with the slash, so a search without either ends in " /".
    o.search = [this](const std::string& mode, const std::string& text, const std::string& region,
                      const std::string& town) { asked.push_back("search " + mode + " " + text + " " + region + "/" + town); };
    o.where = [this](const std::string& mode, const std::string& of) { asked.push_back("where " + mode + " " + of); };
    o.find = [this](const WorldSearchAsk& a) { asked.push_back("find " + a.mode + " " + a.query.q); };
    // Counts only the starts of the pause; a call that stops it leaves the number alone.
    o.pause = [this](bool on) { pauses += on ? 1 : 0; };
    o.keyboard = [this](bool on) { keyboard.push_back(on); };
    o.height = [] { return 800; };
    o.here = [this] { return here; };
    o.choose = [this](const std::string& id, std::optional<size_t> keep, bool view) { chosen.emplace_back(id, keep, view); };
    return o;
  }
  void Click(gfx::Rect r) { view.Click(r.x + r.w / 2, r.y + r.h / 2); }
  void Type(std::string_view text) {
    // The cast keeps a byte above 127 from turning into a huge code where char is signed. Bytes go
    // in one by one, so this suits ASCII text only.
    for (char c : text) view.Char(static_cast<uint8_t>(c));
  }
};

TEST(SearchView, EnterAsksAtOnceAndEndsTyping) {
  Panel p;
  const SearchLayout l = p.view.LayoutNow().panel;
  p.Click(l.box);
  EXPECT_TRUE(p.view.Typing());
  p.Type("sna");
  EXPECT_EQ(p.pauses, 3) << "every key restarts the pause";
  EXPECT_TRUE(p.asked.empty());
  // 13 is the Enter key's carriage return. It sends the search without waiting for the pause and
  // gives the keyboard back, which is why the record ends with false.
  p.view.Char(13);
  EXPECT_FALSE(p.view.Typing());
  EXPECT_EQ(p.asked, (std::vector<std::string>{"search any sna /"}));
  EXPECT_EQ(p.keyboard, (std::vector<bool>{true, false}));
}

TEST(SearchView, AClickElsewhereEndsTypingAskingOnlyForANumberField) {
  struct Case {
    std::string mode;
    int field;  // 0: the search text; else the number field's place
    size_t asks;
  };
  for (const Case& c : {Case{"any", 0, 0}, Case{"monster", 1, 1}, Case{"monster", 0, 0}}) {
    Panel p;
    // Opens the filter form, so that the layout below has number fields to click.
    p.settings.Set(kMapFindMore, true);
    const SearchPanelLayout l0 = p.view.LayoutNow();
    p.Click(l0.panel.tabs[c.mode == "any" ? 0 : 2]);
    // Choosing a tab may ask by itself; only the asks made from here on count.
    p.asked.clear();
    // The layout is taken again because the form depends on the mode just chosen.
    const SearchPanelLayout l = p.view.LayoutNow();
    // Fields count from 1, since 0 stands for the search text, while nums counts from 0.
    p.Click(c.field == 0 ? l.panel.box : l.form.nums[static_cast<size_t>(c.field - 1)]);
    ASSERT_TRUE(p.view.Typing());
    EXPECT_EQ(p.view.TypingNum(), c.field);
    p.Type("5");
    // The pin is the "elsewhere": the click must end the typing and still do its own work, so the
    // pin setting is on afterwards.
    p.Click(l.panel.pin);
    EXPECT_FALSE(p.view.Typing());
    EXPECT_EQ(p.asked.size(), c.asks) << c.mode << " field " << c.field;
    EXPECT_TRUE(p.settings.Get(kMapLeftPin));
  }
}

TEST(SearchView, ModeSwitchesKeepTheFiltersAndClearTheText) {
  Panel p;
  p.Click(p.view.LayoutNow().panel.tabs[1]);  // maps
  WorldSearch regions;
  regions.mode = "maps";
  regions.regions = {"Victoria"};
  regions.towns = {"Henesys"};
  p.view.SetWorldSearch(regions);
  std::function<void(int)> pick;
  SearchView::Options o = p.Options();
  // The region list picks its second line.
  Panel q;
  q.view.Click(q.view.LayoutNow().panel.tabs[1].x + 5, q.view.LayoutNow().panel.tabs[1].y + 5);
  q.view.SetWorldSearch(regions);
  SearchView::Options withDrop = q.Options();
  std::vector<std::string> labels;
  // Stands in for the drop-down: it keeps the lines and the callback, and the test makes the
  // choice later by calling pick with a line's index.
  withDrop.openDrop = [&](gfx::Rect, std::vector<std::string> l, int, int, std::function<void(int)> f) {
    labels = l;
    pick = f;
  };
  SearchView v(withDrop);
  v.SearchPanelOn("maps", "");
  // The region and town lists are filled from the answer, so it must arrive before they are
  // opened.
  v.SetWorldSearch(regions);
  const SearchLayout l = v.LayoutNow().panel;
  v.Click(l.region.x + 3, l.region.y + 3);
  ASSERT_TRUE(pick);
  EXPECT_EQ(labels, (std::vector<std::string>{"Any region", "Victoria"}));
  pick(1);
  EXPECT_EQ(v.Region(), "Victoria");
  v.Click(l.town.x + 3, l.town.y + 3);
  // The click on the town box has replaced pick, so this now chooses a town, not a region.
  pick(1);
  EXPECT_EQ(v.Town(), "Henesys");
  EXPECT_EQ(v.Region(), "") << "a town clears the region";
  v.Click(l.box.x + 3, l.box.y + 3);
  v.Char('x');
  v.Click(l.tabs[2].x + 3, l.tabs[2].y + 3);  // monsters
  v.Click(l.tabs[1].x + 3, l.tabs[1].y + 3);  // maps again
  EXPECT_EQ(v.Mode(), "maps");
  EXPECT_EQ(v.Text(), "");
  EXPECT_EQ(v.Town(), "Henesys");
  v.Click(l.town.x + 3, l.town.y + 3);
  pick(0);
  EXPECT_EQ(v.Town(), "") << "Any town";
}

TEST(SearchView, ResetAsksOnlyWithSomethingToClear) {
  Panel p;
  const SearchLayout l = p.view.LayoutNow().panel;
  p.Click(l.reset);
  EXPECT_TRUE(p.asked.empty());
  p.view.SearchPanelOn("monster", "");
  p.asked.clear();
  // Form() hands out the view's own form, so the filter is set without a click and the record of
  // asks stays empty until Reset.
  p.view.Form().weak = {"fire"};
  p.Click(l.reset);
  EXPECT_EQ(p.asked, (std::vector<std::string>{"find monster "}));
  EXPECT_TRUE(p.view.Form().weak.empty());
}

TEST(SearchView, ThePanelShowsTheAnswerThatFitsElseSearching) {
  Panel p;
  EXPECT_EQ(p.view.View().note, "") << "an empty state shows nothing";
  p.view.SearchPanelOn("npc", "Mai");
  EXPECT_EQ(p.view.View().note, i18n::T(kNoteSearching));
  WorldSearch a;
  // In this mode the answer fits by mode and text, so both must repeat what the panel was given.
  a.mode = "npc";
  a.query = "Mai";
  a.names = {{.id = "9", .name = "Mai"}};
  p.view.SetWorldSearch(a);
  EXPECT_EQ(p.view.View().names.size(), 1u);
  // A filtered mode fits by the question's key.
  p.view.SearchPanelOn("monster", "snail");
  WorldSearch f;
  f.mode = "monster";
  f.key = p.view.AskNow(false, "", 0).key;
  f.names = {{.id = "1", .name = "Snail"}};
  p.view.SetWorldSearch(f);
  EXPECT_EQ(p.view.View().names.size(), 1u);
  // The stored answer is untouched, but the changed field gives the question another key. The
  // answer no longer fits, and the panel falls back to the searching note at once.
  p.view.Form().num[0] = "10";
  EXPECT_EQ(p.view.View().note, i18n::T(kNoteSearching)) << "another question";
}

// Clicking a name asks where the NPC is and remembers it in NPCShow. Once the answer is in,
// ApplyNPCShow opens the first map, 100 and not 101, and moves the NPC to NPCFocus.
TEST(SearchView, AnNPCsFirstMapOpensWithItsMarkLit) {
  for (bool maps : {true, false}) {
    Panel p;
    p.view.SearchPanelOn("npc", "Mai");
    WorldSearch a;
    a.mode = "npc";
    a.query = "Mai";
    a.names = {{.id = "npc9", .name = "Mai"}};
    p.view.SetWorldSearch(a);
    const SearchLayout l = p.view.LayoutNow().panel;
    p.view.Click(l.list.x + 40, l.list.y + 5);
    EXPECT_EQ(p.view.Of(), "npc9");
    EXPECT_EQ(p.view.NPCShow(), "npc9");
    EXPECT_EQ(p.asked.back(), "where npc npc9");
    WorldSearch w;
    w.mode = "npc";
    w.of = "npc9";
    if (maps) w.maps = {{.id = "100", .name = "Town", .extra = {}, .spawns = 0}, {.id = "101", .name = "Field", .extra = {}, .spawns = 0}};
    p.view.SetWorldSearch(w);
    p.view.ApplyNPCShow();
    // The pending NPC is used up even when the answer has no maps; then no map is chosen.
    EXPECT_EQ(p.view.NPCShow(), "");
    if (maps) {
      ASSERT_EQ(p.chosen.size(), 1u);
      EXPECT_EQ(std::get<0>(p.chosen[0]), "100");
      EXPECT_TRUE(std::get<2>(p.chosen[0])) << "in the single-map view";
      EXPECT_EQ(p.view.NPCFocus(), "npc9");
    } else {
      EXPECT_TRUE(p.chosen.empty());
    }
  }
}

TEST(SearchView, TheWheelScrollsOnlyOverTheList) {
  Panel p;
  p.view.SearchPanelOn("maps", "a");
  WorldSearch a;
  a.mode = "maps";
  a.query = "a";
  for (int i = 0; i < 12; ++i) a.maps.push_back({.id = std::to_string(i), .name = "Map", .extra = {}, .spawns = 0});
  p.view.SetWorldSearch(a);
  SearchView::Options o = p.Options();
  o.height = [] { return 210 + 10 * kSearchLineH; };  // 10 rows
  SearchView v(o);
  v.SearchPanelOn("maps", "a");
  v.SetWorldSearch(a);
  const SearchLayout l = v.LayoutNow().panel;
  ASSERT_EQ(l.rows, 10);
  v.Wheel(l.tabs[0].x + 2, l.tabs[0].y + 2, -120);
  EXPECT_EQ(v.Scroll(), 0) << "not over the tabs";
  // Each -120 is one notch and moves one line down. Five notches would reach 5, but 12 lines in 10
  // rows leave only 2 to scroll, so it stops there.
  for (int i = 0; i < 5; ++i) v.Wheel(l.list.x + 5, l.list.y + 5, -120);
  EXPECT_EQ(v.Scroll(), 2);
  v.Wheel(l.list.x + 5, l.list.y + 5, 120);
  EXPECT_EQ(v.Scroll(), 1);
}

TEST(SearchView, GroupHeadsFoldAndAnUnloadedGroupAsksItsFirstPage) {
  Panel p;
  p.settings.Set(kMapFindMonGroup, true);
  p.view.SearchPanelOn("monster", "");
  WorldSearch g;
  g.mode = "monster";
  g.key = p.view.AskNow(false, "", 0).key;
  g.groups = {{.key = "fire", .label = "Fire", .count = 5, .names = {}, .next = 0},
              {.key = "ice", .label = "Ice", .count = 1, .names = {{.id = "1", .name = "Yeti"}}, .next = 0}};
  p.view.Folded().insert("fire");
  // The key is taken again with the fold in place, and v below gets the same fold, so that g fits
  // v's question.
  g.key = p.view.AskNow(false, "", 0).key;
  p.view.SetWorldSearch(g);
  std::vector<WorldSearchAsk> asks;
  SearchView::Options o = p.Options();
  // Keeps the whole ask, because Panel's text record leaves out the group and the offset checked
  // below.
  o.find = [&](const WorldSearchAsk& a) { asks.push_back(a); };
  SearchView v(o);
  v.SearchPanelOn("monster", "");
  v.Folded().insert("fire");
  v.SetWorldSearch(g);
  // Drops whatever opening the panel asked, so the counts below cover clicks alone.
  asks.clear();
  const std::vector<SearchLine> lines = v.LinesNow();
  ASSERT_TRUE(lines[0].head);
  ASSERT_TRUE(lines[0].folded);
  // The fire group counts 5 but holds no names, so opening it has to fetch them: an ask for more,
  // limited to that group, from offset 0.
  EXPECT_TRUE(v.ClickLine(lines[0]));
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_TRUE(asks[0].more);
  EXPECT_EQ(asks[0].query.only, "fire");
  EXPECT_EQ(asks[0].query.offset, 0);
  // Looks the head up anew each time, since a line is a copy and its fold state goes stale after a
  // click. A missing head gives an empty line, which fails the checks instead of reading out of
  // range.
  auto head = [&](const std::string& key) {
    for (const SearchLine& l : v.LinesNow()) {
      if (l.head && l.group == key) return l;
    }
    return SearchLine{};
  };
  EXPECT_TRUE(v.ClickLine(head("ice")));  // folds it
  EXPECT_TRUE(head("ice").folded);
  EXPECT_TRUE(v.ClickLine(head("ice")));  // opens it again: it has its names
  EXPECT_EQ(asks.size(), 1u);
  const std::vector<SearchLine> open = v.LinesNow();
  ASSERT_TRUE(open[1].more) << "the unloaded group offers its names";
  // No answer to the first ask has come in, so fire is open with only this line under its head,
  // and clicking it asks for the same group again.
  EXPECT_TRUE(v.ClickLine(open[1]));
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[1].query.only, "fire");
}

TEST(SearchView, TheFilterFormsClicks) {
  Panel p;
  std::function<void(int)> pick;
  std::vector<std::string> labels;
  SearchView::Options o = p.Options();
  o.openDrop = [&](gfx::Rect, std::vector<std::string> l, int, int, std::function<void(int)> f) {
    labels = std::move(l);
    pick = std::move(f);
  };
  p.settings.Set(kMapFindMore, true);
  SearchView v(o);
  v.SearchPanelOn("monster", "");
  SearchPanelLayout l = v.LayoutNow();
  // Clicked as holy, then fire, to show that the form too keeps the elements' order.
  for (size_t i : {size_t{4}, size_t{0}}) v.Click(l.form.weak[i].x + 2, l.form.weak[i].y + 2);
  EXPECT_EQ(v.Form().weak, (std::vector<std::string>{"fire", "holy"}));
  v.Form().num = {"1", "2", "3", "", "", ""};
  EXPECT_EQ(v.Form().Active("monster"), 4) << "three fields and the weaknesses once";
  v.Click(l.form.order.x + 2, l.form.order.y + 2);
  ASSERT_TRUE(pick);
  // The choice is stored under the monsters' own setting; the items' order must stay empty.
  pick(2);  // level
  EXPECT_EQ(p.settings.Get(kMapFindMonOrder), "level");
  EXPECT_EQ(p.settings.Get(kMapFindItemOrder), "");
  v.Click(l.form.filters.x + 2, l.form.filters.y + 2);
  EXPECT_FALSE(p.settings.Get(kMapFindMore));
  EXPECT_EQ(v.AskNow(false, "", 0).query.weak, (std::vector<std::string>{"fire", "holy"})) << "closed, still in force";

  // The item form: a type that does not fit the category clears it.
  v.SearchPanelOn("item", "");
  // The click on the filters head above closed the form; it has to be open again for the type box
  // to be in the layout.
  p.settings.Set(kMapFindMore, true);
  struct Case {
    std::string cat, type;
    std::string want;
  };
  // A category survives a type it belongs to, and the empty type, which rules nothing out. One
  // that is unknown is cleared as soon as a type is chosen.
  for (const Case& c : {Case{"gear:weapon", "use", ""}, Case{"gear:weapon", "equip", "gear:weapon"},
                        Case{"gear:weapon", "", "gear:weapon"}, Case{"unknown-cat", "etc", ""}}) {
    v.Form().cat = c.cat;
    l = v.LayoutNow();
    v.Click(l.form.type.x + 2, l.form.type.y + 2);
    // The drop-down's lines follow kSearchTypes, so a type's place there is the index to pick.
    int k = 0;
    for (size_t i = 0; i < kSearchTypes.size(); ++i) {
      if (kSearchTypes[i] == c.type) k = static_cast<int>(i);
    }
    pick(k);
    EXPECT_EQ(v.Form().cat, c.want) << c.cat << " under " << c.type;
  }
}

}  // namespace
}  // namespace bd::worldsearch
