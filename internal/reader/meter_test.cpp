/*
 * Drives the meter through scripted ticks on a simulated clock and checks what it posts, what it
 * notes and how the next run begins. Most tests build a MeterRig, feed it readings with Tick or
 * Farm, and then look at the rig's recorded posts, log lines and the current run's summary. The
 * rig's settings can be changed between ticks, which is how a server outage, a pause or the timer
 * mode is brought about. Times are seconds from the rig's start, and a reading of std::nullopt is
 * a tick that brings no EXP figure. The expected gains follow from the EXP values fed in, so
 * changing a reading means reworking the figures after it.
 */
#include "reader/meter.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "reader/meter_test_support.h"

namespace bd::reader {
namespace {

using testing::MeterRig;

// The ant tunnel is where the runs are farmed; the Henesys map serves as the other map the player
// walks into.
constexpr std::string_view kAnt = "105050000";
constexpr std::string_view kAntName = "Ant Tunnel I";
constexpr std::string_view kField = "104040000";
constexpr std::string_view kFieldName = "Henesys Hunting Ground I";

// Farm feeds one reading every 10 s from `from` to `to` (inclusive) on the
// ant tunnel at level 30, the EXP growing by perTick from startExp.
void Farm(MeterRig& r, int from, int to, int64_t startExp, int64_t perTick, std::string_view who = "Ayla") {
  // Both ends are included, so 0 to 300 makes 31 readings but only 30 steps: from 1000 with 100
  // per tick the last reading is 4000 and the gain 3000.
  int64_t exp = startExp;
  for (int t = from; t <= to; t += 10, exp += perTick) r.Tick(t, kAnt, kAntName, who, exp, 30);
}

// The gain is 2234 - 1000 = 1234. The ticks at 299 and 300 s bring no reading, which shows that
// the send depends on the time passed and not on a new figure.
TEST(MeterAutoSend, SendsOnceTheMinutesAreReached) {
  MeterRig r;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 30);
  r.Tick(10, kAnt, kAntName, "Ayla", 2234, 30);
  r.Tick(290, kAnt, kAntName, "Ayla", 2234, 30);
  r.Tick(299, kAnt, kAntName, "Ayla", std::nullopt, 30);
  EXPECT_TRUE(r.env.posted.empty()) << "4 min 59 s is not yet 5 minutes";

  r.Tick(300, kAnt, kAntName, "Ayla", std::nullopt, 30);
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.env.posted[0].totalGain, 1234);
  EXPECT_DOUBLE_EQ(r.env.posted[0].durationSec, 300);
  EXPECT_EQ(r.env.stored, 1);
  EXPECT_EQ(r.meter.Note(r.At(300)).English(), "Auto-sent ✓ +1,234 EXP");

  // The next run counts from the last good reading.
  const measure::Sample s = r.Tick(310, kAnt, kAntName, "Ayla", 2300, 30);
  EXPECT_EQ(s.gain, 66);
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(310)).startedAt, r.Ms(300));
}

// A run without gain is restarted before any send is tried, so there is neither a post nor a note;
// only the start moves to 300 s.
TEST(MeterAutoSend, ThrowsAnIdleRunAwaySilently) {
  MeterRig r;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 30);
  r.Tick(300, kAnt, kAntName, "Ayla", 1000, 30);
  EXPECT_TRUE(r.env.posted.empty());
  EXPECT_EQ(r.meter.Note(r.At(300)).English(), "");
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(300)).startedAt, r.Ms(300));
}

// The first attempt at 300 s fails and sets the next for 330 s, so the ticks at 310 and 320 post
// nothing. By 330 s the EXP has gone from 1000 to 4300, and the whole 3300 is sent under the
// original start.
TEST(MeterAutoSend, TriesAgain30sAfterAFailureWithTheRunKept) {
  MeterRig r;
  r.env.down = true;
  Farm(r, 0, 300, 1000, 100);
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(300)).English(), "Send failed – kept locally");

  Farm(r, 310, 320, 4100, 100);
  EXPECT_EQ(r.env.posted.size(), 1u) << "no attempt before 30 s";

  r.env.down = false;
  Farm(r, 330, 330, 4300, 100);
  ASSERT_EQ(r.env.posted.size(), 2u);
  EXPECT_TRUE(r.env.delivered[1]);
  EXPECT_EQ(r.env.posted[1].totalGain, 3300) << "the kept run went on growing";
  EXPECT_EQ(r.env.posted[1].startedAt, r.Ms(0));
}

// Each refusal leaves its note, posts nothing and keeps the run.
TEST(MeterSend, RefusalsKeepTheRun) {
  struct Case {
    std::string name;
    std::function<void(MeterRig&)> setup;
    std::string note;
  };
  // The cases stand in the order in which Post makes its checks, and each sets off just one of
  // them.
  const std::vector<Case> cases = {
      {"paused", [](MeterRig& r) { r.env.paused = true; }, "Paused – resume to send"},
      {"taken", [](MeterRig& r) { r.env.tracking = "taken"; },
       "Character linked to another Brannockdale account · nothing is sent"},
      {"not tracked yet", [](MeterRig& r) { r.env.tracking = "pending"; },
       "Open Change Channel in the game to save EXP"},
      {"free market", [](MeterRig& r) { r.meter.Measurement()->SetMap("910000001", "Free Market Entrance"); },
       "Map not recognised · not saved"},
      {"a name no character has", [](MeterRig& r) { r.meter.Measurement()->SetCharacter(std::string(40, 'x')); },
       "Send failed – kept locally"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterRig r;
    // An hour's limit keeps the automatic send out of the way, so SendNow makes the only attempt.
    r.env.cfg.autoMin = 60;
    Farm(r, 0, 120, 1000, 100);
    // The state is changed only after farming, so the run already holds its 1200 EXP and nothing
    // but the send is refused.
    c.setup(r);
    r.meter.SendNow(r.Go(125));
    EXPECT_TRUE(r.env.posted.empty());
    EXPECT_EQ(r.meter.Note(r.At(125)).English(), c.note);
    const auto sum = r.meter.Measurement()->Summary(r.Ms(125));
    EXPECT_EQ(sum.startedAt, r.Ms(0));
    EXPECT_EQ(sum.totalGain, 1200);
  }
}

// A single reading has nothing to be compared with, so the gain is 0 and the run is refused for
// lack of it.
TEST(MeterSend, NothingToSendYet) {
  MeterRig r;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 30);
  r.meter.SendNow(r.Go(20));
  EXPECT_TRUE(r.env.posted.empty());
  EXPECT_EQ(r.meter.Note(r.At(20)).English(), "Nothing to send yet");
}

// A run that fails the server's sanity check is logged once, not again at
// every retry 30 s later; a new run is logged again.
TEST(MeterSend, AFailedCheckIsLoggedOncePerRun) {
  MeterRig r;
  const std::string longName(40, 'x');
  // The 40-byte name fails the check at the first automatic attempt, at 300 s, before the server
  // is called; that is why a line is logged but nothing is posted.
  Farm(r, 0, 300, 1000, 100, longName);
  ASSERT_EQ(r.env.lines.size(), 1u);
  EXPECT_TRUE(
      r.env.lines[0].starts_with("measurement not sent (character name of 40 bytes): "
                                 "{Character:" +
                                 longName + " MapID:105050000 "))
      << r.env.lines[0];
  EXPECT_NE(r.env.lines[0].find(" TotalGain:3000 "), std::string::npos) << r.env.lines[0];
  EXPECT_EQ(r.meter.Note(r.At(300)).English(), "Send failed – kept locally");

  Farm(r, 310, 400, 4100, 100, longName);  // three more attempts
  EXPECT_EQ(r.env.lines.size(), 1u);
  EXPECT_TRUE(r.env.posted.empty());

  // The reset starts a new run at 405 s, which is due after 705 s. The tick at 710 makes the
  // attempt, and its failure is logged afresh.
  r.meter.Reset(r.Go(405));
  Farm(r, 410, 710, 20000, 100, longName);
  EXPECT_EQ(r.env.lines.size(), 2u);
}

// Sending by hand has no minimum length: 20 s of readings with 1200 - 1000 = 200 EXP are enough.
// The next run starts at the moment of the send, 25 s, not at the last reading.
TEST(MeterSend, SendNowSendsEvenAShortRunAndStartsTheNext) {
  MeterRig r;
  Farm(r, 0, 20, 1000, 100);
  r.meter.SendNow(r.Go(25));
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(25)).English(), "Sent ✓ +200 EXP");
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(25)).startedAt, r.Ms(25));
}

// The minute counts to the time asked about, not to the last reading: readings end at 50 s, yet 60
// s is enough and 59 is not. The second rig shows that two minutes without any gain do not
// qualify.
TEST(MeterSend, WorthSendingNeedsAMinuteAndAGain) {
  MeterRig r;
  Farm(r, 0, 50, 1000, 100);
  EXPECT_FALSE(r.meter.WorthSending(r.At(59)));
  EXPECT_TRUE(r.meter.WorthSending(r.At(60)));
  EXPECT_TRUE(r.meter.SendWorth(r.Go(60), "Auto-sent on exit ✓ +{gain} EXP"));
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(60)).English(), "Auto-sent on exit ✓ +500 EXP");

  MeterRig idle;
  Farm(idle, 0, 120, 1000, 0);
  EXPECT_FALSE(idle.meter.WorthSending(idle.At(120)));
  idle.meter.SendWorth(idle.Go(120), "Auto-sent on exit ✓ +{gain} EXP");
  EXPECT_TRUE(idle.env.posted.empty());
}

// The party count the run keeps never leaves the 0..6 that the server's check
// accepts, so a misread party cannot hold a run back.
TEST(MeterSend, APartyMisreadAsNineStillSends) {
  MeterRig r;
  Farm(r, 0, 60, 1000, 100);
  for (int i = 0; i < 5; ++i) r.meter.Measurement()->Party(9);
  r.meter.SendNow(r.Go(65));
  ASSERT_EQ(r.env.Delivered().size(), 1u);
  EXPECT_EQ(r.env.posted[0].partyOnMap, 6);
}

// A level-up splits the gain at the level's boundary. Level 10 takes 1716 EXP here, so from 1600
// there are 116 left for the closed part (600 + 116 = 716), and the 50 into level 11 open the new
// run.
TEST(MeterLevelUp, AutoModeSendsTheClosedPartAtOnce) {
  MeterRig r;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 10);
  r.Tick(10, kAnt, kAntName, "Ayla", 1600, 10);
  const measure::Sample up = r.Tick(20, kAnt, kAntName, "Ayla", 50, 11);
  ASSERT_TRUE(up.levelUp);
  EXPECT_EQ(up.gain, 166);  // 116 to finish level 10, 50 into level 11

  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.env.posted[0].totalGain, 716);  // 600 + the 116 that finished level 10
  EXPECT_EQ(r.env.posted[0].levelUps, 1);
  EXPECT_EQ(r.env.posted[0].levelEnd, 10);
  EXPECT_EQ(r.meter.Note(r.At(20)).English(), "Level 11! ✓ +716 EXP");

  const auto next = r.meter.Measurement()->Summary(r.Ms(20));
  EXPECT_EQ(next.startedAt, r.Ms(20));
  EXPECT_EQ(next.totalGain, 50);
  EXPECT_EQ(next.levelStart, 11);
}

// Timer mode closes the run at a level-up as well, but drops the part instead of posting it; only
// the note and the new start at 20 s show that it happened.
TEST(MeterLevelUp, TimerModeStartsANewRunWithoutSending) {
  MeterRig r;
  r.env.cfg.mode = "timer";
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 10);
  r.Tick(10, kAnt, kAntName, "Ayla", 1600, 10);
  r.Tick(20, kAnt, kAntName, "Ayla", 50, 11);
  EXPECT_TRUE(r.env.posted.empty());
  EXPECT_EQ(r.meter.Note(r.At(20)).English(), "Level 11! New interval started");
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(20)).startedAt, r.Ms(20));
}

// A closed part that the server cannot take is kept and sent again on the
// retry schedule; the note tells of the failure.
TEST(MeterLevelUp, AClosedPartThatFailsIsKeptAndSentAgain) {
  // The failure at 20 s sets the next attempt for 50 s, so the tick at 49 must stay quiet. While
  // the old part waits, the new run grows from 50 to 200 EXP on its own, and neither may leak into
  // the other.
  MeterRig r;
  r.env.down = true;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 10);
  r.Tick(10, kAnt, kAntName, "Ayla", 1600, 10);
  r.Tick(20, kAnt, kAntName, "Ayla", 50, 11);
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(20)).English(), "Send failed – kept locally");
  EXPECT_EQ(r.meter.Waiting(), 1u);

  r.env.down = false;
  r.Tick(30, kAnt, kAntName, "Ayla", 100, 11);
  r.Tick(49, kAnt, kAntName, "Ayla", 150, 11);
  EXPECT_EQ(r.env.posted.size(), 1u) << "no attempt before 30 s";

  r.Tick(50, kAnt, kAntName, "Ayla", 200, 11);
  ASSERT_EQ(r.env.posted.size(), 2u);
  EXPECT_EQ(r.env.posted[1], r.env.posted[0]) << "the same record, not a grown one";
  EXPECT_EQ(r.meter.Waiting(), 0u);
  EXPECT_EQ(r.env.stored, 1);
  // The held part carries its own label, so the late success still announces the level-up.
  EXPECT_EQ(r.meter.Note(r.At(50)).English(), "Level 11! ✓ +716 EXP");
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(50)).totalGain, 200) << "the new run is untouched";
}

// SendNow does not wait for the retry time: at 35 s it sends the held level 10 part and then the
// current run, in that order. A second failed part is then left waiting, to show that Drop clears
// both the queue and the current run and logs a line for the unsent one.
TEST(MeterLevelUp, WaitingRunsGoFirstAtSendNowAndAreDroppedWithTheServer) {
  MeterRig r;
  r.env.down = true;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 10);
  r.Tick(10, kAnt, kAntName, "Ayla", 1600, 10);
  r.Tick(20, kAnt, kAntName, "Ayla", 50, 11);
  r.Tick(30, kAnt, kAntName, "Ayla", 100, 11);
  r.env.down = false;
  r.meter.SendNow(r.Go(35));
  ASSERT_EQ(r.env.Delivered().size(), 2u);
  EXPECT_EQ(r.env.Delivered()[0].levelEnd, 10);
  EXPECT_EQ(r.env.Delivered()[1].levelEnd, 11);

  r.env.down = true;
  r.Tick(40, kAnt, kAntName, "Ayla", 150, 11);
  r.Tick(50, kAnt, kAntName, "Ayla", 20, 12);
  ASSERT_EQ(r.meter.Waiting(), 1u);
  r.meter.Drop();
  EXPECT_EQ(r.meter.Waiting(), 0u);
  EXPECT_EQ(r.meter.Measurement(), nullptr);
  ASSERT_EQ(r.env.lines.size(), 1u);
  EXPECT_TRUE(
      r.env.lines[0].starts_with("EXP run dropped unsent with the old server: {Character:Ayla MapID:105050000 "))
      << r.env.lines[0];
}

// Comparing the whole string pins the order of the fields as well as their values. NaN and
// infinity are included because a record that fails the check is just the kind that gets logged.
TEST(MeterSend, FieldsTextKeepsEveryFigure) {
  protocol::Measurement m;
  m.character = "Ayla";
  m.mapId = "105050000";
  m.mapName = "Ant Tunnel I";
  m.durationSec = std::numeric_limits<double>::quiet_NaN();
  m.avgPerSec = 2.5;
  m.avgPerMin = 1234567;  // large figures take the exponent form, as every logged value does
  m.perHour = std::numeric_limits<double>::infinity();
  m.pctGain = -1;
  m.partyOnMap = 6;
  EXPECT_EQ(FieldsText(m),
            "{Character:Ayla MapID:105050000 MapName:Ant Tunnel I StartedAt:0 EndedAt:0 "
            "DurationSec:NaN Samples:0 TotalGain:0 AvgPerSec:2.5 AvgPerMin:1.234567e+06 PerHour:+Inf "
            "MaxPerMin:0 MinPerMin:0 FullMinutes:0 LevelUps:0 Deaths:0 Suspects:0 LevelStart:0 "
            "LevelEnd:0 PctGain:-1 PartyOnMap:6}");
}

// Closing does not wait for the retry time either. The level 10 part goes out at 25 s, while the
// new run is only 5 s old and is passed over, which still counts as success.
TEST(MeterLevelUp, ClosingSendsTheWaitingRunsToo) {
  MeterRig r;
  r.env.down = true;
  r.Tick(0, kAnt, kAntName, "Ayla", 1000, 10);
  r.Tick(10, kAnt, kAntName, "Ayla", 1600, 10);
  r.Tick(20, kAnt, kAntName, "Ayla", 50, 11);
  r.env.down = false;
  EXPECT_TRUE(r.meter.SendWorth(r.Go(25), "Auto-sent on exit ✓ +{gain} EXP"));
  ASSERT_EQ(r.env.Delivered().size(), 1u) << "the new run is not worth a send of its own";
  EXPECT_EQ(r.env.Delivered()[0].levelEnd, 10);
  EXPECT_EQ(r.meter.Waiting(), 0u);
}

// The other map is seen from 105 s and last at 114 s, one second short of the 10 s that make it a
// change. The run goes on as if it had never been left, and the first reading back counts in full:
// 2200 - 1000 = 1200.
TEST(MeterMap, ABriefOtherMapIsIgnored) {
  MeterRig r;
  Farm(r, 0, 100, 1000, 100);
  r.Tick(105, kField, kFieldName, "Ayla", std::nullopt, 30);
  EXPECT_TRUE(r.meter.OffMap());
  r.Tick(114, kField, kFieldName, "Ayla", std::nullopt, 30);
  r.Tick(115, kAnt, kAntName, "Ayla", 2200, 30);
  EXPECT_FALSE(r.meter.OffMap());
  EXPECT_TRUE(r.env.posted.empty());
  const auto sum = r.meter.Measurement()->Summary(r.Ms(115));
  EXPECT_EQ(sum.startedAt, r.Ms(0));
  EXPECT_EQ(sum.totalGain, 1200);
}

TEST(MeterMap, AnotherMapFor10sSendsTheRunAndSeedsTheNext) {
  // The two booleans tell whether sending at a map change is switched on and whether a post is
  // expected; firstGain shows whether the new run was seeded from the old map's last reading.
  struct Case {
    std::string name;
    int lastReading;  // seconds
    bool onMapChange;
    bool sent;
    int64_t firstGain;  // of the first reading on the new map
  };
  // At 111 s, when the change takes effect, a reading from 100 s is 11 s old and seeds the next
  // run, so 500 more EXP counts as 500. One from 40 s is 71 s old and does not, so the first
  // reading on the new map only marks.
  const std::vector<Case> cases = {
      {"worth it and fresh", 100, true, true, 500},
      {"switched off", 100, false, false, 500},
      {"reading over a minute old", 40, false, false, 0},
      {"nothing read since the reading", 100, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterRig r;
    r.env.cfg.onMapChange = c.onMapChange;
    // A run that lasts past a minute even when its readings stop early.
    Farm(r, 0, c.lastReading, 1000, 100);
    // This is the EXP of Farm's last reading: 2000 when it stops at 100 s and 1400 when it stops
    // at 40 s.
    const int64_t lastExp = 1000 + 100 * (c.lastReading / 10);
    // The game minimized for a moment: what happened meanwhile is unseen.
    if (c.name == "nothing read since the reading") r.meter.Pause(r.Ms(100.5));
    r.Tick(101, kField, kFieldName, "Ayla", std::nullopt, 30);
    r.Tick(111, kField, kFieldName, "Ayla", std::nullopt, 30);
    EXPECT_EQ(r.env.posted.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(r.meter.Note(r.At(111)).English(), "Auto-sent previous map ✓ +1,000 EXP");
    }
    ASSERT_EQ(r.meter.Measurement()->MapID(), kField);
    EXPECT_EQ(r.meter.Measurement()->Character(), "Ayla");
    const measure::Sample s = r.Tick(120, kField, kFieldName, "Ayla", lastExp + 500, 30);
    EXPECT_EQ(s.gain, c.firstGain);
  }
}

// The change takes effect at 111 s and its send fails, so the next attempt falls at 141 s and not
// at 140. The kept run still names the old map and its 1000 EXP, untouched by the readings on the
// new one.
TEST(MeterMap, AMapChangeSendThatFailsIsKept) {
  MeterRig r;
  Farm(r, 0, 100, 1000, 100);
  r.env.down = true;
  r.Tick(101, kField, kFieldName, "Ayla", std::nullopt, 30);
  r.Tick(111, kField, kFieldName, "Ayla", std::nullopt, 30);
  EXPECT_EQ(r.meter.Waiting(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(111)).English(), "Send failed – kept locally");
  r.env.down = false;
  r.Tick(140, kField, kFieldName, "Ayla", 3000, 30);
  EXPECT_EQ(r.env.Delivered().size(), 0u);
  r.Tick(141, kField, kFieldName, "Ayla", 3000, 30);
  ASSERT_EQ(r.env.Delivered().size(), 1u);
  EXPECT_EQ(r.env.Delivered()[0].mapId, kAnt);
  EXPECT_EQ(r.env.Delivered()[0].totalGain, 1000);
}

// The run pauses when the change is confirmed, at 111 s, and resumes at 160 s, which leaves out 49
// s. The 500 EXP between the readings at 100 and 160 s are left out too, so the gain is 1000 + 100
// = 1100.
TEST(MeterMap, TimerModePausesAwayFromTheMapAndResumesOnReturn) {
  MeterRig r;
  r.env.cfg.mode = "timer";
  Farm(r, 0, 100, 1000, 100);
  r.Tick(101, kField, kFieldName, "Ayla", std::nullopt, 30);
  r.Tick(111, kField, kFieldName, "Ayla", std::nullopt, 30);
  r.Tick(151, kField, kFieldName, "Ayla", std::nullopt, 30);
  EXPECT_TRUE(r.meter.OffMap());
  MeterDisplay d;
  r.meter.Fill(d, r.At(151));
  EXPECT_EQ(d.note.English(), "Timer paused · back to Ant Tunnel I to resume");
  EXPECT_TRUE(r.env.posted.empty());

  r.Tick(160, kAnt, kAntName, "Ayla", 2500, 30);  // back: the first reading only marks
  const measure::Sample s = r.Tick(170, kAnt, kAntName, "Ayla", 2600, 30);
  EXPECT_EQ(s.gain, 100);
  const auto sum = r.meter.Measurement()->Summary(r.Ms(170));
  EXPECT_EQ(sum.startedAt, r.Ms(0));
  EXPECT_EQ(sum.totalGain, 1100);
  EXPECT_DOUBLE_EQ(sum.durationSec, 170 - 49) << "the time away is not counted";
}

TEST(MeterMap, ARunOnAnUnknownMapAdoptsTheMapOnceKnown) {
  // When adopted, the run keeps its start and takes on the map's id and name; otherwise a new run
  // begins on the map.
  struct Case {
    std::string name;
    bool black;
    int at;  // seconds into the run when the map becomes known
    bool adopted;
  };
  const std::vector<Case> cases = {
      {"no channel change", false, 200, true},
      {"channel change in the first minute", true, 50, true},
      {"channel change after a minute", true, 70, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterRig r;
    r.Tick(0, "unknown", "Unknown map", "Ayla", 1000, 30);
    if (c.black) r.meter.SawBlack();
    r.Tick(c.at, kAnt, kAntName, "Ayla", std::nullopt, 30);
    const auto* run = r.meter.Measurement();
    EXPECT_EQ(run->MapID(), kAnt);
    EXPECT_EQ(run->MapName(), kAntName);
    // Comparing with c.adopted checks both directions: a start still at 0 s means the old run was
    // adopted, any other start means a new one.
    EXPECT_EQ(run->Summary(r.Ms(c.at)).startedAt == r.Ms(0), c.adopted);
  }
}

// An empty name is taken as not read and leaves the run alone. Bryn's 1400 is above Ayla's last
// 1300, so a wrongly seeded run would show a gain of 100 instead of 0.
TEST(MeterCharacter, AnotherCharacterStartsARunNotSeeded) {
  MeterRig r;
  Farm(r, 0, 30, 1000, 100);
  const int64_t started = r.Ms(0);
  r.meter.Character("", r.Go(35));
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(35)).startedAt, started);
  const measure::Sample s = r.Tick(40, kAnt, kAntName, "Bryn", 1400, 30);
  EXPECT_EQ(s.gain, 0) << "Ayla's reading must not seed Bryn's run";
  EXPECT_EQ(r.meter.Measurement()->Character(), "Bryn");
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(40)).startedAt, r.Ms(40));
}

// On the run's own map a reset starts over at once and keeps the character. With the player on
// another map, here for only 5 s, the run is forgotten altogether, so the next tick can begin on
// the new map without waiting out the 10 s.
TEST(MeterReset, ForgetsARunLeftOnAnotherMapElseRestarts) {
  MeterRig r;
  Farm(r, 0, 30, 1000, 100);
  r.meter.Reset(r.Go(35));
  EXPECT_EQ(r.meter.Measurement()->Summary(r.Ms(35)).startedAt, r.Ms(35));
  EXPECT_EQ(r.meter.Measurement()->Character(), "Ayla");

  r.Tick(40, kField, kFieldName, "Ayla", std::nullopt, 30);
  r.meter.Reset(r.Go(45));
  EXPECT_EQ(r.meter.Measurement(), nullptr);
  EXPECT_FALSE(r.meter.OffMap());
  r.Tick(50, kField, kFieldName, "Ayla", 1500, 30);
  EXPECT_EQ(r.meter.Measurement()->MapID(), kField);
}

// The send at 600 s covers 6000 EXP, and the display must keep these figures although a new run is
// already being measured. The percentage is of the 95700 EXP that level 30 takes.
TEST(MeterTimer, FreezesTheSentSummaryUntilTheModeChanges) {
  MeterRig r;
  r.env.cfg.mode = "timer";
  Farm(r, 0, 600, 1000, 100);
  ASSERT_EQ(r.env.posted.size(), 1u);
  EXPECT_EQ(r.meter.Note(r.At(600)).English(), "Timer sent ✓ +6,000 EXP");

  Farm(r, 610, 700, 7100, 100);  // measured behind the frozen summary
  MeterDisplay d;
  r.meter.Fill(d, r.At(700));
  EXPECT_TRUE(d.frozen);
  EXPECT_TRUE(d.measuring);
  EXPECT_EQ(d.sendLeftSeconds, -1);
  EXPECT_EQ(d.gain, 6000);
  EXPECT_DOUBLE_EQ(d.durationSeconds, 600);
  EXPECT_NEAR(d.percentGain, 6000.0 / 95700 * 100, 1e-9);

  // These ticks lie more than ten minutes after the send, when a second one would be due if the
  // timer still counted.
  Farm(r, 1210, 1300, 16100, 100);
  EXPECT_EQ(r.env.posted.size(), 1u) << "the timer waits for a restart";

  r.meter.ModeChanged(r.Go(1305));
  EXPECT_EQ(r.meter.Note(r.At(1305)).English(), "New interval started");
  MeterDisplay after;
  r.meter.Fill(after, r.At(1305));
  EXPECT_FALSE(after.frozen);
  EXPECT_EQ(after.gain, 0);
  EXPECT_EQ(after.sendLeftSeconds, 600);
}

// The level-up at 620 s closes the run and starts the timer again, so the next send falls at 1220
// s, exactly ten minutes later.
TEST(MeterTimer, ALevelUpLetsTheTimerCountAgain) {
  MeterRig r;
  r.env.cfg.mode = "timer";
  Farm(r, 0, 600, 1000, 100);
  ASSERT_EQ(r.env.posted.size(), 1u);
  r.Tick(610, kAnt, kAntName, "Ayla", 95600, 30);  // the last kills of level 30
  r.Tick(620, kAnt, kAntName, "Ayla", 100, 31);
  EXPECT_EQ(r.env.posted.size(), 1u) << "timer mode sends no closed part";
  // Farm is fixed to level 30, so the readings at level 31 are fed one by one.
  for (int t = 630; t <= 1220; t += 10) r.Tick(t, kAnt, kAntName, "Ayla", 100 + (t - 620), 31);
  ASSERT_EQ(r.env.posted.size(), 2u);
  EXPECT_EQ(r.env.posted[1].startedAt, r.Ms(620));
}

// The second run starts at 600 s from 7000 EXP and stands at 8000 by 700 s, hence 1,000 in the
// note. The third starts at 705 s and is due at 1305, but ticks fall on whole tens, so it goes out
// at 1310.
TEST(MeterTimer, SendNowLetsTheTimerCountAgain) {
  MeterRig r;
  r.env.cfg.mode = "timer";
  Farm(r, 0, 600, 1000, 100);
  Farm(r, 610, 700, 7100, 100);
  r.meter.SendNow(r.Go(705));
  ASSERT_EQ(r.env.posted.size(), 2u);
  EXPECT_EQ(r.meter.Note(r.At(705)).English(), "Sent ✓ +1,000 EXP");
  Farm(r, 710, 1310, 8200, 100);
  ASSERT_EQ(r.env.posted.size(), 3u);
  EXPECT_DOUBLE_EQ(r.env.posted[2].durationSec, 605);  // the first tick past 10 minutes
}

// The end is exclusive: a note set at 10 s still shows at 15.999 s and is gone at 16.
TEST(MeterNote, LastsSixSeconds) {
  MeterRig r;
  r.meter.SetNote("Measurement reset · recalibrated", r.At(10));
  EXPECT_EQ(r.meter.Note(r.At(15.999)).English(), "Measurement reset · recalibrated");
  EXPECT_EQ(r.meter.Note(r.At(16)).English(), "");
}

// A meter that was given no MeterEnv must still measure. Before Track there is no run, so Add
// returns an empty sample and both sends do nothing; afterwards the send ends in the failure note
// and the run keeps its 1000 EXP.
TEST(MeterUnbound, SendsNothingAndSaysSo) {
  FakeClock clock;
  ScopedClock scoped(clock);
  Meter m;
  const WallTime t0 = clock.Now();
  EXPECT_EQ(m.Add(UnixMillis(t0), 30, true, 1000, 1.04, t0), measure::Sample{});
  m.AutoSend(t0);
  m.SendNow(t0);
  m.Track(kAnt, kAntName, t0);
  m.Character("Ayla", t0);
  m.Add(UnixMillis(t0), 30, true, 1000, testing::Pct(30, 1000), t0);
  m.KeepGood();
  const WallTime t1 = t0 + std::chrono::seconds(70);
  m.Add(UnixMillis(t1), 30, true, 2000, testing::Pct(30, 2000), t1);
  m.SendNow(t1);
  EXPECT_EQ(m.Note(t1).English(), "Send failed – kept locally");
  EXPECT_EQ(m.Measurement()->Summary(UnixMillis(t1)).totalGain, 1000);
}

}  // namespace
}  // namespace bd::reader
