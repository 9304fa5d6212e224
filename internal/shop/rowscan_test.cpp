// Scanning the tooltips of store rows under the mouse: the pace, the reads
// of one tooltip, rows the market needs no scan of, and the scan note.
#include <gtest/gtest.h>

#include "tooltips/tipfind.h"
#include "shop/watcher.h"
#include "shop/watcher_test_support.h"

namespace bd::shop {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// ScanRig is an open store with the mouse on a row and its tooltip beside it.
struct ScanRig : Rig {
  ScanRig() {
    Show(tooltips::State::kOwnOpen, kPots, "Cheap pots");
    Run(3);
    On(0);
  }
  // On puts the mouse on row i, with the tooltip of its item beside it.
  void On(int row) {
    const img::Rect name = sight.window->Row(row).name;
    look.cursor = {(name.x0 + name.x1) / 2, (name.y0 + name.y1) / 2};
    look.cursorOK = true;
    sight.dots = {{look.cursor.x + 20, look.cursor.y + 20}};
    sight.tipHash = 100 + row;
    const std::string item = kPots[static_cast<std::size_t>(row)].name;
    sight.tip = [item](img::Point) {
      tooltips::Tooltip t = Tip(item);
      t.lines = 0;  // every bullet line read
      return Result<tooltips::Tooltip>(t);
    };
  }
  std::optional<img::Point> Cursor() const { return look.cursor; }
  void HoverAt(milliseconds after) {
    now += after;
    if (watch.HoverDue(now, [this] { return Cursor(); })) watch.Hover(&look, now);
  }
};

TEST(RowScan, AtMostEvery150Milliseconds) {
  ScanRig r;
  ASSERT_TRUE(tooltips::HoveredTooltip(r.sight.dots, r.look.cursor.x, r.look.cursor.y, 1.0));
  int due = 0;
  for (int i = 0; i < 20; ++i) {
    r.now += milliseconds(50);
    if (r.watch.HoverDue(r.now, [&] { return r.Cursor(); })) ++due;
  }
  EXPECT_EQ(due, 7) << "in 1 s of 50 ms ticks: at 0, 150, ... 900 ms";
  r.look.cursor = {0, 0};  // off the rows
  r.now += milliseconds(500);
  EXPECT_FALSE(r.watch.HoverDue(r.now, [&] { return r.Cursor(); }));
}

TEST(RowScan, AnIncompleteTooltipIsTakenOnItsThirdRead) {
  ScanRig r;
  r.sight.tip = [](img::Point) {
    tooltips::Tooltip t = Tip("Red Potion");
    t.lines = 4;  // more bullet lines than read
    return Result<tooltips::Tooltip>(t);
  };
  for (int i = 0; i < 6; ++i) r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.sight.tipReads, 3) << "two retries, then the third read is kept and never read again";
  r.sight.tipHash = 999;  // another tooltip
  r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.sight.tipReads, 4);
}

TEST(RowScan, ScannedNoteOncePerSlot) {
  ScanRig r;
  r.HoverAt(milliseconds(200));
  ASSERT_EQ(r.sight.tipReads, 1);
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "✓ Scanned Red Potion");
  const auto scanned = std::find_if(r.env.infos.begin(), r.env.infos.end(),
                                    [](const std::string& l) { return l.starts_with("store: scanned "); });
  ASSERT_NE(scanned, r.env.infos.end());
  EXPECT_TRUE(scanned->ends_with(" in 0 ms")) << *scanned;
  r.now += std::chrono::seconds(6);
  r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "") << "the same row again: no second note";
  r.On(1);
  r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "✓ Scanned Blue Potion");
  r.On(0);
  r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "✓ Scanned Red Potion") << "another slot in between";
}

TEST(RowScan, ARowTheMarketNeedsNoScanOfIsNeverRead) {
  ScanRig r;
  r.env.reply = [](const protocol::StoreHeartbeat&) {
    protocol::StoreReply a;
    a.noScan = {0};
    return Result<protocol::StoreReply>(a);
  };
  r.Run(11);  // a heartbeat and its answer
  r.sight.tipReads = 0;
  for (int i = 0; i < 5; ++i) r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.sight.tipReads, 0);
  r.On(1);
  r.HoverAt(milliseconds(200));
  EXPECT_EQ(r.sight.tipReads, 1);
}

TEST(RowScan, PushWaitsForNoHeartbeatInFlight) {
  ScanRig r;
  r.HoverAt(milliseconds(200));
  StoreSnapshot s = r.watch.Snapshot(r.now, false);
  ASSERT_EQ(s.unpushed, 1);
  EXPECT_TRUE(r.watch.View(r.now, false, "client", 0).pushEnabled);
  r.hold = true;
  r.Run(10);
  ASSERT_TRUE(r.watch.Sending());
  EXPECT_FALSE(r.watch.View(r.now, false, "client", 0).pushEnabled);
  r.env.RunTasks();
  r.watch.RequestPush();
  r.hold = false;
  while (r.watch.Snapshot(r.now, false).unpushed > 0 && r.now < kT0 + std::chrono::minutes(2)) r.Run(1);
  r.Run(1);  // the answer is taken at the next tick
  EXPECT_EQ(r.watch.Snapshot(r.now, false).note.English(), "Store pushed to the market ✓");
}

}  // namespace
}  // namespace bd::shop
