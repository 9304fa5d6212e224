#include "quests/window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/palette.h"
#include "quests/keys.h"
#include "questtypes/fixture.h"

namespace bd::quests {
namespace {

// TallyPen draws nothing; every text is 7 pixels a character.
class TallyPen final : public Pen {
 public:
  const gfx::Theme& Theme() const override { return gfx::ThemeOf(false); }
  void Fill(Rect, gfx::Colour, int, gfx::Colour) override {}
  void Text(std::string_view t, Rect, gfx::Colour, gfx::Font, int) override { texts.emplace_back(t); }
  void Wrapped(std::string_view t, Rect, gfx::Colour, gfx::Font) override { texts.emplace_back(t); }
  int WrapH(std::string_view, int, gfx::Font) override { return 20; }
  int W(std::string_view t, gfx::Font) override { return 7 * static_cast<int>(t.size()); }
  void Runs(const std::vector<gfx::Seg>&, Rect, gfx::Font) override {}
  bool Picture(const ui::Picture& p, int, int, int) override { return p != nullptr; }
  void HeaderPicture(const ui::Picture&, int, int, int) override {}
  void Clipped(Rect, const std::function<void()>& draw) override { draw(); }
  void Slider(Rect, int, Rect, Rect) override {}
  void Grip(Rect) override {}
  void ShareIcon(int, int, int, int, gfx::Colour) override {}
  void NavButton(Rect, int) override {}
  std::vector<std::string> texts;
};

// Desk is the window on a desk of its own: a 1920 × 1040 work area, a game
// at (277, 60) 1366 × 768 with its status bar 70 high, and a record of
// every call the window makes.
struct Desk {
  settingsfile::Settings s;
  std::shared_ptr<QuestsBox> box = std::make_shared<QuestsBox>();
  std::map<std::string, int> givers;
  std::vector<QuestOp> ops;
  std::vector<std::string> uses, calls;
  std::vector<std::vector<ui::Hint>> hints;
  std::vector<img::Point> moves;
  std::map<uint64_t, std::chrono::milliseconds> timers;
  std::vector<std::pair<int, int>> presents;
  TallyPen pen;
  img::Rect work = img::Rect::XYWH(0, 0, 1920, 1040);
  double scale = 1;
  bool away = false;
  std::vector<std::pair<std::string, std::string>> searches;
  std::unique_ptr<QuestsWindow> win;

  Desk() {
    QuestsFace f;
    f.settings = [this] { return s; };
    f.keep = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(s);
      calls.push_back("save");
    };
    f.setTimer = [this](uint64_t id, std::chrono::milliseconds every) { timers[id] = every; };
    f.killTimer = [this](uint64_t id) { timers.erase(id); };
    f.offStage = [this] { return away; };
    f.gameAway = [this] { return away; };
    f.scale = [this] { return scale; };
    f.home = [] { return std::pair<img::Rect, int>{img::Rect::XYWH(277, 60, 1366, 768), 60 + 768 - 70}; };
    f.workAround = [this](img::Rect) { return work; };
    f.create = [this] {
      calls.push_back("create");
      return true;
    };
    f.moveTo = [this](img::Point p) { moves.push_back(p); };
    f.show = [this] { calls.push_back("show"); };
    f.hide = [this] { calls.push_back("hide"); };
    f.raised = [this] { calls.push_back("raised"); };
    f.present = [this](int w, int h, const std::function<void(Pen&)>& paint) {
      presents.emplace_back(w, h);
      pen.texts.clear();
      paint(pen);
    };
    f.chipWidth = [](std::string_view t) { return 7 * static_cast<int>(t.size()); };
    f.hints = [this](const std::vector<ui::Hint>& h) { hints.push_back(h); };
    f.op = [this](const QuestOp& op) { ops.push_back(op); };
    f.use = [this](const std::string& name) { uses.push_back(name); };
    f.givers = [this](std::string_view key) {
      auto it = givers.find(std::string(key));
      return it == givers.end() ? 0 : it->second;
    };
    f.searchWorld = [this](const std::string& mode, const std::string& name) { searches.emplace_back(mode, name); };
    f.button = [this] { calls.push_back("button"); };
    win = std::make_unique<QuestsWindow>(std::move(f), box);
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> out;
    for (const QuestOp& o : ops) out.push_back(o.op + (o.id.empty() ? "" : " " + o.id));
    return out;
  }
  void Data() {
    QuestsData d;
    const questtypes::Answer a = questtypes::InventedQuests();
    d.list = a.quests;
    d.areas = a.areas;
    d.level = 31;
    box->SetQuests(d);
  }
  bool Hinted(std::string_view text) const {
    if (hints.empty()) return false;
    const auto& h = hints.back();
    return std::any_of(h.begin(), h.end(), [&](const ui::Hint& x) { return x.text == text; });
  }
};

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

}  // namespace
}  // namespace bd::quests
