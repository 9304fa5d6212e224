// The store watcher's life on a scripted sight and clock: looks, hiding,
// closing, combat, a change of character and the user's commands.
#include "shop/watcher.h"

#include <gtest/gtest.h>

#include "shop/watcher_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;
using std::chrono::seconds;

// Slots 0 and 1 give the tests a two-row list, and the removal tests take the first row, Red
// Potion, off it.
const std::vector<tooltips::Item> kTwo = {R(0, "Red Potion", 1, 50), R(1, "Ilbi Throwing-Stars", 1, 900000)};

std::string Status(Rig& r) { return r.watch.View(r.now, false, "client", 0).status; }

// The first of the three one-second ticks reads the list, so on return that read is 2 s old, which
// the read-interval test counts on.
void OpenTwo(Rig& r) {
  r.Show(tooltips::State::kOwnOpen, kTwo, "Cheap pots");
  r.Run(3);
}

// One step of a scenario: what happens, for how long, and what the watcher
// then says.
struct Step {
  std::string what;
  std::function<void(Rig&)> act;
  int seconds = 0;
  std::string status;
  bool mode = false;
  std::string lastBeat;  // the state of the last heartbeat sent, "" for none yet
  bool unseen = false;
};

// One rig lives through all the steps, so each starts from the state and clock the last one left,
// and hidden or missing time adds up across steps that have no act.
void Play(const std::vector<Step>& steps) {
  Rig r;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.act) s.act(r);
    r.Run(s.seconds);
    EXPECT_EQ(Status(r), s.status);
    EXPECT_EQ(r.watch.Mode(r.now, false), s.mode);
    // Last() takes the back of the sent list, so the empty case has to be answered before it is
    // called.
    EXPECT_EQ(r.env.sent.empty() ? "" : r.Last().state, s.lastBeat);
    EXPECT_EQ(r.watch.Snapshot(r.now, false).unseen, s.unseen);
  }
}

// The store's area is among the covers but not among our own windows, so the watcher has to blame
// another program for the missing window.
void HideByOther(Rig& r) {
  r.sight.shown = false;
  r.look.covers = {img::Rect{0, 0, 30, 30}, r.Over()};
  r.look.own = {};
}
// The same rectangle stands in both lists, which marks the cover as ours; with own left empty this
// would be the other-program case.
void HideByOwn(Rig& r) {
  r.sight.shown = false;
  r.look.covers = {img::Rect{0, 0, 30, 30}, r.Over()};
  r.look.own = {r.Over()};
}
// With no covers left, nothing explains why the window is missing, so it counts as gone rather
// than hidden.
void Close(Rig& r) {
  r.sight.shown = false;
  r.look.covers.clear();
  r.look.own.clear();
}

// The times run on from step to step. Hidden for 50 s and then 15 s more passes the 60 s limit;
// after closing, 59 + 3 = 62 s passes the grace period, and 62 + 100 + 20 = 182 s passes the 180 s
// end of reporting.
TEST(StoreWatchLife, FromSetupToClosingAndANewStore) {
  Play({
      {"nothing shown yet", [](Rig& r) { r.sight.shown = false; }, 2, "none", false, ""},
      {"a setup window", [](Rig& r) { r.Show(tooltips::State::kOwnSetup, kTwo); }, 2, "setup", true, ""},
      {"the store opens", [](Rig& r) { r.Show(tooltips::State::kOwnOpen, kTwo, "Cheap pots"); }, 3, "open", true,
       "open"},
      {"another program hides it for 50 s", HideByOther, 50, "open", true, "open"},
      {"after 60 s hidden it counts as unseen", nullptr, 15, "open", true, "open", true},
      {"seen again", [](Rig& r) { r.sight.shown = true; }, 2, "open", true, "open"},
      {"our own window over it for 70 s is not hiding", HideByOwn, 70, "open", true, "open"},
      {"the window is gone: 59 s of grace", Close, 59, "gone", true, "open"},
      {"then it is reported closed", nullptr, 3, "gone", false, "closed"},
      {"closing reports until 180 s", nullptr, 100, "gone", false, "closed"},
      {"after 180 s it is forgotten", nullptr, 20, "none", false, "closed"},
      {"a new store is set up", [](Rig& r) { r.Show(tooltips::State::kOwnSetup, kTwo); }, 2, "setup", true, "closed"},
  });
}

// Running 200 s goes past the 180 s end, so a report too many would show in the count, and the
// forgetting has happened by the time the state and keeper are checked.
TEST(StoreWatchLife, ClosingReportsComeEveryTenSecondsUntil180) {
  Rig r;
  OpenTwo(r);
  Close(r);
  r.Run(200);
  std::vector<int> closedAt;
  for (const auto& hb : r.env.sent)
    if (hb.state == "closed") closedAt.push_back(0);
  // The first at 60 s, then one every 10 s up to 180 s: 13 in all.
  EXPECT_EQ(closedAt.size(), 13u);
  EXPECT_EQ(r.watch.LiveStore().GetState(), tooltips::State::kUnknown);
  EXPECT_EQ(r.keeper.kept, std::nullopt) << "the kept store is forgotten with the store";
}

// The store is already out of sight when combat starts. Each case then sets what the looks find
// from 4 s on, and two more ticks carry the clock to 6 s, past the 5 s limit.
TEST(StoreWatchLife, CombatClosesAfterFiveSecondsUnlessSeen) {
  struct Case {
    std::string name;
    std::function<void(Rig&)> after;  // what the looks find 5 s after the combat
    bool closed;
  };
  const std::vector<Case> cases = {
      {"missing with nothing in the way", Close, true},
      {"hidden by our own windows only", HideByOwn, true},
      {"hidden by another program", HideByOther, false},
      {"seen again", [](Rig& r) { r.sight.shown = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    OpenTwo(r);
    HideByOther(r);
    r.Run(1);
    r.watch.Fight(r.now);
    r.Run(4);
    ASSERT_TRUE(r.watch.Mode(r.now, false)) << "4 s after combat the store still counts";
    c.after(r);
    r.Run(2);
    // Mode turns false once the store counts as closed, hence the negation.
    EXPECT_EQ(!r.watch.Mode(r.now, false), c.closed);
    if (c.name == "hidden by our own windows only") {
      EXPECT_EQ(r.Last().state, "closed") << "the closing report goes at once";
    }
  }
}

// The clock is moved by hand and no tick runs, so the closing report can only come from GameClosed
// itself. It waits as a task until RunTasks carries it out.
TEST(StoreWatchLife, GameClosedReportsTheStoreClosedOnTheSameTick) {
  Rig r;
  OpenTwo(r);
  r.now += seconds(1);
  r.watch.GameClosed(r.now);
  r.env.RunTasks();
  EXPECT_EQ(r.Last().state, "closed");
  EXPECT_FALSE(r.watch.Mode(r.now, false));
}

// The setup window has to last: after 4 s the open store stands, and after 4 + 3 = 7 s the new
// setup has replaced it.
TEST(StoreWatchLife, SetupOverAnOpenStoreStartsOverAfterFiveSeconds) {
  Rig r;
  OpenTwo(r);
  const int64_t items = r.watch.LiveStore().Items().size();
  ASSERT_EQ(items, 2);
  r.Show(tooltips::State::kOwnSetup, {R(0, "Blue Potion", 1, 80)});
  r.Run(4);
  EXPECT_EQ(r.watch.LiveStore().GetState(), tooltips::State::kOwnOpen) << "4 s of a setup window change nothing";
  r.Run(3);
  EXPECT_EQ(r.watch.LiveStore().GetState(), tooltips::State::kOwnSetup);
  EXPECT_EQ(Status(r), "setup");
}

// Looks come one second apart, so three equal readings span only 2 s and a fourth is needed to
// span 3 s. The right name in between starts the count again, and an empty reading is no name at
// all.
TEST(StoreWatchLife, ADifferentNameCountsOnlyAfterThreeLooksOverThreeSeconds) {
  struct Case {
    std::string name;
    std::vector<std::string> reads;  // the name read at each look
    bool switched;
  };
  const std::vector<Case> cases = {
      {"one misread", {"Brannok", "Brannock", "Brannock", "Brannock"}, false},
      {"two misreads broken by the right one", {"Other", "Other", "Brannock", "Other", "Other"}, false},
      {"empty readings never count", {"", "", "", "", ""}, false},
      {"three looks within 2 s are not enough", {"Other", "Other", "Other"}, false},
      {"four looks over 3 s", {"Other", "Other", "Other", "Other"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    OpenTwo(r);
    r.Run(10);  // past the heartbeat gap, so the closing report may go
    // Marks where the earlier heartbeats end, so the checks below judge only those sent while the
    // names were being read.
    const int before = r.Sent();
    for (const std::string& n : c.reads) {
      r.env.character = n;
      r.Run(1);
    }
    const auto& live = r.watch.LiveStore();
    if (c.switched) {
      ASSERT_GT(r.Sent(), before);
      const auto closed = std::find_if(r.env.sent.begin() + before, r.env.sent.end(),
                                       [](const auto& hb) { return hb.state == "closed"; });
      ASSERT_NE(closed, r.env.sent.end()) << "the old store is reported closed";
      // The environment already answers "Other" here, yet the closing report must carry the name
      // the store was opened under.
      EXPECT_EQ(closed->character, "Brannock");
      // Gives the watcher time to take up the store again under the new name and send its first
      // open report.
      r.Run(6);
      EXPECT_EQ(r.Last().character, "Other") << "the new character's store is reported";
      EXPECT_EQ(r.Last().state, "open");
    } else {
      EXPECT_EQ(live.Items().size(), 2u);
      for (auto it = r.env.sent.begin() + before; it != r.env.sent.end(); ++it) {
        EXPECT_EQ(it->character, "Brannock");
        EXPECT_EQ(it->state, "open");
      }
    }
  }
}

// The repeats find the slot already removed, so they add neither a second note nor a second entry
// to the removed list.
TEST(StoreWatchCommands, FiveRemovesOfOneSlotGiveOneNote) {
  Rig r;
  OpenTwo(r);
  const int64_t slot = r.watch.LiveStore().Items().front()->slot;
  for (int i = 0; i < 5; ++i) r.watch.Remove(slot);
  r.Run(1);
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "Removed Red Potion from the store's list");
  // This makes 7 s since the removal at most, past the 5 s the note stays up.
  r.Run(6);
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "") << "the note shows for 5 s";
  EXPECT_EQ(r.watch.LiveStore().Removed().size(), 1u);
}

TEST(StoreWatchCommands, QueuesDrainWhileOffAndNothingIsLooked) {
  Rig r;
  OpenTwo(r);
  r.watch.SetOn(false);
  // Both counts are taken after switching off, so any read or heartbeat from here on breaks the
  // test.
  const int reads = r.sight.storeReads;
  const int sent = r.Sent();
  const int64_t slot = r.watch.LiveStore().Items().front()->slot;
  for (int i = 0; i < 20; ++i) r.watch.Remove(slot);  // more than the queue holds: dropped quietly
  r.watch.SetPlace({"910000001", 0.25, 0.5});
  r.watch.SetPlace({"910000002", 0.75, 0.5});  // the queue holds one choice
  r.Run(3);
  EXPECT_EQ(r.watch.LiveStore().Removed().size(), 1u);
  const StoreSnapshot s = r.watch.Snapshot(r.now, false);
  EXPECT_EQ(s.placeMap, "910000001");
  EXPECT_EQ(s.place, (MapPlace{0.25, 0.5}));
  EXPECT_EQ(r.sight.storeReads, reads);
  EXPECT_EQ(r.Sent(), sent);
}

// The read 2 s ago plus 7 s makes 9 s, still too early; one more second reaches 10 s and brings
// the read.
TEST(StoreWatchLook, TheListIsReadOnlyWhenItChangedOrAfterTenSeconds) {
  Rig r;
  OpenTwo(r);
  const int reads = r.sight.storeReads;  // the last read was 2 s ago
  r.Run(7);
  EXPECT_EQ(r.sight.storeReads, reads) << "an unchanged list is not read again within 10 s";
  r.Run(1);
  EXPECT_EQ(r.sight.storeReads, reads + 1);
  // Only the hash changes, not the rows, which shows that the hash alone brings the next read
  // forward.
  ++r.sight.areaHash;
  r.Run(1);
  EXPECT_EQ(r.sight.storeReads, reads + 2);
}

// With scale 1.5 and the dot at (400, 300), the box runs from 400 - 15 = 385 and 300 - 12 = 288 to
// 400 + 330 = 730 and 300 + 450 = 750.
TEST(StoreWatchLook, TooltipBoxesAreAddedToTheCovers) {
  Rig r;
  r.sight.window->scale = 1.5;
  r.sight.dots = {{400, 300}};
  r.look.covers = {img::Rect{0, 0, 10, 10}};
  r.Show(tooltips::State::kOwnOpen, kTwo);
  r.Run(1);
  // (x - 10 s, y - 8 s) to (x + 220 s, y + 300 s), truncated.
  EXPECT_EQ(r.sight.lastCovers, (std::vector<img::Rect>{{0, 0, 10, 10}, {385, 288, 730, 750}}));
}

TEST(StoreWatchLook, AFailedReadChangesNothing) {
  Rig r;
  OpenTwo(r);
  const int64_t v = r.watch.LiveStore().Version();
  r.sight.readFails = Error("ocr: engine gone");
  // Without a changed hash the list would not be due for reading yet, and the scripted failure
  // would never be met.
  ++r.sight.areaHash;
  r.Run(1);
  EXPECT_EQ(r.watch.LiveStore().Version(), v);
  ASSERT_FALSE(r.env.logs.empty());
  EXPECT_EQ(r.env.logs.back(), "store: ocr: engine gone");
}

// A window is in plain view, but it is another player's, so our own store has to count as missing.
TEST(StoreWatchLook, AnotherPlayersStoreIsNotOurs) {
  Rig r;
  OpenTwo(r);
  r.Show(tooltips::State::kOther, {R(0, "Elixir", 1, 900)});
  r.Run(1);
  EXPECT_EQ(Status(r), "gone");
}

}  // namespace
}  // namespace bd::shop
