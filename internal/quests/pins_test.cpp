// The pinned quests' column and the share bar driven as the player does:
// presses, drags and releases on the pins, the order box and its direction,
// and typing who to share a quest with.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/typing.h"

#include "quests/test_desk.h"

namespace bd::quests {
namespace {

using testing::Desk;

// Pinned is the desk's data with three pins in the player's own order.
void Pinned(Desk& d, int64_t max = 20) {
  d.Data();
  d.box->Change([max](QuestsData& q) {
    q.pins = {{.id = "3002", .pinnedAt = 1, .name = "Harbour Lights", .lvMin = 20, .lvMax = 0},
              {.id = "3003", .pinnedAt = 2, .name = "The Old Lighthouse", .lvMin = 25, .lvMax = 0},
              {.id = "3011", .pinnedAt = 3, .name = "Thornhide Hunt", .lvMin = 40, .lvMax = 0}};
    q.pinsMax = max;
  });
}

std::vector<std::string> PinIDs(const Desk& d) {
  std::vector<std::string> ids;
  for (const protocol::QuestPin& p : d.box->Data()->pins) ids.push_back(p.id);
  return ids;
}

// RowY is the middle of pin row i in the window's last paint.
int RowY(const Desk& d, int i) { return d.win->Painted().pinsTop + i * kPinRowH + 19; }
int RowX(const Desk& d) { return d.win->Layout().pins.x + 40; }

// Orders are the "order" requests sent, each as its ids.
std::vector<std::vector<std::string>> Orders(const Desk& d) {
  std::vector<std::vector<std::string>> out;
  for (const QuestOp& o : d.ops) {
    if (o.op == "order") out.push_back(o.order);
  }
  return out;
}

TEST(QuestPins, APressBecomesADragAfterSixPixels) {
  Desk d;
  Pinned(d);
  d.win->Open("");
  d.ops.clear();
  const int x = RowX(d), y = RowY(d, 1);
  // 5 pixels and back: a click that shows the quest.
  d.win->Press(x, y, false, {});
  ASSERT_TRUE(d.win->PinPress());
  d.win->Move(x, y + 5, {});
  EXPECT_FALSE(d.win->PinPress()->moved);
  d.win->Release();
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail 3003"}));
  EXPECT_EQ(d.captures, (std::vector<bool>{true, false}));
  // The world map hears of the press: it was no click on the game.
  EXPECT_EQ(d.pressed, 1);
  // 6 pixels: a drag, which dropped on its own place sends nothing.
  d.ops.clear();
  d.win->Press(x, y, false, {});
  d.win->Move(x, y + 6, {});
  EXPECT_TRUE(d.win->PinPress()->moved);
  EXPECT_EQ(d.win->PinPress()->to, 1);
  d.win->Release();
  EXPECT_TRUE(d.ops.empty());
  EXPECT_EQ(PinIDs(d), (std::vector<std::string>{"3002", "3003", "3011"}));
}

TEST(QuestPins, ADropSendsTheNewOrder) {
  struct Case {
    int from;
    int toY;  // where the pointer is released, relative to the first row's top
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // The second of three down one row.
      {1, 2 * kPinRowH + 10, {"3002", "3011", "3003"}},
      // Above the first row lands first.
      {2, -50, {"3011", "3002", "3003"}},
      // Below the last row lands last.
      {0, 900, {"3003", "3011", "3002"}},
  };
  for (const Case& c : cases) {
    Desk d;
    Pinned(d);
    d.win->Open("");
    d.ops.clear();
    const int x = RowX(d);
    d.win->Press(x, RowY(d, c.from), false, {});
    d.win->Move(x, d.win->Painted().pinsTop + c.toY, {});
    d.win->Release();
    EXPECT_EQ(Orders(d), (std::vector<std::vector<std::string>>{c.want})) << c.from << " " << c.toY;
    // The column shows the new order at once, before the server's answer.
    EXPECT_EQ(PinIDs(d), c.want);
  }
}

TEST(QuestPins, AListChangedUnderTheDragOrALostCaptureSendsNothing) {
  Desk d;
  Pinned(d);
  d.win->Open("");
  d.ops.clear();
  const int x = RowX(d);
  d.win->Press(x, RowY(d, 1), false, {});
  d.win->Move(x, RowY(d, 2), {});
  // The controller's answer: the pressed pin is gone from its place.
  d.box->Change([](QuestsData& q) { q.pins.erase(q.pins.begin() + 1); });
  d.win->Release();
  EXPECT_TRUE(Orders(d).empty());
  EXPECT_EQ(PinIDs(d), (std::vector<std::string>{"3002", "3011"}));

  d.win->Press(x, RowY(d, 0), false, {});
  d.win->Move(x, RowY(d, 1), {});
  d.win->CaptureLost();
  EXPECT_FALSE(d.win->PinPress());
  d.win->Release();
  EXPECT_TRUE(d.ops.empty());
}

TEST(QuestPins, SortedAPressShowsTheQuest) {
  Desk d;
  Pinned(d);
  d.s.Set(kQuestsPinsOrder, std::string("exp"));
  d.win->Open("");
  d.ops.clear();
  // By EXP Thornhide Hunt (12,000) comes first, pinned last.
  const int x = RowX(d);
  d.win->Press(x, RowY(d, 0), false, {});
  EXPECT_FALSE(d.win->PinPress());
  EXPECT_TRUE(d.captures.empty());
  d.win->Move(x, RowY(d, 2), {});
  d.win->Release();
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail 3011"}));
  EXPECT_TRUE(Orders(d).empty());
  // In the player's own order a right press shows it too.
  d.s.Set(kQuestsPinsOrder, std::string());
  d.win->Sync();
  d.ops.clear();
  d.win->Press(x, RowY(d, 1), true, {});
  EXPECT_FALSE(d.win->PinPress());
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail 3003"}));
}

TEST(QuestPins, TheTitleCountsAgainstTheServersMaximum) {
  struct Case {
    int64_t max;
    std::string title;
  };
  for (const Case& c : {Case{8, "Doing (3/8)"}, Case{20, "Doing (3/20)"}}) {
    Desk d;
    Pinned(d, c.max);
    d.win->Open("");
    const auto& texts = d.pen.texts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.title), texts.end()) << c.title;
    // As many rows as the title counts, each with its quest, share and unpin.
    int rows = 0;
    for (const QuestHit& h : d.win->Painted().pinsHits) rows += h.kind == "quest";
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(d.win->Painted().pinsHits.size(), 9u);
  }
}

TEST(QuestPins, UnpinAndTheFoldTab) {
  Desk d;
  Pinned(d);
  d.win->Open("");
  d.ops.clear();
  const QuestHit* unpin = nullptr;
  for (const QuestHit& h : d.win->Painted().pinsHits) {
    if (h.kind == "unpin" && h.id == "3011") unpin = &h;
  }
  ASSERT_NE(unpin, nullptr);
  const Rect u = unpin->r;
  d.win->Press(u.x + 5, u.y + 5, true, {});
  ASSERT_EQ(d.ops.size(), 1u);
  EXPECT_EQ(d.ops[0].op, "pin");
  EXPECT_EQ(d.ops[0].id, "3011");
  EXPECT_FALSE(d.ops[0].on);
  // The fold tab folds the column away and back, saved.
  const Rect pull = d.win->Layout().pinsPull;
  d.win->Press(pull.x + 2, pull.y + 2, false, {});
  EXPECT_TRUE(d.s.Get(kQuestsPinsClosed));
  EXPECT_EQ(d.win->Layout().pins.w, 0);
  EXPECT_EQ(std::count(d.calls.begin(), d.calls.end(), "save"), 1);
  const Rect tab = d.win->Layout().pinsPull;
  d.win->Press(tab.x + 2, tab.y + 30, true, {});
  EXPECT_FALSE(d.s.Get(kQuestsPinsClosed));
  EXPECT_GT(d.win->Layout().pins.w, 0);
}

TEST(QuestPins, TheOrderBoxStepsAndEachStepClearsTheDirection) {
  Desk d;
  Pinned(d);
  d.win->Open("");
  auto press = [&](const Rect& r, bool right) { d.win->Press(r.x + 3, r.y + 3, right, {}); };
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    d.s.Set(kQuestsPinsRev, true);
    press(d.win->Layout().pinsOrder, false);
    seen.push_back(d.s.Get(kQuestsPinsOrder));
    EXPECT_FALSE(d.s.Get(kQuestsPinsRev)) << i;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"name", "level", "exp", "meso", ""}));
  press(d.win->Layout().pinsOrder, true);
  EXPECT_EQ(d.s.Get(kQuestsPinsOrder), "meso");
  // A key that is not among them becomes the player's own order.
  d.s.Set(kQuestsPinsOrder, std::string("bogus"));
  press(d.win->Layout().pinsOrder, true);
  EXPECT_EQ(d.s.Get(kQuestsPinsOrder), "");
  // The direction turns only while sorted.
  press(d.win->Layout().pinsDir, false);
  EXPECT_FALSE(d.s.Get(kQuestsPinsRev));
  d.s.Set(kQuestsPinsOrder, std::string("level"));
  press(d.win->Layout().pinsDir, true);
  EXPECT_TRUE(d.s.Get(kQuestsPinsRev));
}

// Sharing: the share mark of a pin opens the bar; what is typed goes to it.
struct Sharing : ::testing::Test {
  Desk d;
  void SetUp() override {
    Pinned(d);
    d.win->Open("3002");
    d.ops.clear();
    Rect mark{};
    for (const QuestHit& h : d.win->Painted().pinsHits) {
      if (h.kind == "share" && h.id == "3003") mark = h.r;
    }
    d.win->Press(mark.x + 4, mark.y + 4, false, {});
    ASSERT_TRUE(d.win->Sharing());
  }
  void Type(std::string_view text) {
    for (unsigned char c : text) d.win->Char(c);
  }
  std::vector<QuestOp> Shares() const {
    std::vector<QuestOp> out;
    for (const QuestOp& o : d.ops) {
      if (o.op == "share") out.push_back(o);
    }
    return out;
  }
};

TEST_F(Sharing, EnterSendsTheTrimmedNames) {
  EXPECT_EQ(d.win->Sharing()->id, "3003");
  EXPECT_EQ(d.win->Sharing()->name, "The Old Lighthouse");
  EXPECT_TRUE(d.win->Typing());
  EXPECT_EQ(d.keyboards, (std::vector<bool>{true}));
  Type("  Bo, Cy ");
  EXPECT_EQ(d.win->Sharing()->text, "  Bo, Cy ");
  d.win->Char(13);
  ASSERT_EQ(Shares().size(), 1u);
  EXPECT_EQ(Shares()[0].id, "3003");
  EXPECT_EQ(Shares()[0].names, "Bo, Cy");
  EXPECT_EQ(d.box->Data()->note, "Sharing\u2026");
  EXPECT_FALSE(d.win->Sharing());
  EXPECT_FALSE(d.win->Typing());
  EXPECT_EQ(d.keyboards, (std::vector<bool>{true, false}));
}

TEST_F(Sharing, BlanksOnlyCloseTheBar) {
  Type("   ");
  d.win->Char(13);
  EXPECT_TRUE(Shares().empty());
  EXPECT_FALSE(d.win->Sharing());
  EXPECT_EQ(d.box->Data()->note, "");
  // The Send button does the same.
  SetUp();
  Type(" ");
  const Rect send = d.win->Layout().shareSend;
  d.win->Press(send.x + 3, send.y + 3, false, {});
  EXPECT_TRUE(Shares().empty());
  EXPECT_FALSE(d.win->Sharing());
}

TEST_F(Sharing, TheNamesHoldAHundredAndFiftyCodePoints) {
  // Two-byte characters: the cap counts characters, not bytes.
  for (int i = 0; i < 151; ++i) d.win->Char(0xE9);
  EXPECT_EQ(CodePoints(d.win->Sharing()->text), 150u);
  d.win->Char(ui::kBackspaceChar);
  EXPECT_EQ(CodePoints(d.win->Sharing()->text), 149u);
  EXPECT_EQ(d.win->Sharing()->text.size(), 298u);
  // The search field's text is left alone.
  EXPECT_EQ(d.win->Filter().text, "");
}

TEST_F(Sharing, PressesOnTheBarItsVeilAndElsewhere) {
  const QuestsWinLayout l = d.win->Layout();
  // A right press in the bar, a left one on its field: nothing.
  d.win->Press(l.shareSend.x + 3, l.shareSend.y + 3, true, {});
  d.win->Press(l.shareField.x + 3, l.shareField.y + 3, false, {});
  EXPECT_TRUE(d.win->Sharing());
  // Cancel ends it.
  d.win->Press(l.shareCancel.x + 3, l.shareCancel.y + 3, false, {});
  EXPECT_FALSE(d.win->Sharing());
  // Esc ends it.
  SetUp();
  d.win->Char(27);
  EXPECT_FALSE(d.win->Sharing());
  // On the veil under the bar it ends, and the pane under it takes nothing.
  SetUp();
  const int veilY = l.share.y + l.share.h + 40;
  d.win->Press(l.detail.x + 20, veilY, false, {});
  EXPECT_FALSE(d.win->Sharing());
  EXPECT_TRUE(d.ops.empty());
  // Elsewhere it ends and the press acts: a pin row shows its quest.
  SetUp();
  d.win->Press(RowX(d), RowY(d, 2), true, {});
  EXPECT_FALSE(d.win->Sharing());
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail 3011"}));
  // Over the bar only its buttons light, never what lies under it.
  SetUp();
  d.win->Move(l.shareSend.x + 3, l.shareSend.y + 3, {});
  EXPECT_EQ(d.win->Hot().first, l.shareSend);
  d.win->Move(l.detail.x + 20, veilY, {});
  EXPECT_EQ(d.win->Hot().first, Rect{});
}

TEST_F(Sharing, TheLossOfTheKeyboardEndsIt) {
  Type("Bo");
  d.win->EndTyping();
  EXPECT_FALSE(d.win->Sharing());
  EXPECT_TRUE(Shares().empty());
}

TEST(QuestShare, ThePanesShareButtonOpensTheBar) {
  Desk d;
  d.Data();
  d.box->Change([](QuestsData& q) {
    q.detailID = "3002";
    if (auto full = questtypes::InventedDetail("3002")) q.detail = std::make_shared<const questtypes::Detail>(*full);
  });
  d.win->Open("");
  const QuestHit* share = nullptr;
  for (const QuestHit& h : d.win->Painted().detailHits) {
    if (h.kind == "share") share = &h;
  }
  ASSERT_NE(share, nullptr);
  const Rect r = share->r;
  d.win->Press(r.x + 4, r.y + 4, false, {});
  ASSERT_TRUE(d.win->Sharing());
  EXPECT_EQ(d.win->Sharing()->id, "3002");
  EXPECT_EQ(d.win->Sharing()->name, "Harbour Lights");
}

}  // namespace
}  // namespace bd::quests
