// A scripted session replayed through the run and its settlement, as the meter
// drives them: raw status-bar texts with misread digits, a level read wrong
// and one not read at all, a reading that fits nothing, a death, a pause, a
// level-up that splits the run, party sightings and a change of map. Each
// closed run must give exactly the summary that would be posted.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/wire.h"
#include "measure/measure.h"
#include "parse/parse.h"
#include "protocol/check.h"

namespace bd::measure {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class Replay : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock use{clock};
  applog::ScopedLogCapture logs;
  const int64_t t0 = UnixMillis(Now());

  // At moves the clock to sec seconds after the session's start.
  int64_t At(int sec) {
    const int64_t want = t0 + sec * 1000LL;
    clock.Advance(std::chrono::milliseconds(want - UnixMillis(Now())));
    return UnixMillis(Now());
  }

  // Read feeds run one reading of the status bar's level and EXP texts.
  Sample Read(Measurement& run, int sec, std::string_view levelText, std::string_view expText) {
    const std::optional<int> level = parse::Level(levelText);
    const std::optional<parse::ExpValue> exp = parse::Exp(expText);
    EXPECT_TRUE(exp) << expText;
    return run.Add(At(sec), level.value_or(0), level.has_value(), exp->amount, exp->percent);
  }

  // Posted is the summary's body as it would be posted, after the sanity
  // check that guards the post.
  static std::string Posted(const protocol::Measurement& m) {
    EXPECT_EQ(protocol::Problem(m), "");
    return wire::Marshal(m);
  }
};

TEST_F(Replay, SessionGivesTheSummariesThatArePosted) {
  // The server does not know the map yet when the run begins.
  Measurement run("unknown", "unknown", At(0));
  run.SetCharacter("Mapleknight");

  EXPECT_EQ(Read(run, 5, "Lv.10", "800[46.62%]").gain, 0);  // the first reading marks
  run.SetMap("104040000", "Hunting Ground");
  EXPECT_EQ(Read(run, 15, "Lv.10", "868[50.00%]").gain, 58);   // EXP digit misread: 858
  EXPECT_EQ(Read(run, 25, "Lv.10", "900[58.45%]").gain, 42);   // percent digit misread: 52.45
  EXPECT_EQ(Read(run, 35, "Lv.", "1,000[58.28%]").gain, 100);  // level digits not read
  EXPECT_EQ(Read(run, 45, "Lv.16", "1,100[64.10%]").gain, 100);  // level digits misread
  EXPECT_TRUE(Read(run, 55, "Lv.10", "1,400[20.00%]").suspect);  // Fits nothing
  run.Party(2);
  EXPECT_TRUE(Read(run, 65, "Lv.10", "1,014[59.09%]").death);
  run.Party(2);
  run.Party(1);

  run.Pause(At(70));
  run.Resume(At(130));
  EXPECT_EQ(Read(run, 135, "Lv.10", "1,200[69.93%]").gain, 0);  // EXP moved while paused: new mark
  EXPECT_EQ(Read(run, 145, "Lv.10", "1,300[75.76%]").gain, 100);
  EXPECT_EQ(Read(run, 155, "Lv.10", "1,600[93.24%]").gain, 300);
  const Sample up = Read(run, 165, "Lv.11", "50[2.12%]");
  ASSERT_TRUE(up.levelUp);
  EXPECT_EQ(up.gain, 166);

  // The level-up closes the run at level 10; its part in level 11 moves on.
  Measurement next = run.SplitLevelUp(up);
  EXPECT_EQ(Posted(run.Summary(At(165))),
            R"({"character":"Mapleknight","mapId":"104040000","mapName":"Hunting Ground",)"
            R"("startedAt":1772716029000,"endedAt":1772716194000,"durationSec":105.0,"samples":11,"totalGain":816,)"
            R"("avgPerSec":7.771428571428571,"avgPerMin":466.2857142857143,"perHour":27977.142857142855,)"
            R"("maxPerMin":300,"minPerMin":300,"fullMinutes":1,"levelUps":1,"deaths":1,"suspects":1,)"
            R"("levelStart":10,"levelEnd":10,"pctGain":47.55,"partyOnMap":2})");

  EXPECT_EQ(Read(next, 175, "Lv.11", "286[12.12%]").gain, 236);
  EXPECT_EQ(Read(next, 185, "Lv.11", "400[16.95%]").gain, 114);
  for (int n : {7, 7, 7, 2, 2}) next.Party(n);  // a misread 7 counts as a full party
  EXPECT_EQ(Read(next, 235, "Lv.11", "640[27.12%]").gain, 240);

  // Another map for 10 s: the run is posted and the next one counts on from
  // its last reading.
  EXPECT_EQ(Posted(next.Summary(At(246))),
            R"({"character":"Mapleknight","mapId":"104040000","mapName":"Hunting Ground",)"
            R"("startedAt":1772716194000,"endedAt":1772716275000,"durationSec":81.0,"samples":4,"totalGain":640,)"
            R"("avgPerSec":9.142857142857142,"avgPerMin":548.5714285714286,"perHour":32914.28571428571,)"
            R"("maxPerMin":400,"minPerMin":400,"fullMinutes":1,"levelUps":0,"deaths":0,"suspects":0,)"
            R"("levelStart":11,"levelEnd":11,"pctGain":27.12,"partyOnMap":6})");

  Measurement ant("105050100", "Ant Tunnel I", At(246));
  ant.SetCharacter(next.Character());
  ant.Seed(*next.Last());
  EXPECT_EQ(Read(ant, 256, "Lv.11", "700[29.66%]").gain, 60);
  EXPECT_EQ(Posted(ant.Summary(At(306))),
            R"({"character":"Mapleknight","mapId":"105050100","mapName":"Ant Tunnel I",)"
            R"("startedAt":1772716275000,"endedAt":1772716335000,"durationSec":60.0,"samples":1,"totalGain":60,)"
            R"("avgPerSec":6.0,"avgPerMin":360.0,"perHour":21600.0,)"
            R"("maxPerMin":60,"minPerMin":60,"fullMinutes":1,"levelUps":0,"deaths":0,"suspects":0,)"
            R"("levelStart":11,"levelEnd":11,"pctGain":2.54,"partyOnMap":0})");

  EXPECT_THAT(logs.Lines(),
              ElementsAre("measure: Lv 10: EXP read 868 at 50.00% of 1716, which is 858: a misread digit, using 858",
                          "measure: Lv 10: the bar read 58.45% where 900 EXP of 1716 is 52.45%: a misread digit, "
                          "using 52.45%"));
}

}  // namespace
}  // namespace bd::measure
