// The What's New window on a desk of its own: a face that records every
// call, and a real canvas under each paint. Sizing, reopening, read
// marking, stepping the releases, the mouse and the pop-up requests.
#include "news/window.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "news/keys.h"

#include <optional>

namespace bd::news {
namespace {

// Every slot of the face captures this, so a Desk must stay where it was built: a copy or move
// would leave the window calling into the old one. Slots not set here, such as offStage, place and
// sweep, stay empty and so do nothing.
struct Desk {
  settingsfile::Settings s;
  std::shared_ptr<NewsBox> box = std::make_shared<NewsBox>();
  std::vector<std::string> calls, uses;
  std::vector<protocol::NewsReadMark> marks;
  std::vector<bool> news;
  std::vector<img::Point> moves;
  std::vector<bool> captures;
  std::vector<std::vector<std::string>> pics;
  std::vector<std::string> topicAsks;
  // A fixed time, 57 × 365 days past WallTime's zero. It stands still unless a test adds to it,
  // which keeps the waits between picture requests exact.
  WallTime clock = WallTime{} + std::chrono::hours(24 * 365 * 57);
  int saves = 0, presents = 0, buttons = 0;
  img::Rect work = img::Rect::XYWH(0, 0, 1920, 1040);
  double scale = 1;
  img::Point origin{100, 50};
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.0);
  std::unique_ptr<NewsWindow> win;
  // Three releases, the newest first.
  std::shared_ptr<const std::vector<Release>> releases = Three();

  // The order matters: index 0 must be the newest, because the stepping test compares versions by
  // index. Both the client and the web box have entries, so switching boxes has something to show.
  static std::shared_ptr<const std::vector<Release>> Three() {
    std::vector<Release> list;
    for (const char* v : {"0.1.123", "0.1.122", "0.1.121"}) {
      Release r;
      r.Version = v;
      r.Date = "2026-12-12";
      r.Headline = "What changed.";
      r.boxes.Client.Fixes = {"One fix.", "Another fix."};
      r.boxes.Web.New = {"A page."};
      list.push_back(r);
    }
    return std::make_shared<const std::vector<Release>>(std::move(list));
  }

  // With withRead false the onNewsRead slot stays empty and marks records nothing.
  explicit Desk(bool withRead = true) {
    NewsFace f;
    f.settings = [this] { return s; };
    // The change runs at once on the desk's own settings, so a test can read s right after a press
    // or a move. No lock is taken, as everything here runs on one thread.
    f.change = [this](const std::function<void(settingsfile::Settings&)>& c) { c(s); };
    f.save = [this] { ++saves; };
    f.scale = [this] { return scale; };
    f.version = [] { return std::string("0.1.123"); };
    f.releases = [this] { return releases; };
    f.now = [this] { return clock; };
    // The game spans 277..1643 across and 60..828 down, with its status bar's top at 758. Placing
    // an unplaced window is worked out from these numbers.
    f.home = [] { return std::pair<img::Rect, int>{img::Rect::XYWH(277, 60, 1366, 768), 60 + 768 - 70}; };
    f.workAround = [this](img::Rect) { return work; };
    f.create = [this] {
      calls.push_back("create");
      return true;
    };
    // The new place is also kept as origin, so the window reads back the corner it just set.
    // Without that, a finished move could not be checked against the saved corner.
    f.moveTo = [this](img::Point p) {
      moves.push_back(p);
      origin = p;
    };
    f.origin = [this] { return origin; };
    f.show = [this] { calls.push_back("show"); };
    f.hide = [this] { calls.push_back("hide"); };
    // Paint runs before present returns, as the face demands, so the hits, the layout and the last
    // drawn state are current as soon as a call into the window ends. The icon cache is null, so
    // drawing has to manage without one.
    f.present = [this](int w, int h, const std::function<void(const gfx::Dc&, ui::IconCache*)>& paint) {
      ++presents;
      gfx::Canvas canvas(w, h);
      const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(s.light));
      paint(dc, nullptr);
    };
    f.capture = [this](bool on) { captures.push_back(on); };
    f.onNews = [this](bool open) { news.push_back(open); };
    if (withRead) f.onNewsRead = [this](const protocol::NewsReadMark& m) { marks.push_back(m); };
    f.use = [this](const std::string& name) { uses.push_back(name); };
    f.onNewsPics = [this](const std::vector<std::string>& paths) { pics.push_back(paths); };
    f.onNewsTopic = [this](const std::string& build) { topicAsks.push_back(build); };
    f.button = [this] { ++buttons; };
    // The box is shared with the window: what a test puts into d.box is what the window reads.
    win = std::make_unique<NewsWindow>(std::move(f), box);
  }

  // Unread sets a read state in which tab's topics after upto are unread.
  void Unread(std::string_view tab, std::string upto, int64_t count) {
    auto read = std::make_shared<protocol::NewsRead>();
    (*read)[std::string(tab)] = {.readUpto = std::move(upto), .readIds = {}, .unread = count};
    // No post function is ever set on this box, so a setter wakes nobody. A test that wants the
    // window to follow must call Answered, ApplyPop or another method that reads the box.
    box->SetNewsRead(read);
  }
  // Only the press is sent, without a release, and the screen pointer is left at zero. That suits
  // buttons; drags need real pointer positions and call Press themselves.
  void Click(const Rect& r) { win->Press(r.x + r.w / 2, r.y + r.h / 2, {}); }
  // Hit is the content hit of kind and key as last drawn.
  std::optional<NewsContentHit> Hit(std::string_view kind, std::string_view key) const {
    // The hit is returned as a copy, so it outlives the next drawing, which may replace the
    // window's list. Its rectangle still belongs to the scroll position it was drawn at.
    for (const NewsContentHit& h : win->Hits()) {
      if (h.kind == kind && h.key == key) return h;
    }
    return std::nullopt;
  }
  // ClickHit clicks the middle of the hit's part inside the content.
  bool ClickHit(std::string_view kind, std::string_view key) {
    auto h = Hit(kind, key);
    if (!h) return false;
    const Rect c = win->Layout().content;
    // A hit even partly outside the content is brought in first. For example, with the content at
    // y 86, a hit at y 900 and scroll 0, the scroll becomes 900 - 86 - 10 = 804, which puts the
    // hit 10 pixels below the content's top unless the content ends sooner.
    if (h->r.y < c.y || h->r.y + h->r.h > c.y + c.h) {
      // Scrolled into view first, as the player would.
      win->Game().scroll = std::max(0, win->Game().scroll + h->r.y - c.y - 10);
      // Setting the scroll directly draws nothing, so the window is drawn here and the hit looked
      // up again; the rectangle found before is out of date by now.
      win->DrawNow();
      h = Hit(kind, key);
      if (!h) return false;
    }
    // The click goes to the middle of the visible part, since a hit near the content's end or
    // taller than the content may still be cut off. No overlap at all counts as a failed click.
    const int top = std::max(h->r.y, c.y), bottom = std::min(h->r.y + h->r.h, c.y + c.h);
    if (bottom <= top) return false;
    win->ClickContent(h->r.x + h->r.w / 2, (top + bottom) / 2);
    return true;
  }
  // OneUpdate hands the box a news answer with one game update and its
  // topic of the given sections.
  void OneUpdate(std::vector<protocol::GameUpdateSection> sections) {
    // The answer and the topic carry the same build, "9", which is why the hit keys of these tests
    // begin with "game:9". Nothing is drawn here: call this before Open, or follow it with
    // Answered.
    protocol::NexonNews n;
    n.gameUpdates = {{.build = "9", .date = "2026-11-01T00:00:00Z", .counts = {}, .cards = 0, .hidden = false}};
    box->SetNexonNews(n, "");
    box->SetNewsTopic("9", protocol::GameUpdateTopic{.build = "9", .date = "", .hidden = false, .sections = std::move(sections)}, "");
  }
};

TEST(NewsWindow, SizesInTheWorkArea) {
  struct Case {
    int64_t w, h;
    int workH;
    int wantW, wantH;
  };
  // A stored 0 means the default of 700 × 680. A work area 600 high cuts the height to 600, but at
  // 300 the minimum of 320 wins. A stored 300 × 200 is raised to 420 × 320, and 900 × 900 fits and
  // is kept.
  const Case cases[] = {
      {0, 0, 1040, 700, 680},
      {0, 0, 600, 700, 600},
      {0, 0, 300, 700, 320},
      {300, 200, 1040, 420, 320},
      {900, 900, 1040, 900, 900},
  };
  for (const Case& c : cases) {
    Desk d;
    d.s.Set(kNewsWinW, c.w);
    d.s.Set(kNewsWinH, c.h);
    d.work = img::Rect::XYWH(0, 0, 1920, c.workH);
    d.win->Open(0);
    EXPECT_EQ(d.win->Layout().w, c.wantW);
    EXPECT_EQ(d.win->Layout().h, c.wantH);
  }
  // Unplaced, it is centred on the game, above its status bar.
  Desk d;
  d.win->Open(0);
  ASSERT_EQ(d.moves.size(), 1u);
  // Across, 277 + (1366 - 700) / 2 = 610; down, the window's bottom rests on the status bar's top,
  // so 758 - 680 = 78.
  EXPECT_EQ(d.moves[0], (img::Point{277 + (1366 - 700) / 2, 60 + 768 - 70 - 680}));
  EXPECT_EQ(d.uses, (std::vector<std::string>{"client:news"}));
  EXPECT_EQ(d.news, (std::vector<bool>{true}));
}

TEST(NewsWindow, AnUnreadReleaseIsMarkedOnceAndStaysHighlighted) {
  Desk d;
  // The releases are dated 2026-12-12, after this mark, so the newest one is unread when the
  // window opens.
  d.Unread("brannockdale", "2026-01-01T00:00:00Z", 3);
  d.win->Open(0);
  ASSERT_EQ(d.marks.size(), 1u);
  EXPECT_EQ(d.marks[0].tab, "brannockdale");
  EXPECT_EQ(d.marks[0].id, "0.1.123");
  EXPECT_EQ(d.win->Fresh(), "0.1.123");
  EXPECT_TRUE(d.win->LastRelease().lineFresh);
  // Counted only after Open has settled: marking the release while drawing changes the read marks,
  // which are part of what is compared, and so can cause one drawing more.
  const int paints = d.win->Paints();
  d.win->DrawNow();
  d.win->DrawNow();
  EXPECT_EQ(d.marks.size(), 1u) << "drawn again, nothing more is sent";
  EXPECT_EQ(d.win->Paints(), paints) << "nothing changed: nothing drawn";
  // One release was marked, so the count goes from 3 to 2.
  EXPECT_EQ(d.box->Read()->at("brannockdale").unread, 2);
  // Reopened: the newest release, unscrolled, no longer fresh.
  d.win->StepRelease(1);
  d.win->Close();
  d.win->Open(0);
  EXPECT_EQ(d.win->Version(), "");
  EXPECT_EQ(d.win->Fresh(), "");
  EXPECT_EQ(d.win->Scroll(), 0);
  EXPECT_EQ(d.marks.size(), 2u) << "the second newest was marked when it was shown";
}

TEST(NewsWindow, StepsThroughTheReleases) {
  Desk d;
  d.win->Open(0);
  const auto rel = d.releases;
  // "›" with nothing chosen names the newest and changes nothing shown.
  d.Click(d.win->Layout().newer);
  EXPECT_EQ(d.win->Version(), (*rel)[0].Version);
  int paints = d.win->Paints();
  d.Click(d.win->Layout().newer);
  EXPECT_EQ(d.win->Paints(), paints) << "at the newest already";
  d.win->StepRelease(0);
  d.win->Close();
  d.win->Open(0);
  // Reopening has cleared the chosen version, so one step older leads from index 0 to index 1.
  d.Click(d.win->Layout().older);
  EXPECT_EQ(d.win->Version(), (*rel)[1].Version);
  EXPECT_TRUE(d.win->LastRelease().newerLit);
  paints = d.win->Paints();
  // The boxes: the shown one does nothing, the other switches.
  d.Click(d.win->Layout().boxes[0]);
  EXPECT_EQ(d.win->Paints(), paints);
  d.Click(d.win->Layout().boxes[1]);
  EXPECT_EQ(d.win->Box(), "web");
  EXPECT_GT(d.win->Paints(), paints);
}

TEST(NewsWindow, TopicsComingIntoViewAreSentFiftyAtATime) {
  Desk d;
  d.Unread("nexon", "2026-01-01T00:00:00Z", 120);
  std::vector<protocol::NewsTopic> topics;
  for (int i = 0; i < 120; ++i) {
    topics.push_back({"n:" + std::to_string(i), WallTime{} + std::chrono::hours(24 * 365 * 57) + std::chrono::hours(i)});
  }
  // The window is never opened here: the marking works on the box alone. The 120 ids go out in
  // their order as 50, 50 and 20, and the unread count falls by the same 120.
  d.win->SeeTopics(1, topics);
  ASSERT_EQ(d.marks.size(), 3u);
  EXPECT_EQ(d.marks[0].ids.size(), 50u);
  EXPECT_EQ(d.marks[1].ids.size(), 50u);
  EXPECT_EQ(d.marks[2].ids.size(), 20u);
  EXPECT_EQ(d.marks[2].ids.back(), "n:119");
  EXPECT_EQ(d.box->Read()->at("nexon").unread, 0);
  // Seen since the window opened: still bold although read now.
  EXPECT_EQ(d.win->TitleLook(topics[3]).second, gfx::Font::kScBodyBold);
  // All the ids are read by now, so a second sight of them sends nothing.
  d.win->SeeTopics(1, topics);
  EXPECT_EQ(d.marks.size(), 3u);
}

TEST(NewsWindow, MarkAllSendsOnlyWhenSomethingIsUnread) {
  Desk d;
  // A mark far in the future keeps Open from marking the release by itself, so whatever marks
  // holds later comes from the button.
  d.Unread("brannockdale", "2099-01-01T00:00:00Z", 0);
  d.win->Open(0);
  const int paints = d.win->Paints();
  d.Click(d.win->Layout().markAll);
  EXPECT_TRUE(d.marks.empty());
  EXPECT_EQ(d.win->Paints(), paints);
  // Only the count differs from before, and that is enough: the button goes by the unread count,
  // not by the dates. The click reads the box itself, so Answered isn't needed.
  d.Unread("brannockdale", "2099-01-01T00:00:00Z", 4);
  d.Click(d.win->Layout().markAll);
  ASSERT_EQ(d.marks.size(), 1u);
  EXPECT_TRUE(d.marks[0].all);
  EXPECT_EQ(d.box->Read()->at("brannockdale").unread, 0);
  EXPECT_GT(d.win->Paints(), paints);
}

TEST(NewsWindow, WithoutAReadStateNothingIsMarked) {
  Desk d;
  d.win->Open(0);
  EXPECT_TRUE(d.marks.empty());
  EXPECT_EQ(d.win->Fresh(), "");
}

TEST(NewsWindow, TheSliderKeepsToItsEndsAndWritesOnRelease) {
  Desk d;
  d.win->Open(0);
  const NewsWinLayout l = d.win->Layout();
  const int y = l.alphaIcon.y + 5;
  // The icon lies left of the track, so the value is held at the lower end, 20; the label at the
  // other side gives 100. Neither is saved until the button is released.
  d.win->Press(l.alphaIcon.x + 1, y, {});
  EXPECT_EQ(d.s.Get(kNewsOpacity), 20);
  d.win->Move(l.alphaLabel.x + l.alphaLabel.w - 1, y, {});
  EXPECT_EQ(d.s.Get(kNewsOpacity), 100);
  EXPECT_EQ(d.saves, 0);
  d.win->Release();
  EXPECT_EQ(d.saves, 1);
  // A press that changes nothing draws nothing; its release writes.
  const int paints = d.win->Paints();
  d.win->Press(l.alphaTrack.x + l.alphaTrack.w + 2, y, {});
  EXPECT_EQ(d.win->Paints(), paints);
  d.win->Release();
  EXPECT_EQ(d.saves, 2);
  d.win->Release();
  EXPECT_EQ(d.saves, 2) << "a release without a press saves nothing";
}

TEST(NewsWindow, TheWheelKeepsWithinTheContent) {
  Desk d;
  d.win->Open(0);
  const int paints = d.win->Paints();
  d.win->Wheel(120);
  EXPECT_EQ(d.win->Scroll(), 0);
  EXPECT_EQ(d.win->Paints(), paints);
  // Whether the notes overflow depends on the measured text. If they do, one notch scrolls a full
  // step or whatever is left: with 30 pixels of overflow, a larger step stops at 30.
  if (d.win->ContentH() > d.win->Layout().content.h) {
    d.win->Wheel(-120);
    EXPECT_EQ(d.win->Scroll(), std::min(kNewsWheelStep, d.win->ContentH() - d.win->Layout().content.h));
  }
}

TEST(NewsWindow, ALostCaptureEndsAResizeSavedOnce) {
  Desk d;
  d.win->Open(0);
  const NewsWinLayout l = d.win->Layout();
  d.win->Press(l.grip.x + 2, l.grip.y + 2, {1000, 800});
  // The window coordinates are 0, 0 on purpose: a resize follows the screen pointer. It moved by
  // 100 and 50, so 700 × 680 becomes 800 × 730.
  d.win->Move(0, 0, {1100, 850});
  EXPECT_EQ(d.win->Layout().w, 800);
  EXPECT_EQ(d.win->Layout().h, 730);
  d.win->CaptureLost();
  EXPECT_EQ(d.s.Get(kNewsWinW), 800);
  EXPECT_EQ(d.s.Get(kNewsWinH), 730);
  EXPECT_EQ(d.saves, 1);
  // The lost capture has already ended the drag, so the release that follows finds nothing to
  // save.
  d.win->Release();
  EXPECT_EQ(d.saves, 1);
  // A move ends the same way and keeps the window's corner.
  d.win->Press(100, 20, {500, 500});
  d.win->Move(100, 20, {540, 530});
  d.win->CaptureLost();
  EXPECT_TRUE(d.s.Get(kNewsWinPlaced));
  EXPECT_EQ(d.s.Get(kNewsWinX), d.origin.x);
  EXPECT_EQ(d.saves, 2);
}

TEST(NewsWindow, TabsAskForTheGameNewsEachTime) {
  Desk d;
  d.win->Open(0);
  d.Click(d.win->Layout().tabs[0]);
  EXPECT_EQ(d.news, (std::vector<bool>{true}));
  d.Click(d.win->Layout().tabs[1]);
  EXPECT_EQ(d.win->Tab(), 1);
  EXPECT_EQ(d.win->Layout().content.y, 86);
  // Of these three clicks only one asks for the news: neither the tab already shown nor tab 0
  // does.
  d.Click(d.win->Layout().tabs[1]);
  d.Click(d.win->Layout().tabs[0]);
  d.Click(d.win->Layout().tabs[1]);
  EXPECT_EQ(d.news, (std::vector<bool>{true, true, true}));
}

TEST(NewsWindow, APopOnTab1ChainsTheEarlierCallback) {
  Desk d;
  std::vector<std::string> ran;
  d.box->PopNews(0, [&] { ran.push_back("first"); });
  d.win->ApplyPop();
  EXPECT_EQ(d.win->Tab(), 0);
  // The window is already open and holds the first callback. The second request must add to it,
  // not replace it, and both wait for the close.
  d.box->PopNews(1, [&] { ran.push_back("second"); });
  d.win->ApplyPop();
  EXPECT_EQ(d.win->Tab(), 1);
  EXPECT_TRUE(ran.empty());
  d.win->Close();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  d.win->Open(0);
  d.win->Close();
  EXPECT_EQ(ran.size(), 2u) << "run once";
}

TEST(NewsWindow, TwoPopsBeforeTheUiThreadLoseNeitherCallback) {
  Desk d;
  std::vector<std::string> ran;
  // Both requests reach the box before ApplyPop runs, so here the box itself must join the
  // callbacks, where the test above joins them in the open window.
  d.box->PopNews(0, [&] { ran.push_back("version"); });
  d.box->PopNews(1, [&] { ran.push_back("patch"); });
  d.win->ApplyPop();
  EXPECT_EQ(d.win->Tab(), 1);
  d.win->ApplyPop();  // nothing more waits
  d.win->Close();
  EXPECT_EQ(ran, (std::vector<std::string>{"version", "patch"}));
}

TEST(NewsBox, APictureMapPastItsLimitStartsAfresh) {
  NewsBox box;
  Pictures many;
  // One more than kNewsPicsKept, the least that starts the map afresh. Null pictures will do, as
  // only the number of entries counts.
  for (int i = 0; i < 2001; ++i) many["/gamepics/" + std::to_string(i) + ".png"] = nullptr;
  box.SetNewsPics(many);
  const auto before = box.Pics();
  box.SetNewsPics({{"/gamepics/new.png", nullptr}});
  EXPECT_EQ(box.Pics()->size(), 1u);
  EXPECT_EQ(before->size(), 2001u) << "a map handed out never changes";
  // The old map now holds 1 picture, well within the limit, so it is carried over: 1 + 1 = 2.
  box.SetNewsPics({{"/gamepics/more.png", nullptr}});
  EXPECT_EQ(box.Pics()->size(), 2u);
}

}  // namespace
}  // namespace bd::news

namespace bd::news {
namespace {

// The op becomes part of the hit keys, as in "monsters:added". An empty picture name means no
// picture is asked for. Quests and skills use these cards too.
protocol::GameUpdateCard GameMob(int i, std::string picture = "") {
  protocol::GameUpdateCard c;
  c.id = std::to_string(i);
  c.op = "added";
  c.name = "Mob " + std::to_string(i);
  c.picture = std::move(picture);
  return c;
}

TEST(NewsWindow, TopicClicksOpenFoldPageAndJump) {
  Desk d;
  std::vector<protocol::GameUpdateCard> many;
  for (int i = 0; i < 250; ++i) many.push_back(GameMob(i));
  d.OneUpdate({{.kind = "monsters", .cards = many}, {.kind = "quests", .cards = {GameMob(900)}}});
  d.win->Open(1);
  ASSERT_TRUE(d.ClickHit("expand", "game:9"));
  EXPECT_TRUE(d.topicAsks.empty()) << "the topic is stored: nothing is asked";
  // Only the first section is open; 100 of 250 cards and "Show more".
  EXPECT_EQ(d.win->LastGame().cards, 100);
  // Cards come 100 at a time: 100, then 200, then the remaining 50 make 250, after which the "Show
  // more" hit is gone.
  for (const int want : {200, 250}) {
    ASSERT_TRUE(d.ClickHit("gmore", "game:9/monsters:added"));
    EXPECT_EQ(d.win->LastGame().cards, want);
  }
  EXPECT_FALSE(d.Hit("gmore", "game:9/monsters:added"));
  // The first section folds at its first click; another opens at its first.
  d.win->Game().scroll = 0;
  d.win->DrawNow();
  ASSERT_TRUE(d.ClickHit("gfold", "game:9/monsters"));
  EXPECT_EQ(d.win->LastGame().cards, 0);
  ASSERT_TRUE(d.ClickHit("gfold", "game:9/quests"));
  EXPECT_EQ(d.win->LastGame().cards, 1);
  // A contents link opens its section and scrolls to it.
  ASSERT_TRUE(d.ClickHit("gfold", "game:9/quests"));
  ASSERT_TRUE(d.ClickHit("gfold", "game:9/monsters"));
  ASSERT_TRUE(d.ClickHit("gtoc", "game:9/quests"));
  EXPECT_TRUE(d.win->Game().topicOpen["game:9/quests"]);
  // The place is counted from the content's top. The scroll can't pass the content's end, so a
  // section close to the end stops short of the top edge, hence the min below.
  const int at = d.win->LastGame().tocAt.at("game:9/quests");
  EXPECT_GT(at, 0);
  EXPECT_EQ(d.win->Scroll(), std::min(at, d.win->ContentH() - d.win->Layout().content.h));
}

TEST(NewsWindow, FamiliesFoldAndAFailedTopicIsAskedAgain) {
  Desk d;
  protocol::GameUpdateCard a = GameMob(1), b = GameMob(2);
  a.family = b.family = "Warrior";
  a.group = "Fighter";
  b.group = "Page";
  d.OneUpdate({{.kind = "skills", .cards = {a, b}}});
  d.win->Open(1);
  ASSERT_TRUE(d.ClickHit("expand", "game:9"));
  EXPECT_EQ(d.win->LastGame().cards, 2);
  // Each key is the path of a heading. Shutting one job hides its single card, 2 to 1; shutting
  // the family above it hides the other job's card as well.
  ASSERT_TRUE(d.ClickHit("gshut", "game:9/skills/fam:Warrior/job:Page"));
  EXPECT_EQ(d.win->LastGame().cards, 1);
  ASSERT_TRUE(d.ClickHit("gshut", "game:9/skills/fam:Warrior"));
  EXPECT_EQ(d.win->LastGame().cards, 0);

  // A build whose fetch failed says so and is asked for again when opened.
  protocol::NexonNews n;
  n.gameUpdates = {{.build = "10", .date = "2026-11-02T00:00:00Z", .counts = {}, .cards = 0, .hidden = false}};
  d.box->SetNexonNews(n, "");
  d.box->SetNewsTopic("10", std::nullopt, "boom");
  // The box was changed behind the window's back. Answered draws the new list, without which there
  // would be no "game:10" hit to click.
  d.win->Answered();
  ASSERT_TRUE(d.ClickHit("expand", "game:10"));
  ASSERT_TRUE(d.ClickHit("expand", "game:10"));
  ASSERT_TRUE(d.ClickHit("expand", "game:10"));
  // The three clicks open, shut and open the topic, and only the two openings ask. Build 9 adds
  // nothing, as its topic was stored from the start.
  EXPECT_EQ(d.topicAsks, (std::vector<std::string>{"10", "10"}));
}

TEST(NewsWindow, MissingPicturesAreAskedForFiveTimesThirtySecondsApart) {
  Desk d;
  const std::string name(64, 'c'), path = "/gamepics/" + std::string(64, 'c') + ".png";
  // Two cards share one picture and must give one request. The third name differs only in its
  // capital letters, which is enough for it to be refused.
  d.OneUpdate({{.kind = "monsters", .cards = {GameMob(1, name), GameMob(2, name), GameMob(3, std::string(64, 'C'))}}});
  d.win->Open(1);
  ASSERT_TRUE(d.ClickHit("expand", "game:9"));
  ASSERT_EQ(d.pics.size(), 1u);
  EXPECT_EQ(d.pics[0], (std::vector<std::string>{path})) << "one path once, the bad name never";
  // Eight steps of 10 s reach 80 s. With the first request at 0 s, those at 30 s and 60 s make
  // three, and the next would be due at 90 s.
  for (int i = 0; i < 8; ++i) {
    d.clock += std::chrono::seconds(10);
    d.win->Game().scroll = 0;
    // The marks were null before as well, but each setter raises the box's Gen, which the window
    // compares, so this forces a drawing.
    d.box->SetNewsRead(nullptr);  // something new: drawn again
    d.win->Answered();
  }
  // At 30 s and at 60 s again; after five asks no more.
  EXPECT_EQ(d.pics.size(), 3u);
  // Each step is longer than 30 s, so the first two bring the fourth and fifth requests and the
  // other 18 bring none.
  for (int i = 0; i < 20; ++i) {
    d.clock += std::chrono::seconds(31);
    d.box->SetNewsRead(nullptr);
    d.win->Answered();
  }
  EXPECT_EQ(d.pics.size(), 5u);
  // Once loaded it is drawn and not asked for.
  Pictures loaded;
  loaded[path] = std::make_shared<const img::Image>(img::Image(img::Rect::XYWH(0, 0, 8, 8)));
  d.box->SetNewsPics(loaded);
  d.win->Answered();
  EXPECT_TRUE(d.win->LastGame().wanted.empty());
}

TEST(NewsWindow, RestingOnASkillShowsItsTipUntilThePointerLeaves) {
  Desk d;
  protocol::GameUpdateCard s = GameMob(7);
  s.op = "changed";
  // The changed level gives the tip an old and a new text to show.
  s.fields = {{.key = "level:1", .old = "MP 10", .newValue = "MP 12", .dir = 0, .picture = false}};
  d.OneUpdate({{.kind = "skills", .cards = {s}}});
  d.win->Open(1);
  ASSERT_TRUE(d.ClickHit("expand", "game:9"));
  const auto h = d.Hit("gskill", "game:9/skills:changed/7");
  ASSERT_TRUE(h);
  const int paints = d.win->Paints();
  // No button is down, so this is plain hovering. The tip's key becomes part of what is compared,
  // which is why the window is drawn again.
  d.win->Move(h->r.x + 2, h->r.y + 2, {});
  EXPECT_EQ(d.win->Game().tipKey, "game:9/skills:changed/7");
  EXPECT_TRUE(d.win->LastGame().tipDrawn);
  EXPECT_GT(d.win->LastGame().tipBox.w, 0);
  const int shown = d.win->Paints();
  EXPECT_GT(shown, paints);
  d.win->Move(h->r.x + 3, h->r.y + 3, {});
  EXPECT_EQ(d.win->Paints(), shown) << "the same card: nothing drawn again";
  // Leaving clears the key and draws once more, so the last drawing has no tip box left.
  d.win->Leave();
  EXPECT_EQ(d.win->Game().tipKey, "");
  EXPECT_EQ(d.win->LastGame().tipBox.w, 0);
}

}  // namespace
}  // namespace bd::news
