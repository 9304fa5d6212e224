/*
 * Checks the hang watch and the run marker from the inside out. The stall judgement is fed made-up
 * times and a hand-set beat, with no task or clock involved. The whole watch then runs as a real
 * task on a fake clock, so a test moves time on, waits for the look that follows, and reads the
 * log lines and hang files it left. The remaining tests put files with chosen names and
 * modification times into a temporary folder, to check how hang files are listed and pruned and
 * how a leftover run marker is reported.
 */
#include "applog/hang.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/detail.h"
#include "applog/log.h"
#include "applog/test_support.h"
#include "base/timefmt.h"
#include "platform/platform.h"
#include "testkit/soon.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::Local;
using testing::ReadText;
using testing::SetModTime;
using testing::TempDir;
using testing::WriteText;
using Event = detail::HangLook::Event;

// Gives a beat in the unit that HangLook reads, nanoseconds since the epoch; a result of 0 would
// mean no beat yet.
int64_t Nanos(WallTime t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

TEST(HangLook, StallIsReportedOnceAndItsReturnWithItsLength) {
  WallTime t0 = Local(2026, 3, 5, 14, 0, 0);
  std::atomic<int64_t> beat{0};
  detail::HangLook judge;

  // This look also records its time, so the one at t0 + 1s is not taken for a gap.
  EXPECT_EQ(judge.Look(t0, beat).event, Event::kNone) << "nothing is watched before the first beat";
  beat = Nanos(t0 + 500ms);
  // The beat is 0.5 to 3.5 seconds old in these looks, under the limit of 4.
  for (int s = 1; s <= 4; s++) EXPECT_EQ(judge.Look(t0 + s * 1s, beat).event, Event::kNone) << s;

  auto stall = judge.Look(t0 + 5s, beat);  // 4.5 s since the beat
  EXPECT_EQ(stall.event, Event::kStall);
  EXPECT_EQ(stall.since, t0 + 500ms);
  for (int s = 6; s <= 12; s++) EXPECT_EQ(judge.Look(t0 + s * 1s, beat).event, Event::kNone) << "once";

  // The stall is measured from beat to beat, not up to the look that notices its end: 12.8 s - 0.5
  // s = 12.3 s, although the look comes at 13 s.
  beat = Nanos(t0 + 12s + 800ms);
  auto back = judge.Look(t0 + 13s, beat);
  EXPECT_EQ(back.event, Event::kReturn);
  EXPECT_EQ(back.stalled, 12s + 300ms);
  EXPECT_EQ(judge.Look(t0 + 14s, beat).event, Event::kNone);
}

TEST(HangLook, GapInTheLooksIsNeverAHang) {
  WallTime t0 = Local(2026, 3, 5, 14, 0, 0);
  std::atomic<int64_t> beat{Nanos(t0)};
  detail::HangLook judge;
  // A judge's first look counts as a gap, because its previous look time starts at the epoch. With
  // a beat present, that look moves the beat to its own time, here t0 + 1s.
  EXPECT_EQ(judge.Look(t0 + 1s, beat).event, Event::kNone);

  // The PC slept for an hour with the window thread idle.
  EXPECT_EQ(judge.Look(t0 + 1h, beat).event, Event::kNone);
  EXPECT_EQ(beat.load(), Nanos(t0 + 1h)) << "the beat is moved to the waking look";
  // Counted from the moved beat these looks see 1 to 3 seconds. The next one sees exactly 4, which
  // is already a stall.
  for (int s = 1; s <= 3; s++) EXPECT_EQ(judge.Look(t0 + 1h + s * 1s, beat).event, Event::kNone);

  // A stall cut by a gap ends quietly: no return is reported after it.
  EXPECT_EQ(judge.Look(t0 + 1h + 4s, beat).event, Event::kStall);
  EXPECT_EQ(judge.Look(t0 + 2h, beat).event, Event::kNone);
  beat = Nanos(t0 + 2h + 500ms);
  // Had the gap not cleared the stall, this fresh beat would be reported as a return after one
  // hour and half a second.
  EXPECT_EQ(judge.Look(t0 + 2h + 1s, beat).event, Event::kNone);
}

// Runs a real watch on a fake clock. The member order matters: clock, platform and log capture
// must be in place before the watch starts its task, and as the last member the watch is destroyed
// first.
class HangWatchTest : public ::testing::Test {
 protected:
  // The watch task is already running here, but it asks for stacks only at a stall, and no tick
  // comes due until a test advances the clock.
  void SetUp() override { platform.stacks = "thread 1 \"main\"\n  #0 poll\n"; }

  TempDir dir;
  FakeClock clock{Local(2026, 3, 5, 14, 7, 9)};
  ScopedClock scopedClock{clock};
  testing::TestPlatform platform;
  platform::ScopedPlatform scopedPlatform{platform};
  ScopedLogCapture log;
  HangWatch watch = WatchHang(dir / "logs", "client", "the window thread");

  void TearDown() override { watch.Stop(); }

  // Tick moves the clock one second on and waits until the watch has looked.
  void Tick(std::chrono::nanoseconds step = 1s) {
    // The count is read before the clock moves, or a quick look could be missed and the wait would
    // fail. The task raises it after dumping and logging, so files and log lines of that look are
    // complete when Tick returns.
    uint64_t before = watch.Looks();
    clock.Advance(step);
    ASSERT_TRUE(testkit::Soon([&] { return watch.Looks() > before; })) << "the watch did not look";
  }

  std::vector<std::string> Files() { return detail::HangFiles(dir / "logs", "client"); }
};

TEST_F(HangWatchTest, BlockedWindowThreadLeavesOneHangFileAndSaysWhenItIsBack) {
  Tick();
  watch.Beat();  // 14:07:10
  for (int s = 2; s <= 4; s++) Tick();
  EXPECT_THAT(Files(), IsEmpty());
  EXPECT_THAT(log.Lines(), IsEmpty());

  // The clock started at 14:07:09, so this tick is at 14:07:14, and the age of 4 s meets the
  // limit. The file is named after the time of the dump, the message gives the last beat.
  Tick();  // four seconds without a beat
  auto files = Files();
  ASSERT_THAT(files, ElementsAre("hang-client-20260305-140714.log"));
  std::filesystem::path hang = dir / "logs" / files[0];
  EXPECT_THAT(log.Lines(), ElementsAre("ERROR the window thread has not answered for 4s (since 14:07:10): the "
                                       "stack of every task is in " +
                                       hang.string()));
  std::string text = ReadText(hang);
  EXPECT_THAT(text, StartsWith("the window thread last answered at 2026-03-05T14:07:10.000+01:00, 4s before this "
                               "dump at 2026-03-05T14:07:14.000+01:00.\n"));
  EXPECT_THAT(text, HasSubstr("the window thread is the task that runs the widget's message loop"));
  EXPECT_THAT(text, HasSubstr("\n\nthread 1 \"main\"\n  #0 poll\n"));

  for (int s = 6; s <= 11; s++) Tick();
  EXPECT_EQ(log.Lines().size(), 1u) << "a stall is reported once";
  watch.Beat();  // 14:07:20, ten seconds after the last one
  Tick();
  EXPECT_EQ(log.Lines().back(), "NOTE the window thread answered again after 10s");
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(HangWatchTest, SleepingPCIsNoHang) {
  Tick();
  watch.Beat();
  Tick();
  // One step of an hour yields a single look, since the task drops the ticks it missed.
  Tick(1h);
  // Three ticks are the most this test can take: no beat follows, so a fourth would reach 4
  // seconds since the moved beat and report a stall.
  for (int s = 0; s < 3; s++) Tick();
  EXPECT_THAT(Files(), IsEmpty());
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(HangWatchTest, StacksThatCannotBeTakenAreNamedInTheErrorLine) {
  // Stacks are taken before the folder or file is made, so a failure there leaves nothing on disk.
  platform.stacksFail = true;
  Tick();
  watch.Beat();
  for (int s = 0; s < 4; s++) Tick();
  EXPECT_THAT(log.Lines(), ElementsAre("ERROR the window thread has not answered for 4s (since 14:07:10); its "
                                       "stacks could not be written: stacks: the dump timed out"));
  EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(HangWatchTest, StoppedWatchLooksNoMore) {
  Tick();
  watch.Stop();
  uint64_t looks = watch.Looks();
  // Copies share one control block, so stopping the copy finds the task already joined.
  HangWatch copy = watch;
  copy.Stop();  // a second stop does nothing
  EXPECT_EQ(clock.WaitingSince(0), 0u) << "the watch's task is gone, not asleep";
  clock.Advance(10s);
  EXPECT_EQ(watch.Looks(), looks);

  HangWatch none;
  none.Beat();
  none.Stop();
  EXPECT_EQ(none.Looks(), 0u);
}

TEST(HangFiles, ListedByNameAndTheNewestFiveKept) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 6; i++) {
    names.push_back(fmt::format("hang-client-20260305-14070{}.log", i));
    WriteText(dir / names.back(), "stacks");
  }
  WriteText(dir / "hang-server-20260305-140700.log", "another component");
  WriteText(dir / "hang-client-20260305-140700.txt", "not a log");
  // Its name matches the pattern, so it is the directory check that keeps it out of the list.
  std::filesystem::create_directories(dir / "hang-client-20260305-140799.log");

  EXPECT_EQ(detail::HangFiles(dir.Path(), "client"), names);
  detail::PruneHangs(dir.Path(), "client", kHangFilesKept);
  // With six files and five to keep, just index 0 goes. The fixed-width time stamp makes name
  // order the order of age.
  EXPECT_EQ(detail::HangFiles(dir.Path(), "client"), std::vector<std::string>(names.begin() + 1, names.end()));
  EXPECT_TRUE(std::filesystem::exists(dir / "hang-server-20260305-140700.log"));
  EXPECT_THAT(detail::HangFiles(dir / "missing", "client"), IsEmpty());
}

TEST(HangFiles, LastHangIsTheNewestWrittenAfterATime) {
  TempDir dir;
  WallTime start = Local(2026, 3, 5, 12, 0);
  WriteText(dir / "hang-client-20260305-110000.log", "before");
  SetModTime(dir / "hang-client-20260305-110000.log", start - 1h);
  // The modification time decides, not the stamp in the name: 11:00 is before the start at 12:00.
  EXPECT_EQ(detail::LastHang(dir.Path(), "client", start), "");

  WriteText(dir / "hang-client-20260305-130000.log", "after");
  SetModTime(dir / "hang-client-20260305-130000.log", start + 1h);
  WriteText(dir / "hang-client-20260305-140000.log", "after too");
  SetModTime(dir / "hang-client-20260305-140000.log", start + 2h);
  // Both later files qualify; the search runs from the end of the sorted names and takes the first
  // match.
  EXPECT_EQ(detail::LastHang(dir.Path(), "client", start), "hang-client-20260305-140000.log");
}

class RunMarkerTest : public ::testing::Test {
 protected:
  TempDir dir;
  testing::TestPlatform platform;
  platform::ScopedPlatform scopedPlatform{platform};
  ScopedLogCapture log;
  WallTime started = Local(2026, 3, 5, 14, 7, 9, 42);
  std::filesystem::path path = dir / "run-client.json";
};

TEST_F(RunMarkerTest, WritesTheRunAndRemovesItAtACleanExit) {
  RunMarker m = StartRun(dir.Path(), "client", "0.1.123", started);
  EXPECT_EQ(ReadText(path), R"({"version":"0.1.123","started":"2026-03-05T14:07:09.042+01:00","pid":4242})");
  EXPECT_THAT(log.Lines(), IsEmpty());

  m.Done("the widget closed");
  EXPECT_FALSE(std::filesystem::exists(path));
  m.Done("again");
  RunMarker().Done("no marker");
  EXPECT_THAT(log.Lines(), ElementsAre("NOTE exit: the widget closed"));
}

TEST_F(RunMarkerTest, PreviousRunWithoutACleanExitIsReported) {
  WriteText(path, R"({"version":"0.1.120","started":"2026-03-04T09:30:05.5+01:00","pid":777})");
  WriteText(dir / "hang-client-20260304-090000.log", "before that run");
  // Half an hour before the marker's start time, so this file must not be blamed on that run.
  SetModTime(dir / "hang-client-20260304-090000.log", Local(2026, 3, 4, 9, 0));

  // Dropping the returned marker leaves its file in place, as RunMarker's destructor removes
  // nothing; the new content can therefore be read below.
  StartRun(dir.Path(), "client", "0.1.123", started);
  std::string want =
      "ERROR the previous run (client 0.1.120, started 2026-03-04 09:30:05, pid 777) ended without a clean exit: "
      "a crash Windows did not report, the process ended from outside, or the PC lost power; its last log lines "
      "above are its last sign of life";
  EXPECT_THAT(log.Lines(), ElementsAre(want)) << "a hang file older than the run is not its own";
  EXPECT_THAT(ReadText(path), HasSubstr("\"version\":\"0.1.123\""));

  WriteText(dir / "hang-client-20260304-101500.log", "stacks");
  SetModTime(dir / "hang-client-20260304-101500.log", Local(2026, 3, 4, 10, 15));
  // The first StartRun replaced the old marker with its own, so it is put back for the second
  // report.
  WriteText(path, R"({"version":"0.1.120","started":"2026-03-04T09:30:05.5+01:00","pid":777})");
  StartRun(dir.Path(), "client", "0.1.123", started);
  EXPECT_EQ(log.Lines().back(),
            want + "; it had stopped answering before that, its stacks are in hang-client-20260304-101500.log");
}

TEST_F(RunMarkerTest, MarkerThatDoesNotDecodeIsSilentlyReplaced) {
  // Covers text that is no JSON, an array, an unreadable time, a pid of the wrong type, a missing
  // start time and a start in year 1.
  for (const char* bad : {"not json at all", "[1,2]", R"({"started":"yesterday"})", R"({"pid":"12"})",
                          R"({"version":"0.1","pid":3})", "{\"started\":\"0001-01-01T00:00:00Z\"}"}) {
    // This also overwrites the valid marker of the round before, which would otherwise be reported
    // as an unclean exit.
    WriteText(path, bad);
    StartRun(dir.Path(), "client", "0.1.123", started);
    EXPECT_THAT(ReadText(path), StartsWith("{\"version\":\"0.1.123\"")) << bad;
  }
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(RunMarkerTest, MarkerThatCannotBeWrittenIsAWarning) {
  // A directory at the marker's path makes the write fail, and the single expected line shows that
  // it is not reported as a previous run either.
  std::filesystem::create_directories(path);  // in the way
  RunMarker m = StartRun(dir.Path(), "client", "0.1.123", started);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], StartsWith("WARN applog: run marker: "));
  m.Done("the widget closed");
  EXPECT_EQ(log.Lines().back(), "NOTE exit: the widget closed") << "the marker is returned all the same";
}

}  // namespace
}  // namespace bd::applog
