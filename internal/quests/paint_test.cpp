#include "i18n/i18n.h"
#include "quests/paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/pictures.h"
#include "cards/navbutton.h"

namespace bd::quests {
namespace {

using questtypes::Detail;
using questtypes::Entry;
using questtypes::Link;
using questtypes::Need;
using questtypes::NPC;
using questtypes::Part;
using questtypes::Prize;
using questtypes::Ref;

// Drawn is one thing a recording pen was asked to draw.
struct Drawn {
  std::string what;  // "fill", "text", "wrapped", "runs", "pic", "slider", "nav", "share", "grip", "header"
  Rect r;
  std::string text;
  gfx::Colour c;
  int value = 0;
};

// Recorder draws nothing and keeps what it was asked; every character is
// 7 pixels wide, a wrapped text 20 pixels a line.
class Recorder final : public Pen {
 public:
  const gfx::Theme& Theme() const override { return gfx::ThemeOf(false); }
  void Fill(Rect r, gfx::Colour fill, int, gfx::Colour) override { ops.push_back({"fill", r, "", fill, 0}); }
  void Text(std::string_view text, Rect r, gfx::Colour c, gfx::Font, int) override {
    ops.push_back({"text", r, std::string(text), c, 0});
  }
  void Wrapped(std::string_view text, Rect r, gfx::Colour c, gfx::Font) override {
    ops.push_back({"wrapped", r, std::string(text), c, 0});
  }
  int WrapH(std::string_view text, int width, gfx::Font f) override {
    return 20 * std::max(1, (W(text, f) + width - 1) / std::max(1, width));
  }
  int W(std::string_view text, gfx::Font) override {
    int n = 0;
    for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
    return 7 * n;
  }
  void Runs(const std::vector<gfx::Seg>& runs, Rect r, gfx::Font) override {
    std::string all;
    for (const gfx::Seg& s : runs) all += s.text + "|";
    ops.push_back({"runs", r, all, {}, static_cast<int>(runs.size())});
  }
  bool Picture(const ui::Picture& p, int x, int y, int box) override {
    ops.push_back({"pic", {x, y, box, box}, p == gfx::HeaderPicture("menu_quests") ? "menu_quests" : "other", {}, 0});
    return p != nullptr;
  }
  void HeaderPicture(const ui::Picture&, int x, int boxH, int size) override {
    ops.push_back({"header", {x, (boxH - size) / 2, size, size}, "", {}, 0});
  }
  void Clipped(Rect, const std::function<void()>& draw) override {
    ++clips;
    draw();
  }
  void Slider(Rect, int opacity, Rect track, Rect) override { ops.push_back({"slider", track, "", {}, opacity}); }
  void Grip(Rect r) override { ops.push_back({"grip", r, "", {}, 0}); }
  void ShareIcon(int x, int y, int w, int h, gfx::Colour c) override { ops.push_back({"share", {x, y, w, h}, "", c, 0}); }
  void NavButton(Rect r, int state) override { ops.push_back({"nav", r, "", {}, state}); }
  bool Mirrored() const override { return mirrored; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Drawn& d : ops) {
      if (d.what == "text" || d.what == "wrapped") out.push_back(d.text);
    }
    return out;
  }
  bool Shows(std::string_view text) const {
    const auto t = Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  int Count(std::string_view text) const {
    const auto t = Texts();
    return static_cast<int>(std::count(t.begin(), t.end(), text));
  }
  const Drawn* Find(std::string_view what) const {
    for (const Drawn& d : ops) {
      if (d.what == what) return &d;
    }
    return nullptr;
  }

  std::vector<Drawn> ops;
  int clips = 0;
  bool mirrored = false;
};

Entry PQ(std::string id, std::string name, std::string npcGame = "", std::string npcName = "") {
  Entry q;
  q.id = std::move(id);
  q.name = std::move(name);
  q.lvMin = 10;
  if (!npcGame.empty()) q.npc = Ref{.game = npcGame, .id = "", .name = npcName, .pic = "npc/" + npcGame + ".png"};
  return q;
}

// Scene is a 1000 × 660 window over data.
struct Scene {
  QuestsData data;
  QuestsScene sc;
  Recorder pen;

  QuestsPainted Paint() {
    sc.layout = LayoutQuestsWinWidths(1000, 660, [](int) { return 70; }, pinsShown, 0, 0);
    sc.data = std::make_shared<const QuestsData>(data);
    sc.rows = QuestRows(data.list, groupOpen, sc.filter);
    pen.clips = 0;
    QuestsPainted out = DrawQuestsWin(pen, sc);
    EXPECT_EQ(pen.clips, pinsShown ? 3 : 2);  // the list, the pane and the pinned rows when shown
    return out;
  }
  std::map<std::string, bool> groupOpen;
  bool pinsShown = true;
};

std::vector<Entry> Five() {
  return {PQ("1", "Apple Hunt", "7", "Ida"), PQ("2", "Bread", "7", "Ida"), PQ("3", "Crab Cakes", "8", "Ozzy"),
          PQ("4", "Dune Walk"), PQ("5", "Eel Soup", "8", "Ozzy")};
}

TEST(QuestsPaint, CountLineAgreesWithTheRowsAndTheHeads) {
  Scene s;
  s.data.list = Five();
  s.Paint();
  EXPECT_TRUE(s.pen.Shows("5 quests"));
  // Grouped: the heads' counts, whatever is open.
  s.pen.ops.clear();
  s.sc.filter.group = 1;
  s.groupOpen = {{"npc:7", true}};
  QuestsPainted out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("5 quests"));
  int heads = 0, quests = 0, sum = 0;
  for (const QuestRow& r : s.sc.rows) {
    heads += r.head;
    quests += !r.head && !r.divider;
    if (r.head) sum += r.count;
  }
  EXPECT_EQ(heads, 3);
  EXPECT_EQ(quests, 2);
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(std::count_if(out.listHits.begin(), out.listHits.end(), [](const QuestHit& h) { return h.kind == "group"; }),
            3);
  // Narrowed and flat: the rows but the divider.
  s.pen.ops.clear();
  s.sc.filter.group = 0;
  s.sc.filter.text = "ozzy";
  out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("2 of 5 quests"));
  EXPECT_EQ(out.listHits.size(), 2u);
  // No quests yet: the list's note, else the loading line.
  s.pen.ops.clear();
  s.data.list.clear();
  s.Paint();
  EXPECT_TRUE(s.pen.Shows("Loading the quests\u2026"));
  s.pen.ops.clear();
  s.data.listNote = "The quests could not be loaded.";
  out = s.Paint();
  EXPECT_EQ(s.pen.Count("The quests could not be loaded."), 2);  // the count line and the list
  EXPECT_EQ(out.listH, 0);
}

TEST(QuestsPaint, RowsAndTheirHits) {
  Scene s;
  s.data.list = {PQ("1", "Ida's Plain Task", "7", "Ida"), PQ("2", "Other")};
  s.data.list[1].chain = "Ida's Errands";
  s.data.detailID = "2";
  s.sc.filter.text = "ida";
  QuestsPainted out = s.Paint();
  const Rect L = s.sc.layout.list;
  ASSERT_EQ(out.listHits.size(), 2u);
  // A plain row 56 high, the divider 30, a row with a reason 74.
  EXPECT_EQ(out.listHits[0].r, (Rect{L.x, L.y + 1, L.w, 54}));
  EXPECT_EQ(out.listHits[1].r, (Rect{L.x, L.y + 56 + 30 + 1, L.w, 72}));
  EXPECT_EQ(out.listH, 56 + 30 + 74);
  EXPECT_TRUE(s.pen.Shows("Found by their chain or NPC"));
  EXPECT_TRUE(s.pen.Shows("Chain: Ida's Errands"));
  // The open quest's row is lit.
  bool lit = false;
  for (const Drawn& d : s.pen.ops) lit |= d.what == "fill" && d.r == Rect{L.x, L.y + 87, L.w, 72};
  EXPECT_TRUE(lit);
  // A quest without an NPC shows the Quests picture and asks for none; the
  // NPC's picture is asked for while it is not held.
  EXPECT_EQ(out.wanted, (std::vector<std::string>{"npc/7.png"}));
  int menu = 0;
  for (const Drawn& d : s.pen.ops) menu += d.what == "pic" && d.text == "menu_quests" && d.r.w == 42;
  EXPECT_EQ(menu, 2);
  // Scrolled past the first row, it is not drawn and has no hit.
  s.pen.ops.clear();
  s.sc.listScroll = 100;
  out = s.Paint();
  ASSERT_EQ(out.listHits.size(), 1u);
  EXPECT_EQ(out.listHits[0].id, "2");
  EXPECT_EQ(out.listH, 160);
}

TEST(QuestsPaint, OrderLabelsChipsFieldAndSlider) {
  struct Case {
    std::string order;
    bool rev;
    int j;
    std::string want;
  };
  const Case cases[] = {
      {"exp", false, 2, "EXP \u2193"}, {"exp", true, 2, "EXP \u2191"},      {"name", false, 0, "Name \u2191"},
      {"name", true, 0, "Name \u2193"}, {"meso", false, 3, "Meso \u2193"}, {"level", false, 2, "EXP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrderLabel(c.j, QuestFilter{.order = c.order, .rev = c.rev}), c.want) << c.order << c.j;
  }
  struct Slide {
    int64_t own;
    bool translucent;
    int64_t opacity;
    int want;
  };
  const Slide slides[] = {{0, false, 40, 100}, {7, false, 0, 20}, {150, true, 40, 100}, {0, true, 40, 40}, {55, true, 40, 55}};
  for (const Slide& c : slides) EXPECT_EQ(SliderValue(c.own, c.translucent, c.opacity), c.want) << c.own;

  Scene s;
  s.data.list = Five();
  s.sc.opacity = 20;
  s.Paint();
  ASSERT_NE(s.pen.Find("slider"), nullptr);
  EXPECT_EQ(s.pen.Find("slider")->value, 20);
  EXPECT_TRUE(s.pen.Shows("Quest, chain or NPC"));
  EXPECT_TRUE(s.pen.Shows("Name \u2191"));
  // A typing field shows its text with the caret, even when empty.
  s.pen.ops.clear();
  s.sc.typing = true;
  s.Paint();
  EXPECT_FALSE(s.pen.Shows("Quest, chain or NPC"));
  EXPECT_TRUE(s.pen.Shows("|"));
  // Active chips: pink for the grouping, red for the others, dim when off.
  s.pen.ops.clear();
  s.sc.filter.group = 2;
  s.sc.filter.expAt = 1;
  s.Paint();
  const gfx::Theme& t = gfx::ThemeOf(false);
  auto ink = [&](std::string_view text) {
    for (const Drawn& d : s.pen.ops) {
      if (d.what == "text" && d.text == text) return d.c;
    }
    return gfx::Colour{};
  };
  EXPECT_EQ(ink("Group by region"), t[gfx::kPink]);
  EXPECT_EQ(ink("EXP \u2265 100"), t[gfx::kBad]);
  EXPECT_EQ(ink("Any meso"), t[gfx::kDim]);
}

TEST(QuestsPaint, GivenQuestsCountLine) {
  Scene s;
  s.data.list = Five();
  s.sc.filter.ids = std::vector<std::string>{};
  s.sc.filter.gives = "Red Herb";
  s.Paint();
  EXPECT_TRUE(s.pen.Shows("Quests that give Red Herb: 0"));
  EXPECT_TRUE(s.pen.Shows("\u00d7"));
  s.pen.ops.clear();
  s.sc.filter.ids = std::vector<std::string>{"2", "5", "77"};
  s.Paint();
  EXPECT_TRUE(s.pen.Shows("Quests that give Red Herb: 2"));
}

// Translating draws what the program's drawing does: each text is looked up
// as an interface text on its way to the screen.
class TranslatingRecorder final : public Pen {
 public:
  Recorder inner;
  const gfx::Theme& Theme() const override { return inner.Theme(); }
  void Fill(Rect r, gfx::Colour fill, int corner, gfx::Colour border) override {
    inner.Fill(r, fill, corner, border);
  }
  void Text(std::string_view text, Rect r, gfx::Colour c, gfx::Font f, int align) override {
    inner.Text(i18n::T(text), r, c, f, align);
  }
  void Wrapped(std::string_view text, Rect r, gfx::Colour c, gfx::Font f) override {
    inner.Wrapped(i18n::T(text), r, c, f);
  }
  int WrapH(std::string_view text, int width, gfx::Font f) override { return inner.WrapH(i18n::T(text), width, f); }
  int W(std::string_view text, gfx::Font f) override { return inner.W(i18n::T(text), f); }
  void Runs(const std::vector<gfx::Seg>& runs, Rect r, gfx::Font f) override { inner.Runs(runs, r, f); }
  bool Picture(const ui::Picture& p, int x, int y, int box) override { return inner.Picture(p, x, y, box); }
  void HeaderPicture(const ui::Picture& p, int x, int boxH, int size) override {
    inner.HeaderPicture(p, x, boxH, size);
  }
  void Clipped(Rect r, const std::function<void()>& draw) override { inner.Clipped(r, draw); }
  void Slider(Rect icon, int opacity, Rect track, Rect label) override { inner.Slider(icon, opacity, track, label); }
  void Grip(Rect r) override { inner.Grip(r); }
  void ShareIcon(int x, int y, int w, int h, gfx::Colour c) override { inner.ShareIcon(x, y, w, h, c); }
  void NavButton(Rect r, int state) override { inner.NavButton(r, state); }
};

// A quest's words are the server's text: one that is also an interface text
// ("off", "Map") is drawn as it is, in every language.
TEST(QuestsPaint, AQuestsWordsAreNeverTranslated) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ar.json") return std::nullopt;
    return std::string(R"({"off": "XX", "Map": "YY"})");
  });
  i18n::Set("ar");
  ASSERT_EQ(i18n::T("off"), "XX");
  TranslatingRecorder pen;
  const std::vector<Part> parts = {{.text = "drive off the moths of the"}, {.text = " "}, {.text = "Map", .kind = "map"}};
  DrawQuestText(pen, parts, true, 0, 0, 1000, nullptr);
  std::string drawn;
  for (const Drawn& d : pen.inner.ops) {
    if (d.what == "text") drawn += d.text + "|";
  }
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(drawn.find("XX"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("YY"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("off|"), std::string::npos) << drawn;
}

TEST(QuestsPaint, LinksThatWrapShareTheirNumber) {
  Recorder pen;
  const std::vector<Part> parts = {
      {.text = "Bring", .kind = ""},
      {.text = " "},
      {.text = "Blue Snail", .kind = "mob", .id = "100", .game = "mob:100"},
      {.text = " and "},
      {.text = "Red Herb", .kind = "item", .id = "200", .game = "item:200"},
  };
  std::vector<QuestHit> hits;
  // Wide: both links on one line, different numbers, each one hit.
  int h = DrawQuestText(pen, parts, true, 0, 0, 1000, &hits);
  EXPECT_EQ(h, 24);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].r, (Rect{42, 0, 70, 24}));  // "Blue Snail" widened over the blank
  EXPECT_EQ(hits[0].name, "Blue Snail");
  EXPECT_EQ(hits[0].name1, 1);
  EXPECT_EQ(hits[1].name1, 2);
  // Narrow: "Blue" ends the first line and "Snail" starts the next: two
  // hits of one link.
  hits.clear();
  h = DrawQuestText(pen, parts, true, 0, 0, 80, &hits);
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(hits[0].name1, hits[1].name1);
  EXPECT_NE(hits[0].r.y, hits[1].r.y);
  EXPECT_EQ(hits[0].kind, "mob");
  EXPECT_EQ(hits[1].kind, "mob");
  EXPECT_NE(hits[2].name1, hits[0].name1);
  // Measuring alone records nothing; no parts is one line.
  hits.clear();
  EXPECT_EQ(DrawQuestText(pen, parts, false, 0, 0, 80, &hits), h);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(DrawQuestText(pen, {}, true, 0, 0, 80, &hits), 24);
}

// A mirrored pane lands every box from the right: a left-to-right text is
// laid so that it still reads forwards there, a right-to-left one is not
// turned, and a link's hit covers its pieces wherever they went.
TEST(QuestsPaint, MirroredTextKeepsItsReadingOrder) {
  Recorder pen;
  pen.mirrored = true;
  const std::vector<Part> parts = {
      {.text = "Bring "},
      {.text = "Blue Snail", .kind = "mob", .id = "100", .game = "mob:100"},
      {.text = " home\nnow"},
  };
  std::vector<QuestHit> hits;
  EXPECT_EQ(DrawQuestText(pen, parts, true, 10, 0, 1000, &hits), 48);
  std::vector<std::pair<std::string, int>> xs;
  for (const auto& op : pen.ops) xs.emplace_back(op.text, op.r.x);
  // One line 7 px a character from 10: "Bring Blue Snail home" ends at 157.
  const std::vector<std::pair<std::string, int>> want = {
      {"Bring", 122}, {"Blue", 87}, {"Snail", 45}, {"home", 10}, {"now", 10}};
  EXPECT_EQ(xs, want);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].r, (Rect{45, 0, 70, 24}));

  Recorder rtl;
  rtl.mirrored = true;
  DrawQuestText(rtl, {{.text = "\u0645\u0631\u062d\u0628\u0627 Blue"}}, true, 10, 0, 1000, nullptr);
  ASSERT_EQ(rtl.ops.size(), 2u);
  EXPECT_EQ(rtl.ops[0].r.x, 10);
  EXPECT_EQ(rtl.ops[1].r.x, 52);
}

Detail Full() {
  Detail d;
  d.id = "20";
  d.name = "Harbour Lights";
  d.lvMin = 30;
  d.jobs = {100, 112, 410, 600, 910};
  d.chain = "Lights";
  NPC start;
  start.game = "npc:5";
  start.name = "Keeper";
  start.maps = {{"1", "Pier", 0, 0}};
  d.startNpc = start;
  d.endNpc = start;
  d.doing = {{.text = "Light the lamp."}};
  d.done = {{.text = "Thank you."}};
  d.exp = 1200;
  Prize plain;
  plain.name = "Oil";
  plain.count = 2;
  Prize pickA;
  pickA.name = "Cap";
  pickA.pick = true;
  Prize pickB = pickA;
  pickB.name = "Hat";
  d.rewards = {pickA, plain, pickB};
  d.chainQuests = {{"19", "Harbour Dark"}, {"20", "Harbour Lights"}, {"21", "Harbour Dawn"}};
  return d;
}

// The names in a quest's pane are the game's: a quest, an NPC, a map, a
// monster or an item named like an interface text is drawn as it is.
TEST(QuestsPaint, TheGamesNamesAreNeverTranslated) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ar.json") return std::nullopt;
    return std::string(R"({"Harbour Lights": "Q!", "Harbour Dawn": "Q2!", "Keeper": "N!", "Pier": "M!",
                           "Oil": "I!", "Cap": "I2!", "Moth": "B!", "Rewards": "R!"})");
  });
  i18n::Set("ar");
  Detail d = Full();
  questtypes::Need moth;
  moth.name = "Moth";
  moth.count = 3;
  d.mobs = {moth};
  QuestsData data;
  data.detail = std::make_shared<const Detail>(d);
  data.detailID = "20";
  QuestsScene sc;
  sc.layout = LayoutQuestsWinWidths(1000, 660, [](int) { return 70; }, true, 0, 0);
  sc.data = std::make_shared<const QuestsData>(data);
  TranslatingRecorder pen;
  (void)DrawQuestsWin(pen, sc);
  i18n::Set("en");
  i18n::SetSource(nullptr);
  std::string drawn;
  for (const Drawn& o : pen.inner.ops) drawn += o.text + "|";
  EXPECT_NE(drawn.find("R!"), std::string::npos) << "the interface's own texts are translated: " << drawn;
  for (std::string_view name : {"Harbour Lights", "Harbour Dawn", "Keeper", "Pier", "Oil", "Cap", "Moth"}) {
    EXPECT_NE(drawn.find(name), std::string::npos) << name << " in " << drawn;
  }
  for (std::string_view mark : {"Q!", "Q2!", "N!", "M!", "I!", "I2!", "B!"}) {
    EXPECT_EQ(drawn.find(mark), std::string::npos) << mark << " in " << drawn;
  }
}

TEST(QuestsPaint, DetailStates) {
  struct Case {
    bool loading, failed;
    std::string want;
  };
  const Case cases[] = {{false, false, "Choose a quest on the left."},
                        {true, false, "Loading the quest\u2026"},
                        {true, true, "This quest could not be loaded."}};
  for (const Case& c : cases) {
    Scene s;
    s.data.loading = c.loading;
    s.data.failed = c.failed;
    QuestCard card{.kind = "npc", .ref = {.game = "", .id = "", .name = "X", .pic = ""}};
    s.sc.card = &card;  // no card without a loaded quest
    QuestsPainted out = s.Paint();
    EXPECT_TRUE(s.pen.Shows(c.want)) << c.want;
    EXPECT_TRUE(out.detailHits.empty());
  }
}

TEST(QuestsPaint, DetailPaneOfALoadedQuest) {
  Scene s;
  s.data.detail = std::make_shared<const Detail>(Full());
  s.data.detailID = "20";
  QuestsPainted out = s.Paint();
  // The same NPC starts and ends it: one row.
  EXPECT_TRUE(s.pen.Shows("Starts with"));
  EXPECT_FALSE(s.pen.Shows("Ends with"));
  EXPECT_EQ(s.pen.Count("Description"), 1);
  EXPECT_TRUE(s.pen.Shows("WHILE YOU DO IT"));
  EXPECT_TRUE(s.pen.Shows("Pier"));
  // Facts: the classes once each, none for 600 and above.
  bool facts = false;
  for (const Drawn& d : s.pen.ops) facts |= d.what == "runs" && d.text == "Lv 30   |Warrior, Thief   |";
  EXPECT_TRUE(facts);
  EXPECT_EQ(JobClasses({100, 112}), "Warrior");
  EXPECT_EQ(JobClasses({600, 999, -1}), "");
  // Rewards: the plain one, then the note once, then the picks.
  const std::vector<std::string> texts = s.pen.Texts();
  auto at = [&](std::string_view t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  EXPECT_LT(at("Oil"), at("One of these, at random:"));
  EXPECT_LT(at("One of these, at random:"), at("Cap"));
  EXPECT_LT(at("Cap"), at("Hat"));
  EXPECT_EQ(s.pen.Count("One of these, at random:"), 1);
  // The whole chain: numbered, the open quest not a link.
  EXPECT_TRUE(s.pen.Shows("2. Harbour Lights"));
  std::vector<std::string> quests;
  for (const QuestHit& h : out.detailHits) {
    if (h.kind == "quest") quests.push_back(h.id);
  }
  EXPECT_EQ(quests, (std::vector<std::string>{"19", "21"}));
  auto kindCount = [&](std::string_view kind) {
    return std::count_if(out.detailHits.begin(), out.detailHits.end(), [&](const QuestHit& h) { return h.kind == kind; });
  };
  // Pin, telling whether the quest is pinned, and Share at the pane's
  // right end, the Pin button 8 pixels before it.
  ASSERT_GE(out.detailHits.size(), 2u);
  EXPECT_EQ(out.detailHits[0].kind, "pin");
  EXPECT_EQ(out.detailHits[0].game, "off");
  const QuestHit& share = out.detailHits[1];
  EXPECT_EQ(share.kind, "share");
  EXPECT_EQ(share.id, "20");
  EXPECT_EQ(share.name, "Harbour Lights");
  const Rect pane = s.sc.layout.detail;
  EXPECT_EQ(share.r.x + share.r.w, pane.x + pane.w - 14);
  EXPECT_EQ(out.detailHits[0].r.x + out.detailHits[0].r.w + 8, share.r.x);
  const Drawn* icon = s.pen.Find("share");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->r, (Rect{pane.x + pane.w - 38, share.r.y + 5, 18, 18}));
  EXPECT_GT(out.detailH, 400);

  // Pinned; then the pins unusable: no Pin button, the name as wide.
  s.pen.ops.clear();
  s.data.pins = {{.id = "20", .pinnedAt = 0, .name = "", .lvMin = 0, .lvMax = 0}};
  out = s.Paint();
  EXPECT_EQ(out.detailHits[0].game, "on");
  EXPECT_TRUE(s.pen.Shows("Pinned"));
  Rect nameWith{};
  for (const Drawn& d : s.pen.ops) {
    if (d.what == "wrapped" && d.text == "Harbour Lights") nameWith = d.r;
  }
  s.pen.ops.clear();
  s.data.pinsNote = "Sign in to pin quests.";
  out = s.Paint();
  EXPECT_EQ(kindCount("pin"), 0);
  for (const Drawn& d : s.pen.ops) {
    if (d.what == "wrapped" && d.text == "Harbour Lights") {
      EXPECT_EQ(d.r.w, nameWith.w);
    }
  }
}

TEST(QuestsPaint, StartLinesAndChainEdges) {
  Scene s;
  Detail d = Full();
  d.startNpc.reset();
  d.endNpc->game = "npc:6";
  d.endNpc->maps = {{"1", "A", 0, 0}, {"2", "B", 0, 0}, {"3", "C", 0, 0}};
  d.selfStart = true;
  d.doing.clear();
  d.done.clear();
  d.chainQuests.resize(1);
  s.data.detail = std::make_shared<const Detail>(d);
  s.Paint();
  EXPECT_TRUE(s.pen.Shows("Starts by itself."));
  EXPECT_TRUE(s.pen.Shows("Ends with"));
  EXPECT_TRUE(s.pen.Shows("3 maps"));
  EXPECT_FALSE(s.pen.Shows("Description"));
  EXPECT_FALSE(s.pen.Shows("Chain"));
  s.pen.ops.clear();
  d.selfStart = false;
  d.endNpc.reset();
  s.data.detail = std::make_shared<const Detail>(d);
  s.Paint();
  EXPECT_FALSE(s.pen.Shows("Starts by itself."));
  EXPECT_FALSE(s.pen.Shows("Starts with"));
}

TEST(QuestsPaint, CardShowsFourteenLinesAndOnlyTheirHits) {
  Scene s;
  Detail d = Full();
  s.data.detail = std::make_shared<const Detail>(d);
  Need herb;
  herb.id = "200";
  herb.name = "Red Herb";
  herb.get = questtypes::Get{};
  for (int i = 0; i < 10; ++i) herb.get->droppers.push_back(Ref{.game = "", .id = "", .name = "Mob " + std::to_string(i), .pic = ""});
  for (int i = 0; i < 9; ++i) herb.get->quests.push_back(Link{"q" + std::to_string(i), "Quest " + std::to_string(i)});
  // 1 + 10 droppers + 1 + 9 quests = 21 lines; 14 shown: the heading, ten
  // droppers, the second heading and two quests.
  QuestCard card{.kind = "item", .ref = herb, .need = herb, .npc = std::nullopt, .at = {0, 0, 0, 0}};
  s.sc.card = &card;
  QuestsPainted out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("  Quest 1"));
  EXPECT_FALSE(s.pen.Shows("  Quest 2"));
  int questHits = 0;
  for (const QuestHit& h : out.detailHits) questHits += h.kind == "quest" && h.id.starts_with("q");
  EXPECT_EQ(questHits, 2);
  EXPECT_EQ(card.at.h, 24 * 14 + 124);
  // The card is kept inside the pane.
  const Rect P = s.sc.layout.detail;
  EXPECT_EQ(card.at.x, P.x + 4);
  EXPECT_EQ(card.at.y, P.y + 4);
  // Navigate (active: it has an id and the game is here) and Search.
  ASSERT_NE(s.pen.Find("nav"), nullptr);
  EXPECT_EQ(s.pen.Find("nav")->value, cards::kNavEnabled);
  auto hit = [&](std::string_view kind) -> const QuestHit* {
    for (const QuestHit& h : out.detailHits) {
      if (h.kind == kind) return &h;
    }
    return nullptr;
  };
  ASSERT_NE(hit("nav"), nullptr);
  EXPECT_EQ(hit("nav")->id, "200");
  EXPECT_EQ(hit("nav")->game, "item");
  ASSERT_NE(hit("search"), nullptr);
  EXPECT_EQ(hit("search")->game, "item");
  EXPECT_EQ(hit("npcquests"), nullptr);
}

TEST(QuestsPaint, NPCAndMonsterCards) {
  Scene s;
  s.data.detail = std::make_shared<const Detail>(Full());
  NPC keeper = *Full().startNpc;
  QuestCard card{.kind = "npc", .ref = keeper, .need = std::nullopt, .npc = keeper, .at = {2000, 2000, 0, 0}};
  s.sc.card = &card;
  QuestsPainted out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("Keeper's quests"));
  EXPECT_TRUE(s.pen.Shows("Stands on"));
  const QuestHit* nav = nullptr;
  const QuestHit* map = nullptr;
  for (const QuestHit& h : out.detailHits) {
    if (h.kind == "nav") nav = &h;
    if (h.kind == "map") map = &h;
  }
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->id, "Keeper");  // an NPC is navigated to by its name
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, "1");
  // Clamped to the pane's bottom right.
  const Rect P = s.sc.layout.detail;
  EXPECT_EQ(card.at.x + card.at.w, P.x + P.w - 4);
  EXPECT_EQ(card.at.y, P.y + P.h - 24 * 2 - 128);
  // An NPC without a picture shows the quests' picture in its place, as
  // its row in the list does.
  const Rect picBox{card.at.x + 12, card.at.y + 12, 32, 32};
  auto picAt = [&](const Rect& r) {
    for (const Drawn& d : s.pen.ops) {
      if (d.what == "pic" && d.r == r) return d.text;
    }
    return std::string();
  };
  EXPECT_EQ(picAt(picBox), "menu_quests");

  // A monster without an id: Navigate shown inactive, no hit; Search stays.
  s.pen.ops.clear();
  QuestCard mob{.kind = "mob", .ref = {.game = "", .id = "", .name = "Snail", .pic = ""}, .need = std::nullopt,
                .npc = std::nullopt, .at = {}};
  s.sc.card = &mob;
  out = s.Paint();
  EXPECT_EQ(s.pen.Find("nav")->value, cards::kNavDisabled);
  bool navHit = false, search = false;
  for (const QuestHit& h : out.detailHits) {
    navHit |= h.kind == "nav";
    search |= h.kind == "search" && h.game == "monster";
  }
  EXPECT_FALSE(navHit);
  EXPECT_TRUE(search);
  EXPECT_EQ(mob.at.w, 320);
  // A monster's missing picture leaves its box to come.
  EXPECT_EQ(picAt({mob.at.x + 12, mob.at.y + 12, 32, 32}), "");
}

TEST(QuestsPaint, NarrowPaneKeepsTheCardWide) {
  Scene s;
  s.data.detail = std::make_shared<const Detail>(Full());
  QuestCard card{.kind = "mob", .ref = {.game = "", .id = "1", .name = "Snail", .pic = ""}, .need = std::nullopt,
                 .npc = std::nullopt, .at = {900, 100, 0, 0}};
  s.sc.card = &card;
  s.sc.layout = LayoutQuestsWinWidths(640, 420, [](int) { return 70; }, true, 0, 0);
  s.sc.data = std::make_shared<const QuestsData>(s.data);
  DrawQuestsWin(s.pen, s.sc);
  EXPECT_EQ(s.sc.layout.detail.w, 184);
  EXPECT_EQ(card.at.w, 320);
  EXPECT_EQ(card.at.x, s.sc.layout.detail.x + 4);
}

}  // namespace
}  // namespace bd::quests

namespace bd::quests {
namespace {

std::vector<protocol::QuestPin> Pins(int n) {
  std::vector<protocol::QuestPin> out;
  for (int i = 1; i <= n; ++i) {
    out.push_back({.id = std::to_string(i), .pinnedAt = i, .name = i == 2 ? "" : "Pin " + std::to_string(i),
                   .lvMin = 10, .lvMax = 0});
  }
  return out;
}

TEST(QuestsPaint, PinnedColumnRowsNoteAndHint) {
  Scene s;
  // No pins and no note: the hint, and no row or hit.
  QuestsPainted out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("Pin a quest you are doing: it shows here, on this character, on any PC."));
  EXPECT_TRUE(s.pen.Shows("Doing (0/20)"));
  EXPECT_TRUE(out.pinsHits.empty());
  const Rect P = s.sc.layout.pins;
  EXPECT_EQ(out.pinsTop, P.y + kPinsRowsTop + kPinsNoteH);

  // Pins with the second shown in the pane: its row lit, an unnamed pin
  // called by its id, three hits a row.
  s.pen.ops.clear();
  s.data.pins = Pins(3);
  s.data.detailID = "2";
  out = s.Paint();
  EXPECT_FALSE(s.pen.Shows("Pin a quest you are doing: it shows here, on this character, on any PC."));
  EXPECT_TRUE(s.pen.Shows("Doing (3/20)"));
  EXPECT_TRUE(s.pen.Shows("Quest 2"));
  EXPECT_EQ(out.pinsTop, P.y + kPinsRowsTop);
  ASSERT_EQ(out.pinsHits.size(), 9u);
  EXPECT_EQ(out.pinsHits[3].kind, "quest");
  EXPECT_EQ(out.pinsHits[3].r, (Rect{P.x + 6, P.y + kPinsRowsTop + kPinRowH, P.w - 74, 38}));
  EXPECT_EQ(out.pinsHits[4].kind, "share");
  EXPECT_EQ(out.pinsHits[5].kind, "unpin");
  EXPECT_EQ(out.pinsHits[5].name, "Quest 2");
  bool lit = false;
  for (const Drawn& d : s.pen.ops) {
    lit |= d.what == "fill" && d.r == Rect{P.x + 6, P.y + kPinsRowsTop + kPinRowH, P.w - 12, 38};
  }
  EXPECT_TRUE(lit);
  EXPECT_EQ(out.pinsH, 3 * kPinRowH);

  // A note above the rows moves them 80 lower; 25 pins count against 20.
  s.pen.ops.clear();
  s.data.pins = Pins(25);
  s.data.pinsNote = "Pinned quests are not available right now.";
  out = s.Paint();
  EXPECT_TRUE(s.pen.Shows("Doing (25/20)"));
  EXPECT_TRUE(s.pen.Shows("Pinned quests are not available right now."));
  EXPECT_EQ(out.pinsTop, P.y + kPinsRowsTop + kPinsNoteH);
  EXPECT_EQ(out.pinsHits.size(), 75u);
}

TEST(QuestsPaint, PinnedOrderBoxAndDirection) {
  struct Case {
    std::string key;
    bool rev;
    std::string box, symbol;
  };
  const Case cases[] = {
      {"", false, "Order: Your order", "\u2195"},  {"exp", false, "Order: EXP", "\u2193"},
      {"exp", true, "Order: EXP", "\u2191"},       {"meso", false, "Order: Meso", "\u2193"},
      {"name", false, "Order: Name", "\u2191"},    {"level", true, "Order: Level", "\u2193"},
      {"bogus", false, "Order: Your order", "\u2195"},
  };
  for (const Case& c : cases) {
    Scene s;
    s.data.pins = Pins(2);
    s.sc.pinsOrder = c.key;
    s.sc.pinsRev = c.rev;
    s.Paint();
    EXPECT_TRUE(s.pen.Shows(c.box)) << c.key;
    const Rect dir = s.sc.layout.pinsDir;
    bool symbol = false;
    for (const Drawn& d : s.pen.ops) symbol |= d.what == "text" && d.r == dir && d.text == c.symbol;
    EXPECT_TRUE(symbol) << c.key << " " << c.rev;
  }
}

// The fold tab points the way the column goes, and a closed group's arrow
// along the reading direction, mirrored with the window.
TEST(QuestsPaint, TheFoldTabPointsTheWayTheColumnGoes) {
  struct Case {
    bool shown, mirrored;
    std::string symbol;
  };
  const Case cases[] = {
      {true, false, "\u25b8"}, {true, true, "\u25c2"}, {false, false, "\u25c2"}, {false, true, "\u25b8"}};
  for (const Case& c : cases) {
    Scene s;
    s.data.pins = Pins(2);
    s.data.list = Five();
    s.sc.filter.group = 1;  // closed groups, whose arrows point the same way
    s.pinsShown = c.shown;
    s.pen.mirrored = c.mirrored;
    s.Paint();
    const Rect tab = s.sc.layout.pinsPull;
    std::string drawn;
    for (const Drawn& d : s.pen.ops) {
      if (d.what == "text" && d.r.x == tab.x && d.r.y <= tab.y + 4 && d.r.w == tab.w) {
        drawn = d.text;
        break;
      }
    }
    EXPECT_EQ(drawn, c.symbol) << c.shown << " " << c.mirrored;
    const Rect L = s.sc.layout.list;
    std::string head;
    for (const Drawn& d : s.pen.ops) {
      if (d.what == "text" && d.r == Rect{L.x, L.y, 16, kHeadH}) head = d.text;
    }
    EXPECT_EQ(head, c.mirrored ? "\u25c2" : "\u25b8") << "a closed group's arrow, mirrored " << c.mirrored;
  }
}

TEST(QuestsPaint, ADraggedPinShowsWhereItWouldLand) {
  Scene s;
  s.data.pins = Pins(3);
  const QuestPinDrag down{.id = "1", .from = 0, .startY = 0, .moved = true, .to = 2};
  s.sc.pinPress = &down;
  s.Paint();
  const Rect P = s.sc.layout.pins;
  const int top = P.y + kPinsRowsTop;
  auto fillAt = [&](Rect r) {
    return std::any_of(s.pen.ops.begin(), s.pen.ops.end(), [&](const Drawn& d) { return d.what == "fill" && d.r == r; });
  };
  // The dragged row lit, the bar under the row it would go after.
  EXPECT_TRUE(fillAt({P.x + 6, top, P.w - 12, 38}));
  EXPECT_TRUE(fillAt({P.x + 10, top + 2 * kPinRowH + 39, P.w - 20, 3}));
  // Moving up, the bar stands over the row it would go before.
  s.pen.ops.clear();
  const QuestPinDrag up{.id = "3", .from = 2, .startY = 0, .moved = true, .to = 0};
  s.sc.pinPress = &up;
  s.Paint();
  EXPECT_TRUE(fillAt({P.x + 10, top - 2, P.w - 20, 3}));
}

TEST(QuestsPaint, ShareBarSendIsDimWhileOnlyBlanksAreTyped) {
  struct Case {
    std::string text;
    bool ready;
  };
  for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{" Bo", true}}) {
    Scene s;
    const QuestShare share{.id = "7", .name = "Eel Soup", .text = c.text};
    s.sc.share = &share;
    s.Paint();
    const gfx::Theme& t = gfx::ThemeOf(false);
    const Rect send = s.sc.layout.shareSend;
    gfx::Colour ink{}, fill{};
    for (const Drawn& d : s.pen.ops) {
      if (d.what == "text" && d.text == "Send") ink = d.c;
      if (d.what == "fill" && d.r == send) fill = d.c;
    }
    EXPECT_EQ(ink, c.ready ? t[gfx::kOnAccent] : t[gfx::kDim]) << c.text;
    EXPECT_EQ(fill, c.ready ? t[gfx::kAccent] : t[gfx::kPanel]) << c.text;
    EXPECT_TRUE(s.pen.Shows("Share Eel Soup with:"));
    EXPECT_EQ(s.pen.Shows("Character names, separated by commas|"), c.text.empty()) << c.text;
  }
  // Without a share the bar is not drawn.
  Scene none;
  none.Paint();
  EXPECT_FALSE(none.pen.Shows("Send"));
}

}  // namespace
}  // namespace bd::quests
