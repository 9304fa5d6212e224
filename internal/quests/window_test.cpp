#include "quests/window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/palette.h"
#include "quests/keys.h"
#include "questtypes/fixture.h"
#include "quests/test_desk.h"

namespace bd::quests {
namespace {

using testing::Desk;

TEST(QuestsWindow, SizeCutToTheWorkAreaButNeverBelowTheLeast) {
  struct Case {
    int64_t saved;
    int work;
    double scale;
    int want;
  };
  const Case cases[] = {
      {3000, 1920, 1.5, 1280}, {0, 1920, 1, 1000}, {-5, 1920, 1, 1000}, {0, 500, 1, 640}, {700, 1920, 1, 700},
      {300, 1920, 1, 640},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeFor(c.saved, kQuestsDefaultW, kQuestsLeastW, c.work, c.scale), c.want) << c.saved << " " << c.work;
  }
  EXPECT_EQ(SizeFor(0, kQuestsDefaultH, kQuestsLeastH, 300, 1), 420);

  Desk d;
  d.s.Set(kQuestsWinW, int64_t{3000});
  d.scale = 1.5;
  d.win->Open("");
  EXPECT_EQ(d.win->Size(), std::make_pair(1280, 660));
  EXPECT_EQ(d.presents.back(), std::make_pair(1280, 660));
}

TEST(QuestsWindow, GroupingFromTheSettings) {
  struct Case {
    std::string by;
    bool old;
    int want;
  };
  const Case cases[] = {{"region", false, 2}, {"npc", false, 1}, {"", true, 1}, {"", false, 0}, {"bogus", true, 0}};
  for (const Case& c : cases) EXPECT_EQ(GroupOf(c.by, c.old), c.want) << c.by << " " << c.old;

  Desk d;
  d.s.Set(kQuestsOrder, std::string("exp"));
  d.s.Set(kQuestsOrderRev, true);
  d.s.Set(kQuestsGroupBy, std::string("region"));
  d.win->Open("");
  EXPECT_EQ(d.win->Filter().order, "exp");
  EXPECT_TRUE(d.win->Filter().rev);
  EXPECT_EQ(d.win->Filter().group, 2);
  EXPECT_EQ(d.win->Filter().area, -1);
  // Kept again: the older flag cleared.
  d.s.Set(kQuestsGroup, true);
  d.win->Filter().group = 1;
  d.win->SaveChoice();
  EXPECT_EQ(d.s.Get(kQuestsGroupBy), "npc");
  EXPECT_FALSE(d.s.Get(kQuestsGroup));
  EXPECT_EQ(d.calls.back(), "save");
}

TEST(QuestsWindow, OpeningPlacesPaintsAndAsks) {
  Desk d;
  d.Data();
  d.win->Open("3002");
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"open", "detail 3002"}));
  EXPECT_EQ(d.uses, (std::vector<std::string>{"client:quests"}));
  EXPECT_TRUE(d.win->Shown());
  ASSERT_EQ(d.moves.size(), 1u);
  // Centred on the game, ending above its status bar.
  EXPECT_EQ(d.moves[0], (img::Point{277 + (1366 - 1000) / 2, 60 + 768 - 70 - 660}));
  EXPECT_EQ(d.win->Filter().playerL, 31);
  EXPECT_FALSE(d.win->Rows().empty());
  // Opened again: asked again, the search and chips kept, not placed again.
  d.win->Filter().text = "harbour";
  d.win->Filter().expAt = 2;
  d.ops.clear();
  d.win->Open("");
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"open"}));
  EXPECT_EQ(d.win->Filter().text, "harbour");
  EXPECT_EQ(d.win->Filter().expAt, 2);
  EXPECT_EQ(d.uses.size(), 1u);
  EXPECT_EQ(d.moves.size(), 1u);
  // Closed twice: "close" once; the timer stopped; opened again: fresh.
  d.ops.clear();
  d.win->Close();
  d.win->Close();
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"close"}));
  EXPECT_FALSE(d.win->Shown());
  EXPECT_FALSE(d.timers.contains(kTimerQuestPics));
  d.win->Open("");
  EXPECT_EQ(d.win->Filter().text, "");
}

TEST(QuestsWindow, DataWhileClosedWaitsForTheOpening) {
  Desk d;
  std::vector<uint32_t> posted;
  d.box->SetPost([&posted](uint32_t m) { posted.push_back(m); });
  d.Data();
  d.Data();
  EXPECT_EQ(posted, (std::vector<uint32_t>{kAppQuests, kAppQuests}));  // every time
  d.win->Answered();
  EXPECT_TRUE(d.presents.empty());
  d.win->Open("");
  EXPECT_EQ(d.presents.size(), 1u);
  EXPECT_EQ(d.win->Rows().size(), 12u);  // the list flat: every quest
  d.win->Answered();
  EXPECT_EQ(d.presents.size(), 2u);
}

TEST(QuestsWindow, OffStageHidesAndComesBack) {
  Desk d;
  d.win->Open("");
  d.away = true;
  d.win->Sync();
  EXPECT_FALSE(d.win->Shown());
  EXPECT_EQ(d.calls.back(), "hide");
  d.away = false;
  d.win->Sync();
  EXPECT_TRUE(d.win->Shown());
  EXPECT_EQ(d.moves.size(), 2u);  // placed again as it comes back
}

// Switched off, no way opens the window: a shared quest, the quests that
// give an item, a chain's search.
TEST(QuestsWindow, SwitchedOffNothingOpensIt) {
  Desk d;
  d.Data();
  d.s.Set(kQuestsOff, true);
  d.win->Open("3002");
  d.win->OpenGiving("Snail Shell", {"3002", "3010"});
  d.win->OpenSearching("Lights of the Harbour", "3001");
  d.win->Toggle();
  EXPECT_FALSE(d.win->IsOpen());
  EXPECT_TRUE(d.ops.empty());
  EXPECT_TRUE(d.presents.empty());
  EXPECT_FALSE(d.win->Filter().ids);
}

TEST(QuestsWindow, NPCQuestsKeepTheTypedSpelling) {
  Desk d;
  d.Data();
  d.givers = {{"captain vey", 3}};
  EXPECT_TRUE(d.win->GivesQuests("  Captain VEY "));
  EXPECT_FALSE(d.win->GivesQuests("Old Tobin"));
  EXPECT_TRUE(d.win->OpenNPCQuests("  Captain VEY "));
  EXPECT_TRUE(d.win->IsOpen());
  EXPECT_EQ(d.win->Filter().text, "  Captain VEY ");
  EXPECT_EQ(d.win->ListScroll(), 0);
  // Switched off: nothing changes.
  Desk off;
  off.givers = {{"captain vey", 3}};
  off.s.Set(kQuestsOff, true);
  EXPECT_FALSE(off.win->GivesQuests("Captain Vey"));
  EXPECT_FALSE(off.win->OpenNPCQuests("Captain Vey"));
  EXPECT_FALSE(off.win->IsOpen());
  EXPECT_TRUE(off.ops.empty());
  EXPECT_FALSE(d.win->OpenNPCQuests("Nobody"));
}

TEST(QuestsWindow, GivenQuestsAndTheirTip) {
  Desk d;
  d.Data();
  d.win->OpenGiving("Snail Shell", {});
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"open"}));  // no detail without an id
  ASSERT_TRUE(d.win->Filter().ids.has_value());
  EXPECT_TRUE(d.win->Filter().ids->empty());
  EXPECT_TRUE(d.win->Rows().empty());
  EXPECT_TRUE(d.Hinted("Show every quest again."));
  EXPECT_TRUE(std::find(d.pen.texts.begin(), d.pen.texts.end(), "Quests that give Snail Shell: 0") != d.pen.texts.end());
  d.ops.clear();
  d.win->OpenGiving("Snail Shell", {"3010", "3002"});
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"open", "detail 3010"}));
  EXPECT_EQ(d.win->Rows().size(), 2u);
  // Click-through: no tips at all.
  d.s.clickThrough = true;
  d.win->Sync();
  EXPECT_TRUE(d.hints.back().empty());
}

TEST(QuestsWindow, SearchingAndShowingAQuest) {
  Desk d;
  d.Data();
  d.win->OpenSearching("Lights of", "3001");
  EXPECT_EQ(d.win->Filter().text, "Lights of");
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"open", "detail 3001"}));
  d.ops.clear();
  d.win->ShowQuest("3031");
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail 3031"}));
  const auto data = d.box->Data();
  EXPECT_EQ(data->detailID, "3031");
  EXPECT_TRUE(data->loading);
  EXPECT_EQ(data->detail, nullptr);
  // Its group opens in either grouping.
  EXPECT_TRUE(d.win->GroupOpen()["npc:npc:9102"]);
  EXPECT_TRUE(d.win->GroupOpen()["region:Sunreach Isles"]);
  d.win->SearchNamed("monster", "Lantern Moth");
  EXPECT_EQ(d.searches, (std::vector<std::pair<std::string, std::string>>{{"monster", "Lantern Moth"}}));
}

TEST(QuestsWindow, MissingPicturesAskedAndRetried) {
  Desk d;
  QuestsData data;
  data.list = questtypes::InventedQuests().quests;
  data.detailID = "3002";
  data.detail = std::make_shared<const questtypes::Detail>(*questtypes::InventedDetail("3002"));
  d.box->SetQuests(data);
  d.win->Open("");
  ASSERT_FALSE(d.ops.empty());
  const QuestOp& pics = d.ops.back();
  ASSERT_EQ(pics.op, "pics");
  EXPECT_TRUE(std::find(pics.paths.begin(), pics.paths.end(), "/images/item/4000019.png") != pics.paths.end());
  EXPECT_EQ(d.timers[kTimerQuestPics], std::chrono::seconds(30));
  // Painted again at once: nothing asked, the timer set to the rest.
  d.ops.clear();
  d.win->DrawNow();
  EXPECT_TRUE(d.ops.empty());
  // A picture that came is drawn and no longer asked.
  piclib::Picture p;
  p.img = img::Image(img::Rect::XYWH(0, 0, 4, 4));
  d.box->Change([&](QuestsData& q) { q.pics["/images/item/4000019.png"] = p; });
  EXPECT_NE(d.win->Picture("/images/item/4000019.png"), nullptr);
  d.win->RetryPics();
  for (const QuestOp& o : d.ops) {
    EXPECT_TRUE(std::find(o.paths.begin(), o.paths.end(), "/images/item/4000019.png") == o.paths.end());
  }
}

// Mid is the middle of a rectangle.
img::Point Mid(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

struct Pressing : Desk {
  Pressing() {
    Data();
    win->Open("");
  }
  void Press(Rect r, bool right = false) {
    const img::Point p = Mid(r);
    win->Press(p.x, p.y, right, {origin.x + p.x, origin.y + p.y});
  }
  const QuestsWinLayout& L() const { return win->Layout(); }
};

// A left press steps a chip forward, a right press back: the level band
// from any level to the last band, the area from any area to the last one.
TEST(QuestsInput, ChipsStepForwardAndBack) {
  Pressing d;
  const int areas = static_cast<int>(d.box->Data()->areas.size());
  ASSERT_GE(areas, 2);
  const int64_t last = d.box->Data()->areas.back().id, first = d.box->Data()->areas.front().id;
  struct Case {
    int chip;
    bool right;
    std::function<int64_t(const QuestFilter&)> read;
    int64_t want;
  };
  const Case cases[] = {
      {kChipBand, true, [](const QuestFilter& f) { return f.band; }, 6},
      {kChipBand, false, [](const QuestFilter& f) { return f.band; }, 0},
      {kChipBand, false, [](const QuestFilter& f) { return f.band; }, 1},
      {kChipArea, true, [](const QuestFilter& f) { return f.area; }, last},
      {kChipArea, false, [](const QuestFilter& f) { return f.area; }, -1},
      {kChipArea, false, [](const QuestFilter& f) { return f.area; }, first},
      {kChipExp, true, [](const QuestFilter& f) { return f.expAt; }, 4},
      {kChipMine, true, [](const QuestFilter& f) { return f.mine ? 1 : 0; }, 1},
      {kChipGroup, true, [](const QuestFilter& f) { return f.group; }, 2},
  };
  for (const Case& c : cases) {
    d.Press(d.L().chips[static_cast<size_t>(c.chip)], c.right);
    EXPECT_EQ(c.read(d.win->Filter()), c.want) << "chip " << c.chip << (c.right ? " right" : " left");
  }
  // Only the grouping is kept.
  EXPECT_EQ(d.s.Get(kQuestsGroupBy), "region");
  EXPECT_EQ(d.win->ListScroll(), 0);
}

// The current order button flips the direction at each click; another
// order resets it; the choice is kept.
TEST(QuestsInput, OrderButtonsFlipAndReset) {
  Pressing d;
  ASSERT_EQ(d.win->Filter().order, "name");
  const struct {
    int button;
    std::string order;
    bool rev;
  } steps[] = {{0, "name", true}, {0, "name", false}, {2, "exp", false}, {2, "exp", true}, {1, "level", false}};
  for (const auto& st : steps) {
    d.Press(d.L().orders[static_cast<size_t>(st.button)]);
    EXPECT_EQ(d.win->Filter().order, st.order);
    EXPECT_EQ(d.win->Filter().rev, st.rev) << st.order;
    EXPECT_EQ(d.s.Get(kQuestsOrder), st.order);
    EXPECT_EQ(d.s.Get(kQuestsOrderRev), st.rev);
  }
}

// A right press on the close button, the title strip, the grip, the
// opacity strip or a splitter does nothing.
TEST(QuestsInput, RightPressesOnTheFrameDoNothing) {
  Pressing d;
  const settingsfile::Settings before = d.s;
  for (Rect r : {d.L().close, d.L().drag, d.L().grip, d.L().alphaTrack, d.L().splitList, d.L().splitPins}) {
    if (r.w <= 0) continue;
    d.Press(r, true);
    d.win->Move(Mid(r).x + 40, Mid(r).y + 40, {d.origin.x + Mid(r).x + 40, d.origin.y + Mid(r).y + 40});
    d.win->Release();
  }
  EXPECT_TRUE(d.win->IsOpen());
  EXPECT_TRUE(d.captures.empty());
  EXPECT_FALSE(d.win->Dragging());
  EXPECT_EQ(d.s, before);
  EXPECT_EQ(d.moves.size(), 1u) << "placed once at the opening";
  d.Press(d.L().close);
  EXPECT_FALSE(d.win->IsOpen());
}

// A resize dragged below the least size keeps 640 × 420 at the release; a
// move keeps the window's new corner.
TEST(QuestsInput, ResizeBelowTheLeastSavesTheLeastAndAMoveItsCorner) {
  Pressing d;
  const Rect grip = d.L().grip;
  const img::Point at{d.origin.x + Mid(grip).x, d.origin.y + Mid(grip).y};
  d.Press(grip);
  d.win->Move(0, 0, {at.x - 900, at.y - 700});
  EXPECT_EQ(d.win->Size(), std::make_pair(640, 420)) << "clamped while dragging";
  d.win->Move(0, 0, {at.x - 380, at.y - 300});
  EXPECT_EQ(d.win->Size(), std::make_pair(640, 420));
  d.win->Release();
  EXPECT_EQ(d.s.Get(kQuestsWinW), 640);
  EXPECT_EQ(d.s.Get(kQuestsWinH), 420);
  EXPECT_EQ(d.captures, (std::vector<bool>{true, false}));

  const Rect title = d.L().drag;
  const img::Point corner = d.origin;
  const img::Point from{corner.x + Mid(title).x, corner.y + Mid(title).y};
  d.Press(title);
  d.win->Move(0, 0, {from.x + 30, from.y - 20});
  d.win->Release();
  EXPECT_EQ(d.s.Get(kQuestsWinX), corner.x + 30);
  EXPECT_EQ(d.s.Get(kQuestsWinY), corner.y - 20);
  EXPECT_TRUE(d.s.Get(kQuestsWinPlaced));
}

// The opacity strip: 20 at its left end, 100 at its right, saved with the
// release; a splitter drag keeps its widths at the release only.
TEST(QuestsInput, OpacityAndSplitterSavedOnRelease) {
  Pressing d;
  const Rect t = d.L().alphaTrack;
  ASSERT_GT(t.w, 0);
  d.win->Press(t.x, Mid(t).y, false, {});
  EXPECT_EQ(d.s.Get(kQuestsOpacity), 20);
  d.win->Move(t.x + t.w + 50, Mid(t).y, {});
  EXPECT_EQ(d.s.Get(kQuestsOpacity), 100);
  d.calls.clear();
  d.win->Release();
  EXPECT_EQ(d.calls, (std::vector<std::string>{"save"}));

  const int list = d.L().listW;
  const Rect split = d.L().splitList;
  const img::Point from{d.origin.x + Mid(split).x, d.origin.y + Mid(split).y};
  d.Press(split);
  d.win->Move(0, 0, {from.x + 40, from.y});
  EXPECT_EQ(d.L().listW, list + 40);
  EXPECT_EQ(d.s.Get(kQuestsListW), 0) << "not saved while dragging";
  d.win->Release();
  EXPECT_EQ(d.s.Get(kQuestsListW), list + 40);
  // A lost capture drops a splitter drag unsaved.
  d.Press(d.L().splitList);
  d.win->Move(0, 0, {from.x + 80, from.y});
  d.win->CaptureLost();
  EXPECT_EQ(d.L().listW, list + 40);
  EXPECT_FALSE(d.win->Dragging());
}

// A notch over a list shorter than its pane scrolls nothing; a notch over
// the detail pane closes the card even when nothing scrolls.
TEST(QuestsInput, TheWheelOverAShortListAndOverTheDetail) {
  Pressing d;
  d.win->Filter().text = "no quest has this name";
  d.win->Sync();
  d.win->Wheel(Mid(d.L().list).x, Mid(d.L().list).y, -120);
  EXPECT_EQ(d.win->ListScroll(), 0);
  d.win->Card() = QuestCard{.kind = "npc"};
  d.win->Wheel(Mid(d.L().detail).x, Mid(d.L().detail).y, -120);
  EXPECT_EQ(d.win->DetailScroll(), 0);
  EXPECT_FALSE(d.win->Card().has_value());
  // A long list scrolls by 66 and back to its top.
  d.win->Filter().text.clear();
  d.win->Sync();
  d.win->Wheel(Mid(d.L().list).x, Mid(d.L().list).y, -120);
  EXPECT_EQ(d.win->ListScroll(), kQuestsWheelStep);
  d.win->Wheel(Mid(d.L().list).x, Mid(d.L().list).y, 240);
  EXPECT_EQ(d.win->ListScroll(), 0);
}

// Typing into the search field: the keyboard comes into the window, the
// field takes at most 60 code points, an order button ends the typing and
// then acts, and the game gets the keyboard back.
TEST(QuestsInput, TypingEndedByAnOrderButton) {
  Pressing d;
  d.Press(d.L().field);
  EXPECT_TRUE(d.win->Typing());
  EXPECT_EQ(d.keyboards, (std::vector<bool>{true}));
  d.Press(d.L().field);  // a press on the field keeps it
  EXPECT_EQ(d.keyboards.size(), 1u);
  for (char32_t c : std::u32string(U"Ha\u00e9")) d.win->Char(c);
  d.win->Char(8);
  EXPECT_EQ(d.win->Filter().text, "Ha");
  for (int i = 0; i < 70; ++i) d.win->Char('x');
  EXPECT_EQ(d.win->Filter().text.size(), kQuestsSearchCap);
  d.Press(d.L().orders[3]);
  EXPECT_FALSE(d.win->Typing());
  EXPECT_EQ(d.keyboards, (std::vector<bool>{true, false}));
  EXPECT_EQ(d.win->Filter().order, "meso");
  d.win->Char('y');
  EXPECT_EQ(d.win->Filter().text.size(), kQuestsSearchCap) << "no typing after it ended";
  // Esc ends it too.
  d.Press(d.L().field);
  d.win->Char(27);
  EXPECT_FALSE(d.win->Typing());
}

// The count line's square lifts the given quests with a left press only;
// a list row shows its quest, a group head opens and shuts.
TEST(QuestsInput, TheGivenSquareAndTheListRows) {
  Pressing d;
  d.win->OpenGiving("Red Herb", {"3002"});
  const Rect sq = GivesSquare(d.L());
  d.win->Press(sq.x + 1, sq.y + 1, true, {});
  EXPECT_TRUE(d.win->Filter().ids.has_value());
  d.win->Press(sq.x + 1, sq.y + 1, false, {});
  EXPECT_FALSE(d.win->Filter().ids.has_value());
  EXPECT_EQ(d.win->Filter().gives, "");

  const auto& hits = d.win->Painted().listHits;
  auto quest = std::find_if(hits.begin(), hits.end(), [](const QuestHit& h) { return h.kind == "quest"; });
  ASSERT_NE(quest, hits.end());
  const std::string id = quest->id;
  d.ops.clear();
  d.Press(quest->r);
  EXPECT_EQ(d.Ops(), (std::vector<std::string>{"detail " + id}));
  EXPECT_EQ(d.box->Data()->detailID, id);

  d.Press(d.L().chips[kChipGroup]);
  ASSERT_EQ(d.win->Filter().group, 1);
  const auto& heads = d.win->Painted().listHits;
  auto head = std::find_if(heads.begin(), heads.end(), [](const QuestHit& h) { return h.kind == "group"; });
  ASSERT_NE(head, heads.end());
  const std::string key = head->name;
  const bool was = d.win->GroupOpen()[key];
  d.Press(head->r);
  EXPECT_EQ(d.win->GroupOpen()[key], !was);
}

}  // namespace
}  // namespace bd::quests

