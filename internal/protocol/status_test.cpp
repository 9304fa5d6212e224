/*
 * Pins the JSON form of the client status, statistics, live view and small request records.
 * Records are checked from several sides: fixtures and inline texts are decoded and written back,
 * default records are written and compared with exact text, and partial, oddly spelled or wrongly
 * typed input is decoded to see what is accepted and which message a refusal carries. The tests
 * share no state, so their order does not matter. A changed key, key order or omission rule in a
 * record's field table shows up here as a text difference.
 */
#include <limits>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/account.h"
#include "protocol/fixture_test.h"
#include "protocol/live.h"
#include "protocol/snapshot.h"
#include "protocol/stats.h"
#include "protocol/status.h"
#include "protocol/usage.h"

namespace bd::protocol {
namespace {

using testing::FixtureWritesBack;
using testing::WritesBack;

// Besides the write-back done by the fixture helper, this looks at single values that could be
// lost without an error: a large integer, a sent 0, a sent false and the entries of command lists.
TEST(Status, ServerAnswerDecodes) {
  const ClientStatus st = FixtureWritesBack<ClientStatus>("client_status.json");
  EXPECT_EQ(st.mapId, "100000000");
  EXPECT_TRUE(st.known);
  // ASSERT ends the test here, because the next line dereferences the optional. The size checks
  // below guard the indexing in the same way.
  ASSERT_TRUE(st.mapStats.has_value());
  // The nearest double to 9007199254740993 is 9007199254740992, so a number that took that way
  // would come out one too small.
  EXPECT_EQ(st.mapStats->totalGain, 9007199254740993) << "2^53+1 must not pass through a double";
  EXPECT_EQ(st.settings.captureMs, 1000);
  EXPECT_EQ(st.settings.priceSource, std::optional<int64_t>(0)) << "a sent 0 is not an absent value";
  EXPECT_EQ(st.settings.joinPhases, std::optional<bool>(false));
  EXPECT_EQ(st.tracking, "taken");
  ASSERT_EQ(st.meterCommands.size(), 3u);
  // Whole records are compared, so a field that wrongly picks up a value fails too. The outer
  // parentheses keep the preprocessor from splitting the macro's arguments at the commas inside
  // the braces.
  EXPECT_EQ(st.meterCommands[0], (MeterCommand{41, "mode", 0, "timer"}));
  EXPECT_EQ(st.meterCommands[1], (MeterCommand{42, "minutes", 30, ""}));
  ASSERT_EQ(st.storeCommands.size(), 2u);
  EXPECT_EQ(st.storeCommands[1], (LiveStoreCommand{8, "remove", 3, 0}));
  EXPECT_EQ(st.bell, (BellCount{3, 118}));
  EXPECT_EQ(st.update, UpdatePush{"0.1.124"});
}

TEST(Status, StatisticsAndLiveViewsWriteBackEveryKey) {
  const MapStatsBundle b = FixtureWritesBack<MapStatsBundle>("map_stats_bundle.json");
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0].id, 9001);
  EXPECT_EQ(b.records[0].character, "Mapleknight") << "the run's keys sit beside id";
  // Exact comparison of doubles works here: 61.5 has an exact binary form, and the millisecond
  // value in the first row is a whole number far below 2^53.
  EXPECT_EQ(b.records[0].pctGain, 61.5);
  ASSERT_EQ(b.rows.size(), 2u);
  EXPECT_EQ(b.rows[0].size(), static_cast<size_t>(kHistoryColumns));
  EXPECT_EQ(b.rows[0][0], 1772711400000.0);

  // The decoded record is dropped on purpose, since the call is made for the helper's own
  // comparison.
  FixtureWritesBack<LiveMeter>("live_meter.json");
  const LiveStore store = FixtureWritesBack<LiveStore>("live_store.json");
  EXPECT_EQ(store.earned, std::optional<int64_t>(0));
  ASSERT_EQ(store.list.size(), 1u);
  // 4500000000 is above the unsigned 32-bit limit of 4294967295, so a price narrowed to 32 bits
  // anywhere on the way would fail.
  EXPECT_EQ(store.list[0].price, 4500000000);
  ASSERT_EQ(store.list[0].extra.size(), 2u);
  EXPECT_EQ(store.list[0].extra[0], (std::vector<wire::Raw>{"slots", 5}));
  EXPECT_TRUE(store.list[0].extra[1][1].is_null()) << "a null inside a pair is kept";
  EXPECT_EQ(store.list[0].plus, std::optional<int64_t>(0));
}

// The same text serves as input and as expected output, so a literal must have its keys in the
// order the record writes them and must not contain a key that would be left out.
TEST(Status, SmallRecordsWriteBack) {
  struct Case {
    const char* json;
    // The record type is a template argument and has to be fixed at compile time. A lambda without
    // captures converts to this plain function pointer, which lets one table hold many record
    // types.
    void (*check)(const std::string&);
  };
  // Some values are edge cases: a goal's pct of 0 must come back although an empty ExpGoalPut
  // writes no pct, and one counter holds the largest int64. The counters live in a std::map, so
  // their names must stand in sorted order in the literal.
  const Case cases[] = {
      {R"({"snapshots":[{"ts":1772716029042,"windowFound":true,"paused":true,"foreground":true,)"
       R"("backend":"dxgi","mapExpanded":"Henesys","mapMinimized":"Henesys","level":35,"job":"Hunter",)"
       R"("name":"Mapleknight","channel":7,"world":"Scania"}]})",
       [](const std::string& j) { WritesBack<Batch>(j, j); }},
      {R"({"live":"Mapleknight","characters":["Mapleknight","Alt"],"maps":[{"id":"104040000","chars":[0,1]}]})",
       [](const std::string& j) { WritesBack<StatsMaps>(j, j); }},
      {R"({"character":"Mapleknight","since":1770120000000,"maps":[{"id":"104040000","name":"Hunting Ground"}],)"
       R"("rows":[[0,1,2,3,4,5,6,7,8,9,10.5]]})",
       [](const std::string& j) { WritesBack<StatsHistory>(j, j); }},
      {R"({"character":"Mapleknight","goal":{"level":70,"date":"2026-04-01","pct":12.5,"updatedAt":1772716029042}})",
       [](const std::string& j) { WritesBack<ExpGoalAnswer>(j, j); }},
      {R"({"character":"Mapleknight","level":70,"date":"2026-04-01","pct":0})",
       [](const std::string& j) { WritesBack<ExpGoalPut>(j, j); }},
      {R"({"counts":{"market.open":3,"prices.shown":9223372036854775807}})",
       [](const std::string& j) { WritesBack<UsageCounts>(j, j); }},
      {R"({"language":"fr"})", [](const std::string& j) { WritesBack<LanguageBody>(j, j); }},
      {R"({"source":2})", [](const std::string& j) { WritesBack<PriceSourceBody>(j, j); }},
      {R"({"joinPhases":false})", [](const std::string& j) { WritesBack<JoinPhasesBody>(j, j); }},
      {R"({"closed":true})", [](const std::string& j) { WritesBack<MapPhaseGroupsBody>(j, j); }},
      {R"({"code":"c0de","name":"DESKTOP-1","verifier":"v3r"})",
       [](const std::string& j) { WritesBack<DeviceTokenRequest>(j, j); }},
  };
  for (const auto& c : cases) c.check(c.json);
}

// A history row has exactly 11 numbers. One too few and one too many are both refused, not padded
// or cut.
TEST(Status, HistoryRowsOfAnotherWidthAreAnError) {
  const std::string ten = "[0,1,2,3,4,5,6,7,8,9]";
  const std::string twelve = "[0,1,2,3,4,5,6,7,8,9,10,11]";
  for (const std::string& row : {ten, twelve}) {
    auto history = wire::Unmarshal<StatsHistory>(R"({"character":"Mapleknight","rows":[)" + row + "]}");
    ASSERT_FALSE(history.has_value()) << row;
    // The message gives the number of values found in the row, 10 or 12, and then the field with
    // the width it needs.
    EXPECT_EQ(history.error().Message(),
              fmt::format("json: cannot read array of {} values into StatsHistory.rows ([11]float64)",
                          row == ten ? 10 : 12));
    // The first row has the right 11 values and only the second is wrong, so this shows that one
    // bad row after a good one fails the whole bundle.
    auto bundle = wire::Unmarshal<MapStatsBundle>(R"({"mapId":"1","rows":[[0,0,0,0,0,0,0,0,0,0,0],)" + row + "]}");
    ASSERT_FALSE(bundle.has_value()) << row;
    EXPECT_THAT(bundle.error().Message(), ::testing::HasSubstr("MapStatsBundle.rows ([11]float64)"));
  }
}

// Fixes which keys a record writes when nothing is set. Adding a field without an omission rule to
// one of these records changes the expected text here.
TEST(Status, EmptyRecordsWriteOnlyTheirAlwaysKeys) {
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // In the expected texts a double at zero is written 0.0 and an integer 0, and a list that keeps
  // its key is written null. Similar records can differ: ExpGoal writes its empty pct, while
  // ExpGoalPut leaves out both pct and character.
  const Case cases[] = {
      {"snapshot that read nothing", wire::Marshal(Snapshot{}),
       R"({"ts":0,"windowFound":false,"foreground":false,"level":0})"},
      {"batch", wire::Marshal(Batch{}), R"({"snapshots":null})"},
      {"status", wire::Marshal(ClientStatus{}),
       R"({"mapId":"","mapName":"","known":false,"paused":false,"closed":false,"uptimeSec":0,)"
       R"("settings":{"captureMs":0,"uiRefreshMs":0}})"},
      {"meter command", wire::Marshal(MeterCommand{}), R"({"id":0,"action":""})"},
      {"store command", wire::Marshal(LiveStoreCommand{}), R"({"id":0,"action":""})"},
      {"stored run", wire::Marshal(StoredMeasurement{}),
       R"({"id":0,"createdAt":0,"character":"","mapId":"","mapName":"","startedAt":0,"endedAt":0,)"
       R"("durationSec":0.0,"samples":0,"totalGain":0,"avgPerSec":0.0,"avgPerMin":0.0,"perHour":0.0,)"
       R"("maxPerMin":0,"minPerMin":0,"fullMinutes":0,"levelUps":0,"deaths":0,"suspects":0,)"
       R"("levelStart":0,"levelEnd":0,"pctGain":0.0,"partyOnMap":0})"},
      {"map bundle", wire::Marshal(MapStatsBundle{}),
       R"({"mapId":"","mapName":"","live":"","characters":null,"stats":null,"records":null,"since":0,"rows":null})"},
      {"stats list", wire::Marshal(StatsMaps{}), R"({"live":"","characters":null,"maps":null})"},
      {"history", wire::Marshal(StatsHistory{}), R"({"character":"","since":0,"maps":null,"rows":null})"},
      {"no goal", wire::Marshal(ExpGoalAnswer{}), R"({"character":"","goal":null})"},
      {"goal", wire::Marshal(ExpGoal{}), R"({"level":0,"date":"","pct":0.0})"},
      {"goal save", wire::Marshal(ExpGoalPut{}), R"({"level":0,"date":""})"},
      {"meter", wire::Marshal(LiveMeter{}), R"({"ts":0,"capture":"","sendLeftSec":0})"},
      {"store", wire::Marshal(LiveStore{}),
       R"({"ts":0,"capturer":"","on":false,"status":"","items":0,"sold":0,"scanned":0,"unpushed":0,"list":null})"},
      {"store row", wire::Marshal(LiveStoreItem{}), R"({"slot":0,"name":"","price":0})"},
      {"stat read", wire::Marshal(StatRead{}), R"({"name":"","total":0,"base":0})"},
      {"usage", wire::Marshal(UsageCounts{}), R"({"counts":null})"},
      {"price source", wire::Marshal(PriceSourceBody{}), R"({"source":null})"},
      {"token answer", wire::Marshal(DeviceTokenAnswer{}), R"({"Token":"","Email":""})"},
  };
  // EXPECT goes on after a failure, so one run reports each differing record, labelled by its
  // description.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Unknown keys are placed at three depths: newThing beside the status keys, extra inside settings
// and futureKey inside a list element. Each must be skipped without disturbing its neighbours.
TEST(Status, KeysMatchWithoutCaseAndUnknownKeysAreIgnored) {
  auto st = wire::Unmarshal<ClientStatus>(
      R"({"MAPID":"100000000","MapName":"Henesys","newThing":{"deep":[1,{"x":null}]},)"
      R"("Settings":{"CAPTUREMS":750,"uirefreshms":400,"Language":"he","extra":1},)"
      R"("METERcommands":[{"ID":5,"Action":"reset","futureKey":true}],"bell":null,"update":null})");
  // The streamed text is evaluated only when the assertion fails, so error() is not called on a
  // successful result.
  ASSERT_TRUE(st.has_value()) << st.error().Message();
  EXPECT_EQ(st->mapId, "100000000");
  EXPECT_EQ(st->mapName, "Henesys");
  EXPECT_EQ(st->settings.captureMs, 750);
  EXPECT_EQ(st->settings.uiRefreshMs, 400);
  EXPECT_EQ(st->settings.language, "he");
  // The command gave only an id and an action; the other two fields keep their zero values.
  EXPECT_EQ(st->meterCommands, (std::vector<MeterCommand>{{5, "reset", 0, ""}}));
  EXPECT_EQ(st->bell, std::nullopt);
  EXPECT_EQ(st->update, std::nullopt);

  // The token exchange's answer has no keys of its own: the server's
  // lower-case keys reach Token and Email by the case-blind match.
  auto tok = wire::Unmarshal<DeviceTokenAnswer>(R"({"token":"t0k","email":"a@example.com"})");
  ASSERT_TRUE(tok.has_value());
  EXPECT_EQ(*tok, (DeviceTokenAnswer{"t0k", "a@example.com"}));
}

// An absent record shows in two ways: settings is a plain member and equals Settings{}, while
// mapStats is an optional and stays empty. An explicit null goal also ends as an empty optional.
TEST(Status, MissingKeysLeaveZeroValues) {
  auto st = wire::Unmarshal<ClientStatus>(R"({"mapId":"1","known":true})");
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->settings, Settings{}) << "no settings key: every setting zero";
  EXPECT_FALSE(st->mapStats.has_value());

  auto goal = wire::Unmarshal<ExpGoalAnswer>(R"({"character":"Mapleknight","goal":null})");
  ASSERT_TRUE(goal.has_value());
  EXPECT_EQ(goal->goal, std::nullopt);
}

// A stored run is a Measurement with an id and a creation time. The run's keys must follow those
// two at the same level, not inside a nested object.
TEST(Status, StoredRunKeepsItsKeysAtTheTop) {
  StoredMeasurement run;
  run.id = 7;
  run.createdAt = 1772716029042;
  run.character = "Mapleknight";
  // The largest int64 would round up to 2^63 as a double, so it also checks that the total stays
  // an integer both ways.
  run.totalGain = std::numeric_limits<int64_t>::max();
  const std::string text = wire::Marshal(run);
  // The prefix ends inside mapId, which shows that an empty text is still written for this record.
  EXPECT_TRUE(text.starts_with(R"({"id":7,"createdAt":1772716029042,"character":"Mapleknight","mapId":"")")) << text;
  auto back = wire::Unmarshal<StoredMeasurement>(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, run);
  const Measurement& asRun = *back;  // checks of a run apply to a stored run
  EXPECT_EQ(asRun.totalGain, std::numeric_limits<int64_t>::max());
}

// Values are not converted to fit: the string "5" is no integer, 1.5 is not cut to 1, and an
// object is not taken for a list.
TEST(Status, MismatchedValuesAreErrors) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The message names the innermost record and its field, so a bad captureMs is reported under
  // Settings and not under ClientStatus. Wrong input at the top level has no field to name.
  const Case cases[] = {
      {R"({"uptimeSec":"5"})", "json: cannot read string into ClientStatus.uptimeSec (int64)"},
      {R"({"settings":{"captureMs":1.5}})", "json: cannot read number 1.5 into Settings.captureMs (int64)"},
      {R"({"meterCommands":{}})", "json: cannot read object into ClientStatus.meterCommands ([]MeterCommand)"},
      {"[]", "json: cannot read array into ClientStatus"},
  };
  for (const auto& c : cases) {
    auto got = wire::Unmarshal<ClientStatus>(c.json);
    // ASSERT returns from the test function, so a case that decodes by mistake also ends the cases
    // after it.
    ASSERT_FALSE(got.has_value()) << c.json;
    EXPECT_EQ(got.error().Message(), c.error);
  }
}

}  // namespace
}  // namespace bd::protocol
